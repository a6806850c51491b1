#pragma once

#include <QIODevice>
#include <QString>

class QFile;

// Named byte streams ("elements") stored one after another in one file, with
// a directory of names, sizes and offsets at its end. Once an element is
// open the container reads and writes only that element's bytes.
//
// File layout (big-endian): "QCF", version 1, element count (32 bit),
// directory offset (64 bit), the elements, then per element: name length
// (32 bit), UTF-8 name, size (64 bit), offset (64 bit).
class ContainerFile : public QIODevice
{
    Q_OBJECT

public:
    explicit ContainerFile(QObject *parent = nullptr);
    explicit ContainerFile(const QString &fileName, QObject *parent = nullptr);
    ~ContainerFile() override;

    void setFileName(const QString &fileName);
    QString fileName() const;

    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override;
    qint64 bytesAvailable() const override;

    int elementCount() const;
    QString elementName(int index) const;
    bool openElement(int index);
    bool openElement(const QString &name);
    void closeElement();

    virtual QByteArray readElement();
    virtual qint64 writeElement(const QByteArray &bytes);
    virtual qint64 elementOffset() const;
    virtual qint64 elementSize() const;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    struct Element
    {
        QString name;
        qint64 offset = 0;
        qint64 size = 0;
        qint64 pos = 0;
        bool open = false;
    };

    bool readDirectory();
    bool isReading() const;
    bool isWriting() const;

    QFile *m_file;
    QList<Element> m_directory;
    Element m_current;
};
