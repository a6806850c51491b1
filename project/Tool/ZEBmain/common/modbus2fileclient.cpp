/*
 * Transfers and lists files on a device through a register mailbox. Private::message performs one
 * exchange: a single function-23 request writes the command to RequestRegister and reads the
 * answer from AnswerRegister. A request starts with its command word, and depending on the command
 * the answer starts with a status word, where 0 means success, or directly with data. put and get
 * need a successful login and run as an open, a loop over fragments and a close. The Modbus2Client
 * is supplied from outside and must be set to a blocking mode.
 */
#include "modbus2fileclient.h"

#include "modbus2client.h"
#include "modbus2data.h"
#include "modbuscrypt.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtDebug>

#include <atomic>

namespace {

// Applies to one wait, not to a whole transfer; Modbus2Client may wait this long again for each
// repeat.
constexpr int ExchangeTimeout = 1000;
// A function-23 write carries at most 121 registers: a longer request (a
// long name or filter) would make the device drop the connection.
constexpr int MaxRequestBytes = 242;
// A function-23 read carries at most 125 registers: a length word and 248 bytes.
constexpr int MaxNameBytes = 248;
// Passed as the expected word when the answer begins with data, which the caller then has to judge
// itself.
constexpr int NoWord = -1;

} // namespace

struct Modbus2FileClient::Private
{
    // Not owned: it is not deleted here, so it has to outlive its use by this object.
    Modbus2Client *client = nullptr;
    bool loggedIn = false;
    int unit = 1;
    int fragmentSize = MaxFragmentSize;
    // Atomic so that abort() can be called from another thread while put or get is running.
    std::atomic<bool> aborted{false};

    // One mailbox exchange. With an expected word of 0 or more the answer's
    // first word must equal it and is consumed.
    bool message(const Modbus2Data &request, int answerRegisters, Modbus2Data &answer,
                 int expectedWord)
    {
        if (!client || !client->isValid() || request.size() > MaxRequestBytes)
            return false;
        // In NonBlocking mode readWrite would return true before the answer has arrived, and the
        // code below would evaluate old content.
        if (!client->readWrite(unit, AnswerRegister, answerRegisters, answer, RequestRegister,
                               request, ExchangeTimeout))
            return false;
        if (expectedWord < 0)
            return true;
        if (answer.size() < 2)
            return false;
        // Reads at the cursor, so the caller's next cursor read starts behind the status word. The
        // quint16 casts keep the sign extension of getShort from spoiling the comparison.
        return quint16(answer.getShort(-1)) == quint16(expectedWord);
    }

    static Modbus2Data command(int number)
    {
        Modbus2Data request;
        request.addShort(number);
        return request;
    }
};

Modbus2FileClient::Modbus2FileClient(QObject *parent)
    : QObject(parent)
    , d(new Private)
{
}

Modbus2FileClient::~Modbus2FileClient() = default;

void Modbus2FileClient::setModbusClient(Modbus2Client *client)
{
    d->client = client;
}

void Modbus2FileClient::setDeviceAddress(int unit)
{
    d->unit = unit;
}

void Modbus2FileClient::setFragmentSize(int size)
{
    // Clears the lowest bit so that fragments have an even size: 101 becomes 100, and 0 or 1 ends
    // up as 2. The upper limit follows from MaxRequestBytes: command, offset and length word take
    // 8 bytes, and 8 + 234 = 242.
    int n = size & 0xFFFE;
    if (n == 0)
        n = 2;
    if (n > 235)
        n = MaxFragmentSize;
    d->fragmentSize = n;
}

int Modbus2FileClient::fragmentSize() const
{
    return d->fragmentSize;
}

bool Modbus2FileClient::isLoggedIn() const
{
    return d->loggedIn;
}

void Modbus2FileClient::abort()
{
    // Sets a flag that put and get test before each fragment, so an exchange already under way
    // still finishes.
    d->aborted = true;
}

// Takes the MD5 digest up to its first zero byte and encodes it as Latin-1 text in UTF-8. Bytes
// from 0x80 on become two bytes, so the result has at most 32.
QByteArray Modbus2FileClient::passwordProof(const QString &password)
{
    const QByteArray digest = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5);
    const int end = digest.indexOf('\0');
    return QString::fromLatin1(end < 0 ? digest : digest.left(end)).toUtf8();
}

