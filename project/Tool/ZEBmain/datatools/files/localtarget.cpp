/*
 * Writes a file by way of a temporary one that is renamed over the target at the end. Calls go
 * open(), then writing through device() or temporaryPath(), then commit(). A set m_file marks a
 * transfer in progress, and destroying it before a successful commit() deletes the temporary file.
 */
#include "localtarget.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

LocalTarget::LocalTarget(const QString &path)
    : m_path(path)
{
}

LocalTarget::~LocalTarget() = default;

bool LocalTarget::open()
{
    const QFileInfo info(m_path);
    if (m_path.isEmpty() || info.fileName().isEmpty() || info.isDir()) {
        m_error = QStringLiteral("%1: no file name").arg(m_path);
        return false;
    }
    // The same folder keeps both names on one file system, which rename() needs.
    m_file.reset(new QTemporaryFile(info.absolutePath() + QLatin1String("/.") + info.fileName()
                                    + QLatin1String(".XXXXXX")));
    if (!m_file->open()) {
        m_error = QStringLiteral("%1: %2").arg(m_path, m_file->errorString());
        m_file.reset();
        return false;
    }
    return true;
}

QIODevice *LocalTarget::device() const
{
    return m_file.get();
}

QString LocalTarget::temporaryPath() const
{
    return m_file ? m_file->fileName() : QString();
}

bool LocalTarget::commit()
{
    if (!m_file)
        return false;
    const QString temporary = m_file->fileName();
    // Flushing first brings a late write error to light while the old target still exists.
    if (!m_file->flush()) {
        m_error = QStringLiteral("%1: %2").arg(m_path, m_file->errorString());
        return false;
    }
    m_file->close();
    // rename() replaces the target in one step, also a read-only one.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(m_path).constData()) != 0) {
        m_error = QStringLiteral("%1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_file->setAutoRemove(false);
    m_file.reset();
    return true;
}
