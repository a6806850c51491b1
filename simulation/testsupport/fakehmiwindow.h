#pragma once

#include <QPixmap>
#include <QWidget>

// The device's display window as the front panel uses it: cycleDone(QPixmap)
// after each display cycle and slotKeySim(int,bool) keeping the arrow keys'
// mask (Left 8, Up 4, Right 1, Down 2), announced by setKeyMask(int).
class FakeHmiWindow : public QWidget
{
    Q_OBJECT

public:
    explicit FakeHmiWindow(QWidget *parent = nullptr);

    int keyMask() const { return m_keyMask; }
    int keyCalls() const { return m_keyCalls; }
    // Emits cycleDone with a picture of the window's 320 x 240 screen.
    void showScreen(const QPixmap &screen) { emit cycleDone(screen); }

signals:
    void cycleDone(const QPixmap &pixmap);
    void setKeyMask(int mask);

public slots:
    void slotKeySim(int key, bool flag);

private:
    int m_keyMask = 0;
    int m_keyCalls = 0;
};
