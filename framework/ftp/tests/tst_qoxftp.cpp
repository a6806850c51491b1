#include "zebtest.h"

#include "ftptestserver.h"
#include "qoxftp.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>

// QoxFtp against a real FTP server (pyftpdlib on 127.0.0.1).
class TestQoxFtp : public QObject
{
    Q_OBJECT

    static FtpTestServer::Options options(int throttle = 0)
    {
        FtpTestServer::Options o;
        o.users = QStringList{QStringLiteral("tester:pa%ss"), QStringLiteral("root:")};
        o.folders = QStringList{QStringLiteral("ZEB/data")};
        o.throttleBytesPerSecond = throttle;
        return o;
    }

    static QByteArray randomBytes(int size)
    {
        QByteArray data(size, Qt::Uninitialized);
        QRandomGenerator generator(size);
        for (char &c : data)
            c = char(generator.generate());
        return data;
    }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Events in order: "s<id>", "f<id>:<error>", "d:<error>".
    struct Recorder
    {
        QStringList events;
        explicit Recorder(QoxFtp &ftp)
        {
            QObject::connect(&ftp, &QoxFtp::commandStarted, [this](int id) { events << QStringLiteral("s%1").arg(id); });
            QObject::connect(&ftp, &QoxFtp::commandFinished, [this](int id, bool error) {
                events << QStringLiteral("f%1:%2").arg(id).arg(int(error));
            });
            QObject::connect(&ftp, &QoxFtp::done, [this](bool error) { events << QStringLiteral("d:%1").arg(int(error)); });
        }
        int dones() const { return events.filter(QRegularExpression("^d:")).size(); }
    };

    // The scripted server: answers held back or given early.
    struct SlowAnswerServer
    {
        QProcess process;
        quint16 port = 0;
        QByteArray output;
        explicit SlowAnswerServer(const QStringList &arguments)
        {
            process.start(ZebTest::systemPython(), QStringList{QFINDTESTDATA("slowanswerftp.py")} + arguments);
            if (process.waitForReadyRead(10000))
                port = quint16(process.readLine().trimmed().toUInt());
            QObject::connect(&process, &QProcess::readyReadStandardOutput,
                             [this] { output += process.readAllStandardOutput(); });
        }
        ~SlowAnswerServer()
        {
            process.kill();
            process.waitForFinished();
        }
    };

private slots:
    void uploadSession()
    {
        FtpTestServer server(options());
        QVERIFY(server.isRunning());
        const QByteArray data = randomBytes(3 * 1024 * 1024);
        QoxFtp ftp;
        Recorder rec(ftp);
        QSignalSpy progress(&ftp, &QoxFtp::dataTransferProgress);
        QCOMPARE(ftp.connectToHost(QStringLiteral("127.0.0.1"), server.port()), 1);
        QCOMPARE(ftp.login(QStringLiteral("tester"), QStringLiteral("pa%ss")), 2);
        ftp.cd(QStringLiteral("ZEB"));
        ftp.cd(QStringLiteral("data"));
        // A name with characters that mean something in a URL arrives as it is.
        ftp.put(data, QStringLiteral("fw 1%#?.bin"));
        ftp.close();
        QTRY_COMPARE_WITH_TIMEOUT(rec.dones(), 1, 60000);
        QCOMPARE(rec.events, QStringList({"s1", "f1:0", "s2", "f2:0", "s3", "f3:0", "s4", "f4:0",
                                          "s5", "f5:0", "s6", "f6:0", "d:0"}));
        QCOMPARE(readFile(server.filePath("ZEB/data/fw 1%#?.bin")), data);
        QVERIFY(!progress.isEmpty());
        QVERIFY(!ftp.isConnected());
        // One control connection for the whole session, closed at the end.
        QCOMPARE(server.countInLog("FTP session opened"), 1);
        QTRY_COMPARE(server.openSessions(), 0);
        QVERIFY(server.log().contains("TYPE I"));
        QVERIFY(server.log().contains("EPSV") || server.log().contains("PASV"));
    }

