/*
 * Holds the registry of test classes and the main function that runs them. Registration happens in
 * static initialisers, before main starts; main then sets up a private home, makes the application
 * object and passes the chosen classes to QtTest one after another. A class that needs a real X
 * server goes through runOnXvfb, which starts this same program again with the class name as its
 * argument. Environment variables carry the state from parent to child: one marks the private
 * home, the other the Xvfb run.
 */
#include "zebtest.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

struct Entry
{
    ZebTest::Factory factory;
    // True for a class that a run without a class name leaves out.
    bool onlyNamed;
};

std::map<std::string, Entry> &registry()
{
    // A local static is built at its first use, so registrations from other translation units work
    // in whatever order their initialisers run. The map is ordered, so classes run sorted by name,
    // and a second registration under a name replaces the first.
    static std::map<std::string, Entry> classes;
    return classes;
}

ZebTest::ApplicationFactory &applicationFactory()
{
    // Local for the same reason as the registry; it stays null until a program registers its own
    // application class.
    static ZebTest::ApplicationFactory factory = nullptr;
    return factory;
}

const char xvfbMarker[] = "ZEB_TEST_ON_XVFB";
const char homeMarker[] = "ZEB_TEST_PRIVATE_HOME";

// Every test program gets a home folder of its own, so that runs side by
// side (other build trees, other test programs) never share the settings
// and data folders that hang below it. Children of the test inherit it.
class PrivateHome
{
public:
    PrivateHome()
    {
        // A child process finds the marker and keeps its parent's folder. Its m_path stays empty,
        // so its destructor removes nothing.
        if (qEnvironmentVariableIsSet(homeMarker))
            return;
        QByteArray pattern = qgetenv("TMPDIR");
        if (pattern.isEmpty())
            pattern = "/tmp";
        pattern += "/zebtest-home-XXXXXX";
        // mkdtemp writes the generated name over the six X in place, so pattern is the real path
        // afterwards.
        if (!::mkdtemp(pattern.data()))
            return;
        m_path = pattern;
        qputenv("HOME", m_path);
        qputenv(homeMarker, m_path);
        // When set, these would lead past HOME to the user's own folders; unset, their defaults
        // lie below the new HOME.
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qunsetenv(name);
    }
    ~PrivateHome()
    {
        if (!m_path.isEmpty())
            QDir(QString::fromLocal8Bit(m_path)).removeRecursively();
    }

private:
    QByteArray m_path;
};

} // namespace

int ZebTest::registerClass(const char *name, Factory factory)
{
    registry()[name] = Entry{factory, false};
    // The macros need some value to initialise their static int with; that is what lets a
    // registration run before main.
    return int(registry().size());
}

int ZebTest::registerNamedClass(const char *name, Factory factory)
{
    registry()[name] = Entry{factory, true};
    return int(registry().size());
}

int ZebTest::registerApplication(ApplicationFactory factory)
{
    applicationFactory() = factory;
    return 1;
}

bool ZebTest::onXvfb()
{
    return qEnvironmentVariableIsSet(xvfbMarker);
}

bool ZebTest::runOnXvfb(const QString &testClass)
{
    const QString xvfb = requireProgram(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return false;

    // Xvfb picks a free display itself and writes its number to stdout.
    QProcess server;
    server.setProgram(xvfb);
    server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("1280x1024x24")});
    server.setProcessChannelMode(QProcess::SeparateChannels);
    server.start();
    if (!server.waitForStarted(10000)) {
        qWarning("### Xvfb did not start: %s", qPrintable(server.errorString()));
        return false;
    }
    QByteArray display;
    QElapsedTimer waited;
    waited.start();
    // The number may arrive in pieces, so only the newline proves it complete: "1" could be the
    // start of "12\n". The loop also ends after about 20 s or when the server stops.
    while (!display.contains('\n') && waited.elapsed() < 20000 && server.state() == QProcess::Running) {
        server.waitForReadyRead(1000);
        display += server.readAllStandardOutput();
    }
    display = display.trimmed();
    bool ok = false;
    display.toInt(&ok);
    if (!ok) {
        qWarning("### Xvfb gave no display number: %s", server.readAllStandardError().constData());
        server.kill();
        server.waitForFinished(5000);
        return false;
    }

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The server's number becomes the display name: "12" gives ":12".
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(display));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QString::fromLatin1(xvfbMarker), QStringLiteral("1"));
    // Removed so that nothing in the child turns to a running Wayland session instead of the
    // private X server.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The name must be a registered one: main takes an unknown first argument for a QtTest
    // argument and does not select a class by it.
    child.start(QCoreApplication::applicationFilePath(), {testClass});
    // The child gets five minutes; after that it is killed and the result is false, whatever it
    // printed.
    const bool finished = child.waitForFinished(300000);
    const QByteArray output = child.readAll();
    if (!finished)
        child.kill();
    child.waitForFinished(5000);
    std::fputs(output.constData(), stdout);

    server.terminate();
    if (!server.waitForFinished(10000)) {
        server.kill();
        server.waitForFinished(5000);
    }
    // main returns 0 only when no class failed, so the child's exit code carries the result.
    return finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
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
    // Binding to port 0 lets the kernel choose, and getsockname reads the choice back. The socket
    // is closed before the return, so the port is not reserved; 0 means that a call failed.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

int main(int argc, char **argv)
{
    // Comes before the application object so that Qt already sees the new HOME, and is destroyed
    // after it, as locals go in reverse order.
    PrivateHome home;
    // Tests need no display by default; a platform set from outside, as runOnXvfb does with xcb,
    // is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QApplication> application(applicationFactory() ? applicationFactory()(argc, argv)
                                                                   : new QApplication(argc, argv));
    QApplication &app = *application;

    QStringList args = app.arguments();
    QString only;
    if (args.size() > 1 && registry().count(args.at(1).toStdString())) {
        only = args.at(1);
        // Taken out because QtTest would read the class name as the name of a test function. The
        // program name stays at index 0, where qExec expects it.
        args.removeAt(1);
    }

    int failedClasses = 0;
    int passedClasses = 0;
    for (const auto &entry : registry()) {
        if (!only.isEmpty() && only != QString::fromStdString(entry.first))
            continue;
        if (only.isEmpty() && entry.second.onlyNamed)
            continue;
        QObject *test = entry.second.factory();
        // qExec returns the number of failed test functions; the totals below count classes, so
        // three failures in one class add 1.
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
