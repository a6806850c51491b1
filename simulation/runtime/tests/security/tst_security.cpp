// The password protection against a python3 peer that plays the tool
// (hashlib digests, the independent cipher peer), the password file as the
// peer reads it, damaged password files, and where the tool sees the level:
// registers 301-303 and the 6300 challenge at register 400.
#include "filestorage.h"
#include "modbus2data.h"
#include "modbuscrypt.h"
#include "runtimecontroller.h"
#include "runtimedata.h"
#include "runtimetestfolders.h"
#include "security.h"
#include "zebtest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

#include <unistd.h>

namespace {

// The MD5 digest of an empty text, which stands for "no password".
const QByteArray DefaultDigestHex("d41d8cd98f00b204e9800998ecf8427e");

// Each call starts a new python process that remembers nothing, so a command has to bring the
// challenge it answers. The built-in key goes along because the peer needs it for the ciphers.
QString peer(const QStringList &arguments)
{
    return runPeer(ZebTest::systemPython(), QStringList{QStringLiteral(SECURITY_PEER), QStringLiteral(CRYPT_PEER_DIR),
                                         QString::number(ModbusCrypt::builtInKey())} + arguments);
}

QString passwordFile()
{
    return FileStorage::instance()->passwordFile();
}

// What the peer reads in the password file: "QSF1 zeros <digest hex>".
QString peerReadsFile()
{
    return peer({QStringLiteral("csf"), passwordFile()});
}

// The digest is calculated here with Qt and compared with what the peer deciphers from the file,
// so the two sides check each other.
QString expectedFile(const QByteArray &password)
{
    return QStringLiteral("QSF1 zeros ")
        + QString::fromLatin1(QCryptographicHash::hash(password, QCryptographicHash::Md5).toHex());
}

// Stands in for the device's file service.
class FileService : public QObject
{
    Q_OBJECT
public:
    // Keeps the order of the calls, since a login is expected to switch the service off before it
    // switches it on.
    QList<bool> calls;
public slots:
    // Security can't know this class and gets it as a plain object, so the call depends on this
    // slot's name and bool argument.
    void setLoginEnabled(bool on) { calls.append(on); }
};

// A security object wired as the firmware controller's start-up wires it.
std::unique_ptr<Security> wiredSecurity()
{
    // The timer and the start request are connected here and not by Security itself; without these
    // lines a lock would never count down by itself.
    auto security = std::make_unique<Security>();
    QObject::connect(security->passwordTimer(), &QTimer::timeout, security.get(), &Security::slotPasswordTimer);
    // Queued, so the timer starts or stops only when the event loop runs. That is why the tests
    // wait for isActive() with QTRY_VERIFY.
    QObject::connect(security.get(), &Security::startTimer, security.get(), &Security::slotStartTimer,
                     Qt::QueuedConnection);
    return security;
}

// The tool's side of the 6300/6301 hand-shake; true when the device took it.
bool passChallenge(Security &security)
{
    const QString challenge = security.challenge();
    return security.checkChallenge(peer({QStringLiteral("proof"), challenge})) == 0;
}

// Passes a fresh challenge and then sends the digest enciphered for that same challenge, as asking
// for another one would cancel the proof. Returns -2 when the proof fails, which can't be mistaken
// for the device's own answers 0 and 1.
int setPassword(Security &security, const QByteArray &password)
{
    const QString challenge = security.challenge();
    if (security.checkChallenge(peer({QStringLiteral("proof"), challenge})) != 0)
        return -2;
    return security.writePassword(peer({QStringLiteral("digest"), challenge, QString::fromLatin1(password)}));
}

// A login needs a challenge but no proof: the digest enciphered for the challenge is the evidence.
int login(Security &security, const QByteArray &password)
{
    const QString challenge = security.challenge();
    return security.login(peer({QStringLiteral("digest"), challenge, QString::fromLatin1(password)}));
}

} // namespace

class TestSecurity : public QObject
{
    Q_OBJECT

