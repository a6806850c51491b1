/*
 * Drives FtpClient through whole batches against a local test server and checks the log lines, the
 * files on both sides and the commands the server saw. Each test starts a server, writes its port
 * to ZEB.conf with useFtpPort, puts files into the server's folder and runs batches through
 * WorkerRun. That helper gathers the worker's signals in the test's thread and waits for
 * batchDone. The two temporary folders, for ZEB.conf and for the settings, are shared by the tests
 * of the class, so the port has to be written before a test connects.
 */
#include "zebtest.h"

#include "batchrun.h"
#include "ftpclient.h"
#include "ftptestserver.h"
#include "qoxfile_p.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#include <ctime>

namespace {

const QString Password = QStringLiteral("604173");

QByteArray csvBytes(int size)
{
    // The size is also the seed, so the same size gives the same bytes on each run. The last line
    // may be cut off by the truncation.
    QByteArray data;
    QRandomGenerator generator(size);
    while (data.size() < size)
        data += QByteArray::number(generator.bounded(100000)) + ";1,5;\r\n";
    data.truncate(size);
    return data;
}

} // namespace

// The FTP worker against a real FTP server (pyftpdlib on 127.0.0.1).
class TestFtpClient : public QObject
{
    Q_OBJECT

    QTemporaryDir m_program;
    QTemporaryDir m_settings;

