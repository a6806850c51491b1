#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// The texts of the display's HMI file: numbered by first use, equal texts
// sharing one number. Row 0 holds them; row 1 stays empty and falls back to
// row 0 on the display.
class HmiTextTable
{
public:
    // The two text rows the display always has (its languages 0 and 1).
    static constexpr int Languages = 2;

    // The number of the text, given on its first use.
    int index(const QString &text);

    int count() const { return m_texts.size(); }
    // The UTF-8 bytes of text `index`.
    QByteArray text(int index) const { return m_texts.at(index); }

    // What the display's pool takes: every non-empty text and its zero
    // byte, padded so that the low word of the size stays below 0x8000.
    qint64 poolBytes() const;

private:
    QList<QByteArray> m_texts;
    QHash<QByteArray, int> m_index;
};
