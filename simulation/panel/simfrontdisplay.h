#pragma once

#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QWidget>

// The screen of the simulated device inside the front panel. Presses and
// releases are passed on to the control under them in the HMI window, so the
// simulated touch screen works.
class SimFrontDisplay : public QWidget
{
    Q_OBJECT

public:
    // Marks a forwarded mouse event, so that it is never forwarded again.
    static constexpr Qt::KeyboardModifier ForwardedModifier = Qt::GroupSwitchModifier;

    explicit SimFrontDisplay(QWidget *parent = nullptr);

    void setTargetWidget(QWidget *target);
    QWidget *targetWidget() const { return m_target; }
    QPixmap screen() const { return m_screen; }

signals:
    void mousePressPos(const QPoint &pos);
    void mouseReleasePos(const QPoint &pos);

public slots:
    void slotUpdateSimulationScreen(const QPixmap &screen);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void forwardMouseEvent(QMouseEvent *event);

    QPixmap m_screen;
    QPixmap m_scaled;
    qint64 m_scaledKey = 0;
    QPointer<QWidget> m_target;
};