bool Modbus2FileClient::login(const QString &user, const QString &password)
{
    // Cleared first, so a failed attempt also ends an earlier login.
    d->loggedIn = false;

    Modbus2Data request = Private::command(CmdLogin);
    request.addData(ModbusCrypt().encryptToByteArray(user.toUtf8()));
    Modbus2Data answer;
    if (!d->message(request, 4, answer, NoWord))
        return false;
    // The first answer carries no status word; its 4 registers are a 64-bit number that keys the
    // encryption of the password proof in the second step.
    const quint64 challenge = quint64(answer.getLongLong(0));

    request = Private::command(CmdLoginProof);
    request.addData(ModbusCrypt(challenge).encryptToByteArray(passwordProof(password)));
    if (!d->message(request, 4, answer, 0))
        return false;
    d->loggedIn = true;
    return true;
}

bool Modbus2FileClient::logout()
{
    // Cleared before the exchange, so put and get refuse to run even if the device does not
    // answer.
    d->loggedIn = false;
    Modbus2Data answer;
    return d->message(Private::command(CmdLogout), 1, answer, 0);
}

bool Modbus2FileClient::put(const QString &localFile, const QString &remoteName)
{
    if (!d->loggedIn)
        return false;
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    // Empty files are refused, as are those whose size cannot be determined.
    if (size <= 0)
        return false;

    Modbus2Data request = Private::command(CmdPutOpen);
    request.addLong(int(quint32(size)));
    request.addText(remoteName);
    Modbus2Data answer;
    if (!d->message(request, 1, answer, 0))
        return false;

    bool aborted = false;
    qint64 offset = 0;
    while (offset < size) {
        if (d->aborted) {
            aborted = true;
            break;
        }
        // The last fragment takes the rest: 500 bytes in fragments of 234 go out as 234, 234 and
        // 32.
        const int count = int(qMin<qint64>(d->fragmentSize, size - offset));
        const QByteArray bytes = file.read(count);
        if (bytes.size() != count) {
            qDebug() << "read length error";
            return false;
        }
        request = Private::command(CmdPutWrite);
        request.addLong(int(quint32(offset)));
        request.addData(bytes);
        if (!d->message(request, 1, answer, 0)) {
            qDebug() << "message error";
            return false;
        }
        offset += count;
        // The steps are byte counts that add up to the file size when the transfer completes.
        emit progressStep(count);
    }

    // Reset so that the next transfer can run. After an abort the close command below is still
    // sent, but the result is false.
    d->aborted = false;
    file.close();
    request = Private::command(CmdPutClose);
    request.addLong(int(quint32(QDateTime::currentSecsSinceEpoch())));
    const bool closed = d->message(request, 1, answer, 0);
    return closed && !aborted;
}

bool Modbus2FileClient::get(const QString &remoteName, const QString &localFile)
{
    if (!d->loggedIn)
        return false;
    Modbus2Data request = Private::command(CmdGetOpen);
    request.addText(remoteName);
    Modbus2Data answer;
    if (!d->message(request, 2, answer, NoWord))
        return false;
    // The size is read as signed, so 0 and values from 2 GiB on are refused.
    const int size = answer.getLong(0);
    if (size < 1)
        return false;

    QFile file(localFile);
    // The local file is replaced after the device has reported a size, so a failed open leaves it
    // untouched. Write permission is added first because Windows does not delete read-only files.
    if (file.exists()) {
        file.setPermissions(file.permissions() | QFile::WriteOwner);
        file.remove();
    }
    if (!file.open(QIODevice::WriteOnly))
        return false;

    bool aborted = false;
    int offset = 0;
    int remaining = size;
    while (remaining > 0) {
        if (d->aborted) {
            aborted = true;
            break;
        }
        // get asks for MaxFragmentSize; the value from setFragmentSize affects put alone.
        const int count = qMin(MaxFragmentSize, remaining);
        request = Private::command(CmdGetRead);
        request.addLong(offset);
        request.addShort(count);
        // Registers for the data rounded up, plus one for the length word: 101 bytes need 52.
        if (!d->message(request, (count + 1) / 2 + 1, answer, NoWord))
            return false;
        // The item's length word must announce 1..count bytes that the
        // answer really holds.
        const int length = answer.getShort(0);
        if (length < 1 || length > count || length > answer.size() - 2)
            return false;
        const QByteArray bytes = answer.getData(0);
        if (file.write(bytes) != bytes.size())
            return false;
        // Advances by what was received, not by what was asked for, so after a short answer the
        // next read continues right behind it.
        offset += length;
        remaining -= length;
        emit progressStep(length);
    }

    // After an abort the part written so far stays in the local file.
    d->aborted = false;
    file.close();
    const bool closed = d->message(Private::command(CmdGetClose), 1, answer, 0);
    return closed && !aborted;
}

