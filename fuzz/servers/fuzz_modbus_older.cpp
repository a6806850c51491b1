// The older server family: request decoding in direct mode against handlers
// that answer with input-chosen bytes and statuses, ModbusData reads at any
// index, the login-less file service in a temporary root, and the client's
// answer checks over a transport that returns input-chosen answers.
#include "fuzzinput.h"
#include "modbusclient.h"
#include "modbusdata.h"
#include "modbusfileserver.h"
#include "modbusserver.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Names the failed check before stopping.
void checkAt(bool ok, int line)
{
    if (!ok) {
        fprintf(stderr, "check failed at line %d\n", line);
        std::abort();
    }
}
// A macro, so that __LINE__ is the line of the failed check and not one inside checkAt().
#define check(ok) checkAt((ok), __LINE__)

// Handlers draw their answers from the same input stream as decode() draws its requests, so the
// FuzzInput must outlive the server.
class FuzzServer : public ModbusServer
{
public:
    explicit FuzzServer(FuzzInput &in) : m_in(in) {}
    int slotRequestRead(int, int, ModbusData &answer) override { return reply(answer); }
    int slotRequestWrite(int, ModbusData &data) override
    {
        data.getText();
        return status();
    }
    int slotRequestReadWrite(int, int, ModbusData &answer, int, ModbusData &data) override
    {
        data.getLong(-1);
        return reply(answer);
    }
    // Size of the latest read answer, which decode() compares with the encoded response.
    int lastAnswer = 0;

private:
    // A byte not divisible by 4 means success; otherwise the next byte is the status, which may be
    // 0 as well.
    int status() { return m_in.byte() % 4 == 0 ? m_in.byte() : 0; }
    // The answer is filled even when the status then reports a failure, so decoding also meets a
    // failed read that left data behind.
    int reply(ModbusData &answer)
    {
        answer.addData(m_in.bytes(m_in.byte() * 2));
        lastAnswer = answer.size();
        return status();
    }
    FuzzInput &m_in;
};

void decode(FuzzInput &in)
{
    FuzzServer server(in);
    while (!in.atEnd()) {
        const QByteArray pdu = in.bytes(in.byte() % 40);
        const QByteArray response = server.processRequest(in.byte() - 128, pdu);
        check(response.size() >= 2);
        // An empty PDU counts as function 0, so its exception code must be 0x80.
        const int fc = pdu.isEmpty() ? 0 : quint8(pdu.at(0));
        if (quint8(response.at(0)) & 0x80) {
            check(response.size() == 2 && quint8(response.at(0)) == (fc | 0x80));
        } else if (fc == 6 || fc == 16) {
            // A write is confirmed with the function code and two 16-bit fields, 5 bytes in all.
            check(response.size() == 5);
        } else {
            check(fc == 3 || fc == 4 || fc == 23);
            // The byte count holds only the low 8 bits of the length: 300 answer bytes are
            // announced as 44.
            check(response.size() == 2 + server.lastAnswer && quint8(response.at(1)) == (server.lastAnswer & 0xff));
        }
    }
}

void dataReads(FuzzInput &in)
{
    ModbusData data(in.bytes(in.byte()));
    while (!in.atEnd()) {
        const int op = in.byte();
        // Index -1 reads at the cursor. Example: op 0x81 is 129, 129 % 9 is 3, so it is a getFloat
        // at the cursor.
        const int index = (op & 0x80) ? -1 : in.word() - 32768;
        const int before = data.pos();
        // Stays 0 for operations that are not fixed-width reads, which skips the cursor check
        // below.
        int width = 0;
        switch (op % 9) {
        case 0: data.getByte(index); width = 1; break;
        case 1: data.getShort(index); width = 2; break;
        case 2: data.getLong(index); width = 4; break;
        case 3: data.getFloat(index); width = 4; break;
        case 4: {
            const QString text = data.getText(index);
            // A byte that cannot be decoded may become U+FFFD, which takes three bytes in UTF-8,
            // hence the factor 3.
            check(text.toUtf8().size() <= data.size() * 3);
            break;
        }
        case 5: data.seek(in.word() - 32768); break;
        case 6: data.resize(in.byte()); break;
        case 7: data.addText(QString::fromUtf8(in.bytes(in.byte()))); break;
        default: data.setData(in.bytes(in.byte() % 8), index); break;
        }
        // A read at the cursor must advance by its full width even when too few bytes are left, so
        // the cursor may pass the end while available() must not turn negative.
        if (index < 0 && width)
            check(data.pos() == before + width);
        check(data.pos() >= 0 && data.available() >= 0 && data.available() <= data.size());
    }
}

QString g_top;

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Removing the tree first clears what earlier inputs left behind; links are removed without
// touching their targets. Two links lead out of the root, and pw gives 1.csf a second name inside
// it.
void resetRoot()
{
    QDir(g_top + QStringLiteral("/root")).removeRecursively();
    QDir().mkpath(g_top + QStringLiteral("/root/sub"));
    writeFile(g_top + QStringLiteral("/root/a.txt"), QByteArray(300, 'a'));
    writeFile(g_top + QStringLiteral("/root/1.csf"), "digest");
    QFile::link(g_top + QStringLiteral("/outside/secret"), g_top + QStringLiteral("/root/out"));
    QFile::link(g_top + QStringLiteral("/outside"), g_top + QStringLiteral("/root/outdir"));
    QFile::link(g_top + QStringLiteral("/root/1.csf"), g_top + QStringLiteral("/root/pw"));
}

