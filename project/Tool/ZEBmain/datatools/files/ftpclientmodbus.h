#pragma once

#include "batchworker.h"

#include <memory>

// Runs the batches of FtpClient against a device's Modbus file service over
// Modbus TCP. Each file command logs in with the data-logger account, works
// and logs out; the first failed step fails the command.
class FtpClientModbus : public BatchWorker
{
    Q_OBJECT

public:
    explicit FtpClientModbus(QObject *parent = nullptr);
    ~FtpClientModbus() override;

    // The addresses "connectToHost" tries, in order, for its two fields: the
    // simulations on 127.0.0.1 where they listen (512 for the external one),
    // any other device on the port of para1 or 502.
    static QStringList candidateAddresses(const QString &para1, const QString &para2);

    // The most entries one listing takes.
    static constexpr int MaxListEntries = 65536;

protected:
    void setUp() override;
    void runCommand(const QString &word, const QString &para1, const QString &para2) override;
    QString failureText() const override;
    void afterFailure() override;

private slots:
    void slotProgressStep(int step);

private:
    void list();
    void get(const QString &name, const QString &localPath);
    void remove(const QString &name);
    bool login();

    struct Private;
    std::unique_ptr<Private> d;
};
