// The fieldbus client's configuration and one exchange over modules whose
// request functions answer input-chosen descriptors, parameters, outputs
// and reported lengths, in one of the four FieldServer modes, through a
// client that records every request and answers the exchange with
// input-chosen bytes (also wrong lengths and exception answers). The client
// is compiled here (instrumented); the rest comes from the normal build's
// SimRuntime (run scripts/build.sh first).
#include "fakefieldbusblock.h"
#include "fieldbusclient.h"
#include "fuzzinput.h"
#include "modbusclient.h"

#include <QCoreApplication>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Records the requests; an exchange gets the input's answer bytes.
class RecordingClient : public ModbusClient
{
public:
    int connectToServer(const QString &, int, int) override { return 0; }
    void disconnectFromServer() override {}
    bool isConnected() override { return true; }
    int transact(const QByteArray &request, QByteArray &response, int) override
    {
        requests += request.size();
        // The frame is [unit][PDU], the answer the PDU only.
        if (request.size() > 1 && request.at(1) == 23)
            response = exchangeAnswer;
        else
            response = request.mid(1, 5);
        return 0;
    }
    QByteArray exchangeAnswer;
    qint64 requests = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_fieldbus_config";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = new QCoreApplication(argc, argv);
    Q_UNUSED(app);

    FuzzInput in(bytes, size);
    const int modes = in.byte();
    RecordingClient recorder;
    FieldbusClient client;
    client.setRequestLookup(&fakeLookup);
    client.useClient(&recorder, modes & 1 ? QStringLiteral("yes") : QStringLiteral("no"),
                     modes & 2 ? QStringLiteral("no") : QStringLiteral("yes"));

    // Up to 12 modules: kind, link, instance, type id, descriptor (or a
    // reported length of its own), parameters, outputs, input bytes.
    std::vector<std::unique_ptr<FakeBlock>> blocks;
    const int count = in.byte() % 13;
    for (int i = 0; i < count && !in.atEnd(); ++i) {
        auto block = std::make_unique<FakeBlock>();
        const int kind = in.byte() % 4;
        const int link = in.byte();
        block->header.number = quint16(in.byte());
        block->header.typeId = quint32(in.word());
        block->descriptor = in.bytes(in.word() % 1100);
        if (in.byte() & 1) {
            block->ownLength = true;
            block->length = int(qint16(in.word()));
        }
        block->parameters = in.bytes(in.byte() * 5);
        block->output = in.bytes(in.byte() * 5);
        block->inputBytes = in.byte() * 5;
        client.slotFieldbusRegisterModule(block.get(), kind, link);
        blocks.push_back(std::move(block));
    }
    recorder.exchangeAnswer = in.bytes(in.word() % 2100);
    client.slotFieldbusConfig();
    client.slotTimeout();
    if (!blocks.empty())
        client.slotFieldbusUpdateParameter(blocks.front()->header.number);
    client.slotFieldbusClear();
    return 0;
}
