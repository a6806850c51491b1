#pragma once
// Shared pieces of the window tests.

#include <QString>

class QWidget;

namespace HmiLib2 {
class HmiMainWindow2;
}

namespace WindowTest {

// Settings, organisation and application names of the test program.
void setUp();
// A window whose cycle timer is stopped: the test runs the cycles itself.
HmiLib2::HmiMainWindow2 *quietWindow(QWidget *parent = nullptr);
// PIL's view of a picture: "<format> <width> <height> <r>,<g>,<b>" of the
// pixel at (x, y).
QString pilProbe(const QString &file, int x, int y);
// Where mismatching pictures are kept.
QString outputDir();

} // namespace WindowTest