    std::unique_ptr<RuntimeTestFolders> m_folders;

private slots:
    // The folders are redirected before FileStorage works out its paths. The second init() follows
    // the removal, so each test begins without a password file.
    void init()
    {
        m_folders = std::make_unique<RuntimeTestFolders>();
        QVERIFY(m_folders->isValid());
        FileStorage::instance()->init(2);
        QDir(FileStorage::instance()->dataDir()).removeRecursively();
        FileStorage::instance()->init(2);
    }

    void cleanup() { m_folders.reset(); }

    // A missing file at start gives a fresh one that only the owner reads.
    void missingFileGivesFresh()
    {
        auto security = wiredSecurity();
        security->load();
        QCOMPARE(peerReadsFile(), QStringLiteral("QSF1 zeros ") + QString::fromLatin1(DefaultDigestHex));
        // The mask 0x0077 covers the permission bits of group and others in QFileDevice, and none
        // of them may be set.
        QCOMPARE(QFileInfo(passwordFile()).permissions() & 0x0077, QFileDevice::Permissions());
        QCOMPARE(security->level(), 0);
        QCOMPARE(Security::defaultDigest().toHex(), DefaultDigestHex);
    }

    // The whole round against the peer: no password, a password, logout,
    // three failures and the lock, the lock running out, locking again.
    void loginAndLock()
    {
        auto security = wiredSecurity();
        FileService service;
        security->setFileServer(&service);
        security->load();
        QSignalSpy timerRequests(security.get(), &Security::startTimer);

        // No password: any text logs in, level 0.
        QCOMPARE(security->login(QStringLiteral("anything")), 0);
        QCOMPARE(security->level(), 0);
        // Even a login without a password runs the full sequence, first off and then on.
        QCOMPARE(service.calls, (QList<bool>{false, true}));

        QCOMPARE(setPassword(*security, "secret"), 0);
        // 0x87 is the protected level 7 with bit 0x80 added for a login. Whoever sets the password
        // is logged in with it at once.
        QCOMPARE(security->level(), 0x87);
        QCOMPARE(peerReadsFile(), expectedFile("secret"));

        // Only an empty text logs out; any other is answered with 1 and changes nothing.
        QCOMPARE(security->logout(QStringLiteral("x")), 1);
        QCOMPARE(security->level(), 0x87);
        service.calls.clear();
        QCOMPARE(security->logout(QString()), 0);
        QCOMPARE(security->level(), 7);
        QCOMPARE(service.calls, QList<bool>{false});

        // Drops earlier requests, so that the count below belongs to the lock alone.
        timerRequests.clear();
        QCOMPARE(login(*security, "wrong"), 1);
        QCOMPARE(login(*security, "Secret"), 1);
        QCOMPARE(security->failures(), 2);
        QCOMPARE(security->lock(), 0);
        // The third failure in a row starts the lock of 60 ticks. The empty text counts as a wrong
        // password as soon as a password is set.
        QCOMPARE(login(*security, ""), 1);
        QCOMPARE(security->failures(), 3);
        QCOMPARE(security->lock(), 60);
        QCOMPARE(security->level(), 7);
        QCOMPARE(timerRequests.size(), 1);
        QCOMPARE(timerRequests.at(0).at(0).toBool(), true);
        QTRY_VERIFY(security->passwordTimer()->isActive());
        QCOMPARE(security->passwordTimer()->interval(), 1000);

        // During the lock even the right password is refused, and not counted.
        QCOMPARE(login(*security, "secret"), 1);
        QCOMPARE(security->failures(), 3);
        // Calls the slot by hand instead of waiting a minute. The real timer can't tick in
        // between, as no event loop runs in this stretch. After 59 ticks one is left, and the
        // right password is still refused.
        for (int tick = 1; tick < 60; ++tick)
            security->slotPasswordTimer();
        QCOMPARE(security->lock(), 1);
        QCOMPARE(login(*security, "secret"), 1);
        security->slotPasswordTimer();
        QCOMPARE(security->lock(), 0);
        // The end of the lock stops the timer through the same queued request, so this has to wait
        // as well.
        QTRY_VERIFY(!security->passwordTimer()->isActive());

        // The next failure locks again at once.
        QCOMPARE(login(*security, "wrong"), 1);
        // The failure count outlives the lock: it goes from 3 to 4, which is again enough to lock.
        // Only a successful login sets it back to 0.
        QCOMPARE(security->lock(), 60);
        QCOMPARE(security->failures(), 4);
        for (int tick = 0; tick < 60; ++tick)
            security->slotPasswordTimer();

        service.calls.clear();
        QCOMPARE(login(*security, "secret"), 0);
        QCOMPARE(security->level(), 0x87);
        QCOMPARE(security->failures(), 0);
        QCOMPARE(service.calls, (QList<bool>{false, true}));

        // A password set to the empty text's digest removes the protection.
        QCOMPARE(setPassword(*security, ""), 0);
        QCOMPARE(security->level(), 0);
        QCOMPARE(peerReadsFile(), expectedFile(""));

        // A fresh start reads the stored password back.
        QCOMPARE(setPassword(*security, "again"), 0);
        // A second object stands for the restarted device. It shares nothing with the first but
        // the file, and it begins logged out at level 7.
        auto restarted = wiredSecurity();
        restarted->load();
        QCOMPARE(restarted->level(), 7);
        QCOMPARE(login(*restarted, "again"), 0);
        QCOMPARE(restarted->level(), 0x87);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("writePassword protected, logged out") << "protected";
        QTest::newRow("writePassword without challenge") << "noChallenge";
        QTest::newRow("writePassword after a new challenge") << "newChallenge";
        QTest::newRow("writePassword after a wrong proof") << "wrongProof";
        QTest::newRow("writePassword after the connection ended") << "disconnected";
        QTest::newRow("writePassword with no digest") << "notDigest";
        QTest::newRow("writePassword with garbage") << "garbage";
        QTest::newRow("proof before any challenge") << "proofFirst";
        QTest::newRow("removeAll without challenge") << "removeNoChallenge";
        QTest::newRow("removeAll with another text") << "removeOther";
        QTest::newRow("removeAll under the built-in key") << "removeBuiltIn";
    }

