/*
 * Checks the fieldbus exchange from block registration to the runtime's start. Two fixture
 * instances are registered with the controller, whose requests go to a local server and are
 * recorded on a separate thread. The test compares the recorded text with the expected frames,
 * waits for the input bytes to reach the instances, and then checks that startRuntime stops the
 * traffic.
 */
#include "zebtest.h"

#include "blockengine.h"
#include "controllerfixture.h"
#include "engineFieldbus.h"
#include "enginefixture.h"
#include "errormessages.h"
#include "fieldserverrecorder.h"
#include "modbuslocalserver.h"
#include "runtimecontroller.h"
#include "runtimedata.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <memory>

namespace {

// Four hex digits per value, so 1 becomes "0001"; the mask cuts a negative value to its low 16
// bits instead of printing more digits.
QString hexWords(std::initializer_list<int> values)
{
    QString text;
    for (int v : values)
        text += QStringLiteral("%1").arg(v & 0xffff, 4, 16, QLatin1Char('0'));
    return text;
}

} // namespace

// The fieldbus client as the controller starts it at init and clears it in
// the load's hand-shake, against a recording field server of this process.
class TestControllerFieldbus : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_plugins = std::make_unique<EnginePlugins>();
        QVERIFY(m_plugins->isValid());
        ErrorMessages::instance()->clear();
        m_recorderThread.start();
    }

    void cleanup()
    {
        // quit only asks the event loop to end; wait makes sure that the thread has stopped before
        // the next test starts it again.
        m_recorderThread.quit();
        m_recorderThread.wait();
        m_plugins.reset();
        ErrorMessages::instance()->clear();
    }

    void registeredBlocksConfiguredAndExchanged()
    {
        QVERIFY(configure(*m_plugins, "[FbLibraries]\n01=EngineFieldbus\n[FieldServer]\nParameter=no\n"));
        FieldServerRecorder recorder;
        recorder.moveToThread(&m_recorderThread);
        ModbusLocalServer server;
        // The process id in the name keeps test programs that run at the same time from meeting on
        // one server.
        QVERIFY(server.listen(QStringLiteral("ZK207_FieldServer#%1").arg(QCoreApplication::applicationPid()), 0));
        server.setThreadedMode(true);
        recorder.answer(&server);
        recorder.setInput(QByteArray::fromHex("0a0b0c0d"));

        auto controller = std::make_unique<RuntimeController>();
        controller->init(1);
        QVERIFY(layOutEngine(2, 940));
        auto *head = static_cast<FieldbusFixture *>(rntmInstance(1));
        auto *module = static_cast<FieldbusFixture *>(rntmInstance(2));
        QVERIFY(head && module);
        head->code = 1;
        head->output = 0x1234;
        module->code = 2;
        // Carries the head's number, which ties the module to it; both have to be set up before
        // the registration below reads them.
        module->link = std::int16_t(head->header.number);
        module->output = 0x5678;
        rntmRegisterAll(controller.get(), &RuntimeController::runtimeRegisterBlock);
        emit controller->fieldbusConfig();

        // Node 1 of two modules (one word each way), then its exchange with
        // the outputs of both and the inputs split between them.
        const QString exchange = QStringLiteral("1:rc000 2:we800:") + hexWords({0x1234, 0x5678});
        // Once the exchange is in the record, the configuration requests before it are there too,
        // so the list copied next can be compared by position.
        QTRY_VERIFY_WITH_TIMEOUT(recorder.requests().contains(exchange), 5000);
        const QStringList requests = recorder.requests();
        QCOMPARE(requests.mid(0, 2),
                 (QStringList{QStringLiteral("1:a100:") + hexWords({0, 0, 0x0940, 1, 2, 3, 6, 8}),
                              QStringLiteral("1:a100:") + hexWords({1, 0, 0x0940, 1, 2, 3, 6, 8})}));
        QCOMPARE(requests.at(2), QStringLiteral("1:be00:") + hexWords({0x0940, 1, 2, 3, 1, 0x0940, 1, 2, 3}));
        RuntimeData *data = controller->runtimeData();
        QTRY_VERIFY_WITH_TIMEOUT(inputsArrived(data, head, module), 5000);

        // The load's hand-shake: cleared and confirmed at once (not after the
        // 5 s wait), and no exchange after it.
        QElapsedTimer clock;
        clock.start();
        controller->startRuntime();
        QVERIFY2(clock.elapsed() < 4500, qPrintable(QString::number(clock.elapsed())));
        const int count = int(recorder.requests().size());
        // The count is taken after startRuntime has returned; an exchange still running would
        // raise it during this pause.
        QTest::qWait(350);
        QCOMPARE(int(recorder.requests().size()), count);
        controller.reset();
    }

private:
    // The inputs are read under the engine lock. A lock that is not free counts as not arrived,
    // and the caller's retry loop asks again. The four input bytes split into 0x0a0b for the head
    // and 0x0c0d for the module.
    static bool inputsArrived(RuntimeData *data, const FieldbusFixture *head, const FieldbusFixture *module)
    {
        if (!data->tryLockEngine())
            return false;
        const bool arrived = head->input == 0x0a0b && module->input == 0x0c0d;
        data->unlockEngine();
        return arrived;
    }

    std::unique_ptr<EnginePlugins> m_plugins;
    QThread m_recorderThread;
};

ZEB_TEST_CLASS(TestControllerFieldbus)
#include "tst_controllerfieldbus.moc"
