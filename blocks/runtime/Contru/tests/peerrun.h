#pragma once
// Runs one of the tests' Python peers with a JSON request on stdin and
// returns its JSON answer; empty with the peer's error text on failure.

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

inline QJsonDocument runPeer(const QString &script, const QJsonObject &request, QString *error)
{
    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(ZEB_TEST_DIR "/") + script});
    peer.write(QJsonDocument(request).toJson(QJsonDocument::Compact));
    peer.closeWriteChannel();
    if (!peer.waitForFinished(120000) || peer.exitCode() != 0) {
        *error = QString::fromLocal8Bit(peer.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(peer.readAllStandardOutput());
}
