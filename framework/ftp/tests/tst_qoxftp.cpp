/*
 * Queues commands on a QoxFtp, lets the event loop run until done() has come, and compares the
 * recorded signals with the files and the log on the server's side. The Recorder has to be
 * connected before the event loop first runs, or early signals would be missing from the exact
 * lists the tests compare. Cases that depend on when an answer arrives use a scripted server
 * process instead, whose printed lines tell the test how far the session has got. The second class
 * needs no server: it feeds single listing lines and a fixed date to QoxUrlInfo::fromListLine().
 */
#include "zebtest.h"

#include "ftptestserver.h"
#include "qoxftp.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>

#include <algorithm>
#include <functional>

// QoxFtp against a real FTP server (pyftpdlib on 127.0.0.1).
class TestQoxFtp : public QObject
{
    Q_OBJECT

    static FtpTestServer::Options options(int throttle = 0)
    {
        FtpTestServer::Options o;
        // The percent sign in the password would start an escape sequence if it reached a URL
        // unencoded. The second user has nothing after the colon and serves emptyPassword().
        o.users = QStringList{QStringLiteral("tester:pa%ss"), QStringLiteral("root:")};
        o.folders = QStringList{QStringLiteral("ZEB/data")};
        o.throttleBytesPerSecond = throttle;
        return o;
    }

    static QByteArray randomBytes(int size)
    {
        QByteArray data(size, Qt::Uninitialized);
        // The size is the seed, so the same size gives the same bytes in every run and a failed
        // comparison can be repeated.
        QRandomGenerator generator(size);
        for (char &c : data)
            c = char(generator.generate());
        return data;
    }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        // A missing file reads as empty, so comparing with non-empty data also fails when the file
        // was never stored.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Events in order: "s<id>", "f<id>:<error>", "d:<error>".
    struct Recorder
    {
        QStringList events;
        // The lambdas keep this and have no context object that would disconnect them. A Recorder
        // must therefore stay at its address for as long as ftp can still emit.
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
            // The script's first line of output is its port. If none comes within 10 s, port stays
            // 0, which the tests check before they connect.
            if (process.waitForReadyRead(10000))
                port = quint16(process.readLine().trimmed().toUInt());
            // Connected after the port line has been read, so output collects what follows it. It
            // grows only while the event loop runs.
            QObject::connect(&process, &QProcess::readyReadStandardOutput,
                             [this] { output += process.readAllStandardOutput(); });
        }
        ~SlowAnswerServer()
        {
            // Members are destroyed in reverse order, output before process. Ending the process
            // here means that a last readyReadStandardOutput still finds output alive.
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
        // Ids count up from 1 in call order, which the event lists below rely on.
        QCOMPARE(ftp.connectToHost(QStringLiteral("127.0.0.1"), server.port()), 1);
        QCOMPARE(ftp.login(QStringLiteral("tester"), QStringLiteral("pa%ss")), 2);
        ftp.cd(QStringLiteral("ZEB"));
        ftp.cd(QStringLiteral("data"));
        // A name with characters that mean something in a URL arrives as it is.
        ftp.put(data, QStringLiteral("fw 1%#?.bin"));
        ftp.close();
        QTRY_COMPARE_WITH_TIMEOUT(rec.dones(), 1, 60000);
        // Six commands, each started and finished before the next one starts, then a single done.
        QCOMPARE(rec.events, QStringList({"s1", "f1:0", "s2", "f2:0", "s3", "f3:0", "s4", "f4:0",
                                          "s5", "f5:0", "s6", "f6:0", "d:0"}));
        QCOMPARE(readFile(server.filePath("ZEB/data/fw 1%#?.bin")), data);
        QVERIFY(!progress.isEmpty());
        QVERIFY(!ftp.isConnected());
        // One control connection for the whole session, closed at the end.
        QCOMPARE(server.countInLog("FTP session opened"), 1);
        // The server notices the closed connection in its own time, so this is waited for, unlike
        // the client's state above.
        QTRY_COMPARE(server.openSessions(), 0);
        QVERIFY(server.log().contains("TYPE I"));
        QVERIFY(server.log().contains("EPSV") || server.log().contains("PASV"));
    }

