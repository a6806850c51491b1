#pragma once
// The client of one card server program (PROFINET or PROFIBUS-DP): frames
// configuration and process data for the server's local socket and keeps
// what the server sends back, three status flags and an input table of 41
// entries. Nothing here starts the server or connects the socket.

#include <QByteArray>
#include <QLocalSocket>
#include <QObject>
#include <QString>

class QProcess;
class QTimer;

class CSClient : public QObject
{
    Q_OBJECT

public:
    enum { Entries = 41, ReplyTimeoutMs = 10000 };

    CSClient(QObject *parent, int kind); // kind 0 PROFINET, 1 PROFIBUS
    int setServerName(const char *name);

    int kind() const { return m_kind; }
    QString serverName() const { return m_serverName; }
    bool statusFlag(int i) const { return i >= 0 && i < 3 && m_status[i]; }
    int inputLength(int index) const { return index >= 0 && index < Entries ? m_inputs[index].length : 0; }
    QByteArray inputData(int index) const { return index >= 0 && index < Entries ? m_inputs[index].data : QByteArray(); }
    // The reply timer's wait is 10 s times this scale (tests shorten it).
    void setTimeScale(double scale) { m_timeScale = scale > 0 ? scale : 1.0; }
    // For tests: the socket, so that a test server can be connected to it.
    QLocalSocket *socketForTest() const { return m_socket; }

public slots:
    void sendDataToServer(QByteArray Data);
    void PutWriteConfigToSio(QByteArray PortPara);
    void PutWriteInternalPABTaskToSio(QByteArray PABOut);
    void Handle_RxStatus(QByteArray Data);
    void RxTimeout();
    void socketConnected();
    void socketDisconnected();
    void displayError(QLocalSocket::LocalSocketError error);
    void processStarted();

private slots:
    void readFromSocket();
    void Handel_RxPAB(QByteArray Data);

private:
    struct Entry {
        quint16 length = 0;
        QByteArray data;
    };

    QLocalSocket *m_socket;
    QProcess *m_process;
    QTimer *m_replyTimer;
    int m_kind;
    QString m_serverName;
    bool m_status[3] = {false, false, false};
    Entry m_inputs[Entries];
    double m_timeScale = 1.0;
};
