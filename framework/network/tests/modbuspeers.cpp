/*
 * Provides the far ends that Modbus master tests talk to. A LibModbusServer answers from a
 * register map in its own thread, SocatPair joins two pseudo-terminals through a socat process,
 * and ScriptedPty collects raw request bytes and answers with whatever its Reply function returns.
 * The threads poll with short time-outs and check m_stop, so the destructors can set the flag,
 * join, and only then release the descriptors and contexts that the threads use.
 */
#include "modbuspeers.h"

#include "zebtest.h"

#include <modbus/modbus.h>

#include <QFile>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <unistd.h>

namespace {
// Guards m_lastRequest, which run() writes in its thread and the test reads; one mutex serves all
// ScriptedPty objects.
std::mutex lastRequestMutex;
}

LibModbusServer *LibModbusServer::rtu(const QString &device, int slave)
{
    auto *server = new LibModbusServer;
    server->m_ctx = modbus_new_rtu(QFile::encodeName(device).constData(), 19200, 'N', 8, 1);
    // The third count is the holding registers; the other three tables stay empty.
    server->m_map = modbus_mapping_new(0, 0, 100, 0);
    if (!server->m_ctx || modbus_set_slave(server->m_ctx, slave) != 0
        || modbus_connect(server->m_ctx) != 0)
        server->dropContext("RTU");
    else
        server->startServing(&LibModbusServer::serveRtu);
    return server;
}

LibModbusServer *LibModbusServer::tcp(int port)
{
    auto *server = new LibModbusServer;
    server->m_ctx = modbus_new_tcp("127.0.0.1", port);
    server->m_map = modbus_mapping_new(0, 0, 100, 0);
    // Without a context the listener is -1 too, so a single check covers both failures.
    server->m_listener = server->m_ctx ? modbus_tcp_listen(server->m_ctx, 1) : -1;
    if (server->m_listener < 0)
        server->dropContext("TCP");
    else
        server->startServing(&LibModbusServer::serveTcp);
    return server;
}

void LibModbusServer::dropContext(const char *kind)
{
    // errno is read before modbus_free, which might change it.
    qWarning("libmodbus %s server: %s", kind, modbus_strerror(errno));
    if (m_ctx)
        modbus_free(m_ctx);
    m_ctx = nullptr;
}

void LibModbusServer::startServing(void (LibModbusServer::*serve)())
{
    for (int i = 0; i < 100; ++i)
        m_map->tab_registers[i] = uint16_t(1000 + i);
    // 100000 microseconds: modbus_receive returns at least every 100 ms on an idle line, so the
    // serving loop sees m_stop and the destructor's join can finish.
    modbus_set_indication_timeout(m_ctx, 0, 100000);
    m_thread = std::thread(serve, this);
}

LibModbusServer::~LibModbusServer()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_ctx) {
        modbus_close(m_ctx);
        modbus_free(m_ctx);
    }
    if (m_listener >= 0)
        ::close(m_listener);
    if (m_map)
        modbus_mapping_free(m_map);
}

// The index is not checked and must be 0 to 99.
unsigned short LibModbusServer::registerValue(int index) const
{
    return m_map->tab_registers[index];
}

void LibModbusServer::serveRtu()
{
    uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
    while (!m_stop) {
        const int n = modbus_receive(m_ctx, query);
        if (n > 0)
            modbus_reply(m_ctx, query, n, m_map);
    }
}

void LibModbusServer::serveTcp()
{
    uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    while (!m_stop) {
        // Waiting here for 50 ms at a time keeps the thread out of a blocking accept, where it
        // would not notice m_stop.
        pollfd p{m_listener, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0)
            continue;
        // The accept call takes a pointer, so it gets a copy and m_listener keeps the descriptor
        // for the destructor to close.
        int listener = m_listener;
        if (modbus_tcp_accept(m_ctx, &listener) < 0)
            continue;
        while (!m_stop) {
            const int n = modbus_receive(m_ctx, query);
            // A time-out only means that the client is idle and the connection is kept; any other
            // error ends it, and the outer loop waits for the next client.
            if (n > 0)
                modbus_reply(m_ctx, query, n, m_map);
            else if (n < 0 && errno != ETIMEDOUT)
                break;
        }
        modbus_close(m_ctx);
    }
}

SocatPair::SocatPair() = default;

SocatPair::~SocatPair()
{
    // Asks politely first and kills after three seconds; the last wait collects the killed
    // process.
    if (m_socat.state() != QProcess::NotRunning) {
        m_socat.terminate();
        if (!m_socat.waitForFinished(3000))
            m_socat.kill();
        m_socat.waitForFinished(3000);
    }
}

bool SocatPair::start()
{
    const QString socat = ZebTest::requireProgram("socat");
    if (socat.isEmpty())
        return false;
    m_socat.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_socat.start(socat, {"pty,raw,echo=0,link=" + a(), "pty,raw,echo=0,link=" + b()});
    if (!m_socat.waitForStarted())
        return false;
    // A started process has not necessarily made its links yet, so both are awaited, for about 5
    // seconds at most.
    for (int i = 0; i < 500; ++i) {
        if (QFile::exists(a()) && QFile::exists(b()))
            return true;
        QTest::qWait(10);
    }
    return false;
}

ScriptedPty::ScriptedPty(Reply reply)
    : m_reply(std::move(reply))
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        return;
    // Stays empty when the pseudo-terminal could not be set up, in which case no thread runs
    // either.
    m_device = ptsname(m_master);
    m_thread = std::thread([this] { run(); });
}

ScriptedPty::~ScriptedPty()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_master >= 0)
        ::close(m_master);
}

QByteArray ScriptedPty::lastRequest() const
{
    std::lock_guard<std::mutex> lock(lastRequestMutex);
    return m_lastRequest;
}

// A request ends at the first pause of 20 ms, as the master writes it at once.
void ScriptedPty::run()
{
    QByteArray request;
    while (!m_stop) {
        pollfd p{m_master, POLLIN, 0};
        const int ready = poll(&p, 1, 20);
        if (ready > 0 && (p.revents & POLLIN)) {
            char chunk[512];
            const ssize_t n = read(m_master, chunk, sizeof chunk);
            if (n > 0)
                request.append(chunk, int(n));
            continue;
        }
        if (ready == 0 && !request.isEmpty()) {
            {
                std::lock_guard<std::mutex> lock(lastRequestMutex);
                // Stored before the answer is written, so a master that has its reply finds its
                // own request in lastRequest().
                m_lastRequest = request;
            }
            const QByteArray answer = m_reply(request);
            if (!answer.isEmpty() && write(m_master, answer.constData(), size_t(answer.size())) < 0)
                qWarning("scripted pty: write failed");
            request.clear();
        } else if (ready > 0) {
            // No slave side open (POLLHUP): wait for the master to open it.
            QThread::msleep(5);
        }
    }
}

QByteArray withCrc(const QByteArray &frame)
{
    // For the single byte ff the register becomes ff00, eight plain shifts make it 00ff, and ff 00
    // is appended. An empty frame gives ff ff.
    unsigned crc = 0xffff;
    for (const char c : frame) {
        crc ^= uint8_t(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xa001 : crc >> 1;
    }
    QByteArray result = frame;
    result.append(char(crc & 0xff));
    result.append(char(crc >> 8));
    return result;
}

// Each number keeps its low eight bits, so 0x83 becomes the byte 83 even where char is signed.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int v : values)
        result.append(char(v));
    return result;
}
