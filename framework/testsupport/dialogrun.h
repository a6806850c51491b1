#pragma once
// Runs a dialog as its user would: while it is open, act() works its
// widgets, then the dialog is accepted or cancelled unless act() closed it.

#include <QDialog>
#include <QTimer>

#include <functional>

namespace ZebTest {

inline int runDialog(QDialog &dialog, const std::function<void()> &act, bool acceptAfter = true)
{
    QTimer::singleShot(0, &dialog, [&] {
        act();
        if (!dialog.isVisible())
            return;
        if (acceptAfter)
            dialog.accept();
        else
            dialog.reject();
    });
    return dialog.exec();
}

} // namespace ZebTest
