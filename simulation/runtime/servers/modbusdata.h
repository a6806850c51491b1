#pragma once

#include <QByteArray>
#include <QString>

// The older server family's byte buffer: big-endian values, texts as a
// 16-bit length, the UTF-8 bytes and a pad byte to an even count. Reads take
// an index; a negative one reads at the cursor, which then advances by the
// value's width even past the end. A value not wholly inside the data reads
// 0 (an empty text). Appends never move the cursor.
class ModbusData
{
public:
    ModbusData() = default;
    ModbusData(const QByteArray &bytes); // NOLINT: shares the bytes
    ModbusData(const char *bytes, int length);

    const QByteArray &data() const { return m_data; }
    int size() const { return m_data.size(); }
    bool isEmpty() const { return m_data.isEmpty(); }

    void clear();
    // n < 0 moves the cursor back by -n (not before 0); else sets it.
    void seek(int n);
    int pos() const { return m_cursor; }
    // Bytes from the cursor to the end, 0 once the cursor is past it.
    int available() const;
    // Bytes added at the end are 0.
    void resize(int n);

    int getByte(int index = -1);
    int getShort(int index = -1);
    int getLong(int index = -1);
    float getFloat(int index = -1);
    QString getText(int index = -1);

    void addByte(int value);
    void addShort(int value);
    void addLong(int value);
    void addFloat(float value);
    void addData(const QByteArray &bytes);
    void addText(const QString &text);

    // Overwrite bytes inside the data; a value not wholly inside is dropped.
    void setByte(int value, int index);
    void setShort(int value, int index);
    void setLong(int value, int index);
    void setFloat(float value, int index);
    void setData(const QByteArray &bytes, int index);
    void setText(const QString &text, int index);

    // Registers a text takes: (padded UTF-8 length + 2) / 2.
    static int textSize(const QString &text);

private:
    // Where a value of width bytes is read (the cursor advanced in cursor
    // mode); -1 when it is not wholly inside.
    int readAt(int index, int width);
    bool inside(int index, int width) const;
    quint32 bigEndian(int pos, int width) const;
    void putBigEndian(quint32 value, int pos, int width);
    static QByteArray textBytes(const QString &text);

    QByteArray m_data;
    int m_cursor = 0;
};
