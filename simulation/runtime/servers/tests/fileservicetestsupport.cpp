/*
 * Plays the client's side of the file protocol by calling the server's readWrite directly, with no
 * socket between: the context passed in stands for the connection. The static helpers build
 * payloads, command() puts the command code before them and returns the answer, and login() chains
 * challenge and proof on the same context.
 */
#include "fileservicetestsupport.h"

#include "modbus2data.h"
#include "modbuscrypt.h"

QByteArray FileServiceSession::command(const Modbus2Context &context, int command, const QByteArray &payload,
                                       int readCount)
{
    Modbus2Data request;
    request.addShort(command);
    request.append(payload);
    Modbus2Data response;
    if (server.readWrite(Modbus2FileServer::AnswerRegister, readCount, response,
                         Modbus2FileServer::RequestRegister, request, context) != 0)
        return QByteArray("declined");
    return response;
}

quint64 FileServiceSession::challenge(const Modbus2Context &context, const QString &name)
{
    Modbus2Data answer(command(context, Modbus2FileServer::Login, cipherBlock(name), 4));
    // The 4 registers asked for are 8 bytes, the whole 64-bit challenge.
    return quint64(answer.getLongLong(0));
}

bool FileServiceSession::login(const Modbus2Context &context, const QString &name, const QString &password)
{
    const quint64 key = challenge(context, name);
    // A zero challenge ends the login before a proof is sent. Success is one register of zero, and
    // the server itself must then confirm the login for this context.
    return key != 0 && command(context, Modbus2FileServer::LoginProof, proofBlock(key, password), 1) == QByteArray(2, 0)
           && server.isLoggedIn(context);
}

QByteArray FileServiceSession::block(const QByteArray &bytes)
{
    Modbus2Data data;
    data.addData(bytes);
    return data;
}

QByteArray FileServiceSession::text(const QString &text)
{
    return block(text.toUtf8());
}

QByteArray FileServiceSession::cipherBlock(const QString &name)
{
    return block(ModbusCrypt().encryptToByteArray(name.toUtf8()));
}

QByteArray FileServiceSession::proofBlock(quint64 challenge, const QString &password)
{
    // The challenge is the cipher key for the password's digest, so a proof fits just the
    // challenge it was made for.
    return block(ModbusCrypt(challenge).encryptToByteArray(Modbus2FileServer::digestText(password).toUtf8()));
}

QByteArray FileServiceSession::putOpenData(quint32 size, const QString &name)
{
    Modbus2Data data;
    // The cast keeps the bit pattern, so sizes from 2^31 up keep their 32 bits.
    data.addLong(int(size));
    data.addText(name);
    return data;
}

QByteArray FileServiceSession::putWriteData(quint32 offset, const QByteArray &bytes)
{
    Modbus2Data data;
    data.addLong(int(offset));
    data.addData(bytes);
    return data;
}

QByteArray FileServiceSession::getReadData(quint32 offset, int length)
{
    Modbus2Data data;
    data.addLong(int(offset));
    data.addShort(length);
    return data;
}
