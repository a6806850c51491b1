#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include <memory>

// Dot-matrix display: countX x countY pixels stretched over the widget, one-bit
// (LCD-like, foreground on background) or full colour, with an optional grid.
class QoxPixelDisplay : public QWidget
{
    Q_OBJECT
public:
    explicit QoxPixelDisplay(QWidget *parent = nullptr);
    ~QoxPixelDisplay() override;

    int countX() const { return m_countX; }
    int countY() const { return m_countY; }
    unsigned foreColor() const { return m_foreColor; }
    unsigned backColor() const { return m_backColor; }
    unsigned gridColor() const { return m_gridColor; }
    bool smooth() const { return m_smooth; }
    bool grid() const { return m_grid; }
    bool monochrome() const { return m_monochrome; }
    QPoint mousePosition() const { return m_mousePosition; }
    bool mouseIsDown() const { return m_mouseDown; }
    int bufferSize() const { return m_bufferSize; }

    void setCountX(int count);
    void setCountY(int count);
    void setMonochrome(bool monochrome);
    void setForeColor(unsigned color);
    void setBackColor(unsigned color);
    void setGridColor(unsigned color);
    void setSmooth(bool smooth);
    void setGrid(bool grid);

    void createBitmap();
    // Monochrome mode: rows of ((countX + 31) / 32) * 4 bytes, MSB = leftmost pixel.
    void setData(const unsigned char *bits);
    void setData(const QImage &picture);

signals:
    void pixelMousePressEvent(int x, int y);
    void pixelMouseMoveEvent(int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPoint toMatrix(const QPoint &widgetPoint) const;

    int m_countX = 160;
    int m_countY = 80;
    int m_bufferSize = 0;
    QPoint m_mousePosition{-1, -1};
    bool m_monochrome = true;
    unsigned m_foreColor = 0xff000000;
    unsigned m_backColor = 0xff999900;
    unsigned m_gridColor = 0xff666600;
    std::unique_ptr<QImage> m_image;
    QByteArray m_buffer;
    // The one-bit picture converted for drawing; scaling from it is several
    // times faster than from the one-bit image.
    QImage m_drawImage;
    bool m_drawImageDirty = true;
    bool m_smooth = true;
    bool m_grid = false;
    bool m_mouseDown = false;
    QPoint m_lastReported{-1, -1};
};
