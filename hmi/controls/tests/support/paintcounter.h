#pragma once
// Counts the paint events of the widgets it is installed on.

#include <QEvent>
#include <QObject>

class PaintCounter : public QObject
{
public:
    int count = 0;

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};
