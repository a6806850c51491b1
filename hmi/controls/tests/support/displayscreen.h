#pragma once
// The display's user screen as the controls' tests show it: an
// HmiUserWidget on a 320 x 240 display, shown. Its controls, and whatever
// they opened, go with it.

#include <QList>
#include <QMap>
#include <QVariant>
#include <QWidget>

namespace HmiLib2 {
class HmiUserWidget;
}

class DisplayScreen
{
public:
    DisplayScreen();
    ~DisplayScreen();
    DisplayScreen(const DisplayScreen &) = delete;
    DisplayScreen &operator=(const DisplayScreen &) = delete;

    HmiLib2::HmiUserWidget *user() const;
    QWidget *display();

    // The values of one cycle of the display's `count` entries: those that
    // `set` holds, 0 for the others.
    template <class Entry>
    static QList<QVariant> cycle(const QMap<Entry, float> &set, int count)
    {
        QList<QVariant> values;
        for (int k = 0; k < count; ++k)
            values << set.value(Entry(k), 0.0f);
        return values;
    }

private:
    QWidget m_display;
    HmiLib2::HmiUserWidget *m_user;
};