    // Downloads, listings, removals and folders in one session; a device
    // that takes no bytes fails its download.
    void fileCommands()
    {
        FtpTestServer server(options());
        // The extra 17 bytes make the size odd, so it is no multiple of a power-of-two buffer and
        // the last block is a partial one.
        const QByteArray data = randomBytes(2 * 1024 * 1024 + 17);
        QFile source(server.filePath("ZEB/data/big.bin"));
        QVERIFY(source.open(QIODevice::WriteOnly));
        QCOMPARE(source.write(data), qint64(data.size()));
        source.close();
        QoxFtp ftp;
        Recorder rec(ftp);
        QList<QoxUrlInfo> entries;
        connect(&ftp, &QoxFtp::listInfo, [&entries](const QoxUrlInfo &info) { entries << info; });
        QList<qint64> received;
        // The slot takes only the first argument, the bytes received so far; the total is dropped.
        connect(&ftp, &QoxFtp::dataTransferProgress, [&received](qint64 done) { received << done; });
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QBuffer closed;
        ftp.connectToHost(QStringLiteral("127.0.0.1"), server.port());
        ftp.login(QStringLiteral("tester"), QStringLiteral("pa%ss"));
        ftp.cd(QStringLiteral("ZEB/data"));
        const int listId = ftp.list();
        ftp.get(QStringLiteral("big.bin"), &buffer);
        ftp.mkdir(QStringLiteral("new folder"));
        ftp.rmdir(QStringLiteral("new folder"));
        ftp.remove(QStringLiteral("big.bin"));
        ftp.close();
        QTRY_COMPARE_WITH_TIMEOUT(rec.dones(), 1, 60000);
        QCOMPARE(rec.events.last(), QStringLiteral("d:0"));
        // Nine commands with a start and a finish each, plus the closing done: 19 events.
        QCOMPARE(rec.events.size(), 2 * 9 + 1);
        // list() runs before mkdir(), so big.bin is the only entry.
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().name(), QStringLiteral("big.bin"));
        QCOMPARE(entries.first().size(), qint64(data.size()));
        QVERIFY(entries.first().isFile());
        QCOMPARE(buffer.data(), data);
        QVERIFY(!received.isEmpty());
        // Progress is a running total, not the size of each piece: it never falls and ends at the
        // file's size.
        QCOMPARE(received.last(), qint64(data.size()));
        QVERIFY(std::is_sorted(received.begin(), received.end()));
        QVERIFY(!QFile::exists(server.filePath("ZEB/data/big.bin")));
        // The new folder is gone again by the end, so only the log can show that it was made at
        // all.
        QVERIFY(server.log().contains("MKD"));
        QVERIFY(server.log().contains("RMD"));
        QVERIFY(!QFileInfo::exists(server.filePath("ZEB/data/new folder")));
        Q_UNUSED(listId)

