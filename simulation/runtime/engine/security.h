#pragma once
// The simulated controller's password protection: the stored password
// digest, the login level, the failed-login counter with its 60 s lockout,
// the tool's login challenge and the password file N.csf.
//
// The object lives in the thread that made it (the main thread: the firmware
// controller makes the global one before the runtime starts); the commands
// arrive from the runtime thread. Level, failures and lock are atomics, the
// digests and the challenge state are guarded by one mutex, and the timer is
// started and stopped only through the queued startTimer(bool).

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>

class QTimer;

class Security : public QObject
{
    Q_OBJECT

public:
    Security();
    ~Security() override;

    // The one global object; made on first use, without parent.
    static Security *instance();

    // Register 400 commands, 0 accepted.
    QString challenge();
    int checkChallenge(const QString &text);
    int writePassword(const QString &text);
    int login(const QString &text);
    int logout(const QString &text);
    int removeAll(const QString &text);

    // Reads the password file at runtime initialisation.
    void load();
    // 0 written, -1 not.
    int save();
    // Forgets the password and removes the file.
    void reset();
    // The device's file service: an object with a slot or invokable
    // setLoginEnabled(bool). Not owned; may be absent.
    void setFileServer(QObject *server);
    void clearChallengePassed();

    int level() const { return m_level; }
    int failures() const { return m_failures; }
    int lock() const { return m_lock; }
    bool challengePassed() const;
    QTimer *passwordTimer() const { return m_timer; }

    // MD5 of the empty text: the digest of "no password".
    static QByteArray defaultDigest();
    // The challenge digest's bytes read as a base-10 number up to the first
    // zero byte, 0 when they are not one.
    static quint64 challengeKey(const QByteArray &challengeDigest);

signals:
    void startTimer(bool on);

public slots:
    void slotStartTimer(bool on);
    void slotPasswordTimer();

private:
    class Private;
    std::unique_ptr<Private> d;
    QTimer *m_timer = nullptr;
    std::atomic<int> m_level{0};
    std::atomic<int> m_lock{0};
    std::atomic<int> m_failures{0};
};
