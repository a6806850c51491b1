#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

// The texts of the display's HMI file: numbered by first use, equal texts
// sharing one number. Row 0 holds them; row 1 holds the English form of the
// texts that have one and stays empty otherwise, which falls back to row 0
// on the display. A run of texts that the display reads by consecutive
// numbers is appended unshared.
class HmiTextTable
{
public:
    // The two text rows the display always has (its languages 0 and 1).
    static constexpr int Languages = 2;

    // The number of the text, given on its first use; a text with an
    // English form shares only with the same pair.
    int index(const QString &text, const QString &english = QString());
    // A new number for the text, shared with nothing before or after.
    int append(const QString &text);

    int count() const { return m_texts.size(); }
    // The UTF-8 bytes of text `index` in row 0, and in row 1 (empty for none).
    QByteArray text(int index) const { return m_texts.at(index); }
    QByteArray english(int index) const { return m_english.value(index); }

    // What the display's pool takes: every non-empty text of both rows and
    // its zero byte, padded so that the low word of the size stays below
    // 0x8000.
    qint64 poolBytes() const;

private:
    QList<QByteArray> m_texts;
    QHash<int, QByteArray> m_english;
    QHash<QPair<QByteArray, QByteArray>, int> m_index;
};
