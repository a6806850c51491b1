#pragma once
// The field server's side of the fieldbus client's tests.

#include "modbusdata.h"
#include "modbusserver.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QStringList>

// Answers the field server's side in a thread of its own and records every
// request as "unit:address:hex data" (function 23: "unit:r<read address>
// <count>:w<write address>:hex data").
class FieldServerRecorder : public QObject
{
    Q_OBJECT

public:
    // Takes the server's requests (queued into this object's thread).
    void answer(ModbusServer *server)
    {
        connect(server, &ModbusServer::requestWrite, this, &FieldServerRecorder::write, Qt::QueuedConnection);
        connect(server, &ModbusServer::requestReadWrite, this, &FieldServerRecorder::readWrite,
                Qt::QueuedConnection);
    }
    QStringList requests()
    {
        QMutexLocker lock(&mutex);
        return log;
    }
    // A silent recorder records the exchanges and never answers them.
    void setSilent(bool on)
    {
        QMutexLocker lock(&mutex);
        silent = on;
    }
    void setInput(const QByteArray &bytes, int status = 0)
    {
        QMutexLocker lock(&mutex);
        input = bytes;
        readStatus = status;
    }

public slots:
    void write(ModbusServer *sender, int address, QByteArray data)
    {
        {
            QMutexLocker lock(&mutex);
            log << QStringLiteral("%1:%2:%3").arg(sender->unitId()).arg(address, 0, 16).arg(QString::fromLatin1(data.toHex()));
        }
        sender->answerWrite(0);
    }
    void readWrite(ModbusServer *sender, int readAddress, int readCount, int writeAddress, QByteArray data)
    {
        QByteArray answer;
        int status = 0;
        {
            QMutexLocker lock(&mutex);
            log << QStringLiteral("%1:r%2 %3:w%4:%5")
                       .arg(sender->unitId())
                       .arg(readAddress, 0, 16)
                       .arg(readCount)
                       .arg(writeAddress, 0, 16)
                       .arg(QString::fromLatin1(data.toHex()));
            answer = input.left(2 * readCount);
            answer.append(QByteArray(2 * readCount - int(answer.size()), char(0)));
            status = readStatus;
            if (silent)
                return;
        }
        sender->answerRead(status, ModbusData(answer));
    }

private:
    QMutex mutex;
    QStringList log;
    QByteArray input;
    int readStatus = 0;
    bool silent = false;
};
