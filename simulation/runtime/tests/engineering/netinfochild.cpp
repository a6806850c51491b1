// Prints the device information's network records of this machine's
// interfaces, one line each: name, first and second IPv4 address in hex.
// With "info FILE DIGESTHEX": writes the device information's register
// image (300 to 368) with that engineering digest to FILE instead.
#include "deviceinfo.h"
#include "modbus2data.h"
#include "runtimedata.h"

#include <QFile>

#include <QCoreApplication>
#include <QTextStream>

#include <cstring>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "info") == 0) {
        RuntimeData data;
        data.setEngineeringDigest(QByteArray::fromHex(argv[3]));
        Modbus2Data image;
        data.readDeviceInfo(300, 69, image);
        QFile file(QString::fromLocal8Bit(argv[2]));
        return file.open(QIODevice::WriteOnly) && file.write(image) == image.size() ? 0 : 1;
    }
    DeviceInfo_t info;
    std::memset(&info, 0, sizeof info);
    RuntimeData::fillInterfaces(info, RuntimeData::systemInterfaces());
    QTextStream out(stdout);
    for (const auto &record : info.interfaces) {
        if (record.name[0] == 0)
            continue;
        out << QByteArray(record.name, 4).replace('\0', "") << ' '
            << QByteArray(reinterpret_cast<const char *>(record.ip), 4).toHex() << ' '
            << QByteArray(reinterpret_cast<const char *>(record.ip2), 4).toHex() << '\n';
    }
    return 0;
}
