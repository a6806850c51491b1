// A device protected by a password of its own, as a user meets it: the
// simulated device runs in this process (SimRuntime through QLibrary) with
// its real servers, file service and password protection; the project goes
// to it and comes back through the project model and the device link, and
// the dialogs are answered as the user would.
#include "zebtest.h"

#include "../../device/link/tests/devicelinktesthelpers.h"

#include "devicelink.h"
#include "dialoganswerer.h"
#include "download.h"
#include "filestorage.h"
#include "infomodel.h"
#include "isimruntime.h"
#include "projectmodel.h"
#include "runtimecontroller.h"
#include "runtimetestfolders.h"
#include "security.h"
#include "simulation.h"

#include <QDialog>
#include <QElapsedTimer>

#include <memory>

namespace {

const char kPasswordAsked[] = "PasswordDialog";

} // namespace

class TestDevicePasswordTransfers : public QObject
{
    Q_OBJECT

    std::unique_ptr<RuntimeTestFolders> m_folders;
    std::unique_ptr<Simulation> m_host;
    std::unique_ptr<ProjectModel> m_model;
    std::unique_ptr<DialogAnswerer> m_answerer;
    RuntimeController *m_controller = nullptr;
    DeviceLink *m_link = nullptr;
    // The device's first TCP server (502) and its second one (2502).
    QString m_serverA;
    QString m_serverB;

    // The communication dialog's device entry at the address given.
    bool choose(const QString &address)
    {
        m_answerer->clear();
        m_answerer->queueDialog([address](QDialog *dialog) { return DeviceLinkTest::pickEntry(dialog, 2, address); });
        return m_link->communicationDialog(nullptr);
    }

    // Runs a transfer with its dialogs answered: a password dialog, if one
    // comes, gets the answer given (a null text cancels it). Gives the
    // result, the progress dialog's log and how often the password was asked.
    bool transfer(const std::function<bool()> &run, const QString &answer, QStringList *log,
                  int *asked)
    {
        m_answerer->clear();
        for (int i = 0; i < 2; ++i)
            m_answerer->queueDialog(DeviceLinkTest::transferAnswer(answer, log));
        const bool ok = run();
        *asked = m_answerer->dialogs().count(QLatin1String(kPasswordAsked));
        return ok;
    }

    bool download(const QString &answer, QStringList *log, int *asked)
    {
        const bool ok = transfer([this] { return m_model->download(m_link->target(), m_link->address(), m_link->port(), false) == 0; },
                                 answer, log, asked);
        // The device takes the project over and starts it again.
        QElapsedTimer waited;
        waited.start();
        while (ok && m_controller->state() != RuntimeController::StateRunning && waited.elapsed() < 15000)
            QTest::qWait(20);
        return ok && m_controller->state() == RuntimeController::StateRunning;
    }

