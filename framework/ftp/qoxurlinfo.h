#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// One entry of an FTP folder listing: name, size, last modified, kind.
class QoxUrlInfo
{
public:
    QoxUrlInfo() = default;

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    qint64 size() const { return m_size; }
    void setSize(qint64 size) { m_size = size; }
    QDateTime lastModified() const { return m_lastModified; }
    void setLastModified(const QDateTime &time) { m_lastModified = time; }
    bool isDir() const { return m_dir; }
    void setDir(bool dir) { m_dir = dir; }
    bool isSymLink() const { return m_symLink; }
    void setSymLink(bool link) { m_symLink = link; }
    bool isFile() const { return !m_dir && !m_symLink; }
    bool isValid() const { return !m_name.isEmpty(); }

    // One line of a LIST answer: the Unix form (with a year, or with a time
    // of day within the last half year) or the DOS form. The time carries no
    // zone (Qt::LocalTime, the clock value as listed). Lines of neither form
    // ("total 12") give an invalid entry. today fixes the year of a Unix
    // line without one: the latest such date not after tomorrow.
    static QoxUrlInfo fromListLine(const QByteArray &line, const QDate &today = QDate::currentDate());

private:
    QString m_name;
    qint64 m_size = 0;
    QDateTime m_lastModified;
    bool m_dir = false;
    bool m_symLink = false;
};
