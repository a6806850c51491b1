#pragma once
// A block catalog as written in its data file (*.catalog), expanded into the
// rows of every block. The format is described in ../README.md.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

struct CatalogEnglish
{
    bool present = false; // false: the catalogue has no entry
    bool own = false;     // written by us, not taken from the library's documentation
    QString text;         // empty: an entry that leaves the German text
    int line = 0;         // where the entry is written
};

struct CatalogEnumValue
{
    int line = 0;
    qint64 value = 0;
    QString valueName;
    QString text;
    CatalogEnglish english;
};

struct CatalogEnum
{
    int line = 0;
    QString name;
    QList<CatalogEnumValue> values;
};

struct CatalogBlock
{
    int line = 0;
    int type = 0;
    QString name;
    QString title;
    CatalogEnglish english;
    QVariant count;
    QList<QPair<QString, QStringList>> classes; // data class -> row names, in file order
    QHash<QString, int> rowLines;               // "class name" -> the line that lists the row
};

struct CatalogGroup
{
    int line = 0;
    QString name;
    QString title;
    CatalogEnglish english;
    QStringList blocks;
    QList<int> blockLines; // the line of each name in blocks
};

struct CatalogRow
{
    int line = 0; // the row family's line
    QString block;
    QString name;
    QString dataClass;
    QString dataType;
    int sort = 0;
    // Column values; an invalid QVariant is NULL.
    QVariant shortText, toolText, enumName, valueDefault, valueMin, valueMax, valueOff,
        decimals, readOnly, checkFunc, actionFunc, hideFunc, visible, aux;
    CatalogEnglish english;
    bool ownGerman = false; // the German text is ours (text*:), not the library's
};

class Catalog
{
public:
    // False with errorString() ("line N: ...") on the first fault; faults the
    // shipped catalogs need kept are listed in warnings() instead.
    bool read(const QString &fileName);
    QString errorString() const { return m_error; }
    QStringList warnings() const { return m_warnings; }

    QString library;
    CatalogEnglish nullEnglish;
    QList<CatalogEnum> enums; // file order: the order of their IDs
    // The enumerations in text-table order, if the file names one (enumorder);
    // empty: byte order of their names.
    QStringList enumOrder;
    QList<CatalogBlock> blocks; // file order
    QList<CatalogGroup> groups; // tree order
    QList<CatalogRow> rows;     // by block type, then input, output, parameter, signal, then position

    const CatalogBlock *block(const QString &name) const;

    static QString enumKey(const QString &enumName, qint64 value);
    static QString rowKey(const QString &dataClass, const QString &block, const QString &name);

private:
    bool fail(int line, const QString &message);
    void warn(int line, const QString &message);
    bool checkRow(const CatalogRow &row, const QHash<QString, int> &valueLines);
    QString m_error;
    QStringList m_warnings;
};
