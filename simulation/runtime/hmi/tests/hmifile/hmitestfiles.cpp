/*
 * Describes HMI records as JSON and has a python script turn them into a device project file. The
 * record builders only return objects; nothing is written until writeProject adds the key and
 * crypt directory to the layout, saves it in a temporary file and runs the peer on that. True
 * means the peer ended in time with exit code 0, so the caller can then read the file named in its
 * own layout.
 */
#include "hmitestfiles.h"

#include "modbuscrypt.h"
#include "zebtest.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryFile>

// Other test programs of the display build this file too, with the peer's
// path of their own.
#ifndef HMI_PEER
#define HMI_PEER ZEB_TEST_DIR "/hmi_peer.py"
#endif

namespace HmiTest {

QJsonObject words(int tag, const QList<int> &values)
{
    QJsonArray array;
    for (int v : values)
        array.append(v);
    return QJsonObject{{QStringLiteral("tag"), tag}, {QStringLiteral("words"), array}};
}

QJsonObject text(int language, int index, const QString &value)
{
    return QJsonObject{{QStringLiteral("tag"), 6205},
                       {QStringLiteral("language"), language},
                       {QStringLiteral("index"), index},
                       {QStringLiteral("text"), value}};
}

QJsonObject rawHex(const QByteArray &hex)
{
    return QJsonObject{{QStringLiteral("hex"), QString::fromLatin1(hex)}};
}

QString builtInKeyText()
{
    // Padded with zeros to 16 digits: a key of 0x1f would read 0x000000000000001f.
    return QStringLiteral("0x%1").arg(ModbusCrypt::builtInKey(), 16, 16, QLatin1Char('0'));
}

bool writeProject(QJsonObject layout)
{
    if (!layout.contains(QStringLiteral("key")))
        layout.insert(QStringLiteral("key"), builtInKeyText());
    layout.insert(QStringLiteral("cryptDir"), QStringLiteral(CRYPT_PEER_DIR));
    QTemporaryFile specFile;
    if (!specFile.open())
        return false;
    specFile.write(QJsonDocument(layout).toJson());
    // The peer opens this file by name, so the buffered JSON has to be written out before it
    // starts.
    specFile.flush();
    QProcess peer;
    peer.start(ZebTest::systemPython(), {QStringLiteral(HMI_PEER), QStringLiteral("write"),
                          specFile.fileName()});
    if (!peer.waitForFinished(60000) || peer.exitCode() != 0) {
        qWarning() << "hmi_peer.py:" << peer.readAllStandardError();
        return false;
    }
    return true;
}

} // namespace HmiTest
