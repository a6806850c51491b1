#pragma once

#include <QFile>
#include <QString>
#include <QXmlStreamReader>

// A stream reader over a file that also tells how deep the current token
// sits: callers recognise elements by qualified name and depth instead of
// keeping their own element stack.
//
// depth() is the number of open elements at the current token: a start
// element counts itself (the document element has depth 1), an end element
// does not count the element that ends, and text counts its enclosing
// elements.
class QoxXmlStreamReader : public QXmlStreamReader
{
public:
    QoxXmlStreamReader();
    ~QoxXmlStreamReader();

    QoxXmlStreamReader(const QoxXmlStreamReader &) = delete;
    QoxXmlStreamReader &operator=(const QoxXmlStreamReader &) = delete;

    // Opens the file for reading; the reader then stands before the first
    // token. Any file opened before is closed first.
    bool open(const QString &fileName);
    void close();

    // Hides the base's readNext so that the depth follows every token; use
    // the reader through this type.
    TokenType readNext();

    int depth() const { return m_depth; }

    // Qualified name (prefix:local) of the current start or end element.
    QString name() const;

    // Value of an attribute of the current start element by qualified name;
    // a null string when the element has no such attribute.
    QString attributeValue(const QString &qualifiedName) const;

private:
    QFile m_file;
    int m_openElements = 0;
    int m_depth = 0;
};