// Both files must keep their exact content, 1.csf although it lies inside the root. The entry
// counts catch new files beside them: one entry in outside, and two at the top, root and outside.
void checkUntouched()
{
    QFile secret(g_top + QStringLiteral("/outside/secret"));
    QFile digest(g_top + QStringLiteral("/root/1.csf"));
    check(secret.open(QIODevice::ReadOnly) && secret.readAll() == "secret");
    check(digest.open(QIODevice::ReadOnly) && digest.readAll() == "digest");
    check(QDir(g_top + QStringLiteral("/outside")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size() == 1);
    check(QDir(g_top).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size() == 2);
}

// [write address 0x1F0 + 0..9][read count][length][argument bytes] ...
void fileOperations(FuzzInput &in)
{
    // The root is rebuilt on every 200th input only, so changes made inside it add up in between.
    static int inputs = 0;
    if (++inputs % 200 == 0)
        resetRoot();
    ModbusFileServer files(g_top + QStringLiteral("/root"), nullptr);
    while (!in.atEnd()) {
        const int writeAddress = 0x1f0 + in.byte() % 10;
        const int readCount = in.byte() % 130;
        ModbusData args(in.bytes(in.byte()));
        ModbusData answer(QByteArray("kept"));
        const int result = files.handleRequest(0x1f0, readCount, answer, writeAddress, args);
        // A file request must succeed and fill exactly the registers asked for, whatever the
        // operation came to. Any other address must return 1 and leave the answer alone.
        if (ModbusFileServer::isFileRequest(0x1f0, writeAddress))
            check(result == 0 && answer.size() == readCount * 2);
        else
            check(result == 1 && answer.data() == "kept");
    }
    checkUntouched();
}

class FuzzClient : public ModbusClient
{
public:
    explicit FuzzClient(FuzzInput &in) : m_in(in) {}
    int transact(const QByteArray &request, QByteArray &response, int) override
    {
        // Recorded before the simulated failure, so clientAnswers() can check the request even
        // when the call returns -1.
        lastRequest = request;
        if (m_in.byte() == 0)
            return -1;
        response = m_in.bytes(m_in.byte() + 1);
        check(expectedLength(request, response) >= 0 && expectedLength(request, response) <= 2 + 2 * 65535);
        return 0;
    }
    QByteArray lastRequest;

private:
    FuzzInput &m_in;
};

void clientAnswers(FuzzInput &in)
{
    FuzzClient client(in);
    while (!in.atEnd()) {
        // Declarators are evaluated from left to right, so the three values take their input bytes
        // in a fixed order.
        const int unit = in.byte(), address = in.word(), count = in.byte();
        QByteArray data("kept");
        switch (in.byte() % 5) {
        case 0: {
            const QByteArray written = in.bytes(in.byte());
            const int r = client.multipleReadWrite(unit, address, count, data, in.word(), written, 0);
            check(r == 0 || r == -1);
            check(r != 0 || data.size() == count * 2);
            const int n = written.size();
            // One unit byte, ten bytes of function 23 header, then the data padded to an even
            // length: 5 data bytes make 1 + 10 + 6 = 17.
            check(client.lastRequest.size() == 1 + 10 + n + (n & 1));
            // Index 10 is the byte count, the last header byte, and it must include the padding.
            check(quint8(client.lastRequest.at(10)) == ((n + (n & 1)) & 0xff));
            break;
        }
        case 1: {
            const QByteArray written = in.bytes(in.byte());
            const int r = client.multipleWrite(unit, address, written, 0);
            check(r >= -128 && r <= 127);
            // The function 16 header has six bytes, so 3 data bytes make 1 + 6 + 4 = 11.
            check(client.lastRequest.size() == 1 + 6 + written.size() + (written.size() & 1));
            break;
        }
        case 2: {
            const int r = client.readMultiple(unit, address, count, data, 0);
            check(r >= -1 && r <= 255);
            // The length is promised on success only; after an error the data is not checked.
            check(r != 0 || data.size() == count * 2);
            break;
        }
        case 3: {
            const int r = client.writeSingle(unit, address, count, 0);
            check(r >= -1 && r <= 255);
            break;
        }
        default:
            client.request(unit, in.bytes(in.byte() % 8), data, 0);
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // mkdtemp() writes the final name into this buffer, so it must be a writable array and not a
    // literal.
    char pattern[] = "/tmp/fuzz_modbus_older-XXXXXX";
    g_top = QString::fromLocal8Bit(mkdtemp(pattern));
    QDir().mkpath(g_top + QStringLiteral("/outside"));
    writeFile(g_top + QStringLiteral("/outside/secret"), "secret");
    resetRoot();
    return 0;
}

// The first byte modulo 4 picks one part of the family and the rest drives it. In each part's loop
// every turn uses up input, which is what ends it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size < 1)
        return 0;
    FuzzInput in(bytes + 1, size - 1);
    switch (bytes[0] % 4) {
    case 0: decode(in); break;
    case 1: dataReads(in); break;
    case 2: fileOperations(in); break;
    default: clientAnswers(in); break;
    }
    return 0;
}
