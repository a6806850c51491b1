// User-side registers over fixture blocks whose answers (records and length
// words) the input chooses, then reads and writes at 4000..15999 through the
// user server and through its handler behind the server core.
#include "fuzzinput.h"
#include "userblockfixture.h"

#include "modbus2data.h"
#include "modbus2server.h"
#include "userdatahandler.h"
#include "userserver.h"

#include <cstdint>
#include <cstdlib>

namespace {

// The loop below picks with % 11, % 7 and % 8, the lengths of these three arrays. An entry added
// here is never chosen until its modulus grows, and one removed lets the index run past the end.
const int types[] = {181, 184, 185, 186, 191, 192, 193, 195, 196, 197, 500};
const int codes[] = {5, 6, 7, 16, 17, 18, 1};
const int dataTypes[] = {32128, 32129, 32130, 32132, 32133, 32134, 0, 32131};

// An answer of up to 1040 bytes: more than a record holds.
QByteArray answer(FuzzInput &in)
{
    // A length byte of 255 takes one more byte and repeats it 1040 times, so a short input can
    // still make an oversized answer; 0 to 254 take that many input bytes, or what is left.
    const int n = in.byte();
    return n == 255 ? QByteArray(1040, char(in.byte())) : in.bytes(n);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    FixtureProgram program;
    UserServer users;
    users.setRequestLookup(&fixtureLookup);
    UserServer::setProgramArguments({QStringLiteral("/port3=a=b")});
    const int count = in.byte() % 9;
    for (int i = 0; i < count; ++i) {
        FixtureBlock &b = program.add(types[in.byte() % 11], in.byte() % 8, quint16(dataTypes[in.byte() % 8]));
        const int code = codes[in.byte() % 7];
        const int key = in.byte() % 8;
        const int flags = in.byte();
        b.hasFunction = !(flags & 1);
        // Bit 1 sets an override from a signed word times 37, so negative and very large lengths
        // both occur: 0xFFFF gives -37, 0x7FFF gives 1212379.
        if (flags & 2)
            b.lengthOverride = int(qint16(in.word())) * 37;
        b.configure = answer(in);
        b.data = answer(in);
        b.status = answer(in);
        users.registerBlock(&b, code, key);
    }
    users.linkBlocks();
    users.setupRegisters();
    UserDataHandler handler;
    handler.setUserServer(&users);
    Modbus2Server core;
    core.addHandler(&handler);
    while (!in.atEnd()) {
        const int op = in.byte() % 5;
        // Only the first address is held to 4000..15999: with n up to 125 the registers asked for
        // may run on to 16123.
        const int address = 4000 + in.word() % 12000;
        const int n = 1 + in.byte() % 125;
        if (op == 0) {
            users.updateBlocks();
            users.updateRegisters();
        } else if (op == 1) {
            QByteArray out;
            const int result = users.readRegisters(address, n, out);
            if ((result != 0 && result != 2) || (result == 0 && out.size() != 2 * n))
                std::abort();
        } else if (op == 2) {
            const int result = users.writeRegisters(address, in.bytes(2 * n));
            if (result != 0 && result != 2)
                std::abort();
        } else {
            // A request PDU through the core: read, write or both.
            Modbus2Data pdu;
            pdu.addByte(op == 3 ? 3 : 23);
            pdu.addShort(address);
            pdu.addShort(n);
            if (op == 4) {
                // At most 121 registers, so the byte count (242 at most) fits its single byte; n =
                // 125 gives 1 + 4 = 5. Near the end of the input fewer bytes follow than are
                // announced.
                const int w = 1 + n % 121;
                pdu.addShort(4000 + in.word() % 12000);
                pdu.addShort(w);
                pdu.addByte(2 * w);
                pdu.append(in.bytes(2 * w));
            }
            Modbus2Data response;
            // A Modbus read answer is function code, byte count and two bytes per register, hence
            // 2 + 2 * n.
            if (core.processRequest(pdu, response) == 0 && response.size() != 2 + 2 * n)
                std::abort();
        }
    }
    users.clear();
    return 0;
}
