// Prints the device information's network records of this machine's
// interfaces, one line each: name, first and second IPv4 address in hex.
#include "deviceinfo.h"
#include "runtimedata.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstring>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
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
