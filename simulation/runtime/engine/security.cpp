/*
 * Keeps the device's password as an MD5 digest, in memory and enciphered in a file, and tracks who
 * may change it. A client fetches challenge() and answers through checkChallenge(); writePassword
 * and removeAll demand that pass. These two and login decipher their text with a key derived from
 * the current challenge digest, so the challenge has to come first. login and logout also switch
 * the file server's login on and off. One mutex covers the digests and the challenge; save, reset
 * and load take it themselves and must be called without it.
 */
#include "security.h"

#include "filestorage.h"
#include "modbuscrypt.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTimer>
#include <QtDebug>

#include <unistd.h>

namespace {

const QByteArray Magic("QSF1");
constexpr int HeaderSize = 16;
constexpr int DigestSize = 16;
// Far more than an enciphered digest's text needs; a larger file is damaged.
constexpr qint64 MaxFileSize = 4096;
constexpr int LockSeconds = 60;
constexpr int MaxFailures = 32000;
// The level is 0 without a password, 7 with one set, and 0x87 (both constants combined) once
// logged in.
constexpr int Protected = 7;
constexpr int LoggedIn = 0x80;

QByteArray md5(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

// Equal lengths and bytes, in a time that does not depend on where they differ.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

QByteArray decipher(quint64 key, const QString &text)
{
    ModbusCrypt crypt(key);
    return crypt.decryptToByteArray(text);
}

} // namespace

class Security::Private
{
public:
    mutable QMutex mutex;
    QByteArray stored;
    QByteArray challengeDigest;
    QByteArray challengeAnswer;
    QString challengeText;
    QString answerText;
    bool challengePassed = false;
    // Turns null when the server is destroyed, after which enableFileLogin does nothing.
    QPointer<QObject> fileServer;