    void emptyPassword()
    {
        FtpTestServer server(options());
        QoxFtp ftp;
        Recorder rec(ftp);
        ftp.connectToHost(QStringLiteral("127.0.0.1"), server.port());
        ftp.login(QStringLiteral("root"), QString());
        ftp.close();
        QTRY_COMPARE_WITH_TIMEOUT(rec.dones(), 1, 30000);
        QCOMPARE(rec.events.last(), QStringLiteral("d:0"));
        QTRY_VERIFY(server.log().contains("USER 'root' logged in"));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("refusedPort");
        QTest::addColumn<int>("failing"); // id of the failing command

        QTest::newRow("wrong password") << "tester" << "wrong" << "ZEB" << "f.bin" << false << 2;
        QTest::newRow("missing folder") << "tester" << "pa%ss" << "NOPE" << "f.bin" << false << 3;
        QTest::newRow("connection refused") << "tester" << "pa%ss" << "ZEB" << "f.bin" << true << 2;
        QTest::newRow("line break in name") << "tester" << "pa%ss" << "ZEB" << "f.bin\r\nDELE x" << false << 4;
        QTest::newRow("line break in folder") << "tester" << "pa%ss" << "ZEB\nRMD ZEB" << "f.bin" << false << 3;
        QTest::newRow("line break in password") << "tester" << "pa%ss\r\nX" << "ZEB" << "f.bin" << false << 2;
    }

