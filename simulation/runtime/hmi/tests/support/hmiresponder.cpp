/*
 * Drives a python3 responder process from the test over its standard input and output. launch()
 * starts the process and waits for its ready line; after that command() sends one JSON line and
 * blocks until one JSON line comes back. The setters, rules and log readers are thin wrappers that
 * build a request for command() and unpack its "ok" value. Byte strings travel as hex text in both
 * directions. The static functions at the end build Modbus frames without the process, for use as
 * rule matches and answers.
 */
#include "hmiresponder.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Milliseconds, applied separately to each wait: for the process start, the ready line, an answer
// and the exit.
constexpr int CommandWait = 10000;

QString modeName(HmiResponder::Mode mode)
{
    switch (mode) {
    case HmiResponder::Mode::Split:
        return QStringLiteral("split");
    case HmiResponder::Mode::Silence:
        return QStringLiteral("silence");
    case HmiResponder::Mode::Late:
        return QStringLiteral("late");
    // Whole shares the final return, which also gives the function a result after the switch.
    case HmiResponder::Mode::Whole:
        break;
    }
    return QStringLiteral("whole");
}

QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

} // namespace

HmiResponder::HmiResponder()
{
    m_path = m_dir.filePath(QStringLiteral("HmiServer"));
}

HmiResponder::~HmiResponder()
{
    stop();
}

bool HmiResponder::start()
{
    return launch({QStringLiteral("--path"), m_path});
}

bool HmiResponder::startTcp()
{
    // The port is 0 on the first start, and afterwards the number the responder reported, so a
    // restart asks for the same port again.
    return launch({QStringLiteral("--tcp"), QString::number(m_port)});
}

bool HmiResponder::launch(const QStringList &arguments)
{
    // A QProcess cannot be started while it is still running, so an earlier responder is ended
    // first.
    stop();
    // Python's error output goes straight to the test's own, which leaves standard output to the
    // JSON lines read here.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    QStringList{QStringLiteral(HMI_RESPONDER_SCRIPT)} + arguments);
    if (!m_process.waitForStarted(CommandWait))
        return false;
    // One deadline covers the whole loop, because a line may arrive in several pieces and each
    // piece wakes waitForReadyRead.
    QDeadlineTimer deadline(CommandWait);
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || !m_process.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    const QJsonObject ready = QJsonDocument::fromJson(m_process.readLine()).object();
    if (!ready.contains(QStringLiteral("ready")))
        return false;
    // A numeric ready value is the TCP port; with any other value m_port stays as it was.
    if (ready.value(QStringLiteral("ready")).isDouble())
        m_port = quint16(ready.value(QStringLiteral("ready")).toInt());
    return true;
}

void HmiResponder::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.write("{\"op\": \"quit\"}\n");
    // The end of input follows the quit line; a process that still hasn't exited after the wait is
    // killed.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(CommandWait)) {
        m_process.kill();
        m_process.waitForFinished(CommandWait);
    }
}

bool HmiResponder::isRunning() const
{
    return m_process.state() == QProcess::Running;
}

// Strictly one request, one answer. A null result stands for a stopped process, a time-out or an
// error answer, which is why the wrappers test isNull().
QJsonValue HmiResponder::command(const QJsonObject &request)
{
    if (!isRunning())
        return QJsonValue();
    // Compact JSON contains no line breaks, so the added newline is what ends the request.
    m_process.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    QDeadlineTimer deadline(CommandWait);
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || !m_process.waitForReadyRead(int(deadline.remainingTime())))
            return QJsonValue();
    }
    const QJsonObject answer = QJsonDocument::fromJson(m_process.readLine()).object();
    if (!answer.contains(QStringLiteral("ok"))) {
        qWarning("hmiresponder: %s", qPrintable(answer.value(QStringLiteral("error")).toString()));
        return QJsonValue();
    }
    return answer.value(QStringLiteral("ok"));
}

bool HmiResponder::setWords(int address, const QVector<int> &words)
{
    QJsonArray list;
    for (int word : words)
        list.append(word);
    return !command({{"op", "set"}, {"address", address}, {"words", list}}).isNull();
}

