/*
 * A Modbus TCP server on the loopback address that gives the tests a real peer to talk to. The
 * constructor finds a free port and starts one thread, which polls the listener and its clients,
 * logs every request and answers from the register and bit tables or with an injected exception.
 * Tests fill and inspect those tables, the log and the failure rules from their own thread, so
 * m_mutex guards all three. The destructor must end the thread before it releases the sockets and
 * libmodbus objects that the thread uses.
 */
#include "masterserver.h"

#include <modbus/modbus.h>

#include <arpa/inet.h>
#include <random>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Size of each of the four tables: valid addresses are 0..999. The accessors do not check this, so
// callers must stay inside it, and a float's first address may be 998 at most.
constexpr int TableSize = 1000;
}

MasterTestServer::MasterTestServer()
{
    m_mapping = modbus_mapping_new(TableSize, TableSize, TableSize, TableSize);
    if (!m_mapping)
        return;
    // The device blocks' Port parameter reaches 32000 only: a free port below it.
    std::mt19937 random(std::random_device{}());
    for (int attempt = 0; attempt < 200 && m_listenFd < 0; ++attempt) {
        const int port = std::uniform_int_distribution<int>(20000, 31999)(random);
        m_ctx = modbus_new_tcp("127.0.0.1", port);
        if (!m_ctx)
            return;
        // Listening fails when the port is taken; the context is bound to its port, so each
        // attempt needs a new one.
        m_listenFd = modbus_tcp_listen(m_ctx, 8);
        if (m_listenFd >= 0) {
            m_port = port;
            break;
        }
        modbus_free(m_ctx);
        m_ctx = nullptr;
    }
    // Without a listener no thread is started, which is why the destructor tests joinable.
    if (m_listenFd < 0)
        return;
    m_thread = std::thread([this] { serve(); });
}

MasterTestServer::~MasterTestServer()
{
    // The flag must be set before the join; serve looks at it at least every 50 ms while idle.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listenFd >= 0)
        ::close(m_listenFd);
    if (m_ctx) {
        // The context may still name the last client's socket, which serve has already closed, so
        // it is detached before being freed.
        modbus_set_socket(m_ctx, -1);
        modbus_free(m_ctx);
    }
    if (m_mapping)
        modbus_mapping_free(m_mapping);
}

QVector<MasterTestServer::Request> MasterTestServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns a copy taken under the lock, so the caller can walk it while the thread goes on
    // logging.
    return m_requests;
}

void MasterTestServer::clearRequests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.clear();
}

void MasterTestServer::failAt(int function, int address, int times)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A positive times counts down with each failure, a negative one fails without end, and 0
    // never matches.
    m_failures.push_back({function, address, times});
}

void MasterTestServer::clearFailures()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failures.clear();
}

void MasterTestServer::setHolding(int address, std::uint16_t value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapping->tab_registers[address] = value;
}

void MasterTestServer::setInputRegister(int address, std::uint16_t value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapping->tab_input_registers[address] = value;
}

void MasterTestServer::setDiscreteInput(int address, bool value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapping->tab_input_bits[address] = value;
}

void MasterTestServer::setCoil(int address, bool value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapping->tab_bits[address] = value;
}

namespace {
void splitFloat(float value, std::uint16_t *registers)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    // High word first, which is byte order 0 on the master side: 1.0 is stored as 3F80 0000.
    registers[0] = std::uint16_t(bits >> 16);
    registers[1] = std::uint16_t(bits & 0xffff);
}
} // namespace

void MasterTestServer::setHoldingFloat(int address, float value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Both registers are written under one lock, so a client cannot read half of a new float.
    splitFloat(value, m_mapping->tab_registers + address);
}

void MasterTestServer::setInputFloat(int address, float value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    splitFloat(value, m_mapping->tab_input_registers + address);
}

std::uint16_t MasterTestServer::holding(int address) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mapping->tab_registers[address];
}

bool MasterTestServer::coil(int address) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mapping->tab_bits[address] != 0;
}

// The caller must hold m_mutex, as serve does. A rule matches when its address lies anywhere in
// the requested range: a read of 4 from 10 hits rules for 10..13. Only the first matching rule is
// counted down.
bool MasterTestServer::failing(int function, int address, int quantity)
{
    for (Failure &f : m_failures) {
        if (f.function != function || f.address < address || f.address >= address + quantity || f.times == 0)
            continue;
        if (f.times > 0)
            --f.times;
        return true;
    }
    return false;
}

void MasterTestServer::serve()
{
    std::vector<int> clients;
    std::uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    while (!m_stop) {
        // Rebuilt on each pass because clients come and go; entry 0 is the listener, clients start
        // at 1.
        std::vector<pollfd> fds{{m_listenFd, POLLIN, 0}};
        for (int c : clients)
            fds.push_back({c, POLLIN, 0});
        // The timeout lets the loop notice m_stop when nothing arrives.
        if (::poll(fds.data(), nfds_t(fds.size()), 50) <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            const int client = ::accept(m_listenFd, nullptr, nullptr);
            if (client >= 0)
                clients.push_back(client);
        }
        // Walks the polled snapshot, so erasing from clients inside the loop shifts nothing here,
        // and a client accepted just now waits for the next pass.
        for (std::size_t i = 1; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const int client = fds[i].fd;
            // One context serves all clients, so it must be pointed at this one before receiving;
            // the reply then goes to the same socket.
            modbus_set_socket(m_ctx, client);
            const int rc = modbus_receive(m_ctx, query);
            if (rc <= 0) {
                ::close(client);
                clients.erase(std::find(clients.begin(), clients.end(), client));
                continue;
            }
            // The PDU follows the 7-byte MBAP header.
            const int header = modbus_get_header_length(m_ctx);
            Request request;
            request.function = query[header];
            request.address = query[header + 1] << 8 | query[header + 2];
            const bool single = request.function == 5 || request.function == 6;
            // Functions 5 and 6 carry the value to write where the others carry a count, so their
            // quantity is set to 1.
            request.quantity = single ? 1 : query[header + 3] << 8 | query[header + 4];
            // Held through the reply, since modbus_reply reads and writes the tables. The request
            // is also logged before the answer leaves, so a test that has its answer finds the
            // request in the log.
            std::lock_guard<std::mutex> lock(m_mutex);
            request.failed = failing(request.function, request.address, request.quantity);
            m_requests.append(request);
            if (request.failed)
                modbus_reply_exception(m_ctx, query, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
            else
                modbus_reply(m_ctx, query, rc, m_mapping);
        }
    }
    for (int c : clients)
        ::close(c);
}
