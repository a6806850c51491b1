#include "zebtest.h"

#include "dataviewerframe.h"
#include "dialoganswerer.h"
#include "goldenpicture.h"
#include "plotanalogwidget.h"
#include "plotcontainerwidget.h"
#include "valuetable.h"
#include "viewertestsupport.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QFile>

#include "zoomer.h"

// The window drawn with a file loaded, and its zoom-back action following
// the plot's zoom; DejaVu Sans in Berlin time, as the plots' goldens, and
// the tool's German numbers.
class TestDataViewerPicture : public QObject
{
    Q_OBJECT

private:
    SettingsSandbox settings;
    QTemporaryDir files;
    QString recording;

private slots:
    void initTestCase()
    {
        QVERIFY(settings.setUp());
        QVERIFY2(useViewerFont(), "DejaVu Sans (fonts-dejavu-core) is not installed");
        useToolLocale();
        recording = files.filePath("boiler.csv");
        QFile file(recording);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Zeit;Vorlauf;Druck;Brenner\r\n");
        for (int i = 0; i < 60; ++i)
            file.write(QStringLiteral("01.02.2026 10:%1:00.000;%2,5;%3;%4\r\n")
                           .arg(i, 2, 10, QLatin1Char('0'))
                           .arg(40 + (i * 7) % 25)
                           .arg(2 + (i / 10) % 3)
                           .arg(i / 5 % 2)
                           .toLatin1());
    }

    void init() { settings.clear(); }

    void zoomBackFollowsTheZoomAndPicture()
    {
        DataViewerFrame window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *values = window.findChild<ValueTable *>(QStringLiteral("valueTable"));
        auto *plots = window.findChild<PlotContainerWidget *>(QStringLiteral("plotContainer"));
        QAction *zoomBack = window.findChild<QAction *>(QStringLiteral("actionZoomBack"));
        DialogAnswerer answerer;
        answerer.queueFile(recording);
        window.findChild<QAction *>(QStringLiteral("actionFileOpen"))->trigger();
        QTRY_COMPARE(values->rowCount(), 3);
        QTRY_VERIFY(!zoomBack->isEnabled());
        // A number channel on the left axis and the switch channel drawn.
        for (int row : {0, 2})
            values->cellWidget(row, 2)->findChildren<QCheckBox *>().value(0)->click();

        PlotAnalogWidget *analog = plots->plotAnalogWidget();
        QVERIFY(analog->plotZoomer());
        const QRectF base = analog->plotZoomer()->zoomBase();
        analog->plotZoomer()->zoom(QRectF(base.left() + base.width() / 4, base.top(), base.width() / 2, base.height()));
        // The next UI cycles follow the plot.
        QTRY_VERIFY(zoomBack->isEnabled());
        QVERIFY(plots->isZoomed());

        // The axes take their zoomed widths through posted layout requests:
        // the picture once two in a row agree.
        QImage image = ZebTest::widgetPicture(window);
        for (int i = 0; i < 40; ++i) {
            QTest::qWait(50);
            const QImage next = ZebTest::widgetPicture(window);
            if (next == image)
                break;
            image = next;
        }
        QString message;
        QVERIFY2(ZebTest::matchesGolden(image, QStringLiteral(DATATOOLS_GOLDENS "/viewer-zoomed.png"),
                                        QDir::tempPath(), &message),
                 qPrintable(message));

        zoomBack->trigger();
        QVERIFY(!plots->isZoomed());
        QTRY_VERIFY(!zoomBack->isEnabled());
    }
};

ZEB_TEST_CLASS(TestDataViewerPicture)
#include "tst_dataviewerpicture.moc"
