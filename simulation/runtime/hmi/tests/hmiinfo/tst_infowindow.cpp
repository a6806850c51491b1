// The info screen on the display window: Right and Left together open one
// over the top screen; its back button closes it and the screen below hears
// of it.

#include "hmiheaderwidget.h"
#include "hmiinfoscreen.h"
#include "hmimainwindow2.h"
#include "hmipicturebutton.h"
#include "zebtest.h"

#include <QPointer>
#include <QTimer>

using namespace HmiLib2;

namespace {

// A screen that, like the device screens, wants to know when a screen
// opened over it goes away.
class CoveredScreen : public HmiBaseWidget
{
    Q_OBJECT

public:
    using HmiBaseWidget::HmiBaseWidget;
    int childrenGone = 0;

public slots:
    void childDestroyed() { ++childrenGone; }
};

} // namespace

class TestInfoOnWindow : public QObject
{
    Q_OBJECT

private slots:
    void openAndClose()
    {
        HmiMainWindow2 window;
        if (auto *timer = window.findChild<QTimer *>(QStringLiteral("HmiCycleTimer")))
            timer->stop();
        window.resize(320, 240);
        auto *below = new CoveredScreen(&window);
        below->show();
        const auto infoScreens = [below] { return below->findChildren<HmiInfoScreen *>(); };

        window.slotKeySim(9);
        window.cycle();
        QCOMPARE(infoScreens().size(), 1);
        QPointer<HmiInfoScreen> info = infoScreens().first();
        QCOMPARE(window.topScreen(), info.data());
        QVERIFY(info->isVisibleTo(&window));
        QCOMPARE(info->currentPage(), 0);
        QCOMPARE(info->headerWidget()->title(), QStringLiteral("Info 1/3"));
        // Held, released and pressed again while it is on top: no second one.
        window.cycle();
        window.slotKeySim(0);
        window.cycle();
        window.slotKeySim(9);
        window.cycle();
        QCOMPARE(infoScreens().size(), 1);
        QCOMPARE(below->childrenGone, 0);

        info->headerWidget()->backButton()->click();
        QTRY_VERIFY(info.isNull());
        QCOMPARE(below->childrenGone, 1);
        QCOMPARE(window.topScreen(), below);
        // Now a new press opens a new one.
        window.slotKeySim(0);
        window.cycle();
        window.slotKeySim(9);
        window.cycle();
        QCOMPARE(infoScreens().size(), 1);
    }
};

ZEB_TEST_CLASS(TestInfoOnWindow)

#include "tst_infowindow.moc"
