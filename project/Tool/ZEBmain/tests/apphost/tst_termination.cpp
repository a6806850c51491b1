#include "apptest.h"
#include "mainapp.h"

#include <QtTest>

#include <cstdio>

// Waits, with the tool started, until a SIGTERM from the parent test has
// taken it through its exit. Runs only when that test asks for it.
class TestTermination : public QObject
{
    Q_OBJECT

private slots:
    void endsThroughTheNormalExit()
    {
        if (qEnvironmentVariableIsEmpty("ZEB_WAIT_FOR_TERMINATION"))
            QSKIP("started by TestApplicationProcess::terminated only");
        auto *app = qobject_cast<MainApp *>(qApp);
        QVERIFY(app && app->mainWindowUI());
        std::printf("waiting for SIGTERM\n");
        std::fflush(stdout);
        QTRY_VERIFY_WITH_TIMEOUT(!app->mainWindowUI(), 120000);
    }
};

APP_TEST_CLASS(TestTermination)
#include "tst_termination.moc"
