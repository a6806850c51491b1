#pragma once

#include "modbus2context.h"
#include "modbus2fileserver.h"

#include <QByteArray>
#include <QString>

// A file server and the requests of its protocol as a client builds them,
// with the real cipher; for the tests and the fuzz target.
class FileServiceSession
{
public:
    Modbus2FileServer server;

    // The answer of one command (readCount registers) on a connection.
    QByteArray command(const Modbus2Context &context, int command, const QByteArray &payload, int readCount);
    // Step 1 for the name: the challenge, 0 when refused.
    quint64 challenge(const Modbus2Context &context, const QString &name);
    bool login(const Modbus2Context &context, const QString &name, const QString &password);

    static QByteArray block(const QByteArray &bytes);
    static QByteArray text(const QString &text);
    static QByteArray cipherBlock(const QString &name);
    static QByteArray proofBlock(quint64 challenge, const QString &password);
    static QByteArray putOpenData(quint32 size, const QString &name);
    static QByteArray putWriteData(quint32 offset, const QByteArray &bytes);
    static QByteArray getReadData(quint32 offset, int length);
};
