#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The project as the device loads it: three plain command streams (the
// engineering, the HMI file and the program file), the HMI file's pictures,
// the digest of their plain bytes and the download information, packed into one container whose
// streams are enciphered. The digest never covers enciphered bytes (the
// cipher adds a random byte), so comparing a project with a device is stable.
class DeviceProject
{
public:
    QByteArray engineering;
    QByteArray hmi;
    QByteArray program;
    // The HMI file's pictures as PNG files: picture n at n - 1, written
    // plain as the members "n.png".
    QList<QByteArray> pictures;
    // "key=value" entries joined by "|".
    QByteArray toolInfo;

    // The streams of an empty project: the device's maps and nothing else.
    static DeviceProject empty();

    // MD5 of engineering, HMI, program and the pictures, in this order.
    QByteArray digest() const;

    // Writes the container "0.md5", "0.tnf", "0.eng", "0.hmi", "0.prg",
    // then "1.png", "2.png", …;
    // false with a message when the file cannot be written whole.
    bool write(const QString &fileName, QString *error = nullptr) const;

    // One command record: big-endian opcode, payload words, payload.
    static void addRecord(QByteArray &stream, int opcode, const QList<int> &payload = {});
};
