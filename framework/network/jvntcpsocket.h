#pragma once

// Plain TCP socket functions; a socket is a descriptor, 0 meaning none.

// Called in the client's thread for every receive of a tcpsListen server.
typedef void (*TcpsCallback)(int socket, int clientIndex, const char *bytes, int length);

extern "C" {
int tcpsInit(void);
// IPv4 stream socket connected to the first address of the host; 0 on failure.
int tcpsConnect(const char *host, int port);
int tcpsDisconnect(int socket);
int tcpsSend(int socket, const char *bytes, int length);
// One receive of at most *size bytes within the time-out; *size becomes the
// count received, 0 on time-out or when the peer closed.
int tcpsRecv(int socket, char *buffer, int *size, int timeoutMs);
// Server on all local addresses with up to ten clients; -1 when the port
// cannot be bound or the listener does not start.
int tcpsListen(int port, TcpsCallback callback);
}
