// "Bedienungsanleitung" / "User manual" in the Help menu, in a tool started
// by TestManualMenu of tst_ZEBmain with the launcher's two manual names:
// enabled or not as the parent expects, and when enabled it is triggered,
// so that the desktop's opener gets the manual of the language.

#include "apptest.h"
#include "mainapp.h"
#include "mainwindowui.h"

#include <QAction>
#include <QtTest>

class TestManualEntry : public QObject
{
    Q_OBJECT

private slots:
    void manualEntry()
    {
        const QByteArray expected = qgetenv("ZEB_MANUAL_ENTRY");
        if (expected.isEmpty())
            QSKIP("started by tst_ZEBmain with the manuals beside the program");
        auto *app = qobject_cast<MainApp *>(qApp);
        QTRY_VERIFY(app->mainWindowUI() && app->mainWindowUI()->isStarted());
        MainWindowUI *window = app->mainWindowUI();
        QAction *manual = window->findChild<QAction *>(QStringLiteral("actionManual"));
        QVERIFY(manual);
        QCOMPARE(manual->isEnabled(), expected == "enabled");
        if (manual->isEnabled())
            manual->trigger();
    }
};

APP_TEST_CLASS(TestManualEntry)
#include "tst_manualentry.moc"
