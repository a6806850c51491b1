/*
 * Checks how the simulated device's listen ports, the ports a client tries and the listen address
 * follow from the configuration. Each data row writes its own ZEB.conf into a temporary program
 * folder, and the functions under test are then called directly, without opening a port. User
 * settings are redirected to a second temporary folder, because a user value would override the
 * file. Unusable settings must act like missing ones and be reported by a debug message.
 */
#include "zebtest.h"

#include "qoxfile_p.h"
#include "qoxsettings.h"
#include "simulationports.h"
#include "zebcommonlib.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSettings>
#include <QRegularExpression>
#include <QTemporaryDir>

// The simulated device's ports and listen address, from group "Simulation"
// of the tool configuration.
class TestSimulationPorts : public QObject
{
    Q_OBJECT

    bool writeConf(const QByteArray &simulation)
    {
        // Replaces the whole file, so no setting of an earlier row survives. The result tells the
        // caller whether the file is in place.
        QFile conf(m_program.filePath("ZEB.conf"));
        if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        conf.write("[Simulation]\n" + simulation);
        // QSettings rereads a file only when its size or time changed: two
        // writes of one size within a second would read as the first.
        m_stamp = m_stamp.addSecs(1);
        // Flushing first matters: data written after setFileTime() would give the file the current
        // time again.
        return conf.flush() && conf.setFileTime(m_stamp, QFileDevice::FileModificationTime);
    }

    // Starts a day back, so the stamps, one second further with each write, do not run into the
    // future. It is shared by the tests, so no two writes get the same time.
    QDateTime m_stamp = QDateTime::currentDateTime().addDays(-1);

    // Takes the place of the program folder and holds ZEB.conf; m_user holds the user's settings
    // file.
    QTemporaryDir m_program;
    QTemporaryDir m_user;
    QString m_organisation;

private slots:
    void initTestCase()
    {
        QVERIFY(m_program.isValid() && m_user.isValid());
        QoxFilePrivate::setProgramDirectoryForTests(m_program.path());
        // Affects only settings objects created afterwards, so it has to come before the first
        // test reads a value.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_user.path());
        // Kept so that cleanupTestCase() can put it back; the name is global to the application.
        m_organisation = QCoreApplication::organizationName();
        QCoreApplication::setOrganizationName(QStringLiteral("ZebPortsTestOrg"));
    }

    void cleanupTestCase()
    {
        // The override is static and outlives this object, while the folder it points to is
        // deleted with m_program.
        QoxFilePrivate::setProgramDirectoryForTests(QString());
        QCoreApplication::setOrganizationName(m_organisation);
    }

    // The user's own value wins over ZEB.conf.
    void userValueFirst()
    {
        QVERIFY(writeConf("PortOffset=30000\n"));
        // 502 + 30000 from the file.
        QCOMPARE(SimulationPorts::listenPort(502), 30502);
        ZebCommonLib::setUserValue("Simulation", "PortOffset", 20000);
        QCOMPARE(SimulationPorts::listenPort(502), 20502);
        ZebCommonLib::setUserValue("Simulation", "PortOffset", QString());
        // An empty user value still hides the one in ZEB.conf and means no offset.
        QCOMPARE(SimulationPorts::listenPort(502), 502);
        // Only removing the key lets the file's value through again. It also leaves the user
        // settings clear for ports(), whose rows work through ZEB.conf.
        QoxSettings().remove("Simulation/PortOffset");
        QCOMPARE(SimulationPorts::listenPort(502), 30502);
    }

