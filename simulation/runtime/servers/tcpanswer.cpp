#include "tcpanswer.h"

#include <QTcpSocket>

#include <sys/socket.h>

#include <cerrno>

void sendTcpAnswer(QTcpSocket *socket, const QByteArray &frame)
{
    qint64 sent = 0;
    if (socket->bytesToWrite() == 0 && socket->socketDescriptor() >= 0) {
        ssize_t n;
        do {
            n = ::send(int(socket->socketDescriptor()), frame.constData(), size_t(frame.size()),
                       MSG_NOSIGNAL | MSG_DONTWAIT);
        } while (n < 0 && errno == EINTR);
        if (n > 0)
            sent = n;
    }
    if (sent < frame.size()) {
        socket->write(frame.constData() + sent, frame.size() - sent);
        socket->flush();
    }
}
