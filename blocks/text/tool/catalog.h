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
};

struct CatalogEnumValue
{
    qint64 value = 0;
    QString valueName;
    QString text;
    CatalogEnglish english;
};

struct CatalogEnum
{
    QString name;
    QList<CatalogEnumValue> values;
};

struct CatalogBlock
{
    int type = 0;
    QString name;
    QString title;
    CatalogEnglish english;
    QVariant count;
    QList<QPair<QString, QStringList>> classes; // data class -> row names, in file order
};

struct CatalogGroup
{
    QString name;
    QString title;
    CatalogEnglish english;
    QStringList blocks;
};

struct CatalogRow
{
    QString block;
    QString name;
    QString dataClass;
    QString dataType;
    int sort = 0;
    // Column values; an invalid QVariant is NULL.
    QVariant shortText, toolText, enumName, valueDefault, valueMin, valueMax, valueOff,
        decimals, readOnly, checkFunc, actionFunc, hideFunc, visible, aux;
    CatalogEnglish english;
};

class Catalog
{
public:
    bool read(const QString &fileName);
    QString errorString() const { return m_error; }

    QString library;
    CatalogEnglish nullEnglish;
    QList<CatalogEnum> enums;
    QList<CatalogBlock> blocks; // file order
    QList<CatalogGroup> groups; // tree order
    QList<CatalogRow> rows;     // file order of blocks and classes

    const CatalogBlock *block(const QString &name) const;

    static QString enumKey(const QString &enumName, qint64 value);
    static QString rowKey(const QString &dataClass, const QString &block, const QString &name);

private:
    bool fail(int line, const QString &message);
    QString m_error;
};
