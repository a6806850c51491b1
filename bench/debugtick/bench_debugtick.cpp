// One debug tick, slotDebugCycle(true), on a page of N blocks of which a
// fifth are debug blocks (types 951 to 955), at N = 500 and 10 N; beside a
// plain QGraphicsScene whose tick formats as many values into as many text
// items. Aim at 500 blocks: under 5 ms per tick.

#include "graphscene.h"
#include "scenefixture.h"

#include "debugmodel.h"
#include "graphmodelblock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLocale>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Milliseconds per call, the best of five runs of `reps` calls.
double bestMs(int reps, const std::function<void()> &tick)
{
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < reps; ++i)
            tick();
        best = std::min(best, timer.nsecsElapsed() / 1e6 / reps);
    }
    return best;
}

double sceneTick(int n)
{
    SceneFixture f;
    for (int i = 0; i < n; ++i) {
        const int type = i % 5 == 0 ? 951 + (i / 5) % 5 : 200;
        GraphModelBlock *block = f.add(type, QStringLiteral("B%1").arg(i), (i % 40) * 150, (i / 40) * 120);
        if (type != 200) {
            f.project.model.debugModel()->setValue(block, 1.25f * i);
            f.project.model.debugModel()->setForceState(block, i % 2);
        }
    }
    f.show();
    return bestMs(20, [&f]() { f.scene.slotDebugCycle(true); });
}

double plainTick(int n)
{
    QGraphicsScene scene;
    QList<QGraphicsSimpleTextItem *> texts;
    for (int i = 0; i < n; ++i) {
        scene.addRect((i % 40) * 150, (i / 40) * 120, 60, 50);
        if (i % 5 == 0)
            texts.append(scene.addSimpleText(QString()));
    }
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return bestMs(20, [&]() {
        int i = 0;
        const QList<QGraphicsItem *> all = scene.items();
        for (QGraphicsItem *item : all)
            item->setEnabled(true);
        for (QGraphicsSimpleTextItem *text : qAsConst(texts))
            text->setText(locale.toString(1.25 * ++i, 'f', 3));
    });
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (int n : {500, 5000}) {
        const double scene = sceneTick(n);
        const double plain = plainTick(n);
        std::printf("debug tick, %5d blocks (%4d debug): scene %.3f ms, plain scene %.3f ms, ratio %.1f\n", n,
                    n / 5, scene, plain, plain > 0 ? scene / plain : 0.0);
    }
    std::printf("aim at 500 blocks: under 5 ms per tick\n");
    return 0;
}
