#pragma once

#include <QString>

class QXmlStreamWriter;

// Text as the project file's writers put it into XML.
namespace QtfXml {

// Text without the characters XML cannot carry (control characters, lone
// surrogates, U+FFFE, U+FFFF): the writer would drop them silently or end
// the document in the middle, and the file could not be read again.
QString xmlSafe(const QString &text);

// Element text that keeps its carriage returns: a reader turns a bare one
// into a line feed, so each is written as a character reference.
void writeText(QXmlStreamWriter &xml, const QString &text);

} // namespace QtfXml
