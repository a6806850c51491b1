// Byte streams cut into input-chosen chunks through the MBAP, local and RTU
// frame readers, every frame then through the core.
#include "fuzzhandlers.h"

#include "localframereader.h"
#include "mbapframereader.h"
#include "modbus2server.h"
#include "rtuframereader.h"

#include <cstdint>
#include <cstdlib>

// Feeds each chunk to all three readers. Each keeps its own buffer, so a frame split across chunks
// is completed by a later one, and each is drained before the next chunk arrives.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size < 2)
        return 0;
    static FuzzServing serving;
    Modbus2Server server;
    server.addHandler(&serving);
    // Chunks are 1 to 64 bytes long: a first byte of 130 gives 1 + 2 = 3.
    const int chunk = 1 + bytes[0] % 64;
    const QByteArray stream(reinterpret_cast<const char *>(bytes) + 1, int(size - 1));

    MbapFrameReader mbap;
    LocalFrameReader local;
    RtuFrameReader rtu;
    for (int at = 0; at < stream.size(); at += chunk) {
        const QByteArray piece = stream.mid(at, chunk);
        mbap.append(piece);
        for (;;) {
            QByteArray header;
            QByteArray pdu;
            const auto result = mbap.next(header, pdu);
            // Only these two results end the draining; any other goes round again.
            if (result == MbapFrameReader::NeedMore || result == MbapFrameReader::Broken)
                break;
            if (result == MbapFrameReader::Frame) {
                // An MBAP header has 7 bytes and a Modbus PDU at most 253.
                if (header.size() != 7 || pdu.isEmpty() || pdu.size() > 253)
                    std::abort();
                Modbus2Data request(pdu);
                Modbus2Data response;
                server.processRequest(request, response);
            }
        }
        // After draining, no more than one full-size frame may remain: 7 + 253 = 260.
        if (mbap.buffered() > 260)
            std::abort();

        local.append(piece);
        int unit = 0;
        QByteArray pdu;
        while (local.next(unit, pdu)) {
            Modbus2Data request(pdu);
            Modbus2Data response;
            server.processRequest(request, response);
        }

        rtu.append(piece);
        while (rtu.next()) {
            const QByteArray frame = rtu.frame();
            if (frame.size() > RtuFrameReader::MaxFrame)
                std::abort();
            if (RtuFrameReader::accepts(frame, 1)) {
                // Drops the unit byte in front and the two CRC bytes behind, so an 8-byte frame
                // yields a 5-byte PDU.
                Modbus2Data request(frame.mid(1, frame.size() - 3));
                Modbus2Data response;
                server.processRequest(request, response);
            }
        }
        if (rtu.buffered() > 2 * RtuFrameReader::MaxFrame)
            std::abort();
    }
    return 0;
}
