#pragma once
// The names of the channel-model programs, their channels and segments, as
// the generator file's text elements "0.NNN.prt" hold them. One instance,
// made with the program data; the display's screens and runtime command 6406
// ask it.

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QVector>

class ContainerFile;

class Prog3Text : public QObject
{
    Q_OBJECT

public:
    explicit Prog3Text(QObject *parent = nullptr);
    ~Prog3Text() override;

    // The one instance, null while there is no program data.
    static Prog3Text *instance();

    // Every program's texts from the generator file; false when the file
    // cannot be opened as a container (the texts held stay then).
    bool loadAll();
    // Program n's texts; false when its element is missing or damaged (its
    // old texts are dropped).
    bool loadProgram(int program);
    // Text `index` of `program` up to its terminator; false and empty when
    // there is none.
    bool text(int a, int program, int index, QByteArray &out) const;

    // "0.%1.prt" with the program in three digits.
    static QString elementName(int program);

private:
    struct Entry {
        QVector<qint32> offsets;
        QByteArray block;
    };
    // Reads the open container's element of `program` into the map; false
    // (and no entry) when it is missing or damaged.
    bool readElement(ContainerFile &file, int program);

    QMap<int, Entry> m_entries;
};
