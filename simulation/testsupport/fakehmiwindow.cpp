/*
 * Turns simulated key presses and releases into the arrow-key mask and counts every call.
 */
#include "fakehmiwindow.h"

FakeHmiWindow::FakeHmiWindow(QWidget *parent)
    : QWidget(parent)
{
    resize(320, 240);
}

void FakeHmiWindow::slotKeySim(int key, bool flag)
{
    ++m_keyCalls;
    int bit = 0;
    switch (key) {
    case Qt::Key_Left:
        bit = 8;
        break;
    case Qt::Key_Up:
        bit = 4;
        break;
    case Qt::Key_Right:
        bit = 1;
        break;
    case Qt::Key_Down:
        bit = 2;
        break;
    default:
        return;
    }
    // Left and Up held give 8 | 4 = 12; releasing Left leaves 4.
    m_keyMask = flag ? (m_keyMask | bit) : (m_keyMask & ~bit);
    emit setKeyMask(m_keyMask);
}
