// The diagram scene rebuilds a whole page on every change and scans all
// items on every mouse event (no index). Times, at N and 10 N:
// - itemsToScene of N catalogue blocks and N lines, beside a plain
//   QGraphicsScene given as many rectangles and polygons (aim at 2,000:
//   under 100 ms and at most 3 times the plain scene);
// - hovers and drags of a selected block among N lines, mean and worst per
//   event, beside a plain scene dragging a rectangle among as many polygons
//   (aim at 1,000 lines: under 16 ms).

#include "viewfonts.h"
#include "graphblock.h"
#include "graphscene.h"
#include "scenefixture.h"

#include "graphmodelblock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsPolygonItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

QPointF placeOf(int n)
{
    return QPointF((n % 40) * 150, (n / 40) * 120);
}

// N ADD blocks in rows, each float output feeding the next block's first
// float input; the last feeds the first: N lines.
void buildPage(SceneFixture &f, int n)
{
    QList<GraphModelBlock *> blocks;
    for (int i = 0; i < n; ++i) {
        const QPointF at = placeOf(i);
        blocks.append(f.add(200, QStringLiteral("B%1").arg(i), at.x(), at.y()));
    }
    for (int i = 0; i < n; ++i)
        f.line(blocks.at(i), 4, 0, blocks.at((i + 1) % n), 3, 0);
}

void buildPlain(QGraphicsScene &scene, int n)
{
    scene.clear();
    for (int i = 0; i < n; ++i) {
        const QPointF at = placeOf(i);
        scene.addRect(at.x(), at.y(), 60, 50);
        QPolygonF route;
        route << at + QPointF(65, 25) << at + QPointF(90, 25) << at + QPointF(90, 110)
              << at + QPointF(150 - 10, 110) << at + QPointF(150 - 10, 140) << at + QPointF(150 - 5, 140);
        scene.addPolygon(route);
    }
}

// Milliseconds per call, the best of `runs` runs.
double bestOf(int runs, const std::function<void()> &work)
{
    double best = 1e300;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

struct PerEvent
{
    double mean = 0;
    double worst = 0;
};

// Mean and worst of each event's handling.
PerEvent perEvent(int count, const std::function<void(int)> &event)
{
    PerEvent result;
    double total = 0;
    for (int i = 0; i < count; ++i) {
        QElapsedTimer timer;
        timer.start();
        event(i);
        const double ms = timer.nsecsElapsed() / 1e6;
        total += ms;
        result.worst = std::max(result.worst, ms);
    }
    result.mean = total / count;
    return result;
}

void sendPlain(QGraphicsScene &scene, QEvent::Type type, const QPointF &at, const QPointF &down,
               Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(at);
    event.setButton(button);
    event.setButtons(buttons);
    event.setButtonDownScenePos(Qt::LeftButton, down);
    QApplication::sendEvent(&scene, &event);
}

void rebuild(int n)
{
    SceneFixture f;
    buildPage(f, n);
    f.scene.setPage(f.project.root);
    const double scene = bestOf(5, [&]() { f.scene.itemsToScene(f.project.root); });
    QGraphicsScene plain;
    plain.setItemIndexMethod(QGraphicsScene::NoIndex);
    const double peer = bestOf(5, [&]() { buildPlain(plain, n); });
    std::printf("itemsToScene  %5d blocks, %5d lines: %8.2f ms   plain scene %5d rects + polygons: %8.2f ms"
                "   ratio %.1f\n",
                n, n, scene, n, peer, scene / peer);
}

void mouse(int n)
{
    SceneFixture f;
    buildPage(f, n);
    f.show();
    GraphModelBlock *moved = f.project.root->children.at(n / 2);
    GraphBlock *item = f.item(moved);
    item->setSelected(true);
    const QPointF body = f.body(moved);
    const int steps = 200;
    const PerEvent hover = perEvent(steps, [&](int i) {
        f.move(body + QPointF(i % 40 - 20, i % 30 - 15), Qt::NoButton);
    });
    f.press(body);
    const PerEvent drag = perEvent(steps, [&](int i) { f.move(body + QPointF(i, i / 2)); });
    f.release(body + QPointF(steps, steps / 2));

    QGraphicsScene plain;
    plain.setItemIndexMethod(QGraphicsScene::NoIndex);
    buildPlain(plain, n);
    QGraphicsRectItem *rect = plain.addRect(0, 0, 60, 50);
    rect->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable);
    const QPointF start = placeOf(n / 2) + QPointF(30, 25);
    rect->setPos(placeOf(n / 2));
    sendPlain(plain, QEvent::GraphicsSceneMousePress, start, start, Qt::LeftButton, Qt::LeftButton);
    const PerEvent peer = perEvent(steps, [&](int i) {
        sendPlain(plain, QEvent::GraphicsSceneMouseMove, start + QPointF(i, i / 2), start, Qt::NoButton,
                  Qt::LeftButton);
    });
    sendPlain(plain, QEvent::GraphicsSceneMouseRelease, start, start, Qt::LeftButton, Qt::NoButton);

    std::printf("mouse among %5d lines: hover mean %6.3f worst %6.3f ms, drag mean %6.3f worst %6.3f ms"
                "   plain drag mean %6.3f worst %6.3f ms\n",
                n, hover.mean, hover.worst, drag.mean, drag.worst, peer.mean, peer.worst);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    loadDejaVuSans();
    std::printf("N = 200, 10 N = 2000 (aim at 2000: under 100 ms, at most 3 x plain)\n");
    rebuild(200);
    rebuild(2000);
    std::printf("N = 100, 10 N = 1000 (aim at 1000: under 16 ms per event)\n");
    mouse(100);
    mouse(1000);
    return 0;
}
