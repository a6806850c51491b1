#pragma once

#include "tcpanswer.h"

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QSet>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

// One accepted stream connection (TCP or local socket) of a Modbus server,
// served straight on its descriptor: a read notification reads what has
// arrived in one call, answers go to the socket in one call each.
//
// A client may send requests without ever reading its answers. What the
// socket does not take waits here, but once MaxUnsent bytes wait the
// connection is not read any more until the peer has taken half of them:
// the peer's further requests then wait in the kernel, and the device holds
// no more than one read ahead and MaxUnsent for it. The server serves at most
// FramesPerTurn requests of a connection per turn, so that the others are
// served meanwhile.
//
// Everything runs in the thread that accepted the connection. The owner
// deletes the connection in its closed() callback, which comes once, from
// the event loop, when nothing of the connection runs any more.
class ServerConnection
{
public:
    static constexpr int MaxUnsent = 64 * 1024;
    static constexpr int ReadAhead = 4096;
    static constexpr int FramesPerTurn = 16;

    // serve(readable) is called when requests may be served: readable when
    // bytes have arrived (serveTurn reads them), else for a further turn or
    // after the peer has taken its answers.
    ServerConnection(int descriptor, QObject *context, std::function<void(bool)> serve,
                     std::function<void()> closed)
        : m_fd(descriptor)
        , m_context(context)
        , m_serve(std::move(serve))
        , m_closed(std::move(closed))
    {
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
        m_read = new QSocketNotifier(m_fd, QSocketNotifier::Read);
        m_write = new QSocketNotifier(m_fd, QSocketNotifier::Write);
        m_write->setEnabled(false);
        QObject::connect(m_read, &QSocketNotifier::activated, context, [this] {
            Entry entry(this);
            m_serve(true);
        });
        QObject::connect(m_write, &QSocketNotifier::activated, context, [this] {
            Entry entry(this);
            writable();
        });
    }

    ServerConnection(const ServerConnection &) = delete;
    ServerConnection &operator=(const ServerConnection &) = delete;

    ~ServerConnection()
    {
        // Not from a notification: nothing of ours is running.
        release(false);
    }

    int descriptor() const { return m_fd; }
    bool isClosed() const { return m_state == Closed; }
    // The server serves no further request while answers wait at the bound.
    bool paused() const { return m_paused || m_state == Closed; }
    int unsent() const { return m_out.size() - m_outBegin; }

    // What serving one request came to.
    enum Step {
        Served,   // answered (or answered nothing, as a skipped frame)
        NeedMore, // no whole request is there
        Broken,   // the peer broke the framing: the connection closes
    };

    // One turn of serving: reads what has arrived into the reader (when
    // readable), then lets serveOne take and answer requests until none is
    // whole, the turn is used up or answers wait at the bound. The reader
    // has room(size) and commit(count) for the read, and buffered().
    // peakHeld keeps the most bytes held at once (requests read, answers
    // not taken).
    template <typename Reader, typename ServeOne>
    void serveTurn(bool readable, Reader &reader, ServeOne &&serveOne, std::atomic<int> &peakHeld)
    {
        // A handler that ran the event loop would otherwise have a later
        // request answered before its own.
        if (m_serving)
            return;
        m_serving = true;
        if (readable) {
            const int room = ReadAhead - reader.buffered();
            const int n = receive(reader.room(qMax(room, 0)), room);
            if (n > 0)
                reader.commit(n);
        }
        for (int served = 0; !paused(); ++served) {
            if (served == FramesPerTurn) {
                serveLater();
                break;
            }
            const Step step = serveOne();
            if (step == NeedMore) {
                if (m_peerClosed)
                    finish();
                break;
            }
            if (step == Broken) {
                close();
                break;
            }
            const int held = reader.buffered() + unsent();
            if (held > peakHeld.load(std::memory_order_relaxed))
                peakHeld.store(held, std::memory_order_relaxed);
        }
        m_serving = false;
    }

    // Sends one answer, a frame head and its body, in one call; what the
    // socket does not take waits, up to the bound.
    void send(const char *head, int headSize, const char *body, int bodySize)
    {
        if (m_state == Closed)
            return;
        qint64 sent = 0;
        if (unsent() == 0) {
            sent = sendAnswer(m_fd, head, headSize, body, bodySize);
            if (sent < 0) {
                close();
                return;
            }
            if (sent == headSize + bodySize)
                return;
        }
        // The sent front goes once it is half the buffer: the rest moves
        // seldom, not with every answer.
        if (m_outBegin > 0 && m_outBegin >= m_out.size() / 2) {
            m_out.remove(0, m_outBegin);
            m_outBegin = 0;
        }
        const int headSent = int(qMin<qint64>(sent, headSize));
        m_out.append(head + headSent, headSize - headSent);
        const int bodySent = int(sent - headSent);
        m_out.append(body + bodySent, bodySize - bodySent);
        m_write->setEnabled(true);
        if (unsent() >= MaxUnsent && !m_paused) {
            m_paused = true;
            m_read->setEnabled(false);
        }
    }

private:
    // Frames remain after this turn: serve again from the event loop.
    void serveLater()
    {
        if (m_state == Closed)
            return;
        if (!m_turn) {
            m_turn = new QTimer;
            m_turn->setSingleShot(true);
            m_turn->setInterval(0);
            QObject::connect(m_turn, &QTimer::timeout, m_context, [this] {
                Entry entry(this);
                m_serve(false);
            });
        }
        m_turn->start();
    }

    // The peer has closed and every request is served: ends once the
    // waiting answers are sent.
    void finish()
    {
        if (unsent() == 0)
            close();
        else
            m_finishing = true;
    }

