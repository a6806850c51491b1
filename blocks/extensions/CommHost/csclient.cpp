/*
 * Turns configuration and process data into frames led by a type byte, 0x10 or 0x17, and sorts
 * what arrives by the same kind of byte into status flags or the input table. Sending and
 * receiving meet in the reply timer: a send starts it, arriving data stops it, and its expiry
 * clears status flag 1. Received values stay in the object, where the owner polls them.
 */
#include "csclient.h"

#include <QProcess>
#include <QTimer>

#include <algorithm>

CSClient::CSClient(QObject *parent, int kind)
    : QObject(parent), m_socket(new QLocalSocket(this)), m_process(new QProcess(this)), m_replyTimer(new QTimer(this)),
      m_kind(kind)
{
    // Single shot, so one unanswered wait ends in one timeout; the next send arms the timer again.
    m_replyTimer->setSingleShot(true);
    connect(m_socket, &QLocalSocket::connected, this, &CSClient::socketConnected);
    connect(m_socket, &QLocalSocket::disconnected, this, &CSClient::socketDisconnected);
    connect(m_socket, &QLocalSocket::errorOccurred, this, &CSClient::displayError);
    connect(m_socket, &QLocalSocket::readyRead, this, &CSClient::readFromSocket);
    connect(m_process, &QProcess::started, this, &CSClient::processStarted);
    connect(m_replyTimer, &QTimer::timeout, this, &CSClient::RxTimeout);
}

int CSClient::setServerName(const char *name)
{
    m_serverName = QString::fromLatin1(name);
    return 1;
}

void CSClient::sendDataToServer(QByteArray Data)
{
    // Started before the connection check, so flag 1 also falls when there is no server to write
    // to. A further send restarts the wait. With a scale of 0.01 the 10000 ms become 100 ms.
    m_replyTimer->start(int(ReplyTimeoutMs * m_timeScale));
    if (m_socket->state() != QLocalSocket::ConnectedState)
        return;
    m_socket->write(Data);
    m_socket->flush();
}

void CSClient::PutWriteConfigToSio(QByteArray PortPara)
{
    sendDataToServer(QByteArray(1, char(0x10)) + PortPara);
}

void CSClient::PutWriteInternalPABTaskToSio(QByteArray PABOut)
{
    sendDataToServer(QByteArray(1, char(0x17)) + PABOut);
}

void CSClient::readFromSocket()
{
    // Any arriving bytes count as a reply, even a message that is then dropped as too short or of
    // unknown type.
    m_replyTimer->stop();
    QByteArray data = m_socket->readAll();
    if (data.size() < 2)
        return;
    const quint8 type = quint8(data.at(0));
    data.remove(0, 1);
    if (type == 0x03)
        Handle_RxStatus(data);
    else if (type == 0x17)
        Handel_RxPAB(data);
}

void CSClient::Handle_RxStatus(QByteArray Data)
{
    // A flag whose byte is absent becomes false instead of keeping its old value: a payload of
    // just 01 gives true, false, false.
    for (int i = 0; i < 3; ++i)
        m_status[i] = i < Data.size() && Data.at(i) != 0;
}

// Records [index + 1][length][bytes] until the data is used up; a record
// that claims more than is left keeps what is there.
void CSClient::Handel_RxPAB(QByteArray Data)
{
    while (!Data.isEmpty()) {
        const int index = int(quint8(Data.at(0))) - 1;
        const int length = Data.size() > 1 ? int(quint8(Data.at(1))) : 0;
        // The header goes before the index is checked, so a skipped record still shortens the data
        // and the loop ends. The minimum covers a last single byte, which is read as an index with
        // length 0.
        Data.remove(0, std::min(2, int(Data.size())));
        if (index < 0 || index >= Entries)
            continue;
        // The length keeps the announced value even when fewer bytes follow: 01 FF 01 02 stores
        // length 255 with two bytes of data.
        m_inputs[index].length = quint16(length);
        m_inputs[index].data = Data.left(length);
        Data.remove(0, std::min(length, int(Data.size())));
    }
}

// Only flag 1 is cleared; the other flags and the input entries keep their last values.
void CSClient::RxTimeout() { m_status[1] = false; }

void CSClient::socketConnected() {}
void CSClient::socketDisconnected() {}
void CSClient::displayError(QLocalSocket::LocalSocketError) {}
void CSClient::processStarted() {}
