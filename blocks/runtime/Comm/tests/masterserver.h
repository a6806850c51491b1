#pragma once
// The Modbus TCP server of the master tests: libmodbus on 127.0.0.1 and a
// free port from 20000 to 31999 (a device block's Port goes up to 32000),
// several clients at once (the transaction party and mbpoll),
// libmodbus's own tables behind it. Every request is counted with its
// function code, first address and quantity; requests that touch an address
// the test marks as failing get an exception reply (illegal data address).

#include <QVector>

#include <cstdint>
#include <mutex>
#include <set>
#include <thread>
#include <atomic>
#include <utility>

struct _modbus;
struct _modbus_mapping_t;

class MasterTestServer
{
public:
    struct Request {
        int function = 0;
        int address = 0;
        int quantity = 0;
        bool failed = false;
        bool operator==(const Request &o) const
        {
            return function == o.function && address == o.address && quantity == o.quantity && failed == o.failed;
        }
    };

    MasterTestServer();
    ~MasterTestServer();
    MasterTestServer(const MasterTestServer &) = delete;
    MasterTestServer &operator=(const MasterTestServer &) = delete;

    bool isListening() const { return m_listenFd >= 0; }
    int port() const { return m_port; }

    QVector<Request> requests() const;
    void clearRequests();
    // Requests with this function code that cover the address fail, `times`
    // times (-1: always).
    void failAt(int function, int address, int times = -1);
    void clearFailures();

    // libmodbus's tables: 1000 coils, discrete inputs, holding and input registers.
    void setHolding(int address, std::uint16_t value);
    void setInputRegister(int address, std::uint16_t value);
    void setDiscreteInput(int address, bool value);
    void setCoil(int address, bool value);
    // A float in two registers, high half first (byte order ABCD).
    void setHoldingFloat(int address, float value);
    void setInputFloat(int address, float value);
    std::uint16_t holding(int address) const;
    bool coil(int address) const;

private:
    void serve();
    bool failing(int function, int address, int quantity);

    _modbus *m_ctx = nullptr;
    _modbus_mapping_t *m_mapping = nullptr;
    int m_listenFd = -1;
    int m_port = 0;
    mutable std::mutex m_mutex;
    QVector<Request> m_requests;
    struct Failure {
        int function;
        int address;
        int times;
    };
    std::vector<Failure> m_failures;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
