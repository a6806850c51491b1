#pragma once

#include <QByteArray>

class QTcpSocket;

// Sends a server's answer at once. QTcpSocket::write arms the socket's write
// notifier and flush disarms it again; under the GLib event loop each of
// the two wakes the loop with a system call of its own, which costs more
// than the answer's send. So a socket with nothing queued gets the bytes
// straight from send(); what it does not take (a full send buffer, an
// error) goes through the socket as before, which queues it or reports the
// error.
void sendTcpAnswer(QTcpSocket *socket, const QByteArray &frame);
