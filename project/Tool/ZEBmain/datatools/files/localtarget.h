#pragma once

#include <QString>

#include <memory>

class QIODevice;
class QTemporaryFile;

// A local file that a transfer writes: the bytes go to a new file beside the
// target, which replaces the target only once the transfer has succeeded.
// A failed or abandoned transfer leaves the target as it was and no
// partial file behind.
class LocalTarget
{
public:
    explicit LocalTarget(const QString &path);
    ~LocalTarget();

    // Creates the new file (owner-only); false when the folder does not take it.
    bool open();
    QIODevice *device() const;
    // The new file's path, for writers that open the file themselves.
    QString temporaryPath() const;
    // Closes the new file and moves it over the target.
    bool commit();
    QString errorString() const { return m_error; }

private:
    QString m_path;
    std::unique_ptr<QTemporaryFile> m_file;
    QString m_error;
};
