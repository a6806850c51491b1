#include "modbus2server.h"
#include "modbus2server_p.h"
#include "modbus2serverhandler.h"

#include "modbus2data.h"

#include <QDebug>

#include <atomic>
#include <cstring>

namespace {

int u16(Modbus2Data &data, int pos)
{
    return data.getShort(pos) & 0xFFFF;
}

// Empties a buffer but keeps its storage: the transports hand the same
// buffers in for every request of a connection, so the common requests
// allocate nothing.
void empty(Modbus2Data &buffer)
{
    buffer.resize(0);
    buffer.seek(0);
}

// Makes buffer a copy of `count` bytes of source from `from`, in its own
// storage.
void copyInto(Modbus2Data &buffer, const Modbus2Data &source, int from, int count)
{
    buffer.resize(count);
    buffer.seek(0);
    if (count > 0)
        std::memcpy(buffer.data(), source.constData() + from, size_t(count));
}

// The handler's register bytes made exactly 2 × quantity long, so that the
// byte count in front of them is true, behind function code and count.
void prependHeader(Modbus2Data &response, int functionCode, int quantity)
{
    response.resize(2 * quantity);
    const char head[2] = {char(functionCode), char(2 * quantity)};
    response.insert(0, head, 2);
}

} // namespace

void Modbus2Server::Private::errorResponse(Modbus2Data &response, int functionCode, int code)
{
    qDebug().noquote() << QStringLiteral("Modbus2Server::Private::errorResponse") << functionCode << code;
    empty(response);
    // Or, not add: a function code with the high bit set must still read
    // as an exception answer.
    response.addByte((functionCode | 0x80) & 0xFF);
    response.addByte(code);
}

Modbus2Server::Modbus2Server(QObject *parent)
    : QObject(parent)
    , d(new Private)
{
}

Modbus2Server::~Modbus2Server() = default;

void Modbus2Server::addHandler(Modbus2ServerHandler *handler)
{
    if (handler)
        d->handlers.append(handler);
}

quint32 Modbus2Server::newConnectionId()
{
    static std::atomic<quint32> last{0};
    quint32 id = ++last;
    if (id == 0)
        id = ++last;
    return id;
}

void Modbus2Server::notifyConnectionClosed(const Modbus2Context &context)
{
    for (Modbus2ServerHandler *handler : qAsConst(d->handlers))
        handler->connectionClosed(context);
}

int Modbus2Server::processRequest(Modbus2Data &request, Modbus2Data &response, const Modbus2Context &context)
{
    // By index: a handler added while a request is served is asked too, and
    // the chain is not copied for every request.
    const QList<Modbus2ServerHandler *> &chain = d->handlers;
    // Each handler starts from an empty answer: what a decliner appended
    // never reaches the next one or the master.
    empty(response);
    for (int i = 0; i < chain.size(); ++i) {
        request.seek(0);
        if (chain.at(i)->message(request, response, context) == 0)
            return 0;
        empty(response);
    }

    request.seek(0);
    const int length = request.size();
    const int functionCode = request.getByte(0) & 0xFF;

    auto fail = [&](int code) {
        Private::errorResponse(response, functionCode, code);
        return code;
    };
    // None serving gives 2 whatever the decliners returned.
    auto askChain = [&](auto ask) {
        for (int i = 0; i < chain.size(); ++i) {
            empty(response);
            if (ask(chain.at(i)) == 0)
                return 0;
        }
        return 2;
    };
    // Start 0, quantity 1..max, the range inside the 16-bit address space.
    auto rangeCode = [](int start, int quantity, int max) {
        if (start == 0)
            return 2;
        if (quantity < 1 || quantity > max || start + quantity > 65535)
            return 3;
        return 0;
    };
    // The written registers, in the server's own buffer.
    Modbus2Data &data = d->data;

    switch (functionCode) {
    case 3:
    case 4: {
        if (length != 5)
            return fail(3);
        const int start = u16(request, 1);
        const int quantity = u16(request, 3);
        if (const int code = rangeCode(start, quantity, 125))
            return fail(code);
        const int result = askChain([&](Modbus2ServerHandler *h) { return h->read(start, quantity, response, context); });
        if (result)
            return fail(result);
        prependHeader(response, functionCode, quantity);
        return 0;
    }
    case 6: {
        if (length != 5)
            return fail(3);
        const int address = u16(request, 1);
        copyInto(data, request, 3, 2);
        const int result = askChain([&](Modbus2ServerHandler *h) {
            data.seek(0);
            return h->write(address, data, context);
        });
        if (result)
            return fail(result);
        copyInto(response, request, 0, 5);
        return 0;
    }
    case 16: {
        if (length < 8)
            return fail(3);
        const int start = u16(request, 1);
        const int quantity = u16(request, 3);
        const int byteCount = request.getByte(5) & 0xFF;
        if (byteCount + 6 != length)
            return fail(3);
        if (const int code = rangeCode(start, quantity, 123))
            return fail(code);
        if (quantity * 2 != byteCount)
            return fail(3);
        copyInto(data, request, 6, byteCount);
        const int result = askChain([&](Modbus2ServerHandler *h) {
            data.seek(0);
            return h->write(start, data, context);
        });
        if (result)
            return fail(result);
        copyInto(response, request, 0, 5);
        return 0;
    }
    case 23: {
        if (length < 11)
            return fail(3);
        const int readStart = u16(request, 1);
        const int readQuantity = u16(request, 3);
        const int writeStart = u16(request, 5);
        const int writeQuantity = u16(request, 7);
        const int byteCount = request.getByte(9) & 0xFF;
        if (const int code = rangeCode(readStart, readQuantity, 125))
            return fail(code);
        if (const int code = rangeCode(writeStart, writeQuantity, 121))
            return fail(code);
        // The written registers must all be there: a short request would
        // otherwise write zeros for the missing ones.
        if (writeQuantity * 2 != byteCount || byteCount + 10 != length)
            return fail(3);
        copyInto(data, request, 10, byteCount);
        const int result = askChain([&](Modbus2ServerHandler *h) {
            data.seek(0);
            return h->readWrite(readStart, readQuantity, response, writeStart, data, context);
        });
        if (result)
            return fail(result);
        prependHeader(response, 23, readQuantity);
        return 0;
    }
    default:
        return fail(1);
    }
}
