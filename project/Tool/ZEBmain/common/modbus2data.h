#pragma once

#include <QByteArray>
#include <QString>

// Byte buffer with a read cursor for building and reading Modbus PDUs.
// Integers are big-endian, floats follow the selected byte order, data and
// texts are a 16-bit length followed by the bytes padded to an even count.
// Reads outside the buffer give 0 or an empty result, never other bytes.
class Modbus2Data : public QByteArray
{
public:
    enum ByteOrder_t { FloatABCD = 0, FloatBADC = 1, FloatCDAB = 2, FloatDCBA = 3 };

    Modbus2Data() = default;
    Modbus2Data(const QByteArray &bytes); // NOLINT: shares the bytes
    Modbus2Data(const char *bytes, int count);
    Modbus2Data(const Modbus2Data &other);
    Modbus2Data &operator=(const Modbus2Data &other);
    Modbus2Data &operator=(const QByteArray &bytes);

    void clear();
    void seek(int pos);
    int pos() const { return m_autoIndex; }
    int available() const { return size() - m_autoIndex; }
    void setByteOrder(ByteOrder_t order) { m_byteOrder = order; }
    ByteOrder_t byteOrder() const { return m_byteOrder; }
    void resize(int size);

    void addByte(int value);
    void addShort(int value);
    void addLong(int value);
    void addLongLong(qint64 value);
    void addFloat(float value);
    void addData(const QByteArray &bytes);
    void addText(const QString &text);

    void setByte(int value, int pos);
    void setShort(int value, int pos);
    void setLong(int value, int pos);
    void setLongLong(qint64 value, int pos);
    void setFloat(float value, int pos);
    void setData(const QByteArray &bytes, int pos);
    void setText(const QString &text, int pos);

    // A position of 0 or more reads there; a negative one reads at the
    // cursor and advances it.
    int getByte(int pos = -1);
    int getShort(int pos = -1);
    int getLong(int pos = -1);
    qint64 getLongLong(int pos = -1);
    float getFloat(int pos = -1);
    QByteArray getData(int pos = -1);
    QString getText(int pos = -1);

    static int textSize(const QString &text);

private:
    // Where an item of `size` bytes is read; -1 when it is not wholly inside.
    int readPos(int pos, int size);
    quint64 getBigEndian(int pos, int size);
    void putBigEndian(quint64 value, int pos, int size);
    bool fits(int pos, int size) const;

    int m_autoIndex = 0;
    ByteOrder_t m_byteOrder = FloatABCD;
};
