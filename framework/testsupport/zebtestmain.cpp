#include "zebtest.h"

#include <QApplication>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

std::map<std::string, ZebTest::Factory> &registry()
{
    static std::map<std::string, ZebTest::Factory> classes;
    return classes;
}

} // namespace

int ZebTest::registerClass(const char *name, Factory factory)
{
    registry()[name] = factory;
    return int(registry().size());
}

quint16 ZebTest::freeTcpPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in addr;
    std::memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

QString ZebTest::requireProgram(const QString &name)
{
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        qWarning("### program \"%s\" is not installed (scripts/install-deps.sh installs it)",
                 qPrintable(name));
    return path;
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QStringList args = app.arguments();
    QString only;
    if (args.size() > 1 && registry().count(args.at(1).toStdString())) {
        only = args.at(1);
        args.removeAt(1);
    }

    int failedClasses = 0;
    int passedClasses = 0;
    for (const auto &entry : registry()) {
        if (!only.isEmpty() && only != QString::fromStdString(entry.first))
            continue;
        QObject *test = entry.second();
        const int failures = QTest::qExec(test, args);
        delete test;
        if (failures)
            ++failedClasses;
        else
            ++passedClasses;
    }
    std::printf("%d passed, %d failed\n", passedClasses, failedClasses);
    return failedClasses ? 1 : 0;
}
