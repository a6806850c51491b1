#pragma once

#include "qoxcore.h"

#include <QMap>
#include <QString>
#include <QStringList>

class QTextStream;

// Named blocks of text, stored as a file in which each section starts with its
// name in square brackets. Names are compared exactly; writing keeps the order
// in which the sections were created.
class QOXCORE_EXPORT QoxSectionFile
{
public:
    QoxSectionFile();

    QStringList sectionNames() const;
    void clear();

    QString section(const QString &name) const;
    // The stored text itself; valid until the next clear() or read().
    QString *sectionPtr(const QString &name, bool create);
    void setSection(const QString &name, const QString &text);

    int read(QTextStream &stream);
    int read(const QString &fileName);
    bool write(QTextStream &stream) const;
    bool write(const QString &fileName) const;

private:
    QStringList m_order;
    QMap<QString, QString> m_sections;
};
