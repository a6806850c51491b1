/*
 * Drives RemoteFile's operations end to end, with its progress dialog, against a Modbus test
 * server and an FTP test server that run side by side. Before a device operation the register
 * image decides which of the two is used; setProbeImage() sets that image, and the tests tell the
 * transport from the device's request log, the responder's commands and the FTP log. Both servers
 * hold the same two files, so the results can be compared between the transports. The operations
 * block until their dialog has closed, so a DialogWatch has to exist beforehand to read the dialog
 * and to press Ok. init() rebuilds the servers and clears the request log for each data row.
 */
#include "zebtest.h"

#include "batchrun.h"
#include "devicecredentials.h"
#include "fileserviceresponder.h"
#include "ftptestserver.h"
#include "localfile.h"
#include "modbus2tcpclient.h"
#include "modbusregisterdevice.h"
#include "modbustestserver.h"
#include "datatoolsprogressdialog.h"
#include "qoxfile_p.h"
#include "qoxlocalports.h"
#include "remotefile.h"
#include "zebcommonlib.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTranslator>

#include <ctime>
#include <memory>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initViewerCatalogue()
{
    // Resources linked in from a static library are not registered by themselves; without this
    // call the catalogue's path would not be found.
    Q_INIT_RESOURCE(DataViewer_translations);
}

namespace {

// The progress dialog that an operation shows: its log once the batch has
// ended, and Ok pressed when it waits for it.
struct DialogWatch
{
    // The log and title are those of the latest finished dialog; each further operation overwrites
    // them.
    QString log;
    QString title;
    QTimer timer;
    explicit DialogWatch()
    {
        // The call under test does not return while the dialog is open, so the dialog is polled
        // from a timer that fires in the dialog's own event loop.
        timer.setInterval(20);
        // The lambda uses this, but the connection ends with the timer, which is a member, so it
        // cannot outlive the object.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<ProgressDialog *>(widget);
                // A closed dialog may still be among the top-level widgets; a hidden one is
                // skipped so that it is not read again.
                if (!dialog || !dialog->isVisible())
                    continue;
                auto *ok = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
                // Ok is disabled while the batch runs, and the log is not complete until then.
                if (!ok->isEnabled())
                    continue;
                // Title and log are read before the click, as the click closes the dialog.
                title = dialog->windowTitle();
                log = dialog->findChild<QTextEdit *>()->toPlainText();
                // Only a failed batch waits for Ok; after a success the dialog closes without
                // help.
                if (dialog->communicationResult() == false)
                    ok->click();
            }
        });
        timer.start();
    }
};

} // namespace

// The device file batch against the peers a device offers: the FTP server
// (pyftpdlib) and the Modbus TCP server with its register image and file
// service; the probe's register image also from pymodbus.
class TestRemoteFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_program;
    QTemporaryDir m_settings;
    // Kept for all tests, so its request log and registers have to be reset in init().
    ModbusRegisterDevice m_device;
    std::unique_ptr<FileServiceResponder> m_files;
    // Its callback reaches m_device and m_files, so it is declared after them and destroyed before
    // them.
    std::unique_ptr<ModbusTestServer> m_server;
    std::unique_ptr<FtpTestServer> m_ftp;
    QByteArray m_log1;

    // Fills the 35 registers 318 to 352 that the probe reads at once. The version takes two
    // registers, high word first: 0x01046900 becomes 0x0104 in 318 and 0x6900 in 319. The mark
    // sits in the high byte of register 350, index 32, so 'S' (0x53) gives 0x5300. The others are
    // 0.
    void setProbeImage(quint32 version, char mark)
    {
        QList<quint16> values;
        for (int i = 0; i < 35; ++i)
            values << 0;
        values[0] = quint16(version >> 16);
        values[1] = quint16(version);
        values[350 - 318] = quint16(quint8(mark) << 8);
        m_device.setRegisters(318, values);
    }

    // Looks for the probe's exact request, function 3 with 35 registers from 318, so other
    // register reads do not count as a probe.
    bool probed()
    {
        for (const ModbusRegisterDevice::Request &request : m_device.requests())
            if (request.function == 3 && request.address == 318 && request.count == 35)
                return true;
        return false;
    }

    int fileServiceCommands()
    {
        // The responder's list may change while a request is being answered, so its size is read
        // under the same mutex.
        std::lock_guard<std::mutex> lock(m_files->mutex());
        return m_files->commands.size();
    }

    bool ftpListed() { return m_ftp->log().contains("LIST"); }