    void failures()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, dir);
        QFETCH(QString, file);
        QFETCH(bool, refusedPort);
        QFETCH(int, failing);

        FtpTestServer server(options());
        quint16 port = server.port();
        if (refusedPort) {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        }
        QoxFtp ftp;
        Recorder rec(ftp);
        ftp.connectToHost(QStringLiteral("127.0.0.1"), port);
        ftp.login(user, password);
        ftp.cd(dir);
        ftp.put(QByteArray("x"), file);
        ftp.close();
        QTRY_COMPARE_WITH_TIMEOUT(rec.dones(), 1, 45000);
        QStringList expected;
        for (int id = 1; id < failing; ++id)
            expected << QStringLiteral("s%1").arg(id) << QStringLiteral("f%1:0").arg(id);
        expected << QStringLiteral("s%1").arg(failing) << QStringLiteral("f%1:1").arg(failing) << "d:1";
        QCOMPARE(rec.events, expected);
        QVERIFY(!ftp.errorString().isEmpty());
        QVERIFY(!server.log().contains("STOR"));
        QVERIFY(!server.log().contains("DELE"));
        QVERIFY(!server.log().contains("RMD"));
        QTest::qWait(100);
        QCOMPARE(rec.dones(), 1);
    }

    void clearPending()
    {
        FtpTestServer server(options());
        QoxFtp ftp;
        Recorder rec(ftp);
        ftp.connectToHost(QStringLiteral("127.0.0.1"), server.port());
        ftp.login(QStringLiteral("tester"), QStringLiteral("pa%ss"));
        ftp.put(QByteArray("x"), QStringLiteral("never.bin"));
        QVERIFY(ftp.hasPendingCommands());
        QObject::connect(&ftp, &QoxFtp::commandFinished, &ftp, [&ftp](int id) {
            if (id == 2)
                ftp.clearPendingCommands();
        });
        QTRY_COMPARE_WITH_TIMEOUT(rec.dones(), 1, 30000);
        QCOMPARE(rec.events, QStringList({"s1", "f1:0", "s2", "f2:0", "d:0"}));
        QVERIFY(!QFile::exists(server.filePath("never.bin")));
    }

    // Aborting a running upload closes the connection and ends with one
    // done(true): while it sends (far more than the socket buffers hold), or
    // from a dataTransferProgress slot, which runs while libcurl is on the
    // stack and so stops the upload once libcurl has returned.
    void abortUpload_data()
    {
        QTest::addColumn<bool>("fromProgress");
        QTest::newRow("while sending") << false;
        QTest::newRow("from a progress slot") << true;
    }

    void abortUpload()
    {
        QFETCH(bool, fromProgress);
        FtpTestServer server(options(50 * 1024));
        QoxFtp ftp;
        Recorder rec(ftp);
        ftp.connectToHost(QStringLiteral("127.0.0.1"), server.port());
        ftp.login(QStringLiteral("tester"), QStringLiteral("pa%ss"));
        const int putId = ftp.put(randomBytes(8 * 1024 * 1024), QStringLiteral("slow.bin"));
        ftp.close();
        int progressCalls = 0;
        if (fromProgress) {
            QObject::connect(&ftp, &QoxFtp::dataTransferProgress, [&] {
                if (++progressCalls == 1)
                    ftp.abort();
            });
            QTRY_COMPARE_WITH_TIMEOUT(rec.dones(), 1, 30000);
            QCOMPARE(progressCalls, 1);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(server.log().contains("STOR"), 30000);
            QTest::qWait(300);
            QCOMPARE(ftp.currentId(), putId);
            ftp.abort();
            QVERIFY(!ftp.isConnected());
        }
        QCOMPARE(rec.events.mid(rec.events.size() - 2),
                 QStringList({QStringLiteral("f%1:1").arg(putId), "d:1"}));
        QCOMPARE(ftp.errorString(), QStringLiteral("Aborted"));
        QTRY_VERIFY(!ftp.isConnected());
        QTRY_COMPARE_WITH_TIMEOUT(server.openSessions(), 0, 30000);
        QTest::qWait(200);
        QCOMPARE(rec.dones(), 1);
    }

    // While libcurl waits for the server's answer to the end of an upload,
    // the owner's events still run, and an abort there ends the command at
    // once; without one the upload ends with the late answer.
    void finalAnswerWait_data()
    {
        QTest::addColumn<bool>("abortInWait");
        QTest::newRow("answer comes") << false;
        QTest::newRow("abort while waiting") << true;
    }

    void finalAnswerWait()
    {
        QFETCH(bool, abortInWait);
        SlowAnswerServer server({QStringLiteral("--delay"), QStringLiteral("3")});
        QVERIFY(server.port != 0);
        QoxFtp ftp;
        Recorder rec(ftp);
        ftp.connectToHost(QStringLiteral("127.0.0.1"), server.port);
        ftp.login(QStringLiteral("tester"), QStringLiteral("pa%ss"));
        const int putId = ftp.put(randomBytes(256 * 1024), QStringLiteral("held.bin"));
        ftp.close();
        // The owner's timer, and what it saw while the answer was held.
        int ticksInWait = 0;
        QElapsedTimer sinceAbort;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (!server.output.contains("STOR done") || rec.dones() > 0)
                return;
            ++ticksInWait;
            if (abortInWait && ticksInWait == 1) {
                sinceAbort.start();
                ftp.abort();
            }
        });
        timer.start(50);
        QTRY_COMPARE_WITH_TIMEOUT(rec.dones(), 1, 30000);
        QVERIFY(ticksInWait > 0);
        if (abortInWait) {
            // The connection is dropped, with no goodbye to wait for.
            QVERIFY(sinceAbort.elapsed() < 1000);
            QCOMPARE(rec.events.mid(rec.events.size() - 2),
                     QStringList({QStringLiteral("f%1:1").arg(putId), "d:1"}));
            QCOMPARE(ftp.errorString(), QStringLiteral("Aborted"));
            QVERIFY(!ftp.isConnected());
            QTRY_VERIFY_WITH_TIMEOUT(server.output.contains("closed"), 10000);
        } else {
            QCOMPARE(rec.events, QStringList({"s1", "f1:0", "s2", "f2:0", "s3", "f3:0", "s4", "f4:0", "d:0"}));
            QTRY_VERIFY_WITH_TIMEOUT(server.output.contains("QUIT"), 10000);
        }
        QTest::qWait(100);
        QCOMPARE(rec.dones(), 1);
    }

    // The answer to EPSV already waits when the command goes out: libcurl
    // reads it at once and plans the data connection without asking to
    // watch anything, and the upload must go on at once, not after its 30 s
    // connect time-out.
    void passiveAnswerBeforeCommand()
    {
        SlowAnswerServer server({QStringLiteral("--early-epsv")});
        QVERIFY(server.port != 0);
        QoxFtp ftp;
        Recorder rec(ftp);
        ftp.connectToHost(QStringLiteral("127.0.0.1"), server.port);
        ftp.login(QStringLiteral("tester"), QStringLiteral("pa%ss"));
        QTRY_COMPARE_WITH_TIMEOUT(rec.dones(), 1, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(server.output.contains("EPSV answered"), 10000);
        QElapsedTimer clock;
        clock.start();
        ftp.put(randomBytes(64 * 1024), QStringLiteral("early.bin"));
        ftp.close();
        QTRY_COMPARE_WITH_TIMEOUT(rec.dones(), 2, 60000);
        QCOMPARE(rec.events, QStringList({"s1", "f1:0", "s2", "f2:0", "d:0", "s3", "f3:0", "s4", "f4:0", "d:0"}));
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(server.output.contains("STOR done"));
    }
};

ZEB_TEST_CLASS(TestQoxFtp)
#include "tst_qoxftp.moc"
