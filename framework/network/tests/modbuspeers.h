#pragma once
// Peers of the Modbus master tests: libmodbus servers in a thread, a socat
// pseudo-terminal pair and a scripted pseudo-terminal.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <thread>

struct _modbus;
struct _modbus_mapping_t;

// A libmodbus server (RTU on a device, or TCP on 127.0.0.1) with 100
// holding registers, register i holding 1000 + i at the start.
class LibModbusServer
{
public:
    static LibModbusServer *rtu(const QString &device, int slave);
    static LibModbusServer *tcp(int port);
    ~LibModbusServer();

    bool isRunning() const { return m_ctx != nullptr; }
    unsigned short registerValue(int index) const;

private:
    LibModbusServer() = default;
    // Reports why the server did not start and leaves it not running.
    void dropContext(const char *kind);
    // Sets the registers to their start values and serves in a thread.
    void startServing(void (LibModbusServer::*serve)());
    void serveRtu();
    void serveTcp();

    _modbus *m_ctx = nullptr;
    _modbus_mapping_t *m_map = nullptr;
    int m_listener = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// socat pty,raw,echo=0,link=A pty,raw,echo=0,link=B in a temporary folder.
class SocatPair
{
public:
    SocatPair();
    ~SocatPair();
    bool start();
    QString a() const { return m_dir.path() + "/A"; }
    QString b() const { return m_dir.path() + "/B"; }

private:
    QTemporaryDir m_dir;
    QProcess m_socat;
};

// A pseudo-terminal whose far end answers each request with a reply the
// test makes from it.
class ScriptedPty
{
public:
    using Reply = std::function<QByteArray(const QByteArray &request)>;
    explicit ScriptedPty(Reply reply);
    ~ScriptedPty();
    QByteArray device() const { return m_device; }
    QByteArray lastRequest() const;

private:
    void run();
    int m_master = -1;
    QByteArray m_device;
    Reply m_reply;
    QByteArray m_lastRequest;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Appends the Modbus RTU CRC (low byte first).
QByteArray withCrc(const QByteArray &frame);

// The bytes of a frame written as numbers.
QByteArray bytes(std::initializer_list<int> values);
