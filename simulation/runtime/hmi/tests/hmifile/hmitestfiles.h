#pragma once
// Device project files for the display's tests, written by the python peer
// (hmi_peer.py) from records.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace HmiTest {

QJsonObject words(int tag, const QList<int> &values);
QJsonObject text(int language, int index, const QString &text);
QJsonObject rawHex(const QByteArray &hex);
// Writes a project file; layout keys "out", "key" and "cryptDir" are filled
// in when missing. Fails the current test when the peer fails.
bool writeProject(QJsonObject layout);
QString builtInKeyText();

} // namespace HmiTest
