/*
 * Runs batches of tab-separated command lines through FtpClientModbus and checks the result texts,
 * the progress, the local files and the command numbers that reached the device side. A request
 * goes from the worker to the test server, from there into m_device, and for the file service on
 * to m_files, whose command list the tests compare. The responder and the server are new for each
 * test and each data row, while m_device and m_log1 are set up once. The published port and the
 * port offset outlive a test unless they are reset, so cleanup() clears both. Two tables without a
 * batch check which addresses a connection would try.
 */
#include "zebtest.h"

#include "batchrun.h"
#include "devicecredentials.h"
#include "fileserviceresponder.h"
#include "ftpclientmodbus.h"
#include "modbusregisterdevice.h"
#include "modbustestserver.h"
#include "qoxfile_p.h"
#include "qoxlocalports.h"
#include "zebcommonlib.h"

#include <QSettings>
#include <QTemporaryDir>

#include <ctime>
#include <memory>

// The file-service worker against the Modbus test server, whose register
// device hands the file service's requests to a responder.
class TestFtpClientModbus : public QObject
{
    Q_OBJECT

    QTemporaryDir m_program;
    QTemporaryDir m_settings;
    // Lives through all tests; its file service callback is registered once and looks up m_files
    // at each call.
    ModbusRegisterDevice m_device;
    std::unique_ptr<FileServiceResponder> m_files;
    // Declared after m_device and m_files because its callback reaches both: members are destroyed
    // in reverse order, so the server goes first.
    std::unique_ptr<ModbusTestServer> m_server;
    QByteArray m_log1;

    // Puts a file into the responder's folder under its own name, so a second call with the same
    // name replaces the first. A time of 0 stands for listedTime(), which means that the epoch
    // itself cannot be set here.
    void addFile(const QString &name, const QByteArray &bytes, quint32 time = 0)
    {
        FileServiceResponder::RemoteFile file;
        file.name = name;
        file.bytes = bytes;
        file.time = time ? time : quint32(listedTime().toSecsSinceEpoch());
        m_files->files.insert(name, file);
    }

    // The four lines that open a batch, to which a test adds its own. An empty address means the
    // test server's; the simulation test passes its own address and port text instead.
    QStringList head(const QString &address = QString(), const QString &port = QStringLiteral("502")) const
    {
        return {QStringLiteral("connectToHost\t%1\t%2").arg(address.isEmpty() ? m_server->address() : address, port),
                QStringLiteral("sleep\t200"), QStringLiteral("login\ttool\t604173"), QStringLiteral("sleep\t200")};
    }

    QList<int> commands()
    {
        // The responder's mutex guards the list while requests are answered. The copy is made
        // under the lock, so the caller can compare it without holding anything.
        std::lock_guard<std::mutex> lock(m_files->mutex());
        return m_files->commands;
    }

private slots:
    void initTestCase()
    {
        useTestSettings(m_program, m_settings);
        QVERIFY(writeBytes(m_program.filePath("ZEB.conf"), "[Security]\n"));
        // The lambda captures this and not the responder, so it follows m_files when init()
        // replaces the object. Capturing the pointer here would fail, since no responder exists
        // yet.
        m_device.setFileService([this](const QByteArray &pdu) { return m_files->answerPdu(pdu); });
        // Whole lines are added until at least 1000 bytes are there, then the cut makes it exactly
        // 1000. With 234 bytes in a fragment, four fragments carry 936 bytes and the fifth the
        // remaining 64.
        for (int i = 0; m_log1.size() < 1000; ++i)
            m_log1 += QByteArray::number(i) + ";2,5;3\r\n";
        m_log1.truncate(1000); // five fragments, the last one short
    }

    void init()
    {
        // The responder comes before the server, so that no request can arrive while m_files is
        // empty or still the previous test's object.
        m_files.reset(new FileServiceResponder(QStringLiteral("ValueRecorder"),
                                               DeviceCredentials::valueRecorderPassword()));
        addFile("LOG1.CSV", m_log1);
        addFile("notes.txt", "notes");
        m_server.reset(new ModbusTestServer(0, [this](const QByteArray &request) { return m_device(request); }));
        QVERIFY(m_server->isListening());
    }

    void cleanup()
    {
        // The server goes first: its callback leads to m_files, which the next init() replaces.
        m_server.reset();
        QoxLocalPorts::publish(502, 0);
        ZebCommonLib::setUserValue("Simulation", "PortOffset", QString());
    }