    // Ends at once; waiting answers are dropped.
    void close()
    {
        if (m_state == Closed)
            return;
        m_state = Closed;
        release(true);
    }

    enum State { Open, Closed };

    // Every call from the event loop: the owner hears of the end once the
    // outermost call returns.
    struct Entry
    {
        explicit Entry(ServerConnection *connection)
            : c(connection)
        {
            ++c->m_depth;
        }
        ~Entry()
        {
            if (--c->m_depth == 0 && c->m_state == Closed && !c->m_told) {
                c->m_told = true;
                // A copy: the owner deletes c, and the callback with it.
                const std::function<void()> closed = c->m_closed;
                closed();
            }
        }
        ServerConnection *c;
    };

    // Reads what has arrived into `into` (at most room bytes): the count,
    // 0 when nothing is there, -1 once the peer has closed its side or the
    // connection broke (the requests read before are still served).
    int receive(char *into, int room)
    {
        if (m_state == Closed || m_peerClosed)
            return -1;
        if (room <= 0)
            return 0;
        ssize_t n;
        do {
            n = ::recv(m_fd, into, size_t(room), 0);
        } while (n < 0 && errno == EINTR);
        if (n > 0)
            return int(n);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return 0;
        m_peerClosed = true;
        m_read->setEnabled(false);
        return -1;
    }

    void writable()
    {
        while (unsent() > 0) {
            const qint64 n = sendAnswer(m_fd, m_out.constData() + m_outBegin, unsent(), nullptr, 0);
            if (n < 0) {
                close();
                return;
            }
            if (n == 0)
                break;
            m_outBegin += int(n);
        }
        if (unsent() > 0)
            return;
        // A long backlog's storage is not kept for a peer that reads again.
        if (m_out.capacity() > ReadAhead)
            m_out = QByteArray();
        else
            m_out.resize(0);
        m_outBegin = 0;
        m_write->setEnabled(false);
        if (m_finishing) {
            close();
            return;
        }
        if (m_paused) {
            m_paused = false;
            if (!m_peerClosed)
                m_read->setEnabled(true);
            // Requests read before the pause are served now.
            m_serve(false);
        }
    }

    // Notifiers and timer off and gone, the descriptor closed. Inside a
    // notification the objects go later, as their signal is still running.
    void release(bool insideNotification)
    {
        for (QObject *object : {static_cast<QObject *>(m_read), static_cast<QObject *>(m_write),
                                static_cast<QObject *>(m_turn)}) {
            if (!object)
                continue;
            if (auto *notifier = qobject_cast<QSocketNotifier *>(object))
                notifier->setEnabled(false);
            else
                static_cast<QTimer *>(object)->stop();
            QObject::disconnect(object, nullptr, nullptr, nullptr);
            if (insideNotification)
                object->deleteLater();
            else
                delete object;
        }
        m_read = m_write = nullptr;
        m_turn = nullptr;
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

    int m_fd;
    QObject *m_context;
    std::function<void(bool)> m_serve;
    std::function<void()> m_closed;
    QSocketNotifier *m_read = nullptr;
    QSocketNotifier *m_write = nullptr;
    QTimer *m_turn = nullptr;
    QByteArray m_out; // waiting answers from m_outBegin on
    int m_outBegin = 0;
    State m_state = Open;
    int m_depth = 0;
    bool m_told = false;
    bool m_paused = false;
    bool m_peerClosed = false;
    bool m_finishing = false;
    bool m_serving = false;
};

// The connections of one server: each a Connection of the server's own
// with the members io (its ServerConnection) and reader (its frame reader).
template <typename Connection>
class ServerConnections
{
public:
    ServerConnections() = default;
    ServerConnections(const ServerConnections &) = delete;
    ServerConnections &operator=(const ServerConnections &) = delete;
    ~ServerConnections() { clear(); }

    // Closes every connection without telling anyone: the server goes.
    void clear()
    {
        qDeleteAll(m_connections);
        m_connections.clear();
    }

    // A new connection on an accepted descriptor, served in context's
    // thread: serveOne(connection) serves one request and returns its Step;
    // closed(connection) hears of the end just before it is deleted.
    template <typename ServeOne, typename Closed>
    Connection *add(int descriptor, QObject *context, ServeOne serveOne, Closed closed)
    {
        auto *connection = new Connection;
        connection->io = std::make_unique<ServerConnection>(
            descriptor, context,
            [this, connection, serveOne](bool readable) {
                connection->io->serveTurn(readable, connection->reader, [&] { return serveOne(connection); },
                                          m_peakHeld);
            },
            [this, connection, closed] {
                m_connections.remove(connection);
                closed(connection);
                delete connection;
            });
        m_connections.insert(connection);
        return connection;
    }

    // The most bytes one connection has held at once: requests read but not
    // yet served and answers the peer has not taken.
    int peakHeld() const { return m_peakHeld; }

private:
    QSet<Connection *> m_connections;
    std::atomic<int> m_peakHeld{0};
};

// A listening object that hands each accepted descriptor to its server,
// which serves it as a ServerConnection (no socket object is made for it).
template <typename Listener, typename Descriptor>
class DescriptorServer : public Listener
{
public:
    std::function<void(int)> take;

protected:
    void incomingConnection(Descriptor descriptor) override
    {
        if (take)
            take(int(descriptor));
        else
            ::close(int(descriptor));
    }
};

using DescriptorTcpServer = DescriptorServer<QTcpServer, qintptr>;
using DescriptorLocalServer = DescriptorServer<QLocalServer, quintptr>;
