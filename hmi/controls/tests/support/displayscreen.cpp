#include "displayscreen.h"

#include "hmiuserwidget.h"

#include <QCoreApplication>

using namespace HmiLib2;

DisplayScreen::DisplayScreen()
{
    // Sized first: the screen takes its parent's size when it is made.
    m_display.resize(320, 240);
    m_display.show();
    m_user = new HmiUserWidget(&m_display);
    m_user->show();
}

DisplayScreen::~DisplayScreen()
{
    // The screen with its controls goes now, and what it left to be
    // deleted later goes with it, not at some later loop.
    delete m_user;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

HmiUserWidget *DisplayScreen::user() const
{
    return m_user;
}

QWidget *DisplayScreen::display()
{
    return &m_display;
}