    // List, copy and remove: each file command logs in with the data
    // logger's account and out again; "login" itself sends nothing.
    void session()
    {
        QTemporaryDir local;
        WorkerRun<FtpClientModbus> run;
        QVERIFY(run.run(head() + QStringList{"list", "sleep\t200", "get\tLOG1.CSV\t" + local.filePath("LOG1.CSV"),
                                              "remove\tnotes.txt", "close", "sleep\t200"}));
        // One OK line for each command in the order of the batch; the sleep lines leave no text.
        QCOMPARE(run.log(), okLine("connectToHost") + okLine("login") + okLine("list") + okLine("get")
                                + okLine("remove") + okLine("close"));
        const QList<int> sent = commands();
        QCOMPARE(sent.mid(0, 2), QList<int>({501, 502})); // nothing for the "login" line
        // One 503 for each of list, get and remove, as each of them has a login of its own.
        QCOMPARE(sent.count(503), 3);
        QCOMPARE(m_files->removed, QStringList{"notes.txt"});

        // The device filters by itself; the worker keeps what it is given.
        const QList<QoxUrlInfo> infos = run.worker->listInfoList();
        // The listing was taken before the remove, so notes.txt is still in it.
        QCOMPARE(infos.size(), 2);
        // The order of the two entries is not part of what is tested.
        const QoxUrlInfo log1 = infos.at(0).name() == "LOG1.CSV" ? infos.at(0) : infos.at(1);
        QCOMPARE(log1.name(), QStringLiteral("LOG1.CSV"));
        QCOMPARE(log1.size(), qint64(1000));
        // 08:00 UTC on the device is 09:00 in Berlin.
        QCOMPARE(log1.lastModified().timeSpec(), Qt::LocalTime);
        QCOMPARE(log1.lastModified().time(), QTime(9, 0));

        QCOMPARE(fileBytes(local.filePath("LOG1.CSV")), m_log1);
        // LOG1.CSV must be the sole entry: a temporary file left over from the copy would show up
        // here.
        QCOMPARE(folderEntries(local.path()), QStringList{"LOG1.CSV"});
        // One report for each fragment with the bytes so far and the total: 234, 468, 702, 936 and
        // 1000 of 1000.
        QCOMPARE(run.progress.size(), 5);
        QCOMPARE(run.progress.first(), qMakePair(qint64(234), qint64(1000)));
        QCOMPARE(run.progress.last(), qMakePair(qint64(1000), qint64(1000)));

        // A file the last listing did not name: its size is not known.
        addFile("LOG2.CSV", "1;2\r\n");
        // The same worker runs a second batch and still has the listing of the first, which lacks
        // LOG2.CSV. Its 5 bytes fit into one fragment, and the total is reported as 0. The
        // progress list is compared whole, so it must start empty for each run.
        QVERIFY(run.run(head() + QStringList{"get\tLOG2.CSV\t" + local.filePath("LOG2.CSV"), "close"}));
        QCOMPARE(run.progress, (QList<QPair<qint64, qint64>>{{5, 0}}));
    }

    // Lines that need no device pass without a connection and send nothing.
    void linesWithoutTraffic()
    {
        WorkerRun<FtpClientModbus> run;
        QVERIFY(run.run({"login\tanyone\twhatever", "cd\t/x", "mkdir\ty", "rmdir\ty", "close", "login"}));
        QCOMPARE(outcome(run.texts), QStringLiteral("login OK, cd OK, mkdir OK, rmdir OK, close OK, login OK"));
        QVERIFY(commands().isEmpty());
    }

    void emptyFolder()
    {
        // An empty folder is a valid listing and not an error: the batch succeeds and the list
        // stays empty.
        m_files->files.clear();
        WorkerRun<FtpClientModbus> run;
        QVERIFY(run.run(head() + QStringList{"list", "close"}));
        QVERIFY(run.worker->listInfoList().isEmpty());
    }

