// Request PDUs of any bytes through the server core and a chain of serving,
// declining and message handlers. The answer must be a well-formed PDU.
#include "fuzzhandlers.h"

#include "modbus2server.h"

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size < 1)
        return 0;
    static FuzzServing serving;
    static FuzzDeclining declining;
    static FuzzMessage message;
    Modbus2Server server;
    const int chain = bytes[0];
    if (chain & 1)
        server.addHandler(&message);
    if (chain & 2)
        server.addHandler(&declining);
    if (chain & 4)
        server.addHandler(&serving);
    Modbus2Data request(reinterpret_cast<const char *>(bytes) + 1, int(size - 1));
    Modbus2Data response;
    const int result = server.processRequest(request, response);
    if (result != 0 && (response.size() != 2 || response.at(1) != char(result)))
        std::abort();
    if (result == 0 && response.isEmpty())
        std::abort();
    return 0;
}
