#pragma once

#include <memory>
#include <string>

// Request handlers; each runs in the thread of the client it answers, so
// several may run at once with the same user data.
typedef void (*JvnMailboxByteCallback)(void *userData, const unsigned char *request,
                                       int requestLength, unsigned char *response,
                                       int &responseLength);
typedef void (*JvnMailboxTextCallback)(void *userData, const char *request, char *response);
typedef void (*JvnMailboxWideCallback)(void *userData, const char16_t *request, char16_t *response);

// Request/response service for the processes of this user: a SOCK_SEQPACKET
// socket "MailboxServer::<name>" (mode 0600) in the runtime folder; each
// message is one request or one response.
class JvnMailboxServer
{
public:
    JvnMailboxServer();
    // Stops accepting, ends the connections and waits for their threads.
    ~JvnMailboxServer();
    JvnMailboxServer(const JvnMailboxServer &) = delete;
    JvnMailboxServer &operator=(const JvnMailboxServer &) = delete;

    // 1 when the mailbox accepts clients; 0 when it cannot be set up (bad
    // name or sizes, a live server of that name, no thread).
    int start(const std::wstring &name, int requestSize, int responseSize);
    // Accepts no further clients; connected ones are served on.
    int stop();
    bool isActive() const;

    void setCallback(JvnMailboxByteCallback callback, void *userData);
    void setCallback(JvnMailboxTextCallback callback, void *userData);
    void setCallback(JvnMailboxWideCallback callback, void *userData);

private:
    class Private;
    std::unique_ptr<Private> d;
};
