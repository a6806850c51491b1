/*
 * Builds program images with a python3 peer and loads them into the store under test. The helper
 * functions nest JSON objects, segments into channels and channels into programs, and
 * Fixture::write() has the peer turn them into an image file in a temporary folder. load() names
 * that file to the store and reads it, and download() then applies it. start() clears the images
 * first, while download() works over what the store holds. When the peer fails, the path is empty
 * and load(), download() and start() return false.
 */
#include "prog3fixture.h"

#include "gprintfwidget.h"
#include "prog3dataoperations.h"
#include "zebtest.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>

namespace prog3test {

QJsonObject segment(int type, const QJsonObject &fields)
{
    QJsonObject s = fields;
    s.insert(QStringLiteral("type"), type);
    return s;
}

QJsonObject channel(const QJsonArray &segments, int slot)
{
    QJsonObject c{{QStringLiteral("segments"), segments}};
    // Slot 0 stands for no fixed slot, so the key is left out.
    if (slot)
        c.insert(QStringLiteral("slot"), slot);
    return c;
}

QJsonObject timeChannel(int count, float first)
{
    QJsonArray s{segment(Start, {{"sp", double(first)}})};
    // With first = 10 the setpoints are 10, 20, 30 and so on; the start segment has the first one
    // too.
    for (int i = 0; i < count; ++i)
        s.append(segment(Time, {{"sp", double(first + 10.0f * float(i))}, {"time", 1}}));
    s.append(segment(End));
    return channel(s);
}

QJsonObject program(int number, const QJsonArray &channels, const QJsonObject &header)
{
    QJsonObject p = header;
    // Inserted after the header is copied, so the number wins over a "p" in the header.
    p.insert(QStringLiteral("p"), number);
    p.insert(QStringLiteral("channels"), channels);
    return p;
}

Fixture::Fixture() : m_console(std::make_unique<GprintfWidget>()) {}
Fixture::~Fixture() = default;

QString Fixture::write(const QJsonArray &programs, const QJsonArray &pokes)
{
    const QString spec = m_dir.filePath(QStringLiteral("spec%1.json").arg(m_files));
    // The counter moves on here, after the spec took its name, so both files share a number and
    // earlier images stay.
    const QString image = m_dir.filePath(QStringLiteral("image%1.cgf").arg(m_files++));
    QFile f(spec);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(QJsonDocument(QJsonObject{{"prefix", prefix}, {"suffix", 40}, {"programs", programs}, {"pokes", pokes}})
                .toJson());
    f.close();
    int code = -1;
    ZebTest::peerOutput(ZebTest::systemPython(), {QStringLiteral(PEER_DIR "/prog3peer.py"), "image", spec, image},
                        &code);
    m_lastFile = code == 0 ? image : QString();
    return m_lastFile;
}

bool Fixture::load(const QString &path)
{
    prog3SetImageFile(path, prefix, Prog3ImageSize);
    return !path.isEmpty() && prog3ReadImageFile();
}

bool Fixture::start(const QJsonArray &programs, const QJsonArray &pokes)
{
    prog3ClearImages();
    return download(programs, pokes);
}

bool Fixture::download(const QJsonArray &programs, const QJsonArray &pokes)
{
    if (!load(write(programs, pokes)))
        return false;
    Prog3DataOperations::applyAll();
    return true;
}

QJsonObject Fixture::peer(const QString &command, const QString &path, QString *error) const
{
    int code = -1;
    const QString out = ZebTest::peerOutput(ZebTest::systemPython(),
                                            {QStringLiteral(PEER_DIR "/prog3peer.py"), command, path,
                                             QString::number(prefix)},
                                            &code);
    if (error)
        *error = code == 0 ? QString() : QStringLiteral("peer exit %1").arg(code);
    return QJsonDocument::fromJson(out.toUtf8()).object();
}

QStringList Fixture::takeLines()
{
    // Lets queued console output arrive before the buffer is read and cleared.
    QCoreApplication::processEvents();
    QStringList lines = m_console->bufferText().split('\n', Qt::SkipEmptyParts);
    m_console->slotClear();
    return lines;
}

} // namespace prog3test