    // Every refusal answers 1 and leaves level, failures and file as they were.
    void refusals()
    {
        QFETCH(QString, kind);
        auto security = wiredSecurity();
        security->load();
        QCOMPARE(setPassword(*security, "secret"), 0);
        // The logout comes before the level is noted, so this row expects level 7 afterwards and
        // the others 0x87.
        if (kind == QLatin1String("protected"))
            QCOMPARE(security->logout(QString()), 0);
        const int level = security->level();
        // The raw bytes are kept as well as the digest, because even writing the same password
        // again would count as a change.
        const QByteArray file = readTestFile(passwordFile());
        int result = -1;
        if (kind == QLatin1String("protected")) {
            // The challenge is passed and the digest is well formed, so being logged out is the
            // only reason left for the refusal.
            QVERIFY(passChallenge(*security));
            const QString challenge = security->challenge();
            QCOMPARE(security->checkChallenge(peer({QStringLiteral("proof"), challenge})), 0);
            result = security->writePassword(peer({QStringLiteral("digest"), challenge, QStringLiteral("new")}));
        } else if (kind == QLatin1String("noChallenge")) {
            // The digest fits the challenge, but no proof was given for it.
            const QString challenge = security->challenge();
            result = security->writePassword(peer({QStringLiteral("digest"), challenge, QStringLiteral("new")}));
        } else if (kind == QLatin1String("newChallenge")) {
            QVERIFY(passChallenge(*security));
            // Handing out a new challenge cancels the proof given for the one before, even though
            // the digest below fits the new one.
            const QString challenge = security->challenge();
            result = security->writePassword(peer({QStringLiteral("digest"), challenge, QStringLiteral("new")}));
        } else if (kind == QLatin1String("wrongProof")) {
            const QString first = security->challenge();
            const QString proof = peer({QStringLiteral("proof"), first});
            const QString second = security->challenge();
            QVERIFY(second != first);
            // The proof belongs to the first challenge and is worthless once the second is out.
            QCOMPARE(security->checkChallenge(proof), 1);
            result = security->writePassword(peer({QStringLiteral("digest"), second, QStringLiteral("new")}));
        } else if (kind == QLatin1String("disconnected")) {
            const QString challenge = security->challenge();
            QCOMPARE(security->checkChallenge(peer({QStringLiteral("proof"), challenge})), 0);
            // What the end of the tool's connection does to the passed challenge; the same digest
            // would have been accepted without it.
            security->clearChallengePassed();
            result = security->writePassword(peer({QStringLiteral("digest"), challenge, QStringLiteral("new")}));
        } else if (kind == QLatin1String("notDigest")) {
            const QString challenge = security->challenge();
            QCOMPARE(security->checkChallenge(peer({QStringLiteral("proof"), challenge})), 0);
            // The peer enciphers the word itself and not its digest, so the text deciphers
            // properly but doesn't have the 16 bytes of an MD5 digest.
            result = security->writePassword(peer({QStringLiteral("text"), challenge, QStringLiteral("short")}));
        } else if (kind == QLatin1String("garbage")) {
            QVERIFY(passChallenge(*security));
            result = security->writePassword(QStringLiteral("!!not base64 at all"));
        } else if (kind == QLatin1String("proofFirst")) {
            // A separate object that has never handed out a challenge. An empty proof must not
            // match its empty state.
            auto fresh = wiredSecurity();
            result = fresh->checkChallenge(QString());
            QCOMPARE(fresh->challengePassed(), false);
        } else if (kind == QLatin1String("removeNoChallenge")) {
            const QString challenge = security->challenge();
            result = security->removeAll(peer({QStringLiteral("text"), challenge, QStringLiteral("removeAll")}));
        } else if (kind == QLatin1String("removeOther")) {
            const QString challenge = security->challenge();
            QCOMPARE(security->checkChallenge(peer({QStringLiteral("proof"), challenge})), 0);
            // Differs from the command in one capital letter only, so the comparison has to
            // respect case.
            result = security->removeAll(peer({QStringLiteral("text"), challenge, QStringLiteral("removeall")}));
        } else if (kind == QLatin1String("removeBuiltIn")) {
            QVERIFY(passChallenge(*security));
            // The right word after a passed challenge, but enciphered with the built-in key, where
            // the challenge's key is required.
            result = security->removeAll(ModbusCrypt().encryptToString(QStringLiteral("removeAll")));
        }
        QCOMPARE(result, 1);
        QCOMPARE(security->level(), level);
        QCOMPARE(readTestFile(passwordFile()), file);
        QCOMPARE(peerReadsFile(), expectedFile("secret"));
    }

