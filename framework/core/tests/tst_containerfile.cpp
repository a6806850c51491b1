/*
 * Checks ContainerFile against byte images put together by hand. The helpers spell out the format:
 * a 16-byte header, the element bytes, then a directory of names, sizes and offsets, with numbers
 * in big-endian order. Some tests write through the class and compare the file or read it back;
 * others write prepared bytes and see whether the class opens them. The files live in one
 * temporary directory, which is removed with the test object.
 */
#include "containerfile.h"
#include "zebtest.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

QByteArray bigEndian32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian<quint32>(v, reinterpret_cast<uchar *>(b.data()));
    return b;
}

QByteArray bigEndian64(quint64 v)
{
    QByteArray b(8, '\0');
    qToBigEndian<quint64>(v, reinterpret_cast<uchar *>(b.data()));
    return b;
}

// An entry takes 20 bytes plus the name: 4 for the name length, 8 for the size and 8 for the
// offset. The name "a" makes 21.
QByteArray entry(const QByteArray &name, quint64 size, quint64 offset)
{
    return bigEndian32(quint32(name.size())) + name + bigEndian64(size) + bigEndian64(offset);
}

// Four bytes of signature, four of count and eight of directory offset make 16, which is why the
// first element starts at offset 16.
QByteArray header(quint32 count, quint64 directoryOffset)
{
    return QByteArray("QCF\x01", 4) + bigEndian32(count) + bigEndian64(directoryOffset);
}

