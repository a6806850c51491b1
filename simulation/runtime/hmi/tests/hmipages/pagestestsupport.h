#pragma once

#include <QImage>
#include <QList>
#include <QObject>

class QWidget;

namespace PagesTest {

// The display's settings in a private folder, the label table and the
// language singleton, once per program.
void setUpDisplay();
// Runs display cycles with the key mask: the key state, then the key slots
// of the targets, as the window's keyCycle() does.
void keyCycles(int mask, int cycles, const QList<QObject *> &targets = {});
// The widget alone, without its children, into an ARGB picture.
QImage pictureWithoutChildren(QWidget *widget);
// Columns holding a pixel that differs from the colour, first and last;
// -1 for both when none.
QPair<int, int> inkColumns(const QImage &image, const QColor &background);
// Runs the deferred deletes.
void deleteLater();

} // namespace PagesTest
