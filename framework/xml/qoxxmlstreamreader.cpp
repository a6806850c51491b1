/*
 * Reads XML from a file it opens and closes itself, and counts the open elements as tokens pass.
 * The depth is right only if every token is fetched through this type's readNext; open and close
 * set the count back to 0.
 */
#include "qoxxmlstreamreader.h"

QoxXmlStreamReader::QoxXmlStreamReader() = default;

QoxXmlStreamReader::~QoxXmlStreamReader()
{
    close();
}

bool QoxXmlStreamReader::open(const QString &fileName)
{
    close();
    m_file.setFileName(fileName);
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    setDevice(&m_file);
    return true;
}

void QoxXmlStreamReader::close()
{
    // clear detaches the reader from the file before the file is closed.
    clear();
    if (m_file.isOpen())
        m_file.close();
    m_openElements = 0;
    m_depth = 0;
}

QXmlStreamReader::TokenType QoxXmlStreamReader::readNext()
{
    const TokenType token = QXmlStreamReader::readNext();
    switch (token) {
    case StartElement:
        m_depth = ++m_openElements;
        break;
    case EndElement:
        m_depth = --m_openElements;
        break;
    default:
        m_depth = m_openElements;
        break;
    }
    return token;
}

QString QoxXmlStreamReader::name() const
{
    return qualifiedName().toString();
}

QString QoxXmlStreamReader::attributeValue(const QString &qualifiedName) const
{
    const QXmlStreamAttributes attrs = attributes();
    // Asked first so that a missing attribute gives a null string, while one that is present but
    // empty does not.
    if (!attrs.hasAttribute(qualifiedName))
        return QString();
    return attrs.value(qualifiedName).toString();
}