    void useFtpPort(quint16 port)
    {
        // Rewrites the whole file in the folder that useTestSettings made the program directory.
        // The destructor closes it on return, which gets the text to disk before a worker
        // connects.
        QFile conf(m_program.filePath("ZEB.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write(QStringLiteral("[Security]\nFtpPort=%1\n").arg(port).toLatin1());
    }

    static FtpTestServer::Options options()
    {
        FtpTestServer::Options o;
        o.users = QStringList{QStringLiteral("tool:") + Password};
        return o;
    }

    static void addFile(const FtpTestServer &server, const QString &name, const QByteArray &bytes)
    {
        const QString path = server.filePath(name);
        QVERIFY(writeBytes(path, bytes));
        // The time is set in a second step, after writeBytes has closed the file, because writing
        // would change it again; setFileTime needs an open file.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(listedTime(), QFileDevice::FileModificationTime));
    }

    static QStringList head(quint16 = 0)
    {
        // The start of most batches here; its two pauses add at least 400 ms to a run.
        return {QStringLiteral("connectToHost\t127.0.0.1\t502"), QStringLiteral("sleep\t200"),
                QStringLiteral("login\ttool\t") + Password, QStringLiteral("sleep\t200")};
    }

private slots:
    void initTestCase()
    {
        useTestSettings(m_program, m_settings);
    }

    // A batch that lists, copies and removes; the FTP port is the configured
    // one, the batch's port text is not used.
    void session()
    {
        // Locals are destroyed in reverse order, so the worker declared further down ends before
        // the local folder and the server go away.
        FtpTestServer server(options());
        QVERIFY(server.isRunning());
        useFtpPort(server.port());
        const QByteArray log1 = csvBytes(300 * 1024);
        addFile(server, "LOG1.CSV", log1);
        addFile(server, "notes.txt", "notes");
        QTemporaryDir local;

        WorkerRun<FtpClient> run;
        QVERIFY(run.run(head() + QStringList{"list", "sleep\t200",
                                              "get\tLOG1.CSV\t" + local.filePath("LOG1.CSV"),
                                              "remove\tnotes.txt", "close", "sleep\t200"}));
        // Of the ten lines sent, the four sleeps leave no trace, so six results remain.
        QCOMPARE(run.log(), okLine("connectToHost") + okLine("login") + okLine("list") + okLine("get")
                                + okLine("remove") + okLine("close"));
        QVERIFY(!run.log().contains(Password));

        QStringList names;
        for (const QoxUrlInfo &info : run.worker->listInfoList())
            names << info.name();
        // Sorted because the order of the listing is not part of the check.
        names.sort();
        QCOMPARE(names, QStringList({"LOG1.CSV", "notes.txt"}));
        // The sum holds in either order: 307200 bytes of LOG1.CSV plus the 5 of "notes" make
        // 307205.
        QCOMPARE(run.worker->listInfoList().first().size() + run.worker->listInfoList().last().size(),
                 qint64(log1.size() + 5));

        QCOMPARE(fileBytes(local.filePath("LOG1.CSV")), log1);
        // Hidden entries count too, so a leftover temporary file would show up here.
        QCOMPARE(folderEntries(local.path()), QStringList{"LOG1.CSV"});
        QVERIFY(!run.progress.isEmpty());
        QCOMPARE(run.progress.last().first, qint64(log1.size()));
        QVERIFY(!QFile::exists(server.filePath("notes.txt")));
        // Binary mode matters, because the ASCII type may convert line ends and change the file.
        QVERIFY(server.log().contains("TYPE I"));
        // The server may notice the closed connection a little later, hence the retry.
        QTRY_COMPARE(server.openSessions(), 0);

        // The blocking calls and their wrappers run the same commands.
        QVERIFY(run.worker->connectToHost("127.0.0.1"));
        QVERIFY(run.worker->login("tool", Password));
        names.clear();
        QVERIFY(run.worker->list(names));
        QCOMPARE(names, QStringList{"LOG1.CSV"});
        QVERIFY(run.worker->mkdir("sub"));
        QVERIFY(QFileInfo(server.filePath("sub")).isDir());
        QVERIFY(run.worker->cd("sub"));
        QVERIFY(run.worker->put(local.filePath("LOG1.CSV"), "copy.csv"));
        QCOMPARE(fileBytes(server.filePath("sub/copy.csv")), log1);
        QVERIFY(run.worker->remove("copy.csv"));
        QVERIFY(run.worker->cd(".."));
        QVERIFY(run.worker->rmdir("sub"));
        QVERIFY(!QFileInfo::exists(server.filePath("sub")));
        // A failed get must leave the copy from the batch above untouched, which the next line
        // compares.
        QVERIFY(!run.worker->get("missing.csv", local.filePath("LOG1.CSV")));
        QCOMPARE(fileBytes(local.filePath("LOG1.CSV")), log1);
        QVERIFY(run.worker->close());
        QVERIFY(!run.worker->list(names)); // not connected: names stay
        QCOMPARE(names, QStringList{"LOG1.CSV"});
    }

    // Listed times: UTC on the server, shown in local time when the worker
    // is told so.
    void listingTimes_data()
    {
        // The file's time is 08:00 UTC. The first row expects it moved to 9 in local time, the
        // second expects the listed 8 unchanged.
        QTest::addColumn<bool>("utc");
        QTest::addColumn<int>("hour");
        QTest::newRow("times are UTC") << true << 9;
        QTest::newRow("times as listed") << false << 8;
    }

    void listingTimes()
    {
        QFETCH(bool, utc);
        QFETCH(int, hour);
        FtpTestServer server(options());
        useFtpPort(server.port());
        addFile(server, "LOG1.CSV", "1;2\r\n");
        WorkerRun<FtpClient> run;
        // Set before the batch, as the listing is read while the batch runs.
        run.worker->setTimeIsUtc(utc);
        QVERIFY(run.run(head() + QStringList{"list", "close"}));
        const QList<QoxUrlInfo> infos = run.worker->listInfoList();
        QCOMPARE(infos.size(), 1);
        QCOMPARE(infos.first().lastModified().date(), listedTime().date());
        QCOMPARE(infos.first().lastModified().time(), QTime(hour, 0));
        // Both rows expect local time as the kind of time; only the hour differs.
        QCOMPARE(infos.first().lastModified().timeSpec(), Qt::LocalTime);
    }

    // The first failure ends the batch: its ERROR line is the last, one
    // batchDone(false) follows, and the next batch starts afresh.
    void failures_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("unsent"); // a command the server must not see

        // The data rows are made before the test function creates its folder, so a mark stands for
        // the path and is replaced there.
        const QString target = QStringLiteral("@/LOG1.CSV"); // @: the local folder
        QTest::newRow("wrong password")
            << QStringList{"connectToHost\t127.0.0.1\t502", "login\ttool\t000000", "list", "close"}
            << "connectToHost OK, login ERROR" << "LIST";
        QTest::newRow("missing remote file")
            << head() + QStringList{"get\tmissing.csv\t" + target, "list", "close"}
            << "connectToHost OK, login OK, get ERROR" << "LIST";
        // The missing folder has to be noticed before the download is requested, so RETR must not
        // reach the server.
        QTest::newRow("local folder missing")
            << head() + QStringList{"get\tLOG1.CSV\t@/no/such/folder/LOG1.CSV", "close"}
            << "connectToHost OK, login OK, get ERROR" << "RETR";
        // The name is refused on the client's side, after a successful login but before a transfer
        // command.
        QTest::newRow("name leaves the folder")
            << head() + QStringList{"get\t../LOG1.CSV\t" + target} << "connectToHost OK, login OK, get ERROR"
            << "RETR";
        QTest::newRow("absolute name")
            << head() + QStringList{"remove\t/LOG1.CSV"} << "connectToHost OK, login OK, remove ERROR" << "DELE";
        QTest::newRow("missing removal")
            << head() + QStringList{"remove\tnothere.csv", "list"} << "connectToHost OK, login OK, remove ERROR"
            << "LIST";
        QTest::newRow("unknown word") << head() + QStringList{"frobnicate\tx", "list"}
                                      << "connectToHost OK, login OK, frobnicate ERROR" << "LIST";
        QTest::newRow("local file to send missing")
            << head() + QStringList{"put\t@/none.csv\tnone.csv", "list"} << "connectToHost OK, login OK, put ERROR"
            << "STOR";
        // With no connection there is nothing to send, so even USER must be absent.
        QTest::newRow("login without connection")
            << QStringList{"login\ttool\t" + Password, "list"} << "login ERROR" << "USER";
    }

    void failures()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, expected);
        QFETCH(QString, unsent);
        FtpTestServer server(options());
        useFtpPort(server.port());
        addFile(server, "LOG1.CSV", "1;2\r\n");
        QTemporaryDir local;
        QVERIFY(writeBytes(local.filePath("LOG1.CSV"), "previous"));
        // Replaces the mark in each line, before the batch is sent.
        lines.replaceInStrings("@", local.path());

