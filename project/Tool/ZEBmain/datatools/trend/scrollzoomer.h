#pragma once

#include <qwt_plot_zoomer.h>

class ScrollBar;

// A plot zoomer that shows scroll bars on the canvas while the view is
// zoomed in, so the zoomed rectangle pans across the zoom base without
// zooming out.
class ScrollZoomer : public QwtPlotZoomer
{
    Q_OBJECT

public:
    enum ScrollBarPosition { ScaleSide = 0, OppositeSide = 1 };

    explicit ScrollZoomer(QWidget *canvas);
    ScrollZoomer(int xAxis, int yAxis, QWidget *canvas);
    ~ScrollZoomer() override;

    ScrollBar *horizontalScrollBar() const;
    ScrollBar *verticalScrollBar() const;

    void setHScrollBarMode(Qt::ScrollBarPolicy mode);
    void setVScrollBarMode(Qt::ScrollBarPolicy mode);
    Qt::ScrollBarPolicy hScrollBarMode() const;
    Qt::ScrollBarPolicy vScrollBarMode() const;

    void setHScrollBarPosition(ScrollBarPosition position);
    void setVScrollBarPosition(ScrollBarPosition position);
    ScrollBarPosition hScrollBarPosition() const;
    ScrollBarPosition vScrollBarPosition() const;

    QWidget *cornerWidget() const { return corner; }
    virtual void setCornerWidget(QWidget *widget);
    virtual ScrollBar *scrollBar(Qt::Orientation orientation);
    virtual void updateScrollBars();
    virtual void layoutScrollBars(const QRect &rect);

    bool eventFilter(QObject *object, QEvent *event) override;
    void rescale() override;

protected:
    bool needScrollBar(Qt::Orientation orientation) const;
    int oppositeAxis(int axis) const;

private slots:
    void scrollBarMoved(Qt::Orientation orientation, double min, double max);

private:
    struct ScrollData
    {
        ScrollBar *scrollBar = nullptr;
        ScrollBarPosition position = OppositeSide;
        Qt::ScrollBarPolicy mode = Qt::ScrollBarAsNeeded;
    };

    // The axis along whose side the bar lies.
    int hPositionAxis() const;
    int vPositionAxis() const;
    // Shows or hides one bar, growing or shrinking the canvas margin on its
    // side by the bar's thickness.
    bool updateScrollBar(Qt::Orientation orientation, ScrollData *data, int positionAxis);

    QWidget *corner = nullptr;
    ScrollData *hScrollData = nullptr;
    ScrollData *vScrollData = nullptr;
    bool inZoom = false;
    bool savedAlignCanvasToScale[4] = {false, false, false, false};
};
