// Both display servers' handlers with requests the input chooses; the runtime
// behind HmiServer is a recording stub whose statuses the input picks too.
// The answer must be a well-formed PDU.
#include "blockabi.h"
#include "hmiserver.h"
#include "hmiserverruntime.h"
#include "hmitoolserver.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Stands in for the runtime without any engine: block reads go through fill(), writes only report
// the status, and system words live in a real BlockSystemArea, so a word set by one request can be
// read back by a later one.
class StubRuntime : public HmiServerRuntime
{
public:
    StubRuntime() { std::memset(&area, 0, sizeof area); }
    int state() override { return stateWord; }
    void setState(int state) override { stateWord = state; }
    void setBoardInputsActive(int flag) override { inputs = flag; }
    int read(int, int count, QByteArray &answer) override { return fill(count, answer); }
    int write(int, const QByteArray &data) override { return data.isEmpty() ? status : status; }
    int readWrite(int, int readCount, QByteArray &answer, int, const QByteArray &) override
    {
        return fill(readCount, answer);
    }
    int readProgramRegisters(int, int count, QByteArray &answer) override { return fill(count, answer); }
    int writeProgramRegisters(int, const QByteArray &) override { return status; }
    // Copied with memcpy, so an odd offset raises no alignment question. The offset must leave two
    // bytes inside the area.
    int systemWord(int byteOffset) override
    {
        quint16 word;
        std::memcpy(&word, reinterpret_cast<const char *>(&area) + byteOffset, 2);
        return word;
    }
    void setSystemWord(int byteOffset, int value) override
    {
        const quint16 word = quint16(value);
        std::memcpy(reinterpret_cast<char *>(&area) + byteOffset, &word, 2);
    }

    // Clamps the count to 125 registers, so 200 gives 250 bytes. With a non-zero status the answer
    // stays as the caller passed it.
    int fill(int count, QByteArray &answer)
    {
        if (status == 0)
            answer = QByteArray(qBound(0, count, 125) * 2, 'r');
        return status;
    }

    BlockSystemArea area;
    int stateWord = 0;
    int inputs = 0;
    int status = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size < 2)
        return 0;
    static QTemporaryDir root;
    // Built once and reused, so the stub's state word and system area carry over between inputs.
    static HmiServer *hmi = [] {
        auto *server = new HmiServer;
        server->setRuntime(std::make_unique<StubRuntime>());
        return server;
    }();
    static HmiToolServer *tool = new HmiToolServer(root.path(), nullptr);
    static int signals_ = 0;
    // A static initialiser runs once; connecting on each input would pile up duplicate
    // connections.
    static bool connected = [] {
        QObject::connect(tool, &HmiToolServer::screenshot, [] { ++signals_; });
        QObject::connect(tool, &HmiToolServer::mouseSim, [](bool, int, int) { ++signals_; });
        QObject::connect(tool, &HmiToolServer::keySim, [](int) { ++signals_; });
        return true;
    }();
    Q_UNUSED(connected)
    // First byte: which server, the stub's status; the rest: the PDU.
    const int choice = bytes[0];
    // The cast holds because the only runtime installed is the stub. Example: choice 6 selects
    // HmiServer with status 3, choice 7 the tool server.
    static_cast<StubRuntime *>(hmi->runtime())->status = (choice >> 1) % 4;
    const QByteArray pdu(reinterpret_cast<const char *>(bytes) + 1, int(size - 1));
    const QByteArray answer = (choice & 1 ? static_cast<ModbusServer *>(tool) : hmi)->processRequest(1, pdu);
    if (answer.isEmpty())
        std::abort();
    // An exception answer is two bytes. Requests whose own function code has the top bit set are
    // exempt, because that bit then no longer marks an exception.
    if ((uchar(answer.at(0)) & 0x80) && answer.size() != 2 && (uchar(pdu.at(0)) & 0x80) == 0)
        std::abort();
    return 0;
}
