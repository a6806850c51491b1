/*
 * Reads and writes text divided into "[name]" sections, each held as one string. m_order remembers
 * the order in which sections were created, and write() follows it. sectionPtr() adds a new name
 * to both containers, which keeps them in step. The calls that take a file name open the file and
 * pass a stream on.
 */
#include "qoxsectionfile.h"

#include <QFile>
#include <QTextStream>

QoxSectionFile::QoxSectionFile() = default;

QStringList QoxSectionFile::sectionNames() const
{
    return m_sections.keys();
}

void QoxSectionFile::clear()
{
    m_order.clear();
    m_sections.clear();
}

QString QoxSectionFile::section(const QString &name) const
{
    return m_sections.value(name);
}

QString *QoxSectionFile::sectionPtr(const QString &name, bool create)
{
    auto it = m_sections.find(name);
    if (it == m_sections.end()) {
        if (!create)
            return nullptr;
        m_order.append(name);
        it = m_sections.insert(name, QString());
    }
    return &it.value();
}

void QoxSectionFile::setSection(const QString &name, const QString &text)
{
    *sectionPtr(name, true) = text;
}

int QoxSectionFile::read(QTextStream &stream)
{
    clear();
    QString *current = nullptr;
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        if (line.isEmpty())
            continue;
        // For "[Main]", 6 characters long, mid(1, 4) gives "Main".
        if (line.startsWith(QLatin1Char('['))) {
            // The last character is dropped whatever it is.
            current = sectionPtr(line.mid(1, line.size() - 2), true);
            // A repeated heading discards the earlier text but keeps its place in the order. Lines
            // before the first heading are dropped.
            current->clear();
        } else if (current) {
            current->append(line);
            current->append(QLatin1Char('\n'));
        }
    }
    return m_sections.size();
}

int QoxSectionFile::read(const QString &fileName)
{
    QFile file(fileName);
    // Returns before clear() runs, so a file that can't be opened leaves the present sections
    // alone.
    if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    QTextStream stream(&file);
    return read(stream);
}

bool QoxSectionFile::write(QTextStream &stream) const
{
    for (const QString &name : m_order)
        stream << '[' << name << "]\n" << m_sections.value(name) << '\n';
    stream.flush();
    // A full disk or a closed device must not pass for a written file.
    return stream.status() == QTextStream::Ok;
}

bool QoxSectionFile::write(const QString &fileName) const
{
    QFile file(fileName);
    if (fileName.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    const bool written = write(stream);
    // Flushing brings out errors that appear only when buffered data reaches the system.
    return written && file.flush() && file.error() == QFileDevice::NoError;
}