// Neighbouring bytes differ by 7 and the sequence repeats only after 256 bytes, so a read that
// starts one byte off or picks a neighbouring element shows up in the comparison.
QByteArray pattern(int size, char seed)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char(seed + i * 7);
    return b;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // On failure QVERIFY leaves only this helper; the calling test is marked as failed but runs
    // on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestContainerFile : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void emptyContainer()
    {
        const QString file = path("empty.qcf");
        ContainerFile writer(file);
        QCOMPARE(writer.elementCount(), 0);
        QVERIFY(writer.open(QIODevice::WriteOnly));
        writer.close();
        // Without elements the directory offset points right behind the header, and the file ends
        // there.
        QCOMPARE(fileBytes(file), header(0, 16));

        ContainerFile reader(file);
        QVERIFY(reader.open(QIODevice::ReadOnly));
        QCOMPARE(reader.elementCount(), 0);
        QCOMPARE(reader.elementName(0), QString());
        QVERIFY(!reader.openElement(0));
        char c;
        // With no element open a read gives 0 bytes, not -1.
        QCOMPARE(reader.read(&c, 1), qint64(0));
        reader.close();
        QCOMPARE(reader.elementCount(), 0);
    }

    void fiveElementsLayout()
    {
        const QString file = path("five.qcf");
        const QList<int> sizes{167, 480, 35, 16, 191};
        const QStringList names{"alpha", "bravo", "charl", "delta", "echoo"};
        // Each offset is the one before plus its element's size: 16 + 167 = 183, 183 + 480 = 663,
        // 663 + 35 = 698, 698 + 16 = 714.
        const QList<qint64> offsets{16, 183, 663, 698, 714};
        {
            // The writer is not closed by hand: its destructor at the end of this block finishes
            // the file, which has to happen before the bytes are read.
            ContainerFile writer(file);
            QVERIFY(writer.open(QIODevice::WriteOnly));
            for (int i = 0; i < sizes.size(); ++i) {
                QVERIFY(writer.openElement(names.at(i)));
                QCOMPARE(writer.elementOffset(), offsets.at(i));
                QCOMPARE(writer.write(pattern(sizes.at(i), char(i))), qint64(sizes.at(i)));
                writer.closeElement();
                QCOMPARE(writer.elementCount(), i + 1);
            }
        }
        const QByteArray bytes = fileBytes(file);
        // The directory starts at 714 + 191 = 905. Its five entries with five-letter names take 25
        // bytes each, so the file ends at 905 + 125 = 1030.
        QCOMPARE(bytes.size(), 1030);
        QCOMPARE(bytes.mid(4, 12), bigEndian32(5) + bigEndian64(905));

        ContainerFile reader(file);
        QVERIFY(reader.open(QIODevice::ReadOnly));
        QCOMPARE(reader.elementCount(), 5);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(reader.elementName(i), names.at(i));
            QVERIFY(reader.openElement(i));
            QCOMPARE(reader.elementOffset(), offsets.at(i));
            QCOMPARE(reader.elementSize(), qint64(sizes.at(i)));
            QCOMPARE(reader.readAll(), pattern(sizes.at(i), char(i)));
            // The second read is empty although more bytes follow in the file: reading ends with
            // the element.
            QCOMPARE(reader.readAll(), QByteArray());
        }
        // By name, in any order; a read larger than the element stops at its end.
        QVERIFY(reader.openElement(QStringLiteral("delta")));
        QCOMPARE(reader.read(100), pattern(16, 3));
        QVERIFY(reader.openElement(QStringLiteral("bravo")));
        QCOMPARE(reader.read(10), pattern(480, 1).left(10));
        // readElement() goes on from the current position, so it returns the 470 bytes left after
        // the first 10.
        QCOMPARE(reader.readElement(), pattern(480, 1).mid(10));
        // Names are case-sensitive, and the failed call also leaves "bravo" no longer open, hence
        // the size of 0 below.
        QVERIFY(!reader.openElement(QStringLiteral("ALPHA")));
        QCOMPARE(reader.elementSize(), qint64(0));
        QCOMPARE(reader.readElement(), QByteArray());
    }

    void openElementsAreRecorded()
    {
        const QString file = path("open.qcf");
        {
            ContainerFile writer(file);
            QVERIFY(writer.open(QIODevice::WriteOnly));
            // Opening by index fails here, on a file opened for writing with no element in it.
            QVERIFY(!writer.openElement(0));
            QCOMPARE(writer.write("lost"), qint64(0)); // no element open
            writer.openElement(QStringLiteral("first"));
            QCOMPARE(writer.writeElement("one"), qint64(3));
            // Opening the next element without closeElement() ends the one before, which must
            // still be recorded.
            writer.openElement(QStringLiteral("twice"));
            writer.write("2a");
            writer.openElement(QStringLiteral("twice"));
            writer.write("2bb");
            writer.openElement(QString::fromUtf8("Größe"));
            QDataStream out(&writer);
            out << quint16(0xBEEF);
            // destructor finishes the file with the open element
        }
        ContainerFile reader(file);
        QVERIFY(reader.open(QIODevice::ReadOnly));
        QCOMPARE(reader.elementCount(), 4);
        // For a name used twice the lookup finds the first element; the second is reached by its
        // index, 2.
        QVERIFY(reader.openElement(QStringLiteral("twice")));
        QCOMPARE(reader.readAll(), QByteArray("2a"));
        QVERIFY(reader.openElement(2));
        QCOMPARE(reader.readAll(), QByteArray("2bb"));
        QVERIFY(reader.openElement(QString::fromUtf8("Größe")));
        QDataStream in(&reader);
        quint16 word = 0;
        in >> word;
        QCOMPARE(word, quint16(0xBEEF));
        QCOMPARE(in.status(), QDataStream::Ok);
        reader.close();

        // The name is stored with its UTF-8 length (7), not its 5 characters.
        const QByteArray bytes = fileBytes(file);
        // The offset 24 is the header plus "one", "2a" and "2bb", which also shows that "lost"
        // left no bytes. The literal is split before its last letter because e is a hex digit and
        // would be read as part of the escape.
        QVERIFY(bytes.endsWith(entry("Gr\xC3\xB6\xC3\x9F" "e", 2, quint64(16 + 3 + 2 + 3))));
    }

    void unsupportedModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("read-write") << int(QIODevice::ReadWrite);
        QTest::newRow("read text") << int(QIODevice::ReadOnly | QIODevice::Text);
        QTest::newRow("write truncate") << int(QIODevice::WriteOnly | QIODevice::Truncate);
        QTest::newRow("append") << int(QIODevice::WriteOnly | QIODevice::Append);
        QTest::newRow("not open") << int(QIODevice::NotOpen);
    }

    void unsupportedModes()
    {
        QFETCH(int, mode);
        const QString file = path("mode.qcf");
        // A sound container is in place first, so that a refusal can only come from the mode, and
        // the comparison after it shows that the refused open did not truncate or change the file.
        writeBytes(file, header(0, 16));
        ContainerFile container(file);
        QVERIFY(!container.open(QIODevice::OpenMode(mode)));
        QVERIFY(!container.isOpen());
        QCOMPARE(fileBytes(file), header(0, 16));
        QVERIFY(!ContainerFile(path("missing/none.qcf")).open(QIODevice::ReadOnly));
    }

    // Every count, length, offset and size must stay inside the file.
    void damagedContainersAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray body = "hello";
        // The directory offset is 16 + 5 = 21 and the file has 42 bytes. The damaged rows below
        // start from this layout and spoil one part of it.
        const QByteArray good = header(1, 21) + body + entry("a", 5, 16);
        QTest::newRow("sound") << good;
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("header cut short") << good.left(10);
        QTest::newRow("directory offset past end") << header(1, 900) + body + entry("a", 5, 16);
        // The count is 0, so there is no entry to fail on and only the offset, below the 16 header
        // bytes, can cause the refusal.
        QTest::newRow("directory offset inside header") << header(0, 8);
        QTest::newRow("count too large") << header(2, 21) + body + entry("a", 5, 16);
        QTest::newRow("count huge") << header(0xFFFFFFFF, 21) + body + entry("a", 5, 16);
        QTest::newRow("directory cut short") << good.left(good.size() - 3);
        QTest::newRow("name length past end")
            << header(1, 21) + body + bigEndian32(1000) + "a" + bigEndian64(5) + bigEndian64(16);
        QTest::newRow("name length huge")
            << header(1, 21) + body + bigEndian32(0xFFFFFFFF) + "a" + bigEndian64(5) + bigEndian64(16);
        QTest::newRow("offset past end") << header(1, 21) + body + entry("a", 5, 4000);
        QTest::newRow("size past end") << header(1, 21) + body + entry("a", 500, 16);
        // The size is 2^64 - 11. Added to the offset 16 it wraps round to 5, so a check of the
        // plain sum against the file size would let it through.
        QTest::newRow("size wraps") << header(1, 21) + body + entry("a", ~quint64(0) - 10, 16);
    }

    void damagedContainersAreRefused()
    {
        QFETCH(QByteArray, bytes);
        const QString file = path("damaged.qcf");
        writeBytes(file, bytes);
        ContainerFile container(file);
        const bool sound = QByteArray(QTest::currentDataTag()) == "sound";
        QCOMPARE(container.open(QIODevice::ReadOnly), sound);
        // A refused file must not leave a partly read directory behind.
        QCOMPARE(container.elementCount(), sound ? 1 : 0);
        if (sound) {
            QVERIFY(container.openElement(QStringLiteral("a")));
            QCOMPARE(container.readAll(), QByteArray("hello"));
        }
    }

    // A file cut short after its directory was read: the read stops with
    // the bytes the file really has.
    void elementCutShortAfterOpen()
    {
        const QString file = path("cut.qcf");
        writeBytes(file, header(1, 21) + "hello" + entry("a", 5, 16));
        ContainerFile container(file);
        QVERIFY(container.open(QIODevice::ReadOnly));
        QVERIFY(container.openElement(0));
        // Cuts the file to the header and two bytes of the element; the directory is gone from the
        // file but was read by open().
        QFile::resize(file, 18);
        QCOMPARE(container.read(3), QByteArray("he"));
        // The count goes by the recorded size, 5 less the 2 bytes read, not by what the file still
        // holds.
        QCOMPARE(container.bytesAvailable(), qint64(3));
    }
};

ZEB_TEST_CLASS(TestContainerFile)
#include "tst_containerfile.moc"