private slots:
    void initTestCase()
    {
        useTestSettings(m_program, m_settings);
        QVERIFY(writeBytes(m_program.filePath("ZEB.conf"), "[Security]\n"));
        m_device.setFileService([this](const QByteArray &pdu) { return m_files->answerPdu(pdu); });
        // Not cut to 3000, so the last line stays whole and the size is slightly larger; the tests
        // use m_log1.size().
        for (int i = 0; m_log1.size() < 3000; ++i)
            m_log1 += QByteArray::number(i) + ";2,5;3\r\n";
    }

    void init()
    {
        m_files.reset(new FileServiceResponder(QStringLiteral("ValueRecorder"),
                                               DeviceCredentials::valueRecorderPassword()));
        for (const QString &name : {QStringLiteral("LOG1.CSV"), QStringLiteral("notes.txt")}) {
            FileServiceResponder::RemoteFile file;
            file.name = name;
            file.bytes = name == "LOG1.CSV" ? m_log1 : QByteArray("notes");
            file.time = quint32(listedTime().toSecsSinceEpoch());
            m_files->files.insert(name, file);
        }
        // Without this, probed() could find a request of an earlier test.
        m_device.clearRequests();
        // By default the image selects the file service; tests that want FTP overwrite it.
        setProbeImage(0x01046900, 'S');
        m_server.reset(new ModbusTestServer(0, [this](const QByteArray &request) { return m_device(request); }));
        QVERIFY(m_server->isListening());

        FtpTestServer::Options options;
        options.users = QStringList{DeviceCredentials::dataLoggerFtpUser() + ":"
                                    + DeviceCredentials::dataLoggerFtpPassword()};
        m_ftp.reset(new FtpTestServer(options));
        QVERIFY(m_ftp->isRunning());
        for (const QString &name : {QStringLiteral("LOG1.CSV"), QStringLiteral("notes.txt")}) {
            QVERIFY(writeBytes(m_ftp->filePath(name), name == "LOG1.CSV" ? m_log1 : QByteArray("notes")));
            QFile file(m_ftp->filePath(name));
            // setFileTime() needs an open file. ReadWrite keeps the content, while WriteOnly alone
            // would truncate it.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(listedTime(), QFileDevice::FileModificationTime));
        }
        // Replaces the file from initTestCase(), because the FTP server is new for each test and
        // its port is known only once it runs. The device address does not carry this port, so the
        // setting has to lead there.
        QVERIFY(writeBytes(m_program.filePath("ZEB.conf"),
                           QStringLiteral("[Security]\nFtpPort=%1\n").arg(m_ftp->port()).toLatin1()));
    }

    void cleanup()
    {
        // The Modbus server goes before init() replaces m_files, which its callback uses.
        m_server.reset();
        m_ftp.reset();
        QoxLocalPorts::publish(502, 0);
        ZebCommonLib::setUserValue("Simulation", "PortOffset", QString());
    }

    // The probe picks the transport of a device: the file service from
    // firmware 1.4.105.0 on with the mark S, FTP otherwise.
    void probe_data()
    {
        QTest::addColumn<quint32>("version");
        QTest::addColumn<char>("mark");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<bool>("fileService");
        QTest::newRow("1.4.105.0 S") << quint32(0x01046900) << 'S' << true << true;
        QTest::newRow("2.0.0.0 S") << quint32(0x02000000) << 'S' << true << true;
        QTest::newRow("1.4.104.255 S") << quint32(0x010468FF) << 'S' << true << false;
        QTest::newRow("1.4.105.0 T") << quint32(0x01046900) << 'T' << true << false;
        QTest::newRow("1.4.105.0 s") << quint32(0x01046900) << 's' << true << false;
        QTest::newRow("no answer") << quint32(0x01046900) << 'S' << false << false;
    }

    void probe()
    {
        QFETCH(quint32, version);
        QFETCH(char, mark);
        QFETCH(bool, answers);
        QFETCH(bool, fileService);
        setProbeImage(version, mark);
        // Register 340 holds neither the version nor the mark, but it lies within the 35 registers
        // read together, so its absence makes the whole read fail. The next init() sets it again.
        if (!answers)
            m_device.unsetRegister(340);
        RemoteFile remote;
        remote.setCommPara(2, 3, m_server->address());
        DialogWatch watch;
        QStringList lines;
        QVERIFY(remote.getFileList(lines));
        QVERIFY(probed());
        // Exactly one transport may be used: the unused one must not have seen anything.
        QCOMPARE(fileServiceCommands() > 0, fileService);
        QCOMPARE(ftpListed(), !fileService);
        // notes.txt is on both servers and is left out of the listing as it is no CSV file.
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().startsWith("LOG1.CSV\t"));
    }

    // A device that does not answer on Modbus TCP is taken for an FTP one.
    void probeWithoutDevice()
    {
        RemoteFile remote;
        // No one listens on this port, so the probe fails to connect. FTP still works because it
        // takes its port from the setting.
        remote.setCommPara(2, 3, QStringLiteral("127.0.0.1:%1").arg(ZebTest::freeTcpPort()));
        DialogWatch watch;
        QStringList lines;
        QVERIFY(remote.getFileList(lines));
        QVERIFY(ftpListed());
        QCOMPARE(lines.size(), 1);
    }

    // The probe's image as pymodbus serves it, cross-checked with mbpoll.
    void probeOnPymodbus_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("register319");
        QTest::addColumn<bool>("fileService");
        // The third column is the low word of the version as mbpoll prints it: 0x6900 is 26880,
        // and 0x68FF is 26879.
        QTest::newRow("1.4.105.0 S") << "1.4.105.0" << "S" << "26880" << true;
        QTest::newRow("1.4.104.255 S") << "1.4.104.255" << "S" << "26879" << false;
    }

    void probeOnPymodbus()
    {
        QFETCH(QString, version);
        QFETCH(QString, mark);
        QFETCH(QString, register319);
        QFETCH(bool, fileService);
        const quint16 port = ZebTest::freeTcpPort();
        QProcess peer;
        peer.start(ZebTest::systemPython(),
                   {QFINDTESTDATA("probe_peer.py"), QString::number(port), version, mark});
        QVERIFY(peer.waitForStarted());
        // A started process does not listen at once, so connections are tried until one succeeds,
        // for at most 10 s.
        QVERIFY(QTest::qWaitFor([port] {
            Modbus2TcpClient client;
            return client.connectToDevice(QStringLiteral("127.0.0.1:%1").arg(port), 200);
        }, 10000));
        QProcess mbpoll;
        // mbpoll counts registers from 1, so -r 319 reads from protocol address 318, and its
        // labels 320 and 351 are the addresses 319 and 350. -1 polls once instead of repeating.
        mbpoll.start(ZebTest::requireProgram("mbpoll"), {"-m", "tcp", "-p", QString::number(port), "-a", "1", "-r",
                                                         "319", "-c", "35", "-1", "127.0.0.1"});
        QVERIFY(mbpoll.waitForFinished(10000));
        const QString image = QString::fromLatin1(mbpoll.readAllStandardOutput());
        // For the mark S the expected value is 83 × 256 = 21248. This proves the image
        // independently of the project's own client before RemoteFile reads it.
        QVERIFY2(image.contains("[320]: \t" + register319) && image.contains("[351]: \t" + QString::number(quint8(mark.at(0).toLatin1()) << 8)),
                 qPrintable(image));

        RemoteFile remote;
        remote.setCommPara(2, 3, QStringLiteral("127.0.0.1:%1").arg(port));
        DialogWatch watch;
        QStringList lines;
        // pymodbus offers no file service: the batch fails there, and
        // succeeds over FTP.
        QCOMPARE(remote.getFileList(lines), !fileService);
        QCOMPARE(ftpListed(), !fileService);
        peer.kill();
        peer.waitForFinished();
    }

    // The simulations always use the file service and are not probed.
    void simulations_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("connectLine");
        QTest::newRow("own simulation") << 1 << "connectToHost\t127.0.0.1\t502";
        QTest::newRow("external simulation") << 2 << "connectToHost\t127.0.0.1\t512";
    }

    void simulations()
    {
        QFETCH(int, target);
        QFETCH(QString, connectLine);
        // 502 is redirected by the published port, 512 by the offset: with port 40512 the offset
        // is 40000.
        if (target == 1)
            QoxLocalPorts::publish(502, m_server->port());
        else
            ZebCommonLib::setUserValue("Simulation", "PortOffset", m_server->port() - 512);
        RemoteFile remote;
        // The pairs are 0 and 1 for the own simulation and 1 and 2 for the external one; the
        // device tests pass 2 and 3.
        remote.setCommPara(target - 1, target, QStringLiteral("127.0.0.1"));
        DialogWatch watch;
        QStringList lines;
        QVERIFY(remote.getFileList(lines));
        // The batch keeps the plain port 502 or 512; the real port is worked out when the
        // connection is made.
        QCOMPARE(remote.batchLines().first(), connectLine);
        QVERIFY(!probed());
        QVERIFY(fileServiceCommands() > 0);
        QVERIFY(!ftpListed());
        // LOG1.CSV with its time on the local clock; notes.txt is no CSV.
        QCOMPARE(lines, QStringList{LocalFile::listingLine("LOG1.CSV", listedTime().toLocalTime(), m_log1.size())});
        QVERIFY(lines.first().contains(QLocale::system().toString(QTime(9, 0), QLocale::ShortFormat)));
        QCOMPARE(watch.title, QStringLiteral("Verzeichnis lesen"));
    }

    // Over FTP the listed UTC time appears on the local clock too.
    void ftpListing()
    {
        setProbeImage(0x01046800, 'S');
        RemoteFile remote;
        remote.setCommPara(2, 3, m_server->address());
        DialogWatch watch;
        QStringList lines;
        QVERIFY(remote.getFileList(lines));
        QVERIFY(ftpListed());
        QCOMPARE(lines, QStringList{LocalFile::listingLine("LOG1.CSV", listedTime().toLocalTime(), m_log1.size())});
    }

    // The batches of the four operations, and what they do on each transport.
    void operations_data()
    {
        QTest::addColumn<bool>("ftp");
        QTest::newRow("file service") << false;
        QTest::newRow("FTP") << true;
    }

    void operations()
    {
        QFETCH(bool, ftp);
        // The two versions differ in one part, 104 or 105, and that alone switches the transport.
        setProbeImage(ftp ? 0x01046800 : 0x01046900, 'S');
        RemoteFile remote;
        remote.setCommPara(2, 3, m_server->address());
        DialogWatch watch;
        QStringList lines;
        QVERIFY(remote.getFileList(lines));
        QTemporaryDir local;

        QVERIFY(remote.copyFile("LOG1.CSV", local.filePath("one.csv")));
        QCOMPARE(watch.title, QStringLiteral("Datei öffnen"));
        QCOMPARE(fileBytes(local.filePath("one.csv")), m_log1);
        const QString head = "connectToHost\t" + m_server->address() + "\t502";
        const QString login = "login\t" + DeviceCredentials::dataLoggerFtpUser() + "\t"
                              + DeviceCredentials::dataLoggerFtpPassword();
        // The lines are the same for both transports, although the login names the FTP account.
        // Each command is followed by a pause.
        QCOMPARE(remote.batchLines(), QStringList({head, "sleep\t200", login, "sleep\t200",
                                                   "get\tLOG1.CSV\t" + local.filePath("one.csv"), "sleep\t200",
                                                   "close", "sleep\t200"}));

        QVERIFY(remote.copyFiles({"LOG1.CSV", "notes.txt"}, local.path()));
        QCOMPARE(watch.title, QStringLiteral("Dateien kopieren"));
        QCOMPARE(fileBytes(local.filePath("LOG1.CSV")), m_log1);
        QCOMPARE(fileBytes(local.filePath("notes.txt")), QByteArray("notes"));
        // The first four lines are the connection and the login with their pauses, so the copies
        // start at index 4. Each name gets its own "get" with the absolute path of its target.
        QCOMPARE(remote.batchLines().mid(4, 4),
                 QStringList({"get\tLOG1.CSV\t" + QDir(local.path()).absoluteFilePath("LOG1.CSV"), "sleep\t200",
                              "get\tnotes.txt\t" + QDir(local.path()).absoluteFilePath("notes.txt"), "sleep\t200"}));

        QStringList names{"LOG1.CSV", "notes.txt"};
        QVERIFY(remote.removeFiles(names));
        QCOMPARE(watch.title, QStringLiteral("Dateien löschen"));
        QCOMPARE(names, QStringList({"LOG1.CSV", "notes.txt"}));
        // The pause after a removal is 100, not the 200 used after the other commands.
        QCOMPARE(remote.batchLines(), QStringList({head, "sleep\t200", login, "sleep\t200", "remove\tLOG1.CSV",
                                                   "sleep\t100", "remove\tnotes.txt", "sleep\t100", "close",
                                                   "sleep\t200"}));
        if (ftp)
            QVERIFY(!QFile::exists(m_ftp->filePath("LOG1.CSV")));
        else
            QCOMPARE(m_files->removed, QStringList({"LOG1.CSV", "notes.txt"}));
        // lines still holds the entry from the first call. That it is empty over FTP shows that
        // the list is replaced here, whereas LocalFile::getFileList() appends.
        QVERIFY(remote.getFileList(lines));
        QVERIFY(ftp ? lines.isEmpty() : !lines.isEmpty()); // the responder only notes removals
    }

    // The window titles in the viewer's English catalogue.
    void catalogue()
    {
        initViewerCatalogue();
        // The translator is asked directly and never installed, so the other tests keep seeing the
        // German titles.
        QTranslator english;
        QVERIFY(english.load(QStringLiteral(":/DataViewer/data/res/DataViewer_en.qm")));
        QCOMPARE(english.translate("RemoteFile", "Verzeichnis lesen"), QStringLiteral("Read directory"));
        QCOMPARE(english.translate("RemoteFile", "Datei öffnen"), QStringLiteral("Open file"));
        QCOMPARE(english.translate("RemoteFile", "Dateien kopieren"), QStringLiteral("Copy files"));
        QCOMPARE(english.translate("RemoteFile", "Dateien löschen"), QStringLiteral("Remove files"));
        QCOMPARE(english.translate("FtpClient", "Keine Antwort seit %1 s"), QStringLiteral("No answer for %1 s"));
    }

    // A failed batch leaves the dialog open with its ERROR line until Ok,
    // and the operation fails; the local file stays.
    void failures_data()
    {
        QTest::addColumn<bool>("ftp");
        QTest::newRow("file service") << false;
        QTest::newRow("FTP") << true;
    }

    void failures()
    {
        QFETCH(bool, ftp);
        setProbeImage(ftp ? 0x01046800 : 0x01046900, 'S');
        RemoteFile remote;
        remote.setCommPara(2, 3, m_server->address());
        DialogWatch watch;
        QTemporaryDir local;
        QVERIFY(writeBytes(local.filePath("LOG1.CSV"), "previous"));
        // The call returns because the watch presses Ok; without it the dialog would stay open and
        // the test would hang.
        QVERIFY(!remote.copyFiles({"missing.csv"}, local.path()));
        QVERIFY2(watch.log.contains("get = ERROR"), qPrintable(watch.log));
        QVERIFY(!remote.copyFile("missing.csv", local.filePath("LOG1.CSV")));
        QCOMPARE(fileBytes(local.filePath("LOG1.CSV")), QByteArray("previous"));
        // Each of the two operations must have asked the device for the file. The responder notes
        // one 507 for each; the FTP log may name the file more often, hence "at least".
        if (ftp)
            QVERIFY(m_ftp->countInLog("missing.csv") >= 2);
        else
            QCOMPARE(m_files->commands.count(507), 2);
        // The failed copy must not leave an empty or partial missing.csv behind.
        QCOMPARE(folderEntries(local.path()), QStringList{"LOG1.CSV"});

        // Names that make no single field or local file are not sent.
        QStringList hostile{"../LOG1.CSV"};
        // Each operation refuses another kind of name: a step out of the folder, a tab that would
        // split the field, and an absolute path.
        QVERIFY(!remote.removeFiles(hostile));
        QVERIFY(!remote.copyFiles({"a\tb.csv"}, local.path()));
        QVERIFY(!remote.copyFile("/etc/passwd", local.filePath("LOG1.CSV")));
        QCOMPARE(fileBytes(local.filePath("LOG1.CSV")), QByteArray("previous"));
    }
};

ZEB_TEST_CLASS(TestRemoteFile)
#include "tst_remotefile.moc"
