#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace HmiLib2 {

// The display's byte buffer: big-endian values, data blocks and texts as a
// 16-bit length, the bytes and a pad byte to an even count. Reads start at
// the cursor; a value not wholly inside reads 0 (empty) and leaves the cursor.
// Appends never move the cursor. The cursor lives in a cell of its own so
// that the reads of a const object move it; copies never share that cell.
class HmiModbusData
{
public:
    HmiModbusData();
    HmiModbusData(const QByteArray &bytes); // NOLINT: wraps an answer
    HmiModbusData(const char *bytes, int length);
    HmiModbusData(const HmiModbusData &other);
    HmiModbusData &operator=(const HmiModbusData &other);
    ~HmiModbusData();

    const QByteArray &data() const { return m_bytes; }
    int size() const { return m_bytes.size(); }
    int pos() const { return *m_cursor; }
    // Clamped to 0 .. size.
    void seek(int position) const;

    void addByte(int value);
    void addShort(int value);
    void addLong(int value);
    void addLongLong(long long value);
    void addFloat(float value, int order);
    // At most 254 bytes go in; a longer array (text) is cut there (at a
    // character boundary), so every block stays readable by the readers.
    void addData(const QByteArray &bytes);
    void addText(const QString &text);

    int getByte() const;
    int getShort() const;
    int getLong() const;
    long long getLongLong() const;
    float getFloat(int order) const;
    QByteArray getData() const;
    QString getText() const;

    static constexpr int MaxBlockIn = 254;
    static constexpr int MaxBlockOut = 256;

private:
    // Where a value of width bytes starts (the cursor then moves past it),
    // or -1 when it is not wholly inside.
    int take(int width) const;

    QByteArray m_bytes;
    std::unique_ptr<int> m_cursor;
};

} // namespace HmiLib2