QVector<int> HmiResponder::words(int address, int count)
{
    QVector<int> result;
    // A failed command gives a null value, whose toArray() is empty, so failure shows as an empty
    // result; frames(), writes() and errors() behave alike.
    const QJsonArray list = command({{"op", "words"}, {"address", address}, {"count", count}}).toArray();
    for (const QJsonValue &word : list)
        result.append(word.toInt());
    return result;
}

bool HmiResponder::setReply(int writeAddress, int opcode, const QByteArray &data)
{
    // Null and empty differ here: QByteArray() is sent as JSON null, while QByteArray("") is sent
    // as an empty hex string.
    const QJsonValue bytes = data.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(hex(data));
    return !command({{"op", "reply"}, {"write", writeAddress}, {"opcode", opcode}, {"data", bytes}}).isNull();
}

bool HmiResponder::addRule(const QByteArray &match, const QByteArray &answer, Mode mode, int count, int delayMs)
{
    // Unlike in setReply(), an empty array counts as no answer, just as a null one does.
    const QJsonValue bytes = answer.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(hex(answer));
    return !command({{"op", "rule"}, {"match", hex(match)}, {"answer", bytes}, {"mode", modeName(mode)},
                     {"count", count}, {"delay", delayMs}})
                .isNull();
}

bool HmiResponder::addException(const QByteArray &match, int code, int count)
{
    return !command({{"op", "rule"}, {"match", hex(match)}, {"exception", code}, {"count", count}}).isNull();
}

bool HmiResponder::addTransactionIdRule(const QByteArray &match, int id)
{
    return !command({{"op", "rule"}, {"match", hex(match)}, {"id", id}, {"count", 1}}).isNull();
}

bool HmiResponder::setTrend(int instance, int counter, int second)
{
    return !command({{"op", "trend"}, {"instance", instance}, {"counter", counter}, {"second", second}}).isNull();
}

QList<QByteArray> HmiResponder::frames()
{
    QList<QByteArray> result;
    const QJsonArray list = command({{"op", "log"}}).toArray();
    for (const QJsonValue &frame : list)
        result.append(QByteArray::fromHex(frame.toString().toLatin1()));
    return result;
}

QList<QPair<int, QByteArray>> HmiResponder::writes()
{
    QList<QPair<int, QByteArray>> result;
    const QJsonArray list = command({{"op", "writes"}}).toArray();
    for (const QJsonValue &write : list) {
        const QJsonArray pair = write.toArray();
        // Each entry is a two-element array: the address as a number, then the data as hex.
        result.append({pair.at(0).toInt(), QByteArray::fromHex(pair.at(1).toString().toLatin1())});
    }
    return result;
}

QStringList HmiResponder::errors()
{
    QStringList result;
    const QJsonArray list = command({{"op", "errors"}}).toArray();
    for (const QJsonValue &error : list)
        result.append(error.toString());
    return result;
}

bool HmiResponder::clear()
{
    return !command({{"op", "clear"}}).isNull();
}

QByteArray HmiResponder::wordBytes(const QList<int> &words)
{
    QByteArray bytes;
    for (int word : words) {
        // High byte first, so 401 becomes 01 91; bits above the lower 16 are dropped.
        bytes.append(char((word >> 8) & 0xff));
        bytes.append(char(word & 0xff));
    }
    return bytes;
}

QByteArray HmiResponder::commandRequest(const QList<int> &request, int registers)
{
    const QByteArray write = wordBytes(request);
    // After unit and function come read address, read count, write address, write count and the
    // byte count. Request {6317} with 2 registers gives 01 17 01 91 00 02 01 91 00 01 02 18 ad.
    // The byte count is a single byte, which limits the request to 127 words.
    return QByteArray::fromHex("0117") + wordBytes({401, registers, 401, int(request.size())}) + char(write.size())
           + write;
}

QByteArray HmiResponder::commandAnswer(const QByteArray &data, int registers)
{
    // Cutting first keeps the padding length from going negative. With 2 registers, the data aa bb
    // cc becomes 01 17 04 aa bb cc 00.
    QByteArray answer = data.left(2 * registers);
    answer.append(QByteArray(2 * registers - answer.size(), '\0'));
    return QByteArray::fromHex("0117") + char(answer.size()) + answer;
}
