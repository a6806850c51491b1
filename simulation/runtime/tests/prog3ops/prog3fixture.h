#pragma once
// Images for the channel-model store, built by the python3 struct peer
// (prog3peer.py), loaded into the main image through the image-file
// functions and applied; the store's debug lines from the console.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class GprintfWidget;

namespace prog3test {

// Segment types.
enum { Start = 1, Time, Ramp, Step, Hold, Wait, Loop, End };

QJsonObject segment(int type, const QJsonObject &fields = {});
// A channel of the given segments; `slot` fixes its channel slot.
QJsonObject channel(const QJsonArray &segments, int slot = 0);
// A start, `count` time segments with setpoints 10, 20, ... and an end.
QJsonObject timeChannel(int count, float first = 10.0f);
QJsonObject program(int number, const QJsonArray &channels, const QJsonObject &header = {});

class Fixture
{
public:
    Fixture();
    ~Fixture();

    // The image of `programs` in a file of its own (behind `prefix` bytes);
    // empty when the peer fails.
    QString write(const QJsonArray &programs, const QJsonArray &pokes = {});
    // Main image from the file; true when read.
    bool load(const QString &path);
    // prog3ClearImages, then load and apply; true when read.
    bool start(const QJsonArray &programs, const QJsonArray &pokes = {});
    // A new download: load and apply over what the store holds.
    bool download(const QJsonArray &programs, const QJsonArray &pokes = {});
    QString lastFile() const { return m_lastFile; }
    // The peer's answer to `command` for a file (checksum, decode).
    QJsonObject peer(const QString &command, const QString &path, QString *error = nullptr) const;
    // The debug lines since the last call.
    QStringList takeLines();
    // The main image's place in the files the fixture writes.
    static constexpr int prefix = 96;

private:
    QTemporaryDir m_dir;
    int m_files = 0;
    QString m_lastFile;
    std::unique_ptr<GprintfWidget> m_console;
};

} // namespace prog3test
