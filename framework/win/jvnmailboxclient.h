#pragma once

#include <string>

// Client of a JvnMailboxServer: one request at a time, each answered within
// a time-out. The response buffers hold at least sizeResponse() bytes.
class JvnMailboxClient
{
public:
    JvnMailboxClient();
    ~JvnMailboxClient();
    JvnMailboxClient(const JvnMailboxClient &) = delete;
    JvnMailboxClient &operator=(const JvnMailboxClient &) = delete;

    // Tries every 500 ms until the time-out; 1 when connected.
    int connect(const std::wstring &name, int responseSize, int timeoutMs);
    int disconnect();
    bool isConnected() const;

    int command(const unsigned char *request, int requestLength, unsigned char *response,
                int &responseLength, int timeoutMs);
    // Sends the text with its zero; the response ends at sizeResponse() - 1.
    int command(const char *request, char *response, int timeoutMs);
    // UTF-16 with its zero (2 * length + 2 bytes).
    int command(const char16_t *request, char16_t *response, int timeoutMs);

    // True when a server listens under the full mailbox name
    // ("MailboxServer::" and the name).
    static bool findServer(const std::wstring &mailboxName);
    int sizeResponse() const;

private:
    int m_socket = -1;
    bool m_connected = false;
    int m_responseSize = 0;
    // Answers still owed to commands that gave up waiting; they arrive
    // first, in order, and are dropped.
    int m_pending = 0;
};
