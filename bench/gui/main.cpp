// Frames per second of the pixel-matrix and segment displays, redrawn with
// changing content at their default sizes. The simulated device refreshes its
// display every 100 ms, so a frame must take well under a millisecond.

#include "qoxpixeldisplay.h"
#include "qoxsegmentdisplay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <cstdio>
#include <functional>

namespace {

void measure(const char *name, QWidget &widget, const std::function<void(int)> &change)
{
    QImage frame(widget.size(), QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < 50; ++i) { // warm-up
        change(i);
        widget.render(&frame);
    }
    QElapsedTimer timer;
    timer.start();
    int frames = 0;
    while (timer.nsecsElapsed() < 2000000000LL) {
        change(frames);
        widget.render(&frame);
        ++frames;
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("%-18s %4d x %-4d %9.0f frames/s  %8.1f us/frame\n", name, widget.width(),
                widget.height(), frames / seconds, seconds * 1e6 / frames);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QoxPixelDisplay pixels; // 160 x 80 matrix, monochrome, smooth, no grid
    QByteArray a(pixels.bufferSize(), '\0');
    QByteArray b(pixels.bufferSize(), '\0');
    for (int i = 0; i < a.size(); ++i) {
        a[i] = char(0x55 ^ (i & 0x0f));
        b[i] = char(0xaa ^ (i >> 4));
    }
    const auto changePixels = [&](int i) {
        pixels.setData(reinterpret_cast<const unsigned char *>((i & 1 ? a : b).constData()));
    };
    measure("QoxPixelDisplay", pixels, changePixels);
    // And at twice the matrix size.
    pixels.resize(2 * pixels.countX(), 2 * pixels.countY());
    measure("QoxPixelDisplay", pixels, changePixels);

    QoxSegmentDisplay segments; // 4 digits of 7 segments
    segments.resize(segments.size()); // lays out the digits at the default size
    segments.resizeElements();
    measure("QoxSegmentDisplay", segments, [&](int i) {
        segments.setText(QString::number((i % 9999) / 100.0, 'f', 2));
    });
    std::printf("aim: a frame well under 1 ms (the display refreshes every 100 ms)\n");
    return 0;
}
