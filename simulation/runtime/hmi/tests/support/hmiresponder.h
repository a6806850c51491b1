#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

// The runtime's display server as the display's tests meet it: the python3
// responder (hmiresponder.py) on an AF_UNIX path of its own, or on TCP
// 127.0.0.1 and a free port. It answers from a register model and a script
// and records every frame; see the script for the commands.
class HmiResponder
{
public:
    enum class Mode { Whole, Split, Silence, Late };

    HmiResponder();
    ~HmiResponder();

    // Starts the responder on a new path in a folder of its own (or on TCP
    // with an MBAP header); false when python3 or the socket failed.
    bool start();
    bool startTcp();
    // Ends it; the path goes with it. start() again takes the same path.
    void stop();
    bool isRunning() const;

    // The full socket path, for connectToServer.
    QString path() const { return m_path; }
    quint16 port() const { return m_port; }

    // Register model.
    bool setWords(int address, const QVector<int> &words);
    QVector<int> words(int address, int count);
    // Function 23 at writeAddress whose first written word is opcode answers
    // these bytes; a null array answers exception 2.
    bool setReply(int writeAddress, int opcode, const QByteArray &data);
    // The next count frames whose PDU starts with match answer `answer`
    // (or, when empty, what the model answers) in the given manner.
    bool addRule(const QByteArray &match, const QByteArray &answer, Mode mode = Mode::Whole, int count = 1,
                 int delayMs = 0);
    bool addException(const QByteArray &match, int code, int count = 1);
    // With TCP: answer the next matching frame with this transaction id.
    bool addTransactionIdRule(const QByteArray &match, int id);

    // Block requests 101 and 102 for this instance answer a trend block of
    // that sample counter; sample s of channel k is s + 1000 k.
    bool setTrend(int instance, int counter, int second = 0);

    // Every frame since the last clear: from the unit byte, or with TCP
    // from the MBAP header.
    QList<QByteArray> frames();
    // Function 16 and 23 writes: (address, data).
    QList<QPair<int, QByteArray>> writes();
    // Frames that broke the layout the display must send.
    QStringList errors();
    bool clear();

    // Runs one command; its "ok" value, or null after an error.
    QJsonValue command(const QJsonObject &request);

    // Frames as the display sends and the runtime answers them: words
    // big-endian; the function-23 request [unit 1] that writes `request` to
    // the command register 401 and reads `registers` back; its answer with
    // `data`, cut or padded with zeros to the registers.
    static QByteArray wordBytes(const QList<int> &words);
    static QByteArray commandRequest(const QList<int> &request, int registers);
    static QByteArray commandAnswer(const QByteArray &data, int registers);

private:
    bool launch(const QStringList &arguments);

    QTemporaryDir m_dir;
    QString m_path;
    quint16 m_port = 0;
    QProcess m_process;
};
