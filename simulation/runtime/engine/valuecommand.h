#pragma once
// One 6110 value-write command for the test instance, built in the engine's
// 2048-byte command buffer from value texts ("float:12.5") or value maps
// ({"value", "dataType"}). A value that would not fit marks the command as
// overflowed and is not appended.

#include <QByteArray>
#include <QString>
#include <QVariantMap>

class ValueCommand
{
public:
    static constexpr int BufferSize = 2048;

    explicit ValueCommand(int firstIndex);

    // Unknown prefixes and data types add nothing. False once a value did
    // not fit.
    bool appendText(const QString &value);
    bool appendMap(const QVariantMap &value);
    bool overflowed() const { return m_overflow; }
    // The record with its length word patched.
    QByteArray record() const;

private:
    enum Kind { None, Float, Long, Short, Text };
    bool append(Kind kind, const QString &number, const QVariant &value);
    void u16(int value);

    QByteArray m_data;
    bool m_overflow = false;
};