    // For callers that hold the mutex already: it reads challengeDigest without taking the lock.
    quint64 challengeKeyLocked() const { return Security::challengeKey(challengeDigest); }
};

Security::Security()
    : d(new Private)
{
    d->stored = defaultDigest();
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
}

Security::~Security() = default;

// Made on the first call and never deleted. The thread making that call becomes the home of
// m_timer, and Qt lets a timer be started and stopped only from its own thread.
Security *Security::instance()
{
    static Security *security = new Security;
    return security;
}

QByteArray Security::defaultDigest()
{
    return md5(QByteArray());
}

quint64 Security::challengeKey(const QByteArray &challengeDigest)
{
    const int end = challengeDigest.indexOf('\0');
    const QByteArray text = end < 0 ? challengeDigest : challengeDigest.left(end);
    bool ok = false;
    const quint64 key = text.toULongLong(&ok, 10);
    return ok ? key : 0;
}

// Each call replaces the pending challenge and withdraws an earlier pass. The expected answer is
// the MD5 of the challenge digest, worked out here so that checkChallenge only has to compare.
QString Security::challenge()
{
    const QByteArray number = QByteArray::number(QRandomGenerator::system()->generate64());
    QMutexLocker locker(&d->mutex);
    d->challengeDigest = md5(number);
    d->challengeAnswer = md5(d->challengeDigest);
    ModbusCrypt crypt;
    d->challengeText = crypt.encryptToString(d->challengeDigest);
    d->answerText = crypt.encryptToString(d->challengeAnswer);
    d->challengePassed = false;
    return d->challengeText;
}

int Security::checkChallenge(const QString &text)
{
    const QByteArray answer = decipher(ModbusCrypt::builtInKey(), text);
    QMutexLocker locker(&d->mutex);
    // Before any challenge there is no answer to match.
    d->challengePassed = !d->challengeAnswer.isEmpty() && sameBytes(answer, d->challengeAnswer);
    return d->challengePassed ? 0 : 1;
}

bool Security::challengePassed() const
{
    QMutexLocker locker(&d->mutex);
    return d->challengePassed;
}

void Security::clearChallengePassed()
{
    QMutexLocker locker(&d->mutex);
    d->challengePassed = false;
}

void Security::setFileServer(QObject *server)
{
    QMutexLocker locker(&d->mutex);
    d->fileServer = server;
}

namespace {

// The method is found by name at run time, so renaming setLoginEnabled in the server breaks this
// without a compile error. The direct call runs in the caller's thread, in login and logout with
// the mutex held, so the server must not call back into a method that locks it.
void enableFileLogin(QObject *server, bool on)
{
    if (server)
        QMetaObject::invokeMethod(server, "setLoginEnabled", Qt::DirectConnection, Q_ARG(bool, on));
}

} // namespace

int Security::login(const QString &text)
{
    if (m_lock > 0)
        return 1;
    QMutexLocker locker(&d->mutex);
    // Switched off before the outcome is known, so a failed try leaves the file login off even if
    // it was on.
    enableFileLogin(d->fileServer, false);
    const QByteArray digest = decipher(d->challengeKeyLocked(), text);
    qDebug().noquote() << "Security::login";
    // With the default digest stored no password is set: the text is not compared and the level
    // becomes 0.
    if (sameBytes(d->stored, defaultDigest())) {
        enableFileLogin(d->fileServer, true);
        m_level = 0;
        m_failures = 0;
        m_lock = 0;
        locker.unlock();
        emit startTimer(false);
        return 0;
    }
    // A damaged password file leaves no digest that a login could match.
    if (d->stored.size() == DigestSize && sameBytes(digest, d->stored)) {
        enableFileLogin(d->fileServer, true);
        m_level = (m_level & Protected) | LoggedIn;
        m_failures = 0;
        m_lock = 0;
        return 0;
    }
    // A failed try also ends an existing login: 0x87 becomes 7.
    m_level = Protected;
    bool lockNow = false;
    // Two failures pass without a lock, the third sets m_lock to 60. The count is not cleared when
    // the lock runs out, so the next wrong try locks again at once; it stops growing at 32000.
    if (m_failures > MaxFailures - 1) {
        lockNow = true;
    } else if (++m_failures > 2) {
        lockNow = true;
    }
    if (lockNow) {
        m_lock = LockSeconds;
        // Released before the signal, because a directly connected slot may call a method that
        // takes the mutex.
        locker.unlock();
        emit startTimer(true);
    }
    return 1;
}

int Security::logout(const QString &text)
{
    if (!text.isEmpty())
        return 1;
    QMutexLocker locker(&d->mutex);
    // Clears only the login bit: 0x87 becomes 7, while 0 stays 0 and keeps the file login on.
    m_level = m_level & Protected;
    enableFileLogin(d->fileServer, m_level == 0);
    return 0;
}

int Security::writePassword(const QString &text)
{
    QMutexLocker locker(&d->mutex);
    const int level = m_level;
    // Level 7 alone is refused: a set password can be replaced only after a login.
    if (!d->challengePassed || !(level == 0 || (level & LoggedIn)))
        return 1;
    const QByteArray digest = decipher(d->challengeKeyLocked(), text);
    qDebug().noquote() << "Security::writePassword";
    // Only an MD5 digest can be a password's; anything else would lock
    // everybody out.
    if (digest.size() != DigestSize) {
        qDebug().noquote() << "### Security::writePassword: not a digest, refused";
        return 1;
    }
    const QByteArray previous = d->stored;
    d->stored = digest;
    // save() locks the same non-recursive mutex, so keeping it here would deadlock.
    locker.unlock();
    if (save() != 0) {
        // Memory and file stay as they were: the old password holds on.
        locker.relock();
        d->stored = previous;
        return 1;
    }
    // Storing the default digest amounts to removing the password, hence level 0; with any other
    // the client stays logged in.
    m_level = sameBytes(digest, defaultDigest()) ? 0 : (LoggedIn | Protected);
    return 0;
}

int Security::removeAll(const QString &text)
{
    {
        QMutexLocker locker(&d->mutex);
        if (!d->challengePassed)
            return 1;
        if (!sameBytes(decipher(d->challengeKeyLocked(), text), QByteArrayLiteral("removeAll")))
            return 1;
    }
    reset();
    save();
    return 0;
}

void Security::reset()
{
    FileStorage *storage = FileStorage::instance();
    const QString path = storage->passwordFile();
    if (!path.isEmpty())
        storage->removeFile(path);
    QMutexLocker locker(&d->mutex);
    d->stored = defaultDigest();
    m_level = 0;
    m_failures = 0;
    m_lock = 0;
    d->challengePassed = false;
}

int Security::save()
{
    const QString path = FileStorage::instance()->passwordFile();
    // The magic's 4 bytes and 12 zero bytes make up the header that load() skips.
    QByteArray content = Magic + QByteArray(HeaderSize - Magic.size(), '\0');
    {
        QMutexLocker locker(&d->mutex);
        content += ModbusCrypt().encryptToString(d->stored).toLatin1();
    }
    if (path.isEmpty()) {
        qDebug().noquote() << "### Security::save: no password file path";
        return -1;
    }
    // A link in its place is replaced, never written through.
    if (QFileInfo(path).isSymLink())
        QFile::remove(path);
    // QSaveFile writes beside the target and swaps it in at commit, so a failed write leaves the
    // old file whole. The permissions are narrowed before the content goes in.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(content) != content.size() || !file.commit()) {
        qDebug().noquote() << "### Security::save: can't write" << path << file.errorString();
        return -1;
    }
    return 0;
}