    // "removeAll" forgets the password: a fresh file, level 0.
    void removeAll()
    {
        auto security = wiredSecurity();
        security->load();
        QCOMPARE(setPassword(*security, "secret"), 0);
        // Logged out and with one failure counted, to show that removing the password needs the
        // passed challenge but no login, and that it clears the count.
        QCOMPARE(security->logout(QString()), 0);
        QCOMPARE(login(*security, "wrong"), 1);
        const QString challenge = security->challenge();
        QCOMPARE(security->checkChallenge(peer({QStringLiteral("proof"), challenge})), 0);
        QCOMPARE(security->removeAll(peer({QStringLiteral("text"), challenge, QStringLiteral("removeAll")})), 0);
        QCOMPARE(security->level(), 0);
        QCOMPARE(security->failures(), 0);
        // The proof is used up by the command; another one needs a new challenge.
        QCOMPARE(security->challengePassed(), false);
        QCOMPARE(peerReadsFile(), expectedFile(""));
    }

    // A file that can't be written keeps the old password in force.
    void unwritableFile()
    {
        auto security = wiredSecurity();
        security->load();
        QCOMPARE(setPassword(*security, "secret"), 0);
        QVERIFY(QFile::remove(passwordFile()));
        // A folder in the file's place makes writing fail for root too, which taking away
        // permissions would not.
        QVERIFY(QDir().mkdir(passwordFile()));
        QCOMPARE(setPassword(*security, "other"), 1);
        QCOMPARE(security->level(), 0x87);
        QCOMPARE(security->logout(QString()), 0);
        // The logout and these two logins show that the digest in memory is still the old one, not
        // merely the level.
        QCOMPARE(login(*security, "other"), 1);
        QCOMPARE(login(*security, "secret"), 0);
        QVERIFY(QFileInfo(passwordFile()).isDir());
    }

