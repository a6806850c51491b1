#pragma once

#include "batchworker.h"

#include <atomic>
#include <memory>

class QoxFtp;

// Runs batches against a device's FTP server, one command at a time: each
// waits until the server has finished it, or until it has made no progress
// for the command time-out. A failed command leaves a new, unconnected FTP
// session behind.
class FtpClient : public BatchWorker
{
    Q_OBJECT

public:
    explicit FtpClient(QObject *parent = nullptr);
    ~FtpClient() override;

    bool connectToHost(const QString &host);
    bool login(const QString &user, const QString &password);
    bool close();
    bool cd(const QString &directory);
    bool mkdir(const QString &directory);
    bool rmdir(const QString &directory);
    bool put(const QString &localPath, const QString &remoteName);
    bool get(const QString &remoteName, const QString &localPath);
    bool remove(const QString &name);
    // On success the names of the listing, in order; else names stays.
    bool list(QStringList &names);

    // Listing times are UTC and are shown in local time; while idle.
    void setTimeIsUtc(bool utc);
    // Milliseconds a command may go without progress (30000); while idle.
    void setCommandTimeout(int ms);
    // Ends the worker's thread, and with it the worker.
    void exit();

protected:
    void setUp() override;
    void runCommand(const QString &word, const QString &para1, const QString &para2) override;
    QString failureText() const override;
    void afterFailure() override;

private slots:
    void ftpCommandFinished(int id, bool error);
    void ftpListInfo(const QoxUrlInfo &info);
    void ftpProgress(qint64 current, qint64 total);

private:
    void newFtp();

    struct Private;
    std::unique_ptr<Private> d;
    std::atomic<bool> m_timeIsUtc{false};
    std::atomic<int> m_commandTimeout{30000};
};
