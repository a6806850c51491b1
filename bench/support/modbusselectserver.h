/*
 * Serves Modbus TCP on the loopback address from a background thread that starts in the
 * constructor and ends in the destructor. One libmodbus context is shared by all connections and
 * pointed at each ready socket in turn. Once the thread runs, only it uses the context and the
 * register mapping, so they need no lock.
 */
#pragma once
// The libmodbus reference server of the Modbus benchmarks.

#include <modbus/modbus.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>

// The libmodbus reference: one thread, select over every connection.
class SelectServer
{
public:
    explicit SelectServer(int registers = 1000)
        : m_registers(registers)
    {
        // Port 0 lets the system choose a free port, which getsockname() reads back below for
        // port().
        m_ctx = modbus_new_tcp("127.0.0.1", 0);
        m_mapping = modbus_mapping_new(0, 0, m_registers, 0);
        m_listen = modbus_tcp_listen(m_ctx, 8);
        sockaddr_in address {};
        socklen_t size = sizeof address;
        getsockname(m_listen, reinterpret_cast<sockaddr *>(&address), &size);
        m_port = ntohs(address.sin_port);
        // Started last, since serve() uses the context, mapping and listening socket at once.
        m_thread = std::thread([this] { serve(); });
    }
    ~SelectServer()
    {
        // The thread sees the flag after at most about 100 ms of idle waiting. It must be joined
        // before what it uses is freed.
        m_stop = true;
        m_thread.join();
        close(m_listen);
        modbus_mapping_free(m_mapping);
        modbus_free(m_ctx);
    }
    int port() const { return m_port; }
    pthread_t thread() { return m_thread.native_handle(); }

private:
    void serve()
    {
        fd_set all;
        FD_ZERO(&all);
        FD_SET(m_listen, &all);
        int highest = m_listen;
        uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
        while (!m_stop) {
            // select() overwrites the set and may change the timeout, so both are made anew for
            // each call.
            fd_set ready = all;
            timeval wait {0, 100000};
            if (select(highest + 1, &ready, nullptr, nullptr, &wait) <= 0)
                continue;
            for (int fd = 0; fd <= highest; ++fd) {
                if (!FD_ISSET(fd, &ready))
                    continue;
                if (fd == m_listen) {
                    const int client = accept(m_listen, nullptr, nullptr);
                    if (client >= 0) {
                        // The new client is not in ready, so its first request waits for the next
                        // select().
                        FD_SET(client, &all);
                        highest = std::max(highest, client);
                    }
                    continue;
                }
                // The reply goes to the socket set here, so receive and reply must stay together.
                modbus_set_socket(m_ctx, fd);
                const int rc = modbus_receive(m_ctx, query);
                // A result of 0 is a request libmodbus ignored: no reply, and the connection stays
                // open.
                if (rc > 0) {
                    modbus_reply(m_ctx, query, rc, m_mapping);
                } else if (rc == -1) {
                    close(fd);
                    FD_CLR(fd, &all);
                }
            }
        }
    }

    modbus_t *m_ctx = nullptr;
    modbus_mapping_t *m_mapping = nullptr;
    int m_registers;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop {false};
    std::thread m_thread;
};