    void damagedFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("problem");
        QTest::newRow("empty") << "empty" << "no password header";
        QTest::newRow("header only") << "header" << "no password header";
        QTest::newRow("other magic") << "magic" << "no password header";
        QTest::newRow("cut cipher text") << "cut" << "no enciphered digest";
        QTest::newRow("garbage text") << "garbage" << "no enciphered digest";
        QTest::newRow("not a digest") << "short" << "no enciphered digest";
        QTest::newRow("huge") << "huge" << "too large (1048576 bytes)";
        QTest::newRow("link") << "link" << "is a link";
        QTest::newRow("foreign owner") << "owner" << "belongs to another user";
    }

    // Damage is named, never lowers the protection and is never overwritten;
    // "removeAll" is the way back.
    void damagedFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, problem);
        // The header has 16 bytes, the magic and 12 zeros. The digest follows as enciphered text
        // under the built-in key.
        const QByteArray header = QByteArray("QSF1") + QByteArray(12, '\0');
        const QByteArray valid = header + ModbusCrypt().encryptToString(
            QCryptographicHash::hash("secret", QCryptographicHash::Md5)).toLatin1();
        const QString path = passwordFile();
        QByteArray content;
        if (kind == QLatin1String("header"))
            content = header;
        else if (kind == QLatin1String("magic"))
            content = "QSF2" + valid.mid(4);
        else if (kind == QLatin1String("cut"))
            content = valid.left(valid.size() - 6);
        else if (kind == QLatin1String("garbage"))
            content = header + "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
        else if (kind == QLatin1String("short"))
            content = header + ModbusCrypt().encryptToString(QByteArray("1234")).toLatin1();
        else if (kind == QLatin1String("huge"))
            content = valid + QByteArray(1048576 - valid.size(), 'A');
        else if (kind == QLatin1String("link") || kind == QLatin1String("owner"))
            content = valid;
        QVERIFY(writeTestFile(path, content));
        if (kind == QLatin1String("link")) {
            QVERIFY(QFile::rename(path, path + QStringLiteral(".elsewhere")));
            QVERIFY(QFile::link(path + QStringLiteral(".elsewhere"), path));
            content = readTestFile(path);
        } else if (kind == QLatin1String("owner")) {
            if (geteuid() != 0)
                QSKIP("only root can give the file to another user");
            // The owner changes after the file is written, and before load() looks at it.
            QVERIFY(::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
        }
        auto security = wiredSecurity();
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("### Security::load %1 %2").arg(path, problem)));
        security->load();
        // Level 7 without a usable digest: the device counts as protected and no password fits,
        // not even the one inside the linked or foreign file.
        QCOMPARE(security->level(), 7);
        QCOMPARE(security->login(QString()), 1);
        QCOMPARE(login(*security, ""), 1);
        QCOMPARE(login(*security, "secret"), 1);
        QCOMPARE(readTestFile(path), content);

        // Three refused logins start a lock of 60 ticks, as loginAndLock() shows, and these ticks
        // run it out.
        for (int tick = 0; tick < 60; ++tick)
            security->slotPasswordTimer();
        const QString challenge = security->challenge();
        QCOMPARE(security->checkChallenge(peer({QStringLiteral("proof"), challenge})), 0);
        // Works without knowing the stored digest, as it rests on the challenge alone.
        QCOMPARE(security->removeAll(peer({QStringLiteral("text"), challenge, QStringLiteral("removeAll")})), 0);
        // The new file takes the link's place instead of being written through it.
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(peerReadsFile(), expectedFile(""));
        QCOMPARE(security->level(), 0);
    }

    // The challenge key is the digest read as a decimal number.
    void challengeKey_data()
    {
        QTest::addColumn<QByteArray>("digest");
        QTest::addColumn<quint64>("key");
        // The first byte, 0xd4, is no digit, so the whole digest gives 0.
        QTest::newRow("md5 bytes") << QByteArray::fromHex(DefaultDigestHex) << quint64(0);
        QTest::newRow("empty") << QByteArray() << quint64(0);
        QTest::newRow("digits") << QByteArray("1234") << quint64(1234);
        // The explicit length 6 is needed, since the constructor would otherwise stop at the zero
        // byte itself. The bytes behind the zero are not looked at.
        QTest::newRow("digits to zero byte") << QByteArray("42\0xyz", 6) << quint64(42);
        // One character that is no digit spoils the number; it is not cut to 42.
        QTest::newRow("digits then letters") << QByteArray("42x") << quint64(0);
        // Twenty nines exceed the largest quint64, 18446744073709551615, and give 0 instead of a
        // wrapped value.
        QTest::newRow("overflow") << QByteArray("99999999999999999999") << quint64(0);
    }

    void challengeKey()
    {
        QFETCH(QByteArray, digest);
        QFETCH(quint64, key);
        QCOMPARE(Security::challengeKey(digest), key);
    }

    // Registers 301-303 show the global object's level, failures and lock;
    // 400/6300 hands out its challenge; the end of the tool's connection logs
    // out and forgets the passed challenge.
    void deviceRegisters()
    {
        Security *security = Security::instance();
        QVERIFY(security == Security::instance());
        // The object is shared by the whole process, so it is reset at the start and again at the
        // end of this test.
        security->reset();
        security->load();
        QCOMPARE(setPassword(*security, "secret"), 0);
        RuntimeData data;
        // Reads the three registers in one go and joins each from two bytes, high byte first. The
        // quint8 casts keep a byte such as 0x87 from turning negative where char is signed.
        auto registers = [&data] {
            Modbus2Data out;
            data.read(301, 3, out);
            return QList<int>{(quint8(out.at(0)) << 8) | quint8(out.at(1)), (quint8(out.at(2)) << 8) | quint8(out.at(3)),
                              (quint8(out.at(4)) << 8) | quint8(out.at(5))};
        };
        QCOMPARE(registers(), (QList<int>{0x87, 0, 0}));
        QCOMPARE(security->logout(QString()), 0);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(login(*security, "wrong"), 1);
        // Level 7 for protected but logged out, then three failures and the full lock of 60.
        QCOMPARE(registers(), (QList<int>{7, 3, 60}));
        for (int tick = 0; tick < 60; ++tick)
            security->slotPasswordTimer();

        Modbus2Data request;
        // 6300 is 0x189C, so the bytes sent are 0x18 and 0x9C.
        request.append(char(6300 >> 8));
        request.append(char(6300 & 0xff));
        Modbus2Data answer;
        // One call writes the command to register 400 and reads 64 registers back from there,
        // which makes 128 bytes.
        QCOMPARE(data.readWrite(400, 64, answer, 400, request), 0);
        QCOMPARE(answer.size(), 128);
        // The first register holds the length of the text behind it. After those two bytes 126 are
        // left, which bounds the length.
        const int length = (quint8(answer.at(0)) << 8) | quint8(answer.at(1));
        QVERIFY(length > 0 && length < 126);
        const QString challenge = QString::fromUtf8(answer.mid(2, length));
        // The proof is accepted by the global object, so the registers handed out that object's
        // own challenge.
        QCOMPARE(security->checkChallenge(peer({QStringLiteral("proof"), challenge})), 0);
        QCOMPARE(security->login(peer({QStringLiteral("digest"), challenge, QStringLiteral("secret")})), 0);
        QCOMPARE(registers(), (QList<int>{0x87, 0, 0}));

        RuntimeController controller;
        // The controller gets no reference to the security object, so what follows shows that it
        // acts on the global one.
        controller.slotTcpDisconnected();
        QCOMPARE(security->level(), 7);
        QCOMPARE(security->challengePassed(), false);
        security->reset();
    }
};

ZEB_TEST_CLASS(TestSecurity)
#include "tst_security.moc"
