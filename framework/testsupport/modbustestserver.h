#pragma once

#include <QByteArray>
#include <QList>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

struct _modbus;
struct _modbus_mapping_t;

// A Modbus TCP server on 127.0.0.1 for tests and benchmarks, running in a
// thread of its own. libmodbus frames every request. Without a handler
// libmodbus answers from its register tables; with one, the handler gets
// the whole request (MBAP header included) and returns the byte chunks to
// send back, each chunk written on its own (none: no answer).
class ModbusTestServer
{
public:
    using Handler = std::function<QList<QByteArray>(const QByteArray &request)>;

    // How requests are cut out of the stream: by libmodbus (which refuses
    // requests beyond its 260-byte TCP limit), or by the MBAP length alone,
    // for requests of any size (the handler gets them whole; needs a handler).
    enum Framing { LibModbus, RawMbap };

    // Port 0 takes any free port; port() tells which.
    explicit ModbusTestServer(quint16 port = 0, Handler handler = Handler(),
                              Framing framing = LibModbus);
    // Holding registers only, `count` of them from address `start`; the
    // other tables are empty.
    struct HoldingTable
    {
        int start = 0;
        int count = 0;
    };
    explicit ModbusTestServer(HoldingTable table, quint16 port = 0);
    ~ModbusTestServer();

    bool isListening() const { return m_listenFd >= 0; }
    quint16 port() const { return m_port; }
    QString address() const;
    int requests() const { return m_requests.load(); }

    // libmodbus's tables: 200 coils, inputs, holding and input registers
    // (or the holding table given).
    _modbus_mapping_t *mapping() const { return m_mapping; }

    // Answer frame for a request: same transaction and unit, the given PDU.
    static QByteArray answerFrame(const QByteArray &request, const QByteArray &pdu);
    static QByteArray pduOf(const QByteArray &request) { return request.mid(7); }

private:
    void listen(quint16 port);
    void serve();
    void serveRaw(int client);
    bool receiveAll(int client, char *buffer, int size);

    _modbus *m_ctx = nullptr;
    _modbus_mapping_t *m_mapping = nullptr;
    Handler m_handler;
    Framing m_framing = LibModbus;
    int m_listenFd = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};