        // A device not open for writing, a missing file, a missing folder.
        for (const auto &failing : QList<std::function<int()>>{
                 [&] { return ftp.get(QStringLiteral("x.bin"), &closed); },
                 [&] { return ftp.get(QStringLiteral("none.bin"), &buffer); },
                 [&] { return ftp.remove(QStringLiteral("none.bin")); },
                 [&] { return ftp.rmdir(QStringLiteral("none")); }}) {
            // Cleared so that dones() counts from 0 again in each round.
            rec.events.clear();
            ftp.connectToHost(QStringLiteral("127.0.0.1"), server.port());
            ftp.login(QStringLiteral("tester"), QStringLiteral("pa%ss"));
            // Ids keep counting across the rounds, so the id is taken from the call rather than
            // written out.
            const int id = failing();
            // This command is dropped when the one before it fails. That is why each round begins
            // with its own connectToHost() and login().
            ftp.close();
            QTRY_COMPARE_WITH_TIMEOUT(rec.dones(), 1, 30000);
            QVERIFY2(rec.events.contains(QStringLiteral("f%1:1").arg(id)), qPrintable(rec.events.join(' ')));
            QCOMPARE(rec.events.last(), QStringLiteral("d:1"));
            QVERIFY(!ftp.errorString().isEmpty());
        }
    }

    void emptyPassword()
    {
        FtpTestServer server(options());
        QoxFtp ftp;
        Recorder rec(ftp);
        ftp.connectToHost(QStringLiteral("127.0.0.1"), server.port());
        // A null password must still log in as root and not turn into another user or an error;
        // the server's log below names the user.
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
        // The ids in failures() are 1 connectToHost, 2 login, 3 cd, 4 put and 5 close.
        QTest::addColumn<int>("failing"); // id of the failing command

        QTest::newRow("wrong password") << "tester" << "wrong" << "ZEB" << "f.bin" << false << 2;
        QTest::newRow("missing folder") << "tester" << "pa%ss" << "NOPE" << "f.bin" << false << 3;
        // connectToHost() itself succeeds, since the connection opens only with the first command
        // that needs it. The refusal therefore shows up at login, id 2.
        QTest::newRow("connection refused") << "tester" << "pa%ss" << "ZEB" << "f.bin" << true << 2;
        // Sent as it is, this name would end the STOR line and start a DELE command on the control
        // connection. The put has to fail before anything goes out.
        QTest::newRow("line break in name") << "tester" << "pa%ss" << "ZEB" << "f.bin\r\nDELE x" << false << 4;
        // The same for a bare line feed, here with RMD as the second command.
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
            // Listening finds a free port, and the end of this block closes it again, which leaves
            // a port number where nobody answers.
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
        // With failing = 3 the list is s1, f1:0, s2, f2:0, s3, f3:1, d:1. The commands behind the
        // failing one leave no trace, not even a start.
        for (int id = 1; id < failing; ++id)
            expected << QStringLiteral("s%1").arg(id) << QStringLiteral("f%1:0").arg(id);
        expected << QStringLiteral("s%1").arg(failing) << QStringLiteral("f%1:1").arg(failing) << "d:1";
        QCOMPARE(rec.events, expected);
        QVERIFY(!ftp.errorString().isEmpty());
        // Each row fails at the put or before it, so no upload may begin. DELE and RMD could only
        // come from the names with line breaks.
        QVERIFY(!server.log().contains("STOR"));
        QVERIFY(!server.log().contains("DELE"));
        QVERIFY(!server.log().contains("RMD"));
        // Leaves time for a wrongly repeated done() to arrive before the count is checked again.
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
        // Clears from inside the login's commandFinished, when the put is next in the queue but
        // has not started.
        QObject::connect(&ftp, &QoxFtp::commandFinished, &ftp, [&ftp](int id) {
            if (id == 2)
                ftp.clearPendingCommands();
        });
        QTRY_COMPARE_WITH_TIMEOUT(rec.dones(), 1, 30000);
        // The dropped put has neither a start nor a finish, and done reports no error, since
        // dropping commands is not a failure.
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
        // At 50 KiB per second the 8 MiB below would take about 164 s, so the upload is sure to be
        // still running when the abort comes.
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
                // Only the first call aborts. The count is checked afterwards to show that no
                // further progress is reported once abort() was called.
                if (++progressCalls == 1)
                    ftp.abort();
            });
            QTRY_COMPARE_WITH_TIMEOUT(rec.dones(), 1, 30000);
            QCOMPARE(progressCalls, 1);
        } else {
            // The log shows that the transfer has been asked for; the short wait after it lets
            // data flow, so that the abort hits a sending upload.
            QTRY_VERIFY_WITH_TIMEOUT(server.log().contains("STOR"), 30000);
            QTest::qWait(300);
            QCOMPARE(ftp.currentId(), putId);
            ftp.abort();
            // Outside libcurl the abort takes effect before it returns, so no waiting is needed
            // here. The progress case reaches this state later, hence the QTRY check further down.
            QVERIFY(!ftp.isConnected());
        }
        // Only the end is compared: the put fails, done follows, and the close() queued behind the
        // put does not appear.
        QCOMPARE(rec.events.mid(rec.events.size() - 2),
                 QStringList({QStringLiteral("f%1:1").arg(putId), "d:1"}));
        QCOMPARE(ftp.errorString(), QStringLiteral("Aborted"));
        QTRY_VERIFY(!ftp.isConnected());
        QTRY_COMPARE_WITH_TIMEOUT(server.openSessions(), 0, 30000);
        // A second done could come from a late notification of the dropped connection, so the loop
        // runs on a little before the count.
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
            // A tick counts only between the server's report that it has the data and the client's
            // done, which is exactly the time the answer is held back.
            if (!server.output.contains("STOR done") || rec.dones() > 0)
                return;
            ++ticksInWait;
            // abort() emits done before it returns, so later ticks stop at the check above and the
            // abort is made once.
            if (abortInWait && ticksInWait == 1) {
                sinceAbort.start();
                ftp.abort();
            }
        });
        timer.start(50);
        QTRY_COMPARE_WITH_TIMEOUT(rec.dones(), 1, 30000);
        // If waiting for the answer blocked the thread, the timer could not fire in that span and
        // the count would be 0.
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
            // Without an abort the held answer only delays f3:0, and the close() behind it still
            // runs.
            QCOMPARE(rec.events, QStringList({"s1", "f1:0", "s2", "f2:0", "s3", "f3:0", "s4", "f4:0", "d:0"}));
            // An orderly close says QUIT to the server, unlike the dropped connection in the other
            // case.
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
        // The login has to finish and the queue run empty before the put is queued. This gives the
        // first of the two done signals.
        QTRY_COMPARE_WITH_TIMEOUT(rec.dones(), 1, 30000);
        // Makes sure that the early answer has been sent before the command it belongs to, which
        // is the order this test is about.
        QTRY_VERIFY_WITH_TIMEOUT(server.output.contains("EPSV answered"), 10000);
        QElapsedTimer clock;
        // Started only now, so that connecting and logging in do not count towards the limit.
        clock.start();
        ftp.put(randomBytes(64 * 1024), QStringLiteral("early.bin"));
        ftp.close();
        QTRY_COMPARE_WITH_TIMEOUT(rec.dones(), 2, 60000);
        // The queue runs empty twice, so there are two dones. Ids go on at 3, and the put uses the
        // open session without a new login.
        QCOMPARE(rec.events, QStringList({"s1", "f1:0", "s2", "f2:0", "d:0", "s3", "f3:0", "s4", "f4:0", "d:0"}));
        // The limit of 5 s is far above what 64 KiB need on the local host and far below the 30 s
        // time-out, so it tells the two apart.
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(server.output.contains("STOR done"));
    }
};