void Security::load()
{
    const QString path = FileStorage::instance()->passwordFile();
    const QFileInfo info(path);
    QFile file(path);
    if (path.isEmpty() || (!info.exists() && !info.isSymLink()) || info.isDir()
        || !file.open(QIODevice::ReadOnly)) {
        reset();
        save();
        return;
    }
    QString problem;
    QByteArray digest;
    if (info.isSymLink()) {
        problem = QStringLiteral("is a link");
    } else if (info.ownerId() != geteuid()) {
        problem = QStringLiteral("belongs to another user");
    } else if (file.size() > MaxFileSize) {
        problem = QStringLiteral("too large (%1 bytes)").arg(file.size());
    } else {
        const QByteArray content = file.readAll();
        // Exactly 16 bytes fail too: that is a header with no text behind it.
        if (content.size() <= HeaderSize || !content.startsWith(Magic)) {
            problem = QStringLiteral("no password header");
        } else {
            QByteArray text = content.mid(HeaderSize);
            const int end = text.indexOf('\0');
            if (end >= 0)
                text.truncate(end);
            digest = ModbusCrypt().decryptToByteArray(QString::fromLatin1(text));
            if (digest.size() != DigestSize)
                problem = QStringLiteral("no enciphered digest");
        }
    }
    QMutexLocker locker(&d->mutex);
    if (!problem.isEmpty()) {
        // Damage never takes the protection away: the device stays protected
        // until "removeAll" replaces the file.
        qDebug().noquote() << "### Security::load" << path << problem;
        // An empty digest differs in length from the default one and from DigestSize, so neither
        // successful branch of login can be reached.
        d->stored.clear();
        m_level = Protected;
        return;
    }
    d->stored = digest;
    m_level = sameBytes(digest, defaultDigest()) ? 0 : Protected;
}

void Security::slotStartTimer(bool on)
{
    if (on)
        m_timer->start();
    else
        m_timer->stop();
}

// Each call takes one off, so a lock of 60 ends with the 60th call; until then login refuses
// without looking at the text.
void Security::slotPasswordTimer()
{
    if (m_lock > 0)
        --m_lock;
    if (m_lock == 0)
        emit startTimer(false);
}