    // The project file the device keeps.
    static QByteArray deviceProjectFile()
    {
        QFile file(FileStorage::instance()->dataDir() + QStringLiteral("/1.cpf"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        m_folders = std::make_unique<RuntimeTestFolders>();
        QVERIFY(m_folders->isValid());
        const int base = freePortBase(QStringLiteral("127.0.0.1"));
        QVERIFY(base > 0);
        QVERIFY(writeTestFile(m_folders->root() + QStringLiteral("/bin/ZEB.conf"),
                              "[Info]\n[FbLibraries]\n[Simulation]\nListenAddress=127.0.0.1\nPortOffset="
                                  + QByteArray::number(base - 502) + "\n"));
        m_host = std::make_unique<Simulation>();
        m_host->setRuntimeLibrary(QStringLiteral(SIMRUNTIME_LIBRARY));
        QVERIFY(m_host->start());
        m_controller = m_host->runtime()->runtimeController();
        QVERIFY(m_controller);
        QTRY_COMPARE_WITH_TIMEOUT(m_controller->boundPort(502), base, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_controller->boundPort(2502), base + 2000, 10000);
        m_serverA = QStringLiteral("127.0.0.1:%1").arg(base);
        m_serverB = QStringLiteral("127.0.0.1:%1").arg(base + 2000);

        m_model = std::make_unique<ProjectModel>(m_host.get());
        QCOMPARE(m_model->create(), 0);
        m_answerer = std::make_unique<DialogAnswerer>();
        m_link = DeviceLink::globalInstance();
        // As the application does.
        m_link->setPasswordPrompt(&Download::askDevicePassword);
    }

    void cleanupTestCase()
    {
        m_model.reset();
        m_host.reset();
        m_answerer.reset();
        m_folders.reset();
    }

    // Set, asked for once, remembered for the connection, forgotten with
    // it, refused when wrong, and removed again.
    void passwordProtectedDevice()
    {
        QStringList log;
        int asked = 0;
        QVERIFY(choose(m_serverA));
        QVERIFY(download(QString(), &log, &asked));
        QCOMPARE(asked, 0);

        // "Passwort setzen": the tool that set it knows it.
        QCOMPARE(Download::setDevicePassword(m_link->target(), m_link->address(), m_link->port(), QString(),
                                             QStringLiteral("geheim")),
                 0);
        QVERIFY2(download(QString(), &log, &asked), qPrintable(log.join(QLatin1Char('|'))));
        QCOMPARE(asked, 0);

        // Another connection chosen forgets it; a wrong password is asked
        // for once and ends in the login error, with the device's project
        // as it was and nothing remembered.
        Download::resetLastPassword();
        const QByteArray kept = deviceProjectFile();
        QVERIFY(!kept.isEmpty());
        m_model->infoModel()->name = QStringLiteral("Nicht übertragen");
        QVERIFY(!download(QStringLiteral("falsch"), &log, &asked));
        QCOMPARE(asked, 1);
        QCOMPARE(log.last(), QStringLiteral("Anmeldefehler."));
        QCOMPARE(deviceProjectFile(), kept);
        QVERIFY(Download::lastPassword().isEmpty());
        // Cancelled: the same.
        QVERIFY(!download(QString(), &log, &asked));
        QCOMPARE(asked, 1);
        QCOMPARE(log.last(), QStringLiteral("Anmeldefehler."));
        QCOMPARE(deviceProjectFile(), kept);

        // The right one: asked once, then remembered for the following
        // transfers on this connection, downloads and uploads alike.
        QVERIFY2(download(QStringLiteral("geheim"), &log, &asked), qPrintable(log.join(QLatin1Char('|'))));
        QCOMPARE(asked, 1);
        QVERIFY(deviceProjectFile() != kept);
        QVERIFY(download(QString(), &log, &asked));
        QCOMPARE(asked, 0);
        m_model->infoModel()->name.clear();
        QVERIFY(transfer([this] { return m_model->uploadProject(m_link->target(), m_link->address(), m_link->port()) == 0; },
                         QString(), &log, &asked));
        QCOMPARE(asked, 0);
        QCOMPARE(m_model->infoModel()->name, QStringLiteral("Nicht übertragen"));

        // The device's other server is another connection: the password
        // remembered for the first one is not sent there unasked.
        QVERIFY(choose(m_serverB));
        QVERIFY(download(QStringLiteral("geheim"), &log, &asked));
        QCOMPARE(asked, 1);

        // Removed again: nobody asks.
        QVERIFY(choose(m_serverA));
        QCOMPARE(Download::setDevicePassword(m_link->target(), m_link->address(), m_link->port(),
                                             QStringLiteral("geheim"), QString()),
                 0);
        Download::resetLastPassword();
        QVERIFY(download(QString(), &log, &asked));
        QCOMPARE(asked, 0);
        QCOMPARE(Security::instance()->level(), 0);
    }
};

ZEB_TEST_CLASS(TestDevicePasswordTransfers)
#include "tst_devicepasswordtransfers.moc"