        WorkerRun<FtpClient> run;
        QVERIFY(!run.run(lines));
        // The worker reports two texts per command, the word and its result, and outcome() joins
        // them in pairs. The expected text ends with the failed command, so a later one that still
        // ran would show.
        QCOMPARE(outcome(run.texts), expected);
        QVERIFY(!run.texts.last().isEmpty());
        // The log is checked before the second batch, whose list command would add LIST to it.
        QVERIFY2(!server.log().contains(unsent), qPrintable(server.log()));
        // The local file stays as it was, with nothing beside it.
        QCOMPARE(fileBytes(local.filePath("LOG1.CSV")), QByteArray("previous"));
        QCOMPARE(folderEntries(local.path()), QStringList{"LOG1.CSV"});
        QVERIFY(QFile::exists(server.filePath("LOG1.CSV")));

        // The same worker is used again, to show that a failure does not carry over.
        QVERIFY2(run.run(head() + QStringList{"list", "close"}), qPrintable(run.log()));
        QCOMPARE(run.worker->listInfoList().size(), 1);
    }

    // "sleep" pauses without a log line; a batch of pauses only reports
    // what the batch before left.
    void sleeps_data()
    {
        QTest::addColumn<bool>("previous");
        QTest::newRow("after a success") << true;
        QTest::newRow("after a failure") << false;
    }

    void sleeps()
    {
        QFETCH(bool, previous);
        WorkerRun<FtpClient> run;
        // Sets the result to be kept: "close" succeeds even without a connection, while an unknown
        // word fails.
        QCOMPARE(run.run({previous ? "close" : "unknown"}), previous);
        QElapsedTimer clock;
        clock.start();
        // A sleep with a non-numeric or missing time is accepted and does not count as a failure.
        QCOMPARE(run.run({"sleep\t200", "sleep\tabc", "sleep"}), previous);
        QVERIFY(clock.elapsed() >= 200);
        // run() empties texts at its start, so this covers only the batch of pauses.
        QVERIFY(run.texts.isEmpty());
        // An empty batch also ends with batchDone and repeats the earlier result.
        QCOMPARE(run.run({}), previous);
    }

    // A download that stops moving ends after the time-out; one that keeps
    // moving, however slowly, is not cut off.
    void stalledDownload()
    {
        FtpTestServer::Options o = options();
        // The server stops after 4096 of the 65536 bytes, so the download starts but cannot
        // finish.
        o.stallAfterBytes = 4096;
        FtpTestServer server(o);
        useFtpPort(server.port());
        addFile(server, "LOG1.CSV", csvBytes(64 * 1024));
        QTemporaryDir local;
        QVERIFY(writeBytes(local.filePath("LOG1.CSV"), "previous"));

        WorkerRun<FtpClient> run;
        run.worker->setCommandTimeout(1500);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!run.run(head() + QStringList{"get\tLOG1.CSV\t" + local.filePath("LOG1.CSV"), "close"}));
        // The lower bound shows that the time-out was waited for, the upper one that the command
        // did not hang long beyond it.
        QVERIFY2(clock.elapsed() >= 1500 && clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(outcome(run.texts), QStringLiteral("connectToHost OK, login OK, get ERROR"));
        QCOMPARE(fileBytes(local.filePath("LOG1.CSV")), QByteArray("previous"));
        QCOMPARE(folderEntries(local.path()), QStringList{"LOG1.CSV"});
        // The worker must be able to connect and list again after the aborted transfer.
        QVERIFY(run.run(head() + QStringList{"list", "close"}));
    }

    void throttledDownload()
    {
        FtpTestServer::Options o = options();
        // 32768 bytes at 8192 per second take about 4 seconds, longer than the 3000 ms time-out
        // set below. The download can succeed only if progress restarts the time-out.
        o.downloadThrottleBytesPerSecond = 8192;
        FtpTestServer server(o);
        useFtpPort(server.port());
        const QByteArray bytes = csvBytes(32 * 1024);
        addFile(server, "LOG1.CSV", bytes);
        QTemporaryDir local;

        WorkerRun<FtpClient> run;
        run.worker->setCommandTimeout(3000);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(run.run(head() + QStringList{"get\tLOG1.CSV\t" + local.filePath("LOG1.CSV"), "close"}, 60000));
        // Proves that the run really outlasted the time-out; otherwise the success above would say
        // nothing.
        QVERIFY2(clock.elapsed() > 3000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(fileBytes(local.filePath("LOG1.CSV")), bytes);
    }

    // Names that would not stay one batch field or one file inside the
    // local folder are left out of the listing.
    void hostileNames()
    {
        FtpTestServer server(options());
        useFtpPort(server.port());
        addFile(server, "LOG1.CSV", "1\r\n");
        // The dot ends the hexadecimal escapes; a hex digit straight after \x01 or \x07 would be
        // read as part of the character code.
        for (const QString &name : {QStringLiteral("tab\tname.csv"), QStringLiteral("back\\slash.csv"),
                                    QStringLiteral("ctl\x01.csv"), QStringLiteral("bell\x07.csv")})
            addFile(server, name, "x");
        WorkerRun<FtpClient> run;
        QVERIFY(run.run(head() + QStringList{"list", "close"}));
        QStringList names;
        for (const QoxUrlInfo &info : run.worker->listInfoList())
            names << info.name();
        // The batch succeeds although four names were dropped: they are left out, not treated as
        // an error.
        QCOMPARE(names, QStringList{"LOG1.CSV"});
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included at the
// end.
ZEB_TEST_CLASS(TestFtpClient)
#include "tst_ftpclient.moc"