bool Modbus2FileClient::fileSize(const QString &remoteName, int &size)
{
    Modbus2Data request = Private::command(CmdFileSize);
    request.addText(remoteName);
    Modbus2Data answer;
    if (!d->message(request, 2, answer, NoWord))
        return false;
    // size is assigned even when the result is false because the device reported less than 1.
    size = answer.getLong(0);
    return size > 0;
}

bool Modbus2FileClient::cd(const QString &directory)
{
    Modbus2Data request = Private::command(CmdChangeDir);
    request.addText(directory);
    Modbus2Data answer;
    // The answer word says whether the device took the folder.
    return d->message(request, 1, answer, 0);
}

bool Modbus2FileClient::remove(const QString &remoteName)
{
    Modbus2Data request = Private::command(CmdRemove);
    request.addText(remoteName);
    Modbus2Data answer;
    return d->message(request, 1, answer, 0);
}

// The device knows no rename command: its number would remove the file.
bool Modbus2FileClient::rename(const QString &, const QString &)
{
    return false;
}

bool Modbus2FileClient::listFirst(Modbus2FileEntry &entry, const QStringList &filters)
{
    // The filters are joined with '|' into one text. listNext sends just its command word, so
    // which entry follows is up to the device.
    return listAnswer(entry, CmdListFirst, &filters);
}

bool Modbus2FileClient::listNext(Modbus2FileEntry &entry)
{
    return listAnswer(entry, CmdListNext, nullptr);
}

// Fetches an entry in two exchanges: first the fixed part of 6 registers (time, size, attributes,
// name length), then the name. The cursor reads below must keep this order.
bool Modbus2FileClient::listAnswer(Modbus2FileEntry &entry, int command, const QStringList *filters)
{
    Modbus2Data request = Private::command(command);
    if (filters)
        request.addText(filters->join(QLatin1Char('|')));
    Modbus2Data answer;
    if (!d->message(request, 6, answer, NoWord))
        return false;
    entry.lastModified = QDateTime::fromSecsSinceEpoch(qint64(quint32(answer.getLong(-1))), Qt::UTC);
    entry.size = answer.getLong(-1);
    entry.attributes = quint16(answer.getShort(-1));
    // The device counts the name in characters; each takes up to three bytes
    // in the UTF-8 text of the name answer.
    const int nameLength = quint16(answer.getShort(-1));
    // Without a name the call still succeeds and entry.name keeps its old content, so callers
    // should clear it beforehand.
    if (nameLength < 1)
        return true;
    if (nameLength > MaxNameBytes)
        return false;
    // 10 characters reserve 30 bytes and 16 registers; 100 characters are capped at 248 bytes,
    // which with the length word fills the 125 registers of one read.
    const int nameBytes = qMin(3 * nameLength, MaxNameBytes);
    Modbus2Data nameAnswer;
    if (!d->message(Private::command(CmdListName), (nameBytes + 1) / 2 + 1, nameAnswer, NoWord))
        return false;
    // A name longer than one answer carries would arrive cut.
    if (nameAnswer.size() < 2 || int(quint16(nameAnswer.getShort(0))) > nameAnswer.size() - 2)
        return false;
    entry.name = nameAnswer.getText(0);
    return true;
}

bool Modbus2FileClient::volumeInfo(Modbus2VolumeInfo &info)
{
    Modbus2Data request = Private::command(CmdVolumeInfo);
    request.addShort(0);
    Modbus2Data answer;
    // 8 registers hold the two words and three 32-bit values read below in sequence: 2 + 2 + 4 + 4
    // + 4 = 16 bytes.
    if (!d->message(request, 8, answer, NoWord))
        return false;
    info.word1 = quint16(answer.getShort(-1));
    info.word2 = quint16(answer.getShort(-1));
    info.value1 = quint32(answer.getLong(-1));
    info.value2 = quint32(answer.getLong(-1));
    info.value3 = quint32(answer.getLong(-1));
    return true;
}