ZEB_TEST_CLASS(TestQoxFtp)

// One line of a LIST answer, as servers write them.
class TestQoxUrlInfo : public QObject
{
    Q_OBJECT

private slots:
    void fromListLine_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("name"); // empty: not an entry
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("kind"); // f, d or l

        // A fixed date keeps the rows without a year independent of the day the test runs.
        const QDate today(2026, 12, 20);
        const auto at = [](int y, int mo, int d, int h = 0, int mi = 0) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::LocalTime);
        };
        // The carriage return at the end must not become part of the name.
        QTest::newRow("unix, time") << QByteArray("-rw-r--r--   1 owner    group        1234 Dec 18 08:00 LOG1.CSV\r")
                                    << today << "LOG1.CSV" << qint64(1234) << at(2026, 12, 18, 8) << "f";
        QTest::newRow("unix, year") << QByteArray("-rw-r--r-- 1 owner group 99 Jan  3  2025 old.csv") << today
                                    << "old.csv" << qint64(99) << at(2025, 1, 3) << "f";
        // Read on January 5, a December date without a year belongs to the year before.
        QTest::newRow("unix, time of last year") << QByteArray("-rw-r--r-- 1 o g 5 Dec 30 10:00 a.csv")
                                                 << QDate(2026, 1, 5) << "a.csv" << qint64(5) << at(2025, 12, 30, 10)
                                                 << "f";
        // This row and the next cover one and two fields before the size: a number after the owner
        // is the size only if a month follows it.
        QTest::newRow("unix, owner only") << QByteArray("-rw-r--r-- 1 ftp 5 Dec 18 08:00 a.csv") << today << "a.csv"
                                          << qint64(5) << at(2026, 12, 18, 8) << "f";
        QTest::newRow("unix, numeric group") << QByteArray("-rw-r--r-- 1 ftp 100 5 Dec 18 08:00 a.csv") << today
                                             << "a.csv" << qint64(5) << at(2026, 12, 18, 8) << "f";
        // Just one blank is taken as the separator after the time, so blanks inside the name
        // survive unchanged.
        QTest::newRow("unix, spaces in name") << QByteArray("-rw-r--r-- 1 o g 5 Dec 18 08:00 my  file.csv") << today
                                              << "my  file.csv" << qint64(5) << at(2026, 12, 18, 8) << "f";
        QTest::newRow("unix, folder") << QByteArray("drwxr-xr-x 2 o g 4096 Dec 18 08:00 sub") << today << "sub"
                                      << qint64(4096) << at(2026, 12, 18, 8) << "d";
        // The name ends before the arrow; the size stays as listed, and the target is not kept.
        QTest::newRow("unix, link") << QByteArray("lrwxrwxrwx 1 o g 11 Dec 18 08:00 link.csv -> /etc/passwd") << today
                                    << "link.csv" << qint64(11) << at(2026, 12, 18, 8) << "l";
        // The parser passes path parts through, so a caller that builds a local path from the name
        // has to check it first.
        QTest::newRow("unix, path name kept for the caller")
            << QByteArray("-rw-r--r-- 1 o g 5 Dec 18 08:00 ../up.csv") << today << "../up.csv" << qint64(5)
            << at(2026, 12, 18, 8) << "f";
        // Too large for 32 bits, so the size has to stay 64 bits wide all the way.
        QTest::newRow("unix, huge size") << QByteArray("-rw-r--r-- 1 o g 99999999999999 Dec 18 08:00 big.csv")
                                         << today << "big.csv" << qint64(99999999999999) << at(2026, 12, 18, 8) << "f";
        QTest::newRow("dos") << QByteArray("12-18-26  08:00AM                 1234 LOG1.CSV") << today << "LOG1.CSV"
                             << qint64(1234) << at(2026, 12, 18, 8) << "f";
        // 12 PM stays 12, and a folder line has no number, so its size is 0.
        QTest::newRow("dos, folder") << QByteArray("12-18-26  12:30PM       <DIR>          sub") << today << "sub"
                                     << qint64(0) << at(2026, 12, 18, 12, 30) << "d";
        // 12 AM is hour 0, so 12:05AM becomes 00:05; a year of four digits is taken as it is.
        QTest::newRow("dos, four-digit year, midnight") << QByteArray("01-02-2026  12:05AM  5 a.csv") << today
                                                        << "a.csv" << qint64(5) << at(2026, 1, 2, 0, 5) << "f";
        const QDateTime none;
        QTest::newRow("total") << QByteArray("total 12") << today << "" << qint64(0) << none << "";
        QTest::newRow("empty") << QByteArray("") << today << "" << qint64(0) << none << "";
        QTest::newRow("cut") << QByteArray("-rw-r--r-- 1 o g 5 Dec 18") << today << "" << qint64(0) << none << "";
        // The blank after the time is the separator, which leaves nothing for the name, and the
        // pattern wants at least one character.
        QTest::newRow("no name") << QByteArray("-rw-r--r-- 1 o g 5 Dec 18 08:00 ") << today << "" << qint64(0) << none
                                 << "";
        // This line fits the Unix pattern, so it is the month lookup that turns it away.
        QTest::newRow("unknown month") << QByteArray("-rw-r--r-- 1 o g 5 Foo 18 08:00 x") << today << "" << qint64(0)
                                       << none << "";
        // The fields here fit the pattern too; QDate rejects February 30, as QTime rejects 25:61
        // in the next row.
        QTest::newRow("impossible date") << QByteArray("-rw-r--r-- 1 o g 5 Feb 30  2025 x") << today << "" << qint64(0)
                                         << none << "";
        QTest::newRow("impossible time") << QByteArray("-rw-r--r-- 1 o g 5 Feb 3 25:61 x") << today << "" << qint64(0)
                                         << none << "";
        // All digits, so the pattern accepts it; the conversion to qint64 overflows and reports
        // failure.
        QTest::newRow("size beyond 64 bits")
            << QByteArray("-rw-r--r-- 1 o g 99999999999999999999999 Dec 18 08:00 x") << today << "" << qint64(0)
            << none << "";
        QTest::newRow("dos, impossible date") << QByteArray("12-45-26  08:00AM  5 x") << today << "" << qint64(0)
                                              << none << "";
        // With AM or PM the hour runs from 1 to 12, so 13:00PM is refused rather than read as
        // 13:00.
        QTest::newRow("dos, hour 13") << QByteArray("12-18-26  13:00PM  5 x") << today << "" << qint64(0) << none
                                      << "";
    }

    void fromListLine()
    {
        QFETCH(QByteArray, line);
        QFETCH(QDate, today);
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(QDateTime, time);
        QFETCH(QString, kind);
        const QoxUrlInfo info = QoxUrlInfo::fromListLine(line, today);
        // An empty name in the row stands for a line that is no entry. Its other columns are
        // fillers and are not compared.
        QCOMPARE(info.isValid(), !name.isEmpty());
        if (name.isEmpty())
            return;
        QCOMPARE(info.name(), name);
        QCOMPARE(info.size(), size);
        QCOMPARE(info.lastModified(), time);
        QCOMPARE(QString(info.isDir() ? "d" : info.isSymLink() ? "l" : "f"), kind);
        // Folders and links are both no files, so isFile() has to be false for "d" and for "l".
        QCOMPARE(info.isFile(), kind == "f");
    }
};

ZEB_TEST_CLASS(TestQoxUrlInfo)

#include "tst_qoxftp.moc"