    void ports_data()
    {
        QTest::addColumn<int>("ident");
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<int>("tool");
        QTest::addColumn<int>("second");
        // Whether the device may move to a fallback port. Where it may, a client tries two ports,
        // the plain one and the one 10000 above.
        QTest::addColumn<bool>("fallback");
        QTest::addColumn<QList<int>>("client512");
        QTest::addColumn<bool>("warned");
        QTest::newRow("ident 1, no offset") << 1 << QByteArray() << 502 << 2502 << true << QList<int>{512, 10512} << false;
        // Ident 2 has its own tool port, 512; the other idents listed here share 502. The second
        // server lies 2000 above in both cases.
        QTest::newRow("ident 2, no offset") << 2 << QByteArray() << 512 << 2512 << true << QList<int>{512, 10512} << false;
        QTest::newRow("ident 3, no offset") << 3 << QByteArray() << 502 << 2502 << true << QList<int>{512, 10512} << false;
        QTest::newRow("ident 0, no offset") << 0 << QByteArray() << 502 << 2502 << true << QList<int>{512, 10512} << false;
        QTest::newRow("empty offset") << 1 << QByteArray("PortOffset=\n") << 502 << 2502 << true << QList<int>{512, 10512} << false;
        // 502 + 40000 = 40502 and 2502 + 40000 = 42502. With an offset in force there is no
        // fallback, so a client has just one port to try.
        QTest::newRow("offset 40000") << 1 << QByteArray("PortOffset=40000\n") << 40502 << 42502 << false << QList<int>{40512} << false;
        QTest::newRow("offset 40000, ident 2") << 2 << QByteArray("PortOffset=40000\n") << 40512 << 42512 << false << QList<int>{40512} << false;
        // The largest offset accepted: 2512 + 63023 = 65535, the last valid port.
        QTest::newRow("offset 63023 (2512 at 65535)") << 1 << QByteArray("PortOffset=63023\n") << 63525 << 65525 << false << QList<int>{63535} << false;
        // The smallest offset accepted: 502 - 501 = 1.
        QTest::newRow("offset -501") << 1 << QByteArray("PortOffset=-501\n") << 1 << 2001 << false << QList<int>{11} << false;
        QTest::newRow("offset x") << 1 << QByteArray("PortOffset=x\n") << 502 << 2502 << true << QList<int>{512, 10512} << true;
        // A refused offset counts as none, so the plain ports and the fallback apply again, with a
        // message.
        QTest::newRow("offset 70000") << 2 << QByteArray("PortOffset=70000\n") << 512 << 2512 << true << QList<int>{512, 10512} << true;
        // Refused for ident 1 as well, although its own 2502 + 63024 = 65526 would fit: the limit
        // follows from the highest port, 2512.
        QTest::newRow("offset 63024 (2512 above 65535)") << 1 << QByteArray("PortOffset=63024\n") << 502 << 2502 << true << QList<int>{512, 10512} << true;
        // 502 - 502 = 0, which is not a port one can listen on by number.
        QTest::newRow("offset -502 (port 0)") << 1 << QByteArray("PortOffset=-502\n") << 502 << 2502 << true << QList<int>{512, 10512} << true;
        // Only plain integers count; this is not read as 1000.
        QTest::newRow("offset 1e3") << 1 << QByteArray("PortOffset=1e3\n") << 502 << 2502 << true << QList<int>{512, 10512} << true;
        QTest::newRow("offset overflow") << 1 << QByteArray("PortOffset=99999999999999999999\n") << 502 << 2502 << true << QList<int>{512, 10512} << true;
    }

    void ports()
    {
        QFETCH(int, ident);
        QFETCH(QByteArray, setting);
        QFETCH(int, tool);
        QFETCH(int, second);
        QFETCH(bool, fallback);
        QFETCH(QList<int>, client512);
        QFETCH(bool, warned);
        QVERIFY(writeConf(setting));
        // Each ignoreMessage() covers one message, and the test fails if it does not come. It is
        // therefore repeated for each step below that reads the offset, which also proves that
        // each of them warns.
        if (warned)
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^### Simulation/PortOffset .* not used$"));
        const int toolPort = SimulationPorts::devicePort(ident, SimulationPorts::ToolServer);
        QCOMPARE(SimulationPorts::listenPort(toolPort), tool);
        if (warned)
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^### Simulation/PortOffset"));
        QCOMPARE(SimulationPorts::listenPort(SimulationPorts::devicePort(ident, SimulationPorts::SecondServer)), second);
        if (warned)
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^### Simulation/PortOffset"));
        QCOMPARE(SimulationPorts::fallbackAllowed(toolPort), fallback);
        if (warned)
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^### Simulation/PortOffset"));
        QCOMPARE(SimulationPorts::clientPorts(512), client512);
        // 502 + 10000 in each row: the offset plays no part in the fallback port.
        QCOMPARE(SimulationPorts::fallbackPort(502), 10502);
    }

    void listenAddress_data()
    {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("warned");
        // Without a setting the device listens on loopback only, out of reach of other machines.
        QTest::newRow("absent") << QByteArray() << "127.0.0.1" << false;
        QTest::newRow("any") << QByteArray("ListenAddress=0.0.0.0\n") << "0.0.0.0" << false;
        QTest::newRow("one address") << QByteArray("ListenAddress=192.168.4.7\n") << "192.168.4.7" << false;
        // Names are not resolved: only a numeric IPv4 address is taken, and anything else here
        // falls back to loopback with a message.
        QTest::newRow("host name") << QByteArray("ListenAddress=device.example.org\n") << "127.0.0.1" << true;
        QTest::newRow("IPv6") << QByteArray("ListenAddress=::1\n") << "127.0.0.1" << true;
        // Five parts instead of four; the address is refused as a whole, not cut to its first
        // four.
        QTest::newRow("garbage") << QByteArray("ListenAddress=1.2.3.4.5\n") << "127.0.0.1" << true;
    }

    void listenAddress()
    {
        QFETCH(QByteArray, setting);
        QFETCH(QString, address);
        QFETCH(bool, warned);
        QVERIFY(writeConf(setting));
        if (warned)
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^### Simulation/ListenAddress .* listening on 127.0.0.1$"));
        // For a refused value this is the address that the expected message names as well.
        QCOMPARE(SimulationPorts::listenAddress(), address);
    }
};

ZEB_TEST_CLASS(TestSimulationPorts)
#include "tst_simulationports.moc"
