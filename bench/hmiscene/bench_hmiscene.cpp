// The HMI scene rebuilds every item from its element after each mouse
// release: positions go into the elements, the element library draws each
// element again. Times, at N and 10 N elements on one screen:
// - the release after a drag of 10 % of them, with the repaint of the view,
//   beside a plain QGraphicsScene of as many pixmap items, 10 % of them moved
//   and the view repainted (aim at 200: under 100 ms, at most 3 times the
//   plain scene; linear in N). The element library's drawing of every
//   element, which each rebuild asks for, is shown apart.

#include "hmiblock.h"
#include "hmiscene.h"
#include "hmiview.h"

#include "hmibuilder.h"
#include "projectmodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const int Runs = 7;

// Spread over the 320 x 240 screen, overlapping as a full screen does.
QPoint placeOf(int i)
{
    return QPoint((i * 37) % 280, (i * 23) % 220);
}

// Milliseconds of work(), the median of the runs; prepare() runs before
// each, untimed.
double medianMs(const std::function<void()> &prepare, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int r = 0; r < Runs; ++r) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::nth_element(times.begin(), times.begin() + Runs / 2, times.end());
    return times[Runs / 2];
}

// Shown and exposed, so that a repaint paints.
void show(QGraphicsView &view)
{
    view.resize(700, 540);
    view.show();
    QElapsedTimer timer;
    timer.start();
    while (!(view.windowHandle() && view.windowHandle()->isExposed()) && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
}

void sendMouse(QGraphicsView &view, QEvent::Type type, const QPointF &scenePoint, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    const QPointF local = view.viewportTransform().map(scenePoint);
    QMouseEvent event(type, local, view.viewport()->mapToGlobal(local.toPoint()), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &event);
}

struct Release
{
    double total = 0;
    double draws = 0; // the element library's drawing of every element
};

Release editorRelease(int n)
{
    ProjectModel model(static_cast<Simulation *>(nullptr));
    HmiModelBlock *screen = addTestScreen(model, QStringLiteral("Bench"));
    for (int i = 0; i < n; ++i) {
        HmiModelBlock *element = addTestElement(model, screen, 703, QStringLiteral("T%1").arg(i));
        element->setItemValue(QStringLiteral("x"), placeOf(i).x());
        element->setItemValue(QStringLiteral("y"), placeOf(i).y());
        element->setItemValue(QStringLiteral("width"), 40);
        element->setItemValue(QStringLiteral("height"), 20);
    }
    HmiView view;
    show(view);
    view.slotSetModel(&model);
    // The topmost element is grabbed; every tenth one moves with it.
    HmiModelBlock *grabbed = screen->children().last();
    const QPointF grip = QPointF(placeOf(n - 1)) + QPointF(20, 10);
    QPointF at = grip;
    const auto drag = [&]() {
        for (int i = 0; i < n; i += 10)
            view.scene()->findBlock(screen->children().at(i))->setSelected(true);
        HmiBlock *item = view.scene()->findBlock(grabbed);
        item->setSelected(true);
        at = item->pos() + QPointF(20, 10);
        sendMouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        at += QPointF(3, 2);
        sendMouse(view, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        at += QPointF(-6, -4);
        sendMouse(view, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
    };
    Release result;
    result.total = medianMs(drag, [&]() {
        sendMouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        view.viewport()->repaint();
    });
    result.draws = medianMs([]() {}, [&]() {
        for (HmiModelBlock *element : screen->children())
            element->control()->draw();
    });
    return result;
}

double plainMoves(int n)
{
    QImage picture(40, 20, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.drawRect(0, 0, 39, 19);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Text"));
    painter.end();
    const QPixmap pixmap = QPixmap::fromImage(picture);

    QGraphicsScene scene(0, 0, 320, 240);
    QList<QGraphicsPixmapItem *> moved;
    for (int i = 0; i < n; ++i) {
        QGraphicsPixmapItem *item = scene.addPixmap(pixmap);
        item->setPos(placeOf(i));
        item->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable);
        if (i % 10 == 0)
            moved.append(item);
    }
    QGraphicsView view(&scene);
    view.scale(2, 2);
    view.setRenderHint(QPainter::SmoothPixmapTransform, true);
    show(view);
    int step = 0;
    return medianMs([]() {}, [&]() {
        const QPointF delta = (step++ % 2) ? QPointF(-3, -2) : QPointF(3, 2);
        for (QGraphicsPixmapItem *item : qAsConst(moved))
            item->setPos(item->pos() + delta);
        view.viewport()->repaint();
    });
}

void release(int n)
{
    const Release editor = editorRelease(n);
    const double plain = plainMoves(n);
    std::printf("release after a drag of %4d of %5d elements: %8.2f ms (%5.1f us/element, of which the"
                " element library draws %6.2f ms)   plain scene, %4d of %5d pixmaps moved: %6.2f ms"
                "   ratio %.1f (%.1f without the draws)\n",
                n / 10, n, editor.total, editor.total * 1000 / n, editor.draws, n / 10, n, plain,
                editor.total / plain, (editor.total - editor.draws) / plain);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("N = 200, 10 N = 2000 (aim at 200: under 100 ms, at most 3 x plain; linear)\n");
    release(200);
    release(2000);
    return 0;
}
