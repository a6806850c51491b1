#pragma once

#include "rectscaler.h"

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

class SimFrontModel;

// The simulated device's front panel: the main picture stretched over the
// widget, the element picture of every checked region on top (pressed keys,
// lit LEDs), and the device's display as child widgets over their regions.
// Mouse presses on key regions and PC keys become the device's key events.
class SimFrontView : public QWidget
{
    Q_OBJECT

public:
    explicit SimFrontView(QWidget *parent = nullptr);

    void setModel(SimFrontModel *model);
    SimFrontModel *model() const { return m_model; }
    void addDisplay(int region, QWidget *display);
    const RectScaler &scaler() const { return m_scaler; }

signals:
    void mousePressPos(const QPoint &pos);
    void mouseReleasePos(const QPoint &pos);
    void keyEvent(int key, bool pressed);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void pressAt(const QPoint &pos, bool pressed);
    void pressRegion(int region, bool pressed);

    SimFrontModel *m_model = nullptr;
    RectScaler m_scaler;
    QList<int> m_displayRegions;
    QList<QWidget *> m_displays;
    QPoint m_pressPos;
    QPixmap m_background;
    qint64 m_backgroundKey = 0;
};