    // The first failed step fails its command and ends the batch with
    // ERROR Error; the local file stays as it was.
    void failures_data()
    {
        // The lines follow those of head(), and an @ in them becomes the local folder. The
        // expected text ends with the failed command, so a line after it, such as "close" or
        // "list", must not have run. The last column holds the exact commands in their order.
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("failLogins");
        QTest::addColumn<int>("removeWord");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QList<int>>("sent");

        // After a refused login no 503 follows, as there is no session to end.
        QTest::newRow("refused login lists nothing")
            << QStringList{"list", "close"} << 1 << 0 << "connectToHost OK, login OK, list ERROR" << QList<int>{501, 502};
        QTest::newRow("refused login copies nothing")
            << QStringList{"get\tLOG1.CSV\t@/LOG1.CSV", "close"} << 1 << 0
            << "connectToHost OK, login OK, get ERROR" << QList<int>{501, 502};
        // The login succeeded here, so the 503 must come even though the removal failed. The
        // "list" behind it would add a second 501 if the batch went on.
        QTest::newRow("refused removal")
            << QStringList{"remove\tLOG1.CSV", "list"} << 0 << 1 << "connectToHost OK, login OK, remove ERROR"
            << QList<int>{501, 502, 516, 503};
        QTest::newRow("missing remote file")
            << QStringList{"get\tmissing.csv\t@/LOG1.CSV", "list"} << 0 << 0
            << "connectToHost OK, login OK, get ERROR" << QList<int>{501, 502, 507, 503};
        // The name is checked before the login, so the device sees nothing at all. The same holds
        // for the rows below, down to the unknown word.
        QTest::newRow("name leaves the folder")
            << QStringList{"get\t../LOG1.CSV\t@/LOG1.CSV"} << 0 << 0 << "connectToHost OK, login OK, get ERROR"
            << QList<int>{};
        QTest::newRow("removal of a path")
            << QStringList{"remove\tsub/LOG1.CSV"} << 0 << 0 << "connectToHost OK, login OK, remove ERROR"
            << QList<int>{};
        // The local target is opened or checked ahead of the first request, so an impossible copy
        // costs no login.
        QTest::newRow("local folder missing")
            << QStringList{"get\tLOG1.CSV\t@/no/such/LOG1.CSV"} << 0 << 0 << "connectToHost OK, login OK, get ERROR"
            << QList<int>{};
        QTest::newRow("put") << QStringList{"put\t@/LOG1.CSV\tLOG1.CSV", "list"} << 0 << 0
                             << "connectToHost OK, login OK, put ERROR" << QList<int>{};
        // Command words are case-sensitive: "list" is known, "List" is not.
        QTest::newRow("unknown word") << QStringList{"List"} << 0 << 0 << "connectToHost OK, login OK, List ERROR"
                                      << QList<int>{};
    }

