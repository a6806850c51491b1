/*
 * Drives the file service with the commands a client would send and compares the raw answer bytes,
 * then looks at the disk or the server's state to see what really happened. A FileServiceSession
 * holds the server and builds the request blocks; commands go through its command() with a
 * connection context, a data block and a read count in registers. Logging in takes two steps, a
 * challenge for a user name and then a proof made from that challenge and the password. Login,
 * open file, current folder and listing carry over from one command to the next, so the order of
 * the calls within a test matters.
 */
#include "fileservicetestsupport.h"

#include "modbus2data.h"
#include "modbus2fileserver.h"
#include "modbus2server.h"
#include "modbuscrypt.h"

#include "zebtest.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using FS = Modbus2FileServer;

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A password whose MD5 digest begins with a zero byte: its digest text is empty.
QString emptyDigestPassword()
{
    // About one digest in 256 starts with a zero byte, so the loop without an end stops after a
    // few hundred tries at the usual odds. It counts up from 0, so every run finds the same
    // password.
    for (int i = 0;; ++i) {
        const QString candidate = QStringLiteral("p%1").arg(i);
        if (QCryptographicHash::hash(candidate.toUtf8(), QCryptographicHash::Md5).at(0) == 0)
            return candidate;
    }
}

} // namespace

class TestModbus2FileServer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The root of account ZEB. It lies one level below the temporary folder so that tests can put
    // files and folders beside it and see whether a request gets out.
    QString m_root;
    // Made anew for each row, so no login, open file or listing passes from one row to the next.
    std::unique_ptr<FileServiceSession> m_s;
    // Two contexts with different numbers stand for two client connections to the same server.
    const Modbus2Context m_one{1};
    const Modbus2Context m_two{2};

    QString rootFile(const QString &name) const { return m_root + QLatin1Char('/') + name; }

    // A failing QVERIFY leaves only this helper; the calling test runs on with the failure
    // recorded. The QFile destructor closes the file, so the bytes are on disk when the helper
    // returns.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private slots:
    // Qt Test runs this before each test function and each data row, and cleanup() after it.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QStringLiteral("/root");
        m_s = std::make_unique<FileServiceSession>();
        m_s->server.addUser(QStringLiteral("ZEB"), QStringLiteral("1207436981"), m_root);
        m_s->server.addUser(QStringLiteral("Other"), QStringLiteral("5550001112"), m_dir.path() + QStringLiteral("/other"));
        // Nothing in this function makes the two folders, so these checks prove that addUser does.
        QVERIFY(QFileInfo(m_root).isDir());
        QVERIFY(QFileInfo(m_dir.path() + QStringLiteral("/other")).isDir());
    }

    void cleanup()
    {
        // The session goes first, so the server no longer exists when the folder under it is
        // deleted.
        m_s.reset();
        // removeRecursively also deletes the temporary folder itself. It is made again because the
        // same QTemporaryDir serves the following rows.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void digestText()
    {
        const QByteArray md5 = QCryptographicHash::hash("1207436981", QCryptographicHash::Md5);
        QCOMPARE(FS::digestText(QStringLiteral("1207436981")), QString::fromLatin1(md5));
        QVERIFY(FS::digestText(emptyDigestPassword()).isEmpty());
        // Cut before the first zero byte, each byte one Latin-1 character.
        for (int i = 0; i < 2000; ++i) {
            const QString pw = QString::number(i);
            const QByteArray digest = QCryptographicHash::hash(pw.toUtf8(), QCryptographicHash::Md5);
            const int zero = digest.indexOf('\0');
            // Leaves out digests without a zero byte (-1) and those that begin with one (0), which
            // the line above the loop covers. Only a cut in the middle shows that the text stops
            // at the right place.
            if (zero > 0) {
                QCOMPARE(FS::digestText(pw), QString::fromLatin1(digest.left(zero)));
                return;
            }
        }
        // Reached only if none of the 2000 numbers gives such a digest. Without it the test would
        // pass having checked nothing.
        QFAIL("no digest with an inner zero byte");
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "a.txt" << true;
        // Blanks around a name are allowed here; the open commands drop them, as the rows for
        // putOpen show.
        QTest::newRow("blanks around") << " a " << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks only") << "   " << false;
        QTest::newRow("parent") << "../a" << false;
        // Two dots are refused anywhere in the name, not only as a path part of their own.
        QTest::newRow("two dots inside") << "a..b" << false;
        QTest::newRow("folder") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("drive") << "c:a" << false;
    }

    void fileNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(FS::isValidFileName(name), valid);
    }

    void findUser()
    {
        QVERIFY(m_s->server.findUser(QStringLiteral("ZEB")));
        QCOMPARE(m_s->server.findUser(QStringLiteral("ZEB"))->root, m_root);
        // Names are compared with case, so "zeb" is another, unknown user.
        QVERIFY(!m_s->server.findUser(QStringLiteral("zeb")));
        QVERIFY(!m_s->server.findUser(QString()));
    }

    // Requests that are no file-service request reach the next handler.
    void declined()
    {
        Modbus2Server core;
        core.addHandler(&m_s->server);
        // The request is well formed for the core, and the word it writes, 01F7, is the command
        // number 503. The addresses 499 and 497 are what make it no request for this service.
        Modbus2Data request(hex("17 01F3 0001 01F1 0001 02 01F7")); // 499 / 497
        Modbus2Data response;
        QCOMPARE(core.processRequest(request, response), 2);
        QCOMPARE(response, Modbus2Data(hex("97 02")));
        Modbus2Data empty;
        Modbus2Data answer;
        // Called directly, without the core: a result other than 0 is how a handler declines.
        QVERIFY(m_s->server.readWrite(499, 1, answer, 498, empty, m_one) != 0);
        QVERIFY(m_s->server.readWrite(498, 1, answer, 499, empty, m_one) != 0);
    }

    // The column step selects a branch in login(). The last two columns are checked separately
    // because the login and the account chosen in step 1 are separate state: one can be gone while
    // the other stays.
    void login_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QString>("account");
        // Before each row: logged in as ZEB on m_one.
        QTest::newRow("501 not permitted") << "forbidden" << QByteArray(8, 0) << true << "ZEB";
        // Eight zero bytes stand for a challenge of 0, the sign that step 1 failed. An unknown
        // name also drops the earlier login and the account.
        QTest::newRow("501 unknown name") << "unknown" << QByteArray(8, 0) << false << "";
        QTest::newRow("501 name in other case") << "case" << QByteArray(8, 0) << false << "";
        QTest::newRow("501 undecipherable name") << "garbage" << QByteArray(8, 0) << false << "";
        // 01F6 is 502, the command's own number, as the sign of a failed proof, and the second
        // register is filled with zeros. The login is lost, but the account named in step 1 stays.
        QTest::newRow("502 wrong digest") << "wrong" << hex("01F6 0000") << false << "ZEB";
        QTest::newRow("502 undecipherable") << "undecipherable" << hex("01F6 0000") << false << "ZEB";
        // A null QByteArray means that there is no answer to compare for this row.
        QTest::newRow("502 after another account") << "other" << QByteArray() << true << "Other";
        QTest::newRow("503") << "logout" << QByteArray(8, 0) << false << "ZEB";
    }

    void login()
    {
        QFETCH(QString, step);
        QFETCH(QByteArray, answer);
        QFETCH(bool, loggedIn);
        QFETCH(QString, account);
        FileServiceSession &s = *m_s;
        // All rows start from a valid login, so the test shows what a later step does to it and
        // not just that the step fails.
        QVERIFY(s.login(m_one, QStringLiteral("ZEB"), QStringLiteral("1207436981")));
        QVERIFY(s.server.isLoggedIn(m_one));

        QByteArray got;
        if (step == QLatin1String("forbidden")) {
            // With logins forbidden the command for "Other" has no effect at all: ZEB stays logged
            // in and stays the current account.
            s.server.setLoginEnabled(false);
            got = s.command(m_one, FS::Login, s.cipherBlock(QStringLiteral("Other")), 4);
        } else if (step == QLatin1String("unknown")) {
            got = s.command(m_one, FS::Login, s.cipherBlock(QStringLiteral("Nobody")), 4);
        } else if (step == QLatin1String("case")) {
            got = s.command(m_one, FS::Login, s.cipherBlock(QStringLiteral("zeb")), 4);
        } else if (step == QLatin1String("garbage")) {
            got = s.command(m_one, FS::Login, FileServiceSession::block(hex("0302AABBCC")), 4);
        } else if (step == QLatin1String("wrong")) {
            // The proof depends on the challenge, so a fresh one is fetched first. The password
            // differs from the right one in its last digit only.
            const quint64 challenge = s.challenge(m_one, QStringLiteral("ZEB"));
            got = s.command(m_one, FS::LoginProof, s.proofBlock(challenge, QStringLiteral("1207436982")), 2);
        } else if (step == QLatin1String("undecipherable")) {
            s.challenge(m_one, QStringLiteral("ZEB"));
            got = s.command(m_one, FS::LoginProof, FileServiceSession::block(hex("0302AABBCC")), 2);
        } else if (step == QLatin1String("other")) {
            QVERIFY(s.login(m_one, QStringLiteral("Other"), QStringLiteral("5550001112")));
            // Changing the account also moves the current folder to the new account's root.
            QCOMPARE(s.server.currentFolder(m_one), m_dir.path() + QStringLiteral("/other"));
        } else if (step == QLatin1String("logout")) {
            got = s.command(m_one, FS::Logout, QByteArray(), 4);
        }
        // isNull, not isEmpty, tells "nothing to compare" apart from an answer that has bytes.
        if (!answer.isNull())
            QCOMPARE(got, answer);
        QCOMPARE(s.server.isLoggedIn(m_one), loggedIn);
        const FileAccount *current = s.server.currentAccount(m_one);
        // currentAccount can return null, which the rows describe with an empty account name.
        QCOMPARE(current ? current->name : QString(), account);
    }

    void loginSteps()
    {
        // Two failures of step 2 are told apart here: 0001 if no step 1 went before, and 01F6 if
        // the proof does not fit the challenge.
        FileServiceSession &s = *m_s;
        // Step 2 straight after start-up.
        QCOMPARE(s.command(m_one, FS::LoginProof, s.proofBlock(1, QStringLiteral("x")), 1), hex("0001"));
        // Two step-1 answers are never 0 and never equal.
        const quint64 a = s.challenge(m_one, QStringLiteral("ZEB"));
        const quint64 b = s.challenge(m_one, QStringLiteral("ZEB"));
        QVERIFY(a != 0 && b != 0 && a != b);
        // The old challenge no longer deciphers the proof.
        QCOMPARE(s.command(m_one, FS::LoginProof, s.proofBlock(a, QStringLiteral("1207436981")), 1), hex("01F6"));
        QVERIFY(s.login(m_one, QStringLiteral("ZEB"), QStringLiteral("1207436981")));
        // Security forbids new logins (by name, as it holds a plain object);
        // the one made stays.
        QVERIFY(QMetaObject::invokeMethod(&s.server, "setLoginEnabled", Qt::DirectConnection, Q_ARG(bool, false)));
        QVERIFY(!s.server.isLoginEnabled());
        // The command reaches the file service as before. The zeros mean that there is no file
        // "none", and the login must still be there afterwards.
        QCOMPARE(s.command(m_one, FS::FileSize, FileServiceSession::text(QStringLiteral("none")), 2), hex("00000000"));
        QVERIFY(s.server.isLoggedIn(m_one));
        // A second connection gets no login while the first keeps its own, so the switch acts on
        // new logins only.
        QVERIFY(!s.login(m_two, QStringLiteral("ZEB"), QStringLiteral("1207436981")));
    }

    // A password whose digest text is empty must not let any undecipherable
    // block through.
    void emptyDigest()
    {
        FileServiceSession &s = *m_s;
        // If a block that cannot be deciphered yielded an empty text, and only the texts were
        // compared, it would equal this user's empty digest text and log in without the password.
        const QString password = emptyDigestPassword();
        s.server.addUser(QStringLiteral("Zero"), password, m_root);
        s.challenge(m_one, QStringLiteral("Zero"));
        QCOMPARE(s.command(m_one, FS::LoginProof, FileServiceSession::block(hex("0302AABBCC")), 1), hex("01F6"));
        // The second attempt gets a step 1 of its own, so its refusal does not depend on what the
        // first one left behind. This time the block is empty, not damaged.
        s.challenge(m_one, QStringLiteral("Zero"));
        QCOMPARE(s.command(m_one, FS::LoginProof, QByteArray(), 1), hex("01F6"));
        QVERIFY(!s.server.isLoggedIn(m_one));
        // The account itself must remain usable: the right password still logs in.
        QVERIFY(s.login(m_one, QStringLiteral("Zero"), password));
    }

    // Each connection has its own login, and loses it when it closes.
    void loginPerConnection()
    {
        FileServiceSession &s = *m_s;
        QVERIFY(s.login(m_one, QStringLiteral("ZEB"), QStringLiteral("1207436981")));
        QVERIFY(!s.server.isLoggedIn(m_two));
        // The answer for a missing login depends on the command: 0003 for opening a file, 0001 for
        // changing the folder.
        QCOMPARE(s.command(m_two, FS::PutOpen, FileServiceSession::putOpenData(10, QStringLiteral("a")), 1), hex("0003"));
        QCOMPARE(s.command(m_two, FS::ChangeFolder, FileServiceSession::text(QStringLiteral(".")), 1), hex("0001"));
        QCOMPARE(s.command(m_one, FS::PutOpen, FileServiceSession::putOpenData(10, QStringLiteral("a")), 1), hex("0000"));
        // Closing the connection clears the account too, which goes further than a logout, where
        // the account stays.
        s.server.connectionClosed(m_one);
        QVERIFY(!s.server.isLoggedIn(m_one));
        QVERIFY(!s.server.currentAccount(m_one));
        // The file was opened before the connection closed. The answer is 0003 for the missing
        // login and not 0004, which a write without an open file gets.
        QCOMPARE(s.command(m_one, FS::PutWrite, FileServiceSession::putWriteData(0, "abc"), 1), hex("0003"));
    }

    // The column created names the entry that must appear in the root; empty means that nothing
    // may be added.
    void putOpen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("created");
        QTest::newRow("plain") << "a" << hex("0000") << "a";
        // The blanks are accepted but do not become part of the name on disk.
        QTest::newRow("blanks around") << " a " << hex("0000") << "a";
        QTest::newRow("parent") << "../a" << hex("0004") << "";
        QTest::newRow("folder") << "a/b" << hex("0004") << "";
        QTest::newRow("empty") << "" << hex("0004") << "";
        QTest::newRow("existing folder") << "sub" << hex("0004") << "";
    }

    void putOpen()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, answer);
        QFETCH(QString, created);
        FileServiceSession &s = *m_s;
        QVERIFY(QDir().mkpath(rootFile(QStringLiteral("sub"))));
        // Without a login the answer is 0003 even for the bad names, so the login is checked
        // before the name.
        QCOMPARE(s.command(m_one, FS::PutOpen, FileServiceSession::putOpenData(10, name), 1), hex("0003"));
        QVERIFY(s.login(m_one, QStringLiteral("ZEB"), QStringLiteral("1207436981")));
        QCOMPARE(s.command(m_one, FS::PutOpen, FileServiceSession::putOpenData(10, name), 1), answer);
        // The folder "sub" is made above for all rows. entryList sorts by name, so a new "a"
        // belongs in front of it.
        QStringList expected = {QStringLiteral("sub")};
        if (!created.isEmpty())
            expected.prepend(created);
        QCOMPARE(QDir(m_root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), expected);
        // For "../a" the file would land beside the root, where the listing above does not look.
        QVERIFY(QDir(m_dir.path()).entryList(QStringList{QStringLiteral("a")}).isEmpty());
    }

    void putWrite()
    {
        FileServiceSession &s = *m_s;
        QVERIFY(s.login(m_one, QStringLiteral("ZEB"), QStringLiteral("1207436981")));
        // A read-only file of that name is replaced.
        writeFile(rootFile(QStringLiteral("f")), "old contents");
        // Without write permission the old file could not simply be opened and overwritten, so the
        // open command has to deal with it.
        QFile::setPermissions(rootFile(QStringLiteral("f")), QFile::ReadOwner);
        QCOMPARE(s.command(m_one, FS::PutWrite, FileServiceSession::putWriteData(0, "x"), 1), hex("0004")); // nothing open
        // 100 is the size announced for the file; the blocks below fill exactly that much.
        QCOMPARE(s.command(m_one, FS::PutOpen, FileServiceSession::putOpenData(100, QStringLiteral("f")), 1), hex("0000"));
        const QByteArray fifty(50, 'a');
        QCOMPARE(s.command(m_one, FS::PutWrite, FileServiceSession::putWriteData(0, fifty), 1), hex("0000"));
        // Only 50 bytes are written so far, so a block at 100 would leave a gap. The next line
        // shows that a gap of a single byte, 51 against 50, is refused as well.
        QCOMPARE(s.command(m_one, FS::PutWrite, FileServiceSession::putWriteData(100, "b"), 1), hex("0005"));
        QCOMPARE(s.command(m_one, FS::PutWrite, FileServiceSession::putWriteData(51, "b"), 1), hex("0005"));
        // A block may start exactly at the write position. This one takes it from 50 to 100.
        QCOMPARE(s.command(m_one, FS::PutWrite, FileServiceSession::putWriteData(50, QByteArray(50, 'b')), 1), hex("0000"));
        // A block may also start before the write position and overwrite older bytes. This one
        // ends at 12.
        QCOMPARE(s.command(m_one, FS::PutWrite, FileServiceSession::putWriteData(10, "cc"), 1), hex("0000"));
        // A rewrite inside moves the write position back to its end.
        QCOMPARE(s.command(m_one, FS::PutWrite, FileServiceSession::putWriteData(12, "d"), 1), hex("0000"));
        // The file is 100 bytes long, yet 100 is refused: the limit is the write position, now 13,
        // and not the file's length.
        QCOMPARE(s.command(m_one, FS::PutWrite, FileServiceSession::putWriteData(100, "e"), 1), hex("0005"));
        QCOMPARE(s.command(m_one, FS::PutWrite, FileServiceSession::putWriteData(14, "e"), 1), hex("0005"));
        // A block whose length word promises more than the request holds.
        Modbus2Data damaged;
        // The block announces 20 bytes and carries 3. Its position is out of reach too, but the
        // answer is 0004 and not 0005, so the length is checked before the position.
        damaged.addLong(101);
        damaged.addShort(20);
        damaged.append("abc");
        QCOMPARE(s.command(m_one, FS::PutWrite, damaged, 1), hex("0004"));
        QCOMPARE(s.command(m_one, FS::PutClose, QByteArray(), 1), hex("0000"));
        QFile file(rootFile(QStringLiteral("f")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // 10 + 3 + 37 + 50 makes the 100 bytes. The refused blocks have left no trace, and moving
        // the position back to 13 has not cut off the bytes behind it.
        QCOMPARE(file.readAll(), QByteArray(10, 'a') + "ccd" + QByteArray(37, 'a') + QByteArray(50, 'b'));
        // The result is writable again although the file it replaced was read-only.
        QVERIFY(file.permissions() & QFile::WriteOwner);
    }

    // 506 and 509 need no login: a failed login leaves the file open, and
    // the close still closes it.
    void closeWithoutLogin()
    {
        FileServiceSession &s = *m_s;
        QVERIFY(s.login(m_one, QStringLiteral("ZEB"), QStringLiteral("1207436981")));
        QCOMPARE(s.command(m_one, FS::PutOpen, FileServiceSession::putOpenData(3, QStringLiteral("f")), 1), hex("0000"));
        QCOMPARE(s.command(m_one, FS::PutWrite, FileServiceSession::putWriteData(0, "abc"), 1), hex("0000"));
        // Step 1 is needed first, or the wrong proof would be answered with 0001. The failed proof
        // then ends the login while the file is still open.
        s.challenge(m_one, QStringLiteral("ZEB"));
        QCOMPARE(s.command(m_one, FS::LoginProof, s.proofBlock(7, QStringLiteral("no")), 1), hex("01F6"));
        QCOMPARE(s.command(m_one, FS::PutClose, QByteArray(), 1), hex("0000"));
        QVERIFY(s.login(m_one, QStringLiteral("ZEB"), QStringLiteral("1207436981")));
        // 0004 after a new login means that no file is open, so the close without a login really
        // took effect.
        QCOMPARE(s.command(m_one, FS::PutWrite, FileServiceSession::putWriteData(3, "d"), 1), hex("0004"));
        // The size is still 3, so the refused write added nothing.
        QCOMPARE(s.command(m_one, FS::FileSize, FileServiceSession::text(QStringLiteral("f")), 2), hex("00000003"));
    }

    void getRead()
    {
        FileServiceSession &s = *m_s;
        QByteArray contents;
        // 300 bytes reach past one read block and past one byte's range: the values run from 0 to
        // 255 and then from 0 to 43. A fragment taken from the wrong position would not match.
        for (int i = 0; i < 300; ++i)
            contents.append(char(i));
        writeFile(rootFile(QStringLiteral("g")), contents);
        // Sent before the login: the answer is 0, the same as for a missing file.
        QCOMPARE(s.command(m_one, FS::GetOpen, FileServiceSession::text(QStringLiteral("g")), 2), hex("00000000"));
        QVERIFY(s.login(m_one, QStringLiteral("ZEB"), QStringLiteral("1207436981")));
        QCOMPARE(s.command(m_one, FS::GetOpen, FileServiceSession::text(QStringLiteral("missing")), 2), hex("00000000"));
        // This path leads back to the very same file. It is refused for its form and not for where
        // it ends.
        QCOMPARE(s.command(m_one, FS::GetOpen, FileServiceSession::text(QStringLiteral("../root/g")), 2), hex("00000000"));
        // An open answers the file size as 32 bits: 300 is 0000012C.
        QCOMPARE(s.command(m_one, FS::GetOpen, FileServiceSession::text(QStringLiteral(" g ")), 2), hex("0000012C"));
        // The largest read: 125 registers are 250 bytes, a length word of 2 and 248 bytes of file.
        QCOMPARE(s.command(m_one, FS::GetRead, FileServiceSession::getReadData(0, 248), 125),
                 hex("00F8") + contents.left(248));
        QCOMPARE(s.command(m_one, FS::GetRead, FileServiceSession::getReadData(296, 4), 3), hex("0004") + contents.mid(296));
        // 296 + 5 passes the end at 300 by one byte. There is no partial answer; the length word
        // and the data are all zero.
        QCOMPARE(s.command(m_one, FS::GetRead, FileServiceSession::getReadData(296, 5), 3), QByteArray(6, 0));
        // One byte does not fill a register, so a zero byte completes the answer. The length word
        // 0001 tells the client which byte counts.
        QCOMPARE(s.command(m_one, FS::GetRead, FileServiceSession::getReadData(299, 1), 2), hex("0001") + contents.right(1) + '\0');
        // An answer shorter than the fragment is cut to the read count.
        QCOMPARE(s.command(m_one, FS::GetRead, FileServiceSession::getReadData(0, 10), 2), hex("000A 0001"));
        QCOMPARE(s.command(m_one, FS::GetClose, QByteArray(), 1), hex("0000"));
        // Nothing is open after the close, so the read gets zeros. The size command in the next
        // line works by name and needs no open file.
        QCOMPARE(s.command(m_one, FS::GetRead, FileServiceSession::getReadData(0, 2), 2), QByteArray(4, 0));
        QCOMPARE(s.command(m_one, FS::FileSize, FileServiceSession::text(QStringLiteral("g")), 2), hex("0000012C"));
        QCOMPARE(s.command(m_one, FS::FileSize, FileServiceSession::text(QStringLiteral("a/g")), 2), hex("00000000"));
        // Logged out: reads answer zeros even with the file open.
        QCOMPARE(s.command(m_one, FS::GetOpen, FileServiceSession::text(QStringLiteral("g")), 2), hex("0000012C"));
        s.command(m_one, FS::Logout, QByteArray(), 1);
        QCOMPARE(s.command(m_one, FS::GetRead, FileServiceSession::getReadData(0, 2), 2), QByteArray(4, 0));
    }

    // The column current is what follows the root's path after the command; in the refused rows it
    // is empty because the folder must not change.
    void changeFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("current"); // relative to the root
        QTest::newRow("parent of the root") << ".." << hex("0001") << "";
        QTest::newRow("absolute") << "/" << hex("0000") << "";
        // A path with a leading separator leads to the account's root whatever follows. It is
        // accepted, but "etc" is neither looked up nor entered.
        QTest::newRow("absolute elsewhere") << "/etc" << hex("0000") << "";
        QTest::newRow("empty") << "" << hex("0001") << "";
        QTest::newRow("sub") << "sub" << hex("0000") << "/sub";
        QTest::newRow("sub with doubled separators") << "sub//deeper/." << hex("0000") << "/sub/deeper";
        // A ".." is allowed as long as the path ends inside the root, here on the root itself.
        QTest::newRow("down and back") << "sub/.." << hex("0000") << "";
        QTest::newRow("missing") << "none" << hex("0001") << "";
        QTest::newRow("a file") << "file" << hex("0001") << "";
        // The path of root2 begins with the whole path of root, so a plain comparison of
        // beginnings would let it through. The check has to respect the separator.
        QTest::newRow("sibling with the root's name") << "../root2" << hex("0001") << "";
        QTest::newRow("link out of the root") << "out" << hex("0001") << "";
        // The current folder keeps the name of the link, "/in", and is not replaced by its target
        // "/sub".
        QTest::newRow("link inside the root") << "in" << hex("0000") << "/in";
    }

    void changeFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QByteArray, answer);
        QFETCH(QString, current);
        FileServiceSession &s = *m_s;
        QVERIFY(QDir().mkpath(rootFile(QStringLiteral("sub/deeper"))));
        QVERIFY(QDir().mkpath(m_dir.path() + QStringLiteral("/root2")));
        writeFile(rootFile(QStringLiteral("file")), "x");
        // QFile::link takes the target first and the new link second. "out" points beside the
        // root, "in" to a folder within it.
        QVERIFY(QFile::link(m_dir.path() + QStringLiteral("/root2"), rootFile(QStringLiteral("out"))));
        QVERIFY(QFile::link(rootFile(QStringLiteral("sub")), rootFile(QStringLiteral("in"))));
        // Without a login every folder in the table is refused, the valid ones too.
        QCOMPARE(s.command(m_one, FS::ChangeFolder, FileServiceSession::text(folder), 1), hex("0001"));
        QVERIFY(s.login(m_one, QStringLiteral("ZEB"), QStringLiteral("1207436981")));
        QCOMPARE(s.command(m_one, FS::ChangeFolder, FileServiceSession::text(folder), 1), answer);
        QCOMPARE(s.server.currentFolder(m_one), m_root + current);
    }

    // A link inside the root never reaches a file outside it.
    void linksOut()
    {
        FileServiceSession &s = *m_s;
        const QString outside = m_dir.path() + QStringLiteral("/secret");
        writeFile(outside, "secret");
        writeFile(rootFile(QStringLiteral("inside")), "inside");
        QVERIFY(QFile::link(outside, rootFile(QStringLiteral("ext"))));
        QVERIFY(QFile::link(rootFile(QStringLiteral("inside")), rootFile(QStringLiteral("alias"))));
        // The target does not exist. Opening this link for writing would create the file "gone"
        // outside the root, so a test for existing targets alone would not be enough.
        QVERIFY(QFile::link(m_dir.path() + QStringLiteral("/gone"), rootFile(QStringLiteral("dangling"))));
        QVERIFY(s.login(m_one, QStringLiteral("ZEB"), QStringLiteral("1207436981")));
        const QByteArray ext = FileServiceSession::text(QStringLiteral("ext"));
        QCOMPARE(s.command(m_one, FS::GetOpen, ext, 2), hex("00000000"));
        QCOMPARE(s.command(m_one, FS::FileSize, ext, 2), hex("00000000"));
        // Removal is refused too, with 0001, although deleting a link would leave its target
        // alone.
        QCOMPARE(s.command(m_one, FS::Remove, ext, 1), hex("0001"));
        QCOMPARE(s.command(m_one, FS::PutOpen, FileServiceSession::putOpenData(1, QStringLiteral("ext")), 1), hex("0004"));
        QCOMPARE(s.command(m_one, FS::PutOpen, FileServiceSession::putOpenData(1, QStringLiteral("dangling")), 1), hex("0004"));
        // Looks at the disk, because the refusal code alone would not show whether the file had
        // been created before the refusal.
        QVERIFY(!QFileInfo::exists(m_dir.path() + QStringLiteral("/gone")));
        QFile secret(outside);
        QVERIFY(secret.open(QIODevice::ReadOnly));
        QCOMPARE(secret.readAll(), QByteArray("secret"));
        // A link that stays inside serves.
        QCOMPARE(s.command(m_one, FS::GetOpen, FileServiceSession::text(QStringLiteral("alias")), 2), hex("00000006"));
        // Listing leaves the outward link out.
        QStringList names;
        QByteArray entry = s.command(m_one, FS::ListFirst, FileServiceSession::text(QStringLiteral("*")), 6);
        // Twelve zero bytes, a whole entry of six registers, mark the end of the listing. ListName
        // gives the name of the current entry, so it has to be asked before ListNext moves on.
        while (entry != QByteArray(12, 0)) {
            names << QString::fromUtf8(Modbus2Data(s.command(m_one, FS::ListName, QByteArray(), 20)).getData(0));
            entry = s.command(m_one, FS::ListNext, QByteArray(), 6);
        }
        // The order of the listing is not part of this test, so the names are sorted before the
        // comparison.
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("alias"), QStringLiteral("inside")}));
    }

    void listing_data()
    {
        QTest::addColumn<QString>("filters");
        QTest::addColumn<QStringList>("names");
        // The test also creates ".hidden", which must not be listed, while the folder "sub" must
        // be.
        QTest::newRow("all") << "*" << QStringList{"Data.TXT", "b.txt", "c.bin", "sub", "Ünï.txt"};
        QTest::newRow("case") << "*.txt" << QStringList{"Data.TXT", "b.txt", "Ünï.txt"};
        // The bar separates filters, and a file is listed if one of them fits. "d*" finds
        // "Data.TXT" because case is ignored.
        QTest::newRow("two") << "*.bin|d*" << QStringList{"Data.TXT", "c.bin"};
        // An empty part matches nothing, but it does not spoil the filter behind it.
        QTest::newRow("empty part kept") << "|c.bin" << QStringList{"c.bin"};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("none") << "*.xyz" << QStringList{};
    }

    void listing()
    {
        QFETCH(QString, filters);
        QFETCH(QStringList, names);
        FileServiceSession &s = *m_s;
        writeFile(rootFile(QStringLiteral("Data.TXT")), "1234");
        writeFile(rootFile(QStringLiteral("b.txt")), "");
        // 70000 does not fit 16 bits, so both words of the size field are needed.
        writeFile(rootFile(QStringLiteral("c.bin")), QByteArray(70000, 'c'));
        writeFile(rootFile(QStringLiteral(".hidden")), "h");
        writeFile(rootFile(QString::fromUtf8("Ünï.txt")), "u");
        QFile::setPermissions(rootFile(QStringLiteral("c.bin")), QFile::ReadOwner | QFile::ReadUser | QFile::ExeOther);
        QVERIFY(QDir().mkpath(rootFile(QStringLiteral("sub"))));
        {
            // The inner block closes the file before the service lists it. The fixed time gives
            // known bytes to compare at the end of the test.
            QFile b(rootFile(QStringLiteral("b.txt")));
            QVERIFY(b.open(QIODevice::ReadWrite));
            QVERIFY(b.setFileTime(QDateTime::fromSecsSinceEpoch(1500000000, Qt::UTC), QFileDevice::FileModificationTime));
        }
        QCOMPARE(s.command(m_one, FS::ListFirst, FileServiceSession::text(filters), 6), QByteArray(12, 0));
        QVERIFY(s.login(m_one, QStringLiteral("ZEB"), QStringLiteral("1207436981")));
        QCOMPARE(s.command(m_one, FS::ListNext, QByteArray(), 6), QByteArray(12, 0)); // no listing yet
        // Without a listing there is no current entry, so the name is answered with zeros.
        QCOMPARE(s.command(m_one, FS::ListName, QByteArray(), 6), QByteArray(12, 0));

        QStringList seen;
        Modbus2Data entry(s.command(m_one, FS::ListFirst, FileServiceSession::text(filters), 6));
        while (entry != QByteArray(12, 0)) {
            // An entry carries only the length of the name; the text comes from a command of its
            // own. 125 registers is the largest read, so the names used here fit.
            const QString name = Modbus2Data(s.command(m_one, FS::ListName, QByteArray(), 125)).getText(0);
            const QFileInfo info(rootFile(name));
            QCOMPARE(quint32(entry.getLong(0)), quint32(info.lastModified().toSecsSinceEpoch()));
            QCOMPARE(quint32(entry.getLong(4)), quint32(info.size()));
            // The Qt permission flags end at 0x7000, which leaves the top bit free to mark a
            // folder.
            QCOMPARE(quint16(entry.getShort(8)), quint16(int(info.permissions()) | (info.isDir() ? 0x8000 : 0)));
            // The length counts characters and not UTF-8 bytes: "Ünï.txt" has 7, though it takes 9
            // bytes in UTF-8.
            QCOMPARE(quint16(entry.getShort(10)), quint16(name.size()));
            seen << name;
            entry = s.command(m_one, FS::ListNext, QByteArray(), 6);
        }
        // At the end the listing keeps answering zeros.
        QCOMPARE(s.command(m_one, FS::ListNext, QByteArray(), 6), QByteArray(12, 0));
        seen.sort();
        names.sort();
        QCOMPARE(seen, names);
        // The loop reads the fields with the same helper class that the server's answers are made
        // for. These checks compare fixed bytes instead, so that a wrong byte order would show.
        // They also prove that ListFirst starts over after a listing has ended.
        if (filters == QLatin1String("*")) {
            const QByteArray b = s.command(m_one, FS::ListFirst, FileServiceSession::text(QStringLiteral("b.*")), 6);
            // 1500000000 seconds is 59682F00, high byte first.
            QCOMPARE(b.left(4), hex("59682F00"));
            const QByteArray c = s.command(m_one, FS::ListFirst, FileServiceSession::text(QStringLiteral("c.*")), 6);
            // Bytes 4 to 7 hold the size: 70000 is 00011170.
            QCOMPARE(c.mid(4, 4), hex("00011170"));
            // The last word is the length of "c.bin", 5 characters.
            QCOMPARE(c.mid(10), hex("0005"));
        }
    }

    void remove()
    {
        FileServiceSession &s = *m_s;
        writeFile(rootFile(QStringLiteral("r")), "r");
        // Being read-only must not keep the file from being removed further down.
        QFile::setPermissions(rootFile(QStringLiteral("r")), QFile::ReadOwner);
        QVERIFY(QDir().mkpath(rootFile(QStringLiteral("d"))));
        const QByteArray r = FileServiceSession::text(QStringLiteral("r"));
        QCOMPARE(s.command(m_one, FS::Remove, r, 1), hex("0001"));
        QVERIFY(s.login(m_one, QStringLiteral("ZEB"), QStringLiteral("1207436981")));
        // The command removes files only; a folder is refused.
        QCOMPARE(s.command(m_one, FS::Remove, FileServiceSession::text(QStringLiteral("d")), 1), hex("0001"));
        QCOMPARE(s.command(m_one, FS::Remove, FileServiceSession::text(QStringLiteral("../r")), 1), hex("0001"));
        QCOMPARE(s.command(m_one, FS::Remove, r, 1), hex("0000"));
        QVERIFY(!QFileInfo::exists(rootFile(QStringLiteral("r"))));
        // The file is gone by now, and a missing file is reported as a failure and not as done.
        QCOMPARE(s.command(m_one, FS::Remove, r, 1), hex("0001"));
    }

    // Every answer is exactly twice the read count long, whatever the command.
    void answerLength_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("loggedIn");
        // The numbers 501 to 516 and two far outside them. Of the first group, 511 must be
        // answered like an unknown command, as the check in answerLength() shows.
        for (int command : {501, 502, 503, 504, 505, 506, 507, 508, 509, 510, 511, 512, 513, 514, 515, 516, 0, 65535}) {
            QTest::addRow("%d out", command) << command << false;
            QTest::addRow("%d in", command) << command << true;
        }
    }

    void answerLength()
    {
        QFETCH(int, command);
        QFETCH(bool, loggedIn);
        FileServiceSession &s = *m_s;
        if (loggedIn)
            QVERIFY(s.login(m_one, QStringLiteral("ZEB"), QStringLiteral("1207436981")));
        // One register is the shortest answer, and 125 is the longest read the core lets through.
        // The command is repeated on one session, so later rounds also meet the state left by
        // earlier ones.
        for (int count : {1, 3, 125}) {
            // The same text goes to all commands, even where it makes no sense as their data,
            // because a refused command must still fill the full length.
            const QByteArray answer = s.command(m_one, command, FileServiceSession::text(QStringLiteral("x")), count);
            QCOMPARE(answer.size(), 2 * count);
            // Unknown numbers are answered with 0001 whether or not there is a login.
            if (command == 511 || command == 0 || command == 65535)
                QCOMPARE(answer.left(2), hex("0001"));
        }
    }
};

ZEB_TEST_CLASS(TestModbus2FileServer)

#include "tst_modbus2fileserver.moc"
