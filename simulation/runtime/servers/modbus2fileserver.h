#pragma once

#include "fileaccount.h"
#include "modbus2serverhandler.h"

#include <QList>

#include <memory>

// The device's file service: commands written to register 498 and answered
// from register 499 in one function-23 request, after a two-step login with
// a challenge. Each connection has a login of its own, dropped when the
// connection closes, so no client can use another's login.
class Modbus2FileServer : public Modbus2ServerHandler
{
    Q_OBJECT

public:
    enum Command {
        Login = 501,
        LoginProof = 502,
        Logout = 503,
        PutOpen = 504,
        PutWrite = 505,
        PutClose = 506,
        GetOpen = 507,
        GetRead = 508,
        GetClose = 509,
        FileSize = 510,
        ListFirst = 512,
        ListNext = 513,
        ListName = 514,
        ChangeFolder = 515,
        Remove = 516
    };
    static constexpr int RequestRegister = 498;
    static constexpr int AnswerRegister = 499;

    explicit Modbus2FileServer(QObject *parent = nullptr);
    ~Modbus2FileServer() override;

    // Creates the root folder when it is missing.
    void addUser(const QString &name, const QString &password, const QString &root);
    // Exact, case-sensitive; null when no account has the name.
    const FileAccount *findUser(const QString &name) const;
    bool isLoginEnabled() const;

    int readWrite(int readAddress, int readCount, Modbus2Data &response, int writeAddress,
                  Modbus2Data &data, const Modbus2Context &context) override;
    void connectionClosed(const Modbus2Context &context) override;

    // What a connection's login has reached; for the runtime and tests.
    bool isLoggedIn(const Modbus2Context &context) const;
    QString currentFolder(const Modbus2Context &context) const;
    const FileAccount *currentAccount(const Modbus2Context &context) const;
    // Connections that have a login state.
    int sessionCount() const;

    // MD5 of the UTF-8 password, each byte one Latin-1 character, up to the
    // first zero byte.
    static QString digestText(const QString &password);
    static bool isValidFileName(const QString &name);

public slots:
    // Security allows or forbids new logins; logins made stay valid.
    void setLoginEnabled(bool enabled);

private:
    class Private;
    std::unique_ptr<Private> d;
};