    void failures()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, failLogins);
        QFETCH(int, removeWord);
        QFETCH(QString, expected);
        QFETCH(QList<int>, sent);
        // Both settings belong to the responder that init() has just made, so they do not reach
        // the next row.
        m_files->failNextLogins = failLogins;
        m_files->folderAndRemoveWord = removeWord;
        QTemporaryDir local;
        // The target of the get rows exists beforehand with other content, which shows that a
        // failed copy neither truncates nor replaces it.
        QVERIFY(writeBytes(local.filePath("LOG1.CSV"), "previous"));
        lines.replaceInStrings("@", local.path());

        WorkerRun<FtpClientModbus> run;
        QVERIFY(!run.run(head() + lines));
        QCOMPARE(outcome(run.texts), expected);
        QCOMPARE(run.texts.last(), QStringLiteral(" = <font color=\"#CC0000\">ERROR Error</font><br/>"));
        QCOMPARE(commands(), sent);
        // Either no "list" was reached or it was refused, so there must be no entries.
        QVERIFY(run.worker->listInfoList().isEmpty());
        QCOMPARE(fileBytes(local.filePath("LOG1.CSV")), QByteArray("previous"));
        QCOMPARE(folderEntries(local.path()), QStringList{"LOG1.CSV"});
    }

    void noDevice()
    {
        // Nothing listens on this port, so the connection is refused. The port within the address
        // takes precedence over the 502 in the next field.
        const quint16 port = ZebTest::freeTcpPort();
        WorkerRun<FtpClientModbus> run;
        QVERIFY(!run.run({QStringLiteral("connectToHost\t127.0.0.1:%1\t502").arg(port), "list", "close"}));
        QCOMPARE(outcome(run.texts), QStringLiteral("connectToHost ERROR"));
    }

    // Entries whose names would not stay one batch field or one file in the
    // local folder are left out.
    void hostileNames()
    {
        // Each of these names has to be dropped by itself. The two good files from init() must
        // still be listed, so one bad entry does not spoil the rest.
        for (const QString &name : {QStringLiteral("../up.csv"), QStringLiteral("/etc/x.csv"),
                                    QStringLiteral("a\\b.csv"), QStringLiteral("tab\t.csv"),
                                    QStringLiteral("line\n.csv"), QStringLiteral(".."), QStringLiteral("ctl\x1b.csv")})
            addFile(name, "x");
        WorkerRun<FtpClientModbus> run;
        QVERIFY(run.run(head() + QStringList{"list", "close"}));
        QStringList names;
        for (const QoxUrlInfo &info : run.worker->listInfoList())
            names << info.name();
        names.sort();
        QCOMPARE(names, QStringList({"LOG1.CSV", "notes.txt"}));
    }

    // The addresses that "connectToHost" tries.
    void addresses_data()
    {
        QTest::addColumn<QString>("para1");
        QTest::addColumn<QString>("para2");
        QTest::addColumn<QString>("offset");
        QTest::addColumn<int>("published");
        QTest::addColumn<QStringList>("addresses");
        QTest::newRow("device") << "192.168.1.10" << "502" << "" << 0 << QStringList{"192.168.1.10:502"};
        QTest::newRow("device, port text 512")
            << "192.168.1.10" << "512" << "" << 0 << QStringList{"192.168.1.10:502"};
        QTest::newRow("device with port") << "192.168.1.10:1502" << "502" << "" << 0
                                          << QStringList{"192.168.1.10:1502"};
        QTest::newRow("device, offset") << "192.168.1.10" << "502" << "40000" << 10502
                                        << QStringList{"192.168.1.10:502"};
        QTest::newRow("own simulation") << "127.0.0.1" << "502" << "" << 0
                                        << QStringList{"127.0.0.1:502", "127.0.0.1:10502"};
        QTest::newRow("own simulation, published") << "127.0.0.1" << "502" << "" << 10502
                                                   << QStringList{"127.0.0.1:10502"};
        QTest::newRow("own simulation, offset") << "127.0.0.1" << "502" << "40000" << 0
                                                << QStringList{"127.0.0.1:40502"};
        // The port published for 502 is set here too and must not affect 512.
        QTest::newRow("external simulation") << "127.0.0.1" << "512" << "" << 10502
                                             << QStringList{"127.0.0.1:512", "127.0.0.1:10512"};
        QTest::newRow("external simulation, offset") << "127.0.0.1" << "512" << "40000" << 0
                                                     << QStringList{"127.0.0.1:40512"};
    }

    void addresses()
    {
        QFETCH(QString, para1);
        QFETCH(QString, para2);
        QFETCH(QString, offset);
        QFETCH(int, published);
        QFETCH(QStringList, addresses);
        // Both values are set in each row, also when empty or 0, so a row does not depend on the
        // one before it.
        ZebCommonLib::setUserValue("Simulation", "PortOffset", offset);
        QoxLocalPorts::publish(502, published);
        QCOMPARE(FtpClientModbus::candidateAddresses(para1, para2), addresses);
    }

    // The simulations are reached where they listen: the tool's own where
    // it published its port, the external one through the port offset.
    void simulations_data()
    {
        QTest::addColumn<int>("target");
        QTest::newRow("own simulation") << 1;
        QTest::newRow("external simulation") << 2;
    }

    void simulations()
    {
        QFETCH(int, target);
        // The test server's port differs from 502 and 512, so it is reached through the published
        // port or the offset. With port 40512, for example, the offset is 40000 and 512 + 40000
        // leads back to the server.
        const int port = m_server->port();
        if (target == 1)
            QoxLocalPorts::publish(502, port);
        else
            ZebCommonLib::setUserValue("Simulation", "PortOffset", port - 512);
        WorkerRun<FtpClientModbus> run;
        QVERIFY(run.run(head("127.0.0.1", target == 1 ? "502" : "512") + QStringList{"list", "close"}));
        QCOMPARE(run.worker->listInfoList().size(), 2);
    }
};

// The .moc include below belongs in this .cpp because the Q_OBJECT class is defined here; it has
// to follow the class definition.
ZEB_TEST_CLASS(TestFtpClientModbus)
#include "tst_ftpclientmodbus.moc"
