/*
 * Runs a Modbus TCP server on the loopback address in a thread of its own, serving one connection
 * at a time. Both constructors prepare a register mapping and call listen(), which opens the
 * socket and starts serve(). Without a handler libmodbus answers from the mapping; with one, the
 * handler's chunks are sent as they are. The handler runs on the server thread, so state it shares
 * with the test needs a lock. Waits are kept to about 50 ms so that m_stop is noticed soon.
 */
#include "modbustestserver.h"

#include <QString>

#include <modbus/modbus.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

ModbusTestServer::ModbusTestServer(quint16 port, Handler handler, Framing framing)
    : m_handler(std::move(handler))
    , m_framing(framing)
{
    m_mapping = modbus_mapping_new(200, 200, 200, 200);
    listen(port);
}

ModbusTestServer::ModbusTestServer(HoldingTable table, quint16 port)
{
    // Only holding registers exist here: start 1000 and count 10 cover addresses 1000 to 1009.
    m_mapping = modbus_mapping_new_start_address(0, 0, 0, 0, table.start, table.count, 0, 0);
    listen(port);
}

void ModbusTestServer::listen(quint16 port)
{
    m_ctx = modbus_new_tcp("127.0.0.1", port);
    if (!m_ctx)
        return;
    // Room for clients that connect again before the last connection was served out.
    m_listenFd = modbus_tcp_listen(m_ctx, 16);
    if (m_listenFd < 0)
        return;
    // With port 0 the system picks a free port, so the real one is asked back from the socket
    // before the thread starts.
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (::getsockname(m_listenFd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
        m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { serve(); });
}

ModbusTestServer::~ModbusTestServer()
{
    // The thread must have ended before the socket, context and mapping it uses are released.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listenFd >= 0)
        ::close(m_listenFd);
    if (m_ctx) {
        modbus_close(m_ctx);
        modbus_free(m_ctx);
    }
    modbus_mapping_free(m_mapping);
}

QString ModbusTestServer::address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

// Transaction and protocol are copied from the request, and the length counts the unit byte plus
// the PDU: a 5-byte PDU gives length 6 and a frame of 12 bytes. A request too short to hold a unit
// gets unit 1.
QByteArray ModbusTestServer::answerFrame(const QByteArray &request, const QByteArray &pdu)
{
    QByteArray frame = request.left(4);
    const int length = pdu.size() + 1;
    frame.append(char(length >> 8));
    frame.append(char(length & 0xFF));
    frame.append(request.size() > 6 ? request.at(6) : '\1');
    frame.append(pdu);
    return frame;
}

void ModbusTestServer::serve()
{
    // Wake up now and then to see whether the test is done.
    modbus_set_indication_timeout(m_ctx, 0, 50000);
    uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    while (!m_stop) {
        pollfd listening{m_listenFd, POLLIN, 0};
        // Accepting directly would block without a client, and the destructor would wait in
        // join().
        if (::poll(&listening, 1, 50) <= 0)
            continue;
        // The call takes a pointer to the descriptor, so it gets a copy and cannot change
        // m_listenFd.
        int listenFd = m_listenFd;
        if (modbus_tcp_accept(m_ctx, &listenFd) < 0)
            continue;
        const int client = modbus_get_socket(m_ctx);
        if (m_framing == RawMbap && m_handler) {
            serveRaw(client);
            modbus_set_socket(m_ctx, -1);
            continue;
        }
        while (!m_stop) {
            const int rc = modbus_receive(m_ctx, query);
            // A timeout only means the client is quiet; going round again checks m_stop. Other
            // errors end the connection.
            if (rc == -1 && errno == ETIMEDOUT)
                continue;
            if (rc <= 0)
                break;
            ++m_requests;
            if (!m_handler) {
                modbus_reply(m_ctx, query, rc, m_mapping);
                continue;
            }
            const QList<QByteArray> chunks =
                m_handler(QByteArray(reinterpret_cast<const char *>(query), rc));
            for (int i = 0; i < chunks.size(); ++i) {
                if (i > 0) // let the client see the first part on its own
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                ::send(client, chunks.at(i).constData(), size_t(chunks.at(i).size()), MSG_NOSIGNAL);
            }
        }
        ::close(client);
        // The descriptor is closed already, and its number may be reused. Resetting it keeps
        // modbus_close() from closing it a second time.
        modbus_set_socket(m_ctx, -1);
    }
}

// recv may deliver part of what was asked, so this loops until size bytes are in. False means the
// client closed, an error occurred or the server is stopping.
bool ModbusTestServer::receiveAll(int client, char *buffer, int size)
{
    int got = 0;
    while (got < size && !m_stop) {
        pollfd readable{client, POLLIN, 0};
        if (::poll(&readable, 1, 50) <= 0)
            continue;
        const ssize_t n = ::recv(client, buffer + got, size_t(size - got), 0);
        if (n <= 0)
            return false;
        got += int(n);
    }
    return got == size;
}

void ModbusTestServer::serveRaw(int client)
{
    while (!m_stop) {
        // MBAP: transaction, protocol, length (unit and PDU follow).
        QByteArray request(6, '\0');
        if (!receiveAll(client, request.data(), 6))
            break;
        const int length = (quint8(request.at(4)) << 8) | quint8(request.at(5));
        if (length < 1)
            break;
        // Resizing can move the buffer, so data() is fetched again below. A length field of 00 06
        // means 6 more bytes, 12 in all.
        request.resize(6 + length);
        if (!receiveAll(client, request.data() + 6, length))
            break;
        ++m_requests;
        for (const QByteArray &chunk : m_handler(request))
            ::send(client, chunk.constData(), size_t(chunk.size()), MSG_NOSIGNAL);
    }
    ::close(client);
}
