/*
 * Runs a mailbox server and its client against each other in one process, over a Unix-domain
 * socket whose path JvnMailboxPath chooses. The usual path is: set a callback on the server, start
 * it under a name, connect a client with that name and a response size, send a command and compare
 * the reply with what the callback is known to write. A result of 1 means success and 0 failure.
 * Later tests prepare folders and socket files by hand before the server or the probe meets them,
 * or end the server while a client is connected.
 */
#include "zebtest.h"

#include "jvnmailboxclient.h"
#include "jvnmailboxpath.h"
#include "jvnmailboxserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <atomic>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The process id keeps test runs that overlap from meeting on one mailbox, and the topic keeps the
// tests of one run apart. Process 4711 with topic "late" gets L"tst-4711-late". The topic is
// widened byte by byte, so it has to be plain ASCII.
std::wstring uniqueName(const char *topic)
{
    return L"tst-" + std::to_wstring(getpid()) + L"-" + std::wstring(topic, topic + std::strlen(topic));
}

std::atomic<int> lastRequestLength{-1};
// Milliseconds that a "slow" request sleeps. It is atomic because a test writes it while the
// callback reads it on the server's side.
std::atomic<int> slowFor{0};

// Answers with one byte: the request's length. A request that starts with
// "slow" is answered after the given milliseconds.
void answerLength(void *, const unsigned char *request, int length, unsigned char *response,
                  int &responseLength)
{
    lastRequestLength = length;
    // The length is tested first, so that memcmp does not read past the end of a request shorter
    // than four bytes.
    if (length >= 4 && std::memcmp(request, "slow", 4) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(slowFor.load()));
    // One byte can tell lengths up to 255; the test that uses this callback allows requests of 64
    // bytes at most.
    response[0] = static_cast<unsigned char>(length);
    responseLength = 1;
}

// Returns the request unchanged. The copy has no bound of its own, so the response buffer must
// hold a whole request; the tests that use this callback start the server with 16 for both sizes.
void echoBytes(void *, const unsigned char *request, int length, unsigned char *response,
               int &responseLength)
{
    if (length >= 4 && std::memcmp(request, "slow", 4) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(slowFor.load()));
    std::memcpy(response, request, size_t(length));
    responseLength = length;
}

// A text callback reports no length: the server has to take it from the zero that ends the text.
// Here that makes four letters and the zero, five bytes.
void answerAbcd(void *, const char *, char *response)
{
    std::strcpy(response, "abcd");
}

// The user pointer must lead to an int with the size of the response buffer. strncpy fills a short
// text up with zeros, but writes no zero at all when the text has that many characters or more, so
// the end of a long text is left to the server and client.
void echoText(void *user, const char *request, char *response)
{
    const int size = *static_cast<int *>(user);
    std::strncpy(response, request, size_t(size));
}

void answerXyz(void *, const char16_t *, char16_t *response)
{
    // Eight bytes are three UTF-16 units of two bytes each and the zero unit.
    std::memcpy(response, u"xyz", 8);
}

// Sets an environment variable for the life of the object.
class EnvironmentValue
{
public:
    // The old state is read in the initializers, before the body changes the variable. m_had keeps
    // a variable that was unset apart from one that was set to an empty value, so the destructor
    // can restore either.
    EnvironmentValue(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        // A null value means that the variable is to be absent; an empty value that is not null
        // would set it to an empty text.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvironmentValue()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object. String literals do.
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// lstat looks at a link itself and not at its target. The mask 07777 keeps the sticky bit, so a
// folder with 01777 is told apart from one with 0777. A path that cannot be read gives -1, which
// equals no real mode.
int modeOf(const QString &path)
{
    struct stat info;
    return lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

QString folderOf(const std::string &socketPath)
{
    return QFileInfo(QString::fromStdString(socketPath)).path();
}

// Leaves a socket file that nobody listens on, as a server killed before it
// could remove it does.
bool staleSocket(const std::string &path)
{
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    const sockaddr_un address = JvnMailboxPath::socketAddress(path);
    // bind is what creates the file, and closing the descriptor does not remove it. As listen was
    // not called, a connect to the path is refused. bind also fails when the path exists already,
    // so the path must be free before.
    const bool bound = fd >= 0 && bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    if (fd >= 0)
        close(fd);
    return bound;
}

// What $XDG_RUNTIME_DIR leads to. XdgMissing sets the variable to a path where nothing is, while
// XdgUnset takes the variable away.
enum XdgFolder { XdgPrivate, XdgShared1777, Xdg0755, Xdg0711, XdgOtherOwner, XdgLink, XdgMissing, XdgUnset };
// The state of the mailbox's own folder before the server starts. OwnAbsent leaves it to the
// mailbox code to make the folder.
enum OwnFolder { OwnAbsent, OwnPrivate, Own0755, OwnOtherOwner };
enum ServerEnd { Destroyed, Stopped, ClientDisconnects };
enum SocketFile { NoFile, StaleSocket, PlainFile, LiveServer, StoppedServer, KilledServerRestarted };

// Chooses which of the three callback signatures the server gets; None leaves it without a
// callback.
enum Callback { Bytes, Text, Wide, None };
enum Form { SendBytes, SendText, SendWide };

} // namespace

// QTest::addColumn and QFETCH need a metatype for each enum. The macro specialises a Qt template,
// so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(XdgFolder)
Q_DECLARE_METATYPE(OwnFolder)
Q_DECLARE_METATYPE(ServerEnd)
Q_DECLARE_METATYPE(SocketFile)
Q_DECLARE_METATYPE(Callback)
Q_DECLARE_METATYPE(Form)

class TestJvnMailbox : public QObject
{
    Q_OBJECT

private slots:
    void exchanges_data()
    {
        QTest::addColumn<Callback>("callback");
        QTest::addColumn<Form>("form");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("response");
        // A text command sends its ending zero too: two letters and the zero are 3 bytes, and
        // answerLength replies with that number.
        QTest::newRow("narrow command: 3 bytes") << Bytes << SendText << QByteArray("ab")
                                                 << QByteArray("\x03", 1);
        // The same text in two-byte units: (2 + 1) * 2 = 6 bytes.
        QTest::newRow("wide command: 6 bytes") << Bytes << SendWide << QByteArray("ab")
                                               << QByteArray("\x06", 1);
        // The sizes are given by hand because the data holds zeros; without them QByteArray would
        // end at the first one.
        QTest::newRow("narrow callback: 5 bytes") << Text << SendBytes << QByteArray("ab\0", 3)
                                                  << QByteArray("abcd\0", 5);
        QTest::newRow("wide callback: 8 bytes") << Wide << SendBytes << QByteArray("a\0b\0\0\0", 6)
                                                << QByteArray("x\0y\0z\0\0\0", 8);
        // A server without a callback still answers: the command succeeds with a length of 0.
        QTest::newRow("no callback: empty") << None << SendBytes << QByteArray("ab") << QByteArray();
    }

    void exchanges()
    {
        QFETCH(Callback, callback);
        QFETCH(Form, form);
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, response);
        JvnMailboxServer server;
        switch (callback) {
        // The type of the function passed picks the setCallback overload, and with it whether the
        // server treats messages as bytes, narrow text or wide text.
        case Bytes: server.setCallback(answerLength, nullptr); break;
        case Text: server.setCallback(answerAbcd, nullptr); break;
        case Wide: server.setCallback(answerXyz, nullptr); break;
        case None: break;
        }
        const std::wstring name = uniqueName("exchanges");
        QCOMPARE(server.start(name, 64, 64), 1);
        JvnMailboxClient client;
        QCOMPARE(client.connect(name, 64, 1000), 1);
        QVERIFY(client.isConnected());
        QCOMPARE(client.sizeResponse(), 64);

        unsigned char reply[64];
        std::memset(reply, 0, sizeof reply);
        // Starts at a value that is no valid length, so the 0 expected in the row without a
        // callback must have come from the command.
        int length = -1;
        switch (form) {
        case SendBytes:
            QCOMPARE(client.command(reinterpret_cast<const unsigned char *>(request.constData()),
                                    request.size(), reply, length, 2000), 1);
            QCOMPARE(QByteArray(reinterpret_cast<char *>(reply), length), response);
            break;
        case SendText:
            QCOMPARE(client.command(request.constData(), reinterpret_cast<char *>(reply), 2000), 1);
            // The text forms return no length, so as many bytes as expected are compared. The
            // ending zero is among them when the expected bytes include it.
            QCOMPARE(QByteArray(reinterpret_cast<char *>(reply), response.size()), response);
            break;
        case SendWide: {
            // Each byte becomes one UTF-16 unit, which is right for the ASCII requests in the
            // table.
            const std::u16string text(request.begin(), request.end());
            QCOMPARE(client.command(text.c_str(), reinterpret_cast<char16_t *>(reply), 2000), 1);
            QCOMPARE(QByteArray(reinterpret_cast<char *>(reply), response.size()), response);
            break;
        }
        }
        QCOMPARE(client.disconnect(), 1);
        QVERIFY(!client.isConnected());
    }

    // Texts through the narrow and wide forms; a text that fills the buffer
    // is cut at its last byte, a request without its zero is ended for the
    // callback.
    void texts()
    {
        JvnMailboxServer server;
        // Static because the server holds its address: a plain local declared after the server
        // would be gone before the server's destructor runs.
        static int size = 8;
        server.setCallback(echoText, &size);
        const std::wstring name = uniqueName("texts");
        // The sizes are 32 bytes for a request and 8 for a response. The longest request below has
        // 11 letters and a zero, 12 bytes, so only its answer is too long.
        QCOMPARE(server.start(name, 32, 8), 1);
        JvnMailboxClient client;
        QCOMPARE(client.connect(name, 8, 1000), 1);
        char reply[8];
        QCOMPARE(client.command("hallo", reply, 1000), 1);
        QCOMPARE(QByteArray(reply), QByteArray("hallo"));
        // echoText fills all eight bytes with "abcdefgh" and no zero. The zero then takes the
        // place of the "h", which leaves seven letters.
        QCOMPARE(client.command("abcdefghijk", reply, 1000), 1);
        QCOMPARE(QByteArray(reply), QByteArray("abcdefg"));

        unsigned char bytes[8];
        int length = 0;
        // The request goes out as three bytes with no zero. The length of 4 that comes back counts
        // the zero of the answer.
        QCOMPARE(client.command(reinterpret_cast<const unsigned char *>("abc"), 3, bytes, length, 1000), 1);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(bytes), length), QByteArray("abc\0", 4));
    }

    void wideTexts()
    {
        JvnMailboxServer server;
        server.setCallback(answerXyz, nullptr);
        const std::wstring name = uniqueName("wide");
        QCOMPARE(server.start(name, 32, 7), 1);
        JvnMailboxClient client;
        QCOMPARE(client.connect(name, 7, 1000), 1);
        // The marks show what the command writes. Seven bytes reach into the first half of the
        // fourth unit, so its unchanged mark proves that not even half a unit was stored there.
        char16_t reply[4] = {u'!', u'!', u'!', u'!'};
        QCOMPARE(client.command(u"\u00e4\u20ac", reply, 1000), 1);
        // Seven bytes hold three whole units: the third becomes the zero,
        // and nothing is written past the seventh byte.
        QVERIFY(reply[0] == u'x' && reply[1] == u'y' && reply[2] == 0 && reply[3] == u'!');
    }

    // A request larger than the request size ends that connection; a
    // response larger than the client's buffer is refused.
    void oversize()
    {
        JvnMailboxServer server;
        server.setCallback(echoBytes, nullptr);
        const std::wstring name = uniqueName("oversize");
        QCOMPARE(server.start(name, 16, 16), 1);
        JvnMailboxClient small;
        // The server allows 16 bytes each way, but this client takes only 4. The request of 8
        // bytes is therefore accepted, and its echo is what does not fit.
        QCOMPARE(small.connect(name, 4, 1000), 1);
        unsigned char reply[16];
        // Starts above 0 to show that a refused response sets the length back to 0.
        int length = 7;
        QCOMPARE(small.command(reinterpret_cast<const unsigned char *>("12345678"), 8, reply, length, 1000), 0);
        QCOMPARE(length, 0);
        // Refusing a response does not end the connection: the same client goes on with an answer
        // that fits exactly.
        QCOMPARE(small.command(reinterpret_cast<const unsigned char *>("1234"), 4, reply, length, 1000), 1);
        QCOMPARE(length, 4);

        JvnMailboxClient client;
        QCOMPARE(client.connect(name, 16, 1000), 1);
        QTRY_VERIFY(server.isActive());
        const QByteArray big(100, 'x');
        QElapsedTimer timer;
        timer.start();
        // 100 bytes exceed the request size of 16. The command has 5000 ms but must fail in less
        // than 2000, so the client has to notice the end of the connection and not wait out its
        // time.
        QCOMPARE(client.command(reinterpret_cast<const unsigned char *>(big.constData()), big.size(),
                                reply, length, 5000), 0);
        QVERIFY(timer.elapsed() < 2000);
        // The connection stays ended: a request of a valid size does not open it again.
        QCOMPARE(client.command(reinterpret_cast<const unsigned char *>("1234"), 4, reply, length, 500), 0);
        small.disconnect();
        // The second client was never told to disconnect, so this also shows that the server no
        // longer counts the connection it ended.
        QTRY_VERIFY(!server.isActive());
    }

    // A late answer to a command that timed out is not taken for the next one.
    void lateAnswerDropped()
    {
        JvnMailboxServer server;
        server.setCallback(echoBytes, nullptr);
        const std::wstring name = uniqueName("late");
        QCOMPARE(server.start(name, 16, 16), 1);
        JvnMailboxClient client;
        QCOMPARE(client.connect(name, 16, 1000), 1);
        // The callback sleeps 300 ms while the first command gives up after 50, so its answer
        // arrives about 250 ms later, when the next command is already waiting. The value is not
        // set back, but no other test sends a request that starts with "slow".
        slowFor = 300;
        unsigned char reply[16];
        int length = 0;
        QCOMPARE(client.command(reinterpret_cast<const unsigned char *>("slow"), 4, reply, length, 50), 0);
        QCOMPARE(client.command(reinterpret_cast<const unsigned char *>("fast"), 4, reply, length, 2000), 1);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(reply), length), QByteArray("fast"));
        // A third exchange shows that the answers have not slipped by one: a stale answer kept
        // back would turn up here.
        QCOMPARE(client.command(reinterpret_cast<const unsigned char *>("next"), 4, reply, length, 2000), 1);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(reply), length), QByteArray("next"));
    }

    void connectRetries()
    {
        const std::wstring name = uniqueName("retries");
        JvnMailboxClient client;
        QElapsedTimer timer;
        timer.start();
        // With no server to find, connect must use up its whole time before it fails. The upper
        // bound leaves room for the last attempt and a busy machine.
        QCOMPARE(client.connect(name, 16, 1200), 0);
        QVERIFY(timer.elapsed() >= 1200);
        QVERIFY(timer.elapsed() < 2500);
        QVERIFY(!client.isConnected());

        // A server that appears later is found by a later attempt.
        JvnMailboxServer server;
        std::atomic<int> started{-1};
        std::thread late([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            started = server.start(name, 16, 16);
        });
        timer.restart();
        const int connected = client.connect(name, 16, 5000);
        // The join has to come before the checks: a failed QCOMPARE returns from the test, and
        // destroying a std::thread that was not joined ends the program. For the same reason the
        // thread only stores its result and leaves the check to the test.
        late.join();
        QCOMPARE(started.load(), 1);
        QCOMPARE(connected, 1);
        QVERIFY(timer.elapsed() >= 700);
    }

    void lifecycle()
    {
        const std::wstring name = uniqueName("lifecycle");
        // findServer takes the full mailbox name, while start and connect take the short one. The
        // short name is looked up below as well and must not be found.
        const std::wstring mailbox = L"MailboxServer::" + name;
        QVERIFY(!JvnMailboxClient::findServer(mailbox));
        // Held by pointer so that the test can destroy the server while a client is still
        // connected.
        auto server = std::make_unique<JvnMailboxServer>();
        server->setCallback(echoBytes, nullptr);
        QVERIFY(!server->isActive());
        QCOMPARE(server->start(name, 16, 16), 1);
        QVERIFY(JvnMailboxClient::findServer(mailbox));
        QVERIFY(!JvnMailboxClient::findServer(name));

        // The socket is for this user only.
        struct stat info;
        QCOMPARE(lstat(JvnMailboxPath::socketPath(mailbox).c_str(), &info), 0);
        QCOMPARE(int(info.st_mode & 0777), 0600);

        // One live server per name.
        JvnMailboxServer twin;
        QCOMPARE(twin.start(name, 16, 16), 0);
        // The name becomes part of a file path, so one with a slash is refused. A request size of
        // 0 is refused as well.
        QCOMPARE(twin.start(L"a/b", 16, 16), 0);
        QCOMPARE(twin.start(uniqueName("sizes"), 0, 16), 0);

        JvnMailboxClient first;
        JvnMailboxClient second;
        QCOMPARE(first.connect(name, 16, 1000), 1);
        // Polled, because the server may take the connection only after connect has returned.
        QTRY_VERIFY(server->isActive());
        QCOMPARE(second.connect(name, 16, 1000), 1);
        first.disconnect();
        unsigned char reply[16];
        int length = 0;
        // The first client's leaving must not disturb the second, and the server stays active as
        // long as one client remains.
        QCOMPARE(second.command(reinterpret_cast<const unsigned char *>("hi"), 2, reply, length, 1000), 1);
        QVERIFY(server->isActive());

        // Stop reaches only the acceptor: connected clients are served on.
        QCOMPARE(server->stop(), 1);
        QVERIFY(!JvnMailboxClient::findServer(mailbox));
        JvnMailboxClient third;
        QCOMPARE(third.connect(name, 16, 0), 0);
        QCOMPARE(second.command(reinterpret_cast<const unsigned char *>("ok"), 2, reply, length, 1000), 1);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(reply), length), QByteArray("ok"));

        // Destroying the server ends the remaining connection.
        server.reset();
        // Once the server is gone a command fails, and disconnect may still be called afterwards.
        QCOMPARE(second.command(reinterpret_cast<const unsigned char *>("no"), 2, reply, length, 1000), 0);
        second.disconnect();
        QVERIFY(!second.isConnected());

        JvnMailboxClient unconnected;
        QCOMPARE(unconnected.command("x", reinterpret_cast<char *>(reply), 100), 0);
    }

    // Where the mailbox lives. $XDG_RUNTIME_DIR is used only when it is a
    // private folder of this user; otherwise the mailbox goes to a folder of
    // our own below $TMPDIR. No folder we did not make changes its mode.
    void folderModes_data()
    {
        QTest::addColumn<XdgFolder>("xdg");
        QTest::addColumn<OwnFolder>("own");
        QTest::addColumn<QString>("expectedFolder"); // "xdg", "own" or "" (none)
        QTest::newRow("runtime folder 0700") << XdgPrivate << OwnAbsent << "xdg";
        QTest::newRow("runtime folder 1777") << XdgShared1777 << OwnAbsent << "own";
        QTest::newRow("runtime folder 0755") << Xdg0755 << OwnAbsent << "own";
        // 0711 hides the list of files but lets others pass through the folder, which is enough to
        // reach a socket whose name they know.
        QTest::newRow("runtime folder 0711") << Xdg0711 << OwnAbsent << "own";
        QTest::newRow("runtime folder of another user") << XdgOtherOwner << OwnAbsent << "own";
        QTest::newRow("runtime folder is a link") << XdgLink << OwnAbsent << "own";
        QTest::newRow("runtime folder missing") << XdgMissing << OwnAbsent << "own";
        QTest::newRow("no runtime folder") << XdgUnset << OwnAbsent << "own";
        QTest::newRow("own folder there, 0700") << XdgUnset << OwnPrivate << "own";
        // With both folders unfit there is no third choice: socketPath returns an empty path and
        // the server does not start.
        QTest::newRow("own folder 0755, not ours to change") << Xdg0755 << Own0755 << "";
        QTest::newRow("own folder of another user") << XdgShared1777 << OwnOtherOwner << "";
    }

    void folderModes()
    {
        QFETCH(XdgFolder, xdg);
        QFETCH(OwnFolder, own);
        QFETCH(QString, expectedFolder);
        // Only root may give a folder away, so these rows are skipped for other users before
        // anything is created.
        if ((xdg == XdgOtherOwner || own == OwnOtherOwner) && geteuid() != 0)
            QSKIP("giving a folder to another user needs root");
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString xdgPath = root.filePath("runtime");
        const QString tmpPath = root.filePath("tmp");
        // This must match the name that JvnMailboxPath builds: for user id 1000 it is
        // "jvnmailbox-1000" below $TMPDIR.
        const QString ownPath = tmpPath + "/jvnmailbox-" + QString::number(geteuid());
        QVERIFY(QDir().mkpath(tmpPath));
        // The mode is set by chmod after the folder is made, because the umask would take bits
        // away from a mode given at creation.
        QVERIFY(chmod(QFile::encodeName(tmpPath).constData(), 01777) == 0);

        // Stays -1 when no real folder is made at xdgPath, as for the link, the missing folder and
        // the unset variable; the mode check at the end is then left out.
        int xdgMode = -1;
        switch (xdg) {
        case XdgPrivate: xdgMode = 0700; break;
        case XdgShared1777: xdgMode = 01777; break;
        case Xdg0755: xdgMode = 0755; break;
        case Xdg0711: xdgMode = 0711; break;
        // The mode is the accepted one, so only the owner can be the reason for refusing this
        // folder.
        case XdgOtherOwner: xdgMode = 0700; break;
        case XdgLink: {
            // The target is a private folder of this user, so only the link itself can be what is
            // refused.
            const QString target = root.filePath("target");
            QVERIFY(QDir().mkpath(target));
            QVERIFY(chmod(QFile::encodeName(target).constData(), 0700) == 0);
            QVERIFY(QFile::link(target, xdgPath));
            break;
        }
        default: break;
        }
        if (xdgMode >= 0) {
            QVERIFY(QDir().mkpath(xdgPath));
            QVERIFY(chmod(QFile::encodeName(xdgPath).constData(), mode_t(xdgMode)) == 0);
            if (xdg == XdgOtherOwner)
                QVERIFY(chown(QFile::encodeName(xdgPath).constData(), 65534, 65534) == 0);
        }
        int ownMode = -1;
        if (own != OwnAbsent) {
            ownMode = own == Own0755 ? 0755 : 0700;
            QVERIFY(QDir().mkpath(ownPath));
            QVERIFY(chmod(QFile::encodeName(ownPath).constData(), mode_t(ownMode)) == 0);
            if (own == OwnOtherOwner)
                QVERIFY(chown(QFile::encodeName(ownPath).constData(), 65534, 65534) == 0);
        }

        // Both objects put the old values back when the test returns, also when a check fails
        // halfway. Neither may be created later than the socketPath call, which depends on both
        // variables.
        EnvironmentValue runtime("XDG_RUNTIME_DIR", xdg == XdgUnset ? QByteArray() : QFile::encodeName(xdgPath));
        EnvironmentValue temp("TMPDIR", QFile::encodeName(tmpPath));
        const std::wstring name = uniqueName("folders");
        const std::string path = JvnMailboxPath::socketPath(L"MailboxServer::" + name);
        if (expectedFolder == "xdg")
            QCOMPARE(folderOf(path), xdgPath);
        else if (expectedFolder == "own")
            QCOMPARE(folderOf(path), ownPath);
        else
            QCOMPARE(QString::fromStdString(path), QString());

        // The mailbox works where there is a folder, and only there.
        {
            // The inner block ends the client and the server before the modes are compared, so the
            // comparison also covers what their destructors do.
            JvnMailboxServer server;
            server.setCallback(echoBytes, nullptr);
            QCOMPARE(server.start(name, 16, 16), expectedFolder.isEmpty() ? 0 : 1);
            if (!expectedFolder.isEmpty()) {
                JvnMailboxClient client;
                QCOMPARE(client.connect(name, 16, 1000), 1);
                unsigned char reply[16];
                int length = 0;
                QCOMPARE(client.command(reinterpret_cast<const unsigned char *>("hi"), 2, reply, length, 1000), 1);
                QCOMPARE(QByteArray(reinterpret_cast<char *>(reply), length), QByteArray("hi"));
            }
        }

        // Folders we did not make keep their modes; the one we made is private.
        if (xdgMode >= 0)
            QCOMPARE(modeOf(xdgPath), xdgMode);
        // A runtime folder that is missing must not be created by the mailbox code.
        if (xdg == XdgMissing)
            QVERIFY(!QFileInfo::exists(xdgPath));
        QCOMPARE(modeOf(tmpPath), 01777);
        // A folder made by the test must keep its mode, be it 0755 or 0700; one that the mailbox
        // code made must have 0700.
        if (ownMode >= 0)
            QCOMPARE(modeOf(ownPath), ownMode);
        else if (expectedFolder == "own")
            QCOMPARE(modeOf(ownPath), 0700);
    }

    // findServer answers true only while a server listens on the mailbox.
    void findServerSocketFiles_data()
    {
        QTest::addColumn<SocketFile>("file");
        QTest::addColumn<bool>("found");
        QTest::newRow("no file") << NoFile << false;
        QTest::newRow("stale socket") << StaleSocket << false;
        QTest::newRow("plain file") << PlainFile << false;
        QTest::newRow("live server") << LiveServer << true;
        QTest::newRow("stopped server") << StoppedServer << false;
        QTest::newRow("stale socket, then a new server") << KilledServerRestarted << true;
    }

    void findServerSocketFiles()
    {
        QFETCH(SocketFile, file);
        QFETCH(bool, found);
        // Static, since the function runs once for each row: the rows get "find1", "find2" and so
        // on, and a file left by one cannot affect the next.
        static int row = 0;
        const std::wstring name = uniqueName(("find" + std::to_string(++row)).c_str());
        const std::wstring mailbox = L"MailboxServer::" + name;
        const std::string path = JvnMailboxPath::socketPath(mailbox);
        QVERIFY(!path.empty());
        JvnMailboxServer server;
        switch (file) {
        case NoFile: break;
        case StaleSocket: QVERIFY(staleSocket(path)); break;
        case PlainFile: {
            // The QFile closes at the end of this block but leaves the file, so the path exists
            // without being a socket.
            QFile plain(QString::fromStdString(path));
            QVERIFY(plain.open(QIODevice::WriteOnly));
            break;
        }
        case LiveServer: QCOMPARE(server.start(name, 16, 16), 1); break;
        case StoppedServer:
            QCOMPARE(server.start(name, 16, 16), 1);
            QCOMPARE(server.stop(), 1);
            break;
        case KilledServerRestarted:
            // bind fails on a path that exists, so start has to get the dead socket out of the way
            // before it can listen there.
            QVERIFY(staleSocket(path));
            QCOMPARE(server.start(name, 16, 16), 1);
            break;
        }
        QCOMPARE(JvnMailboxClient::findServer(mailbox), found);
        // The probe is no client that stays.
        if (found)
            QTRY_VERIFY(!server.isActive());
        server.stop();
        // Removes what the stale and plain rows leave behind. Where the file is gone already the
        // call fails, and that is ignored.
        unlink(path.c_str());
    }

    // The client sees the end of a connection that the server drops.
    void serverDropsConnection_data()
    {
        QTest::addColumn<ServerEnd>("end");
        QTest::addColumn<bool>("connected");
        QTest::newRow("server destroyed") << Destroyed << false;
        QTest::newRow("server stopped: clients served on") << Stopped << true;
        QTest::newRow("client disconnects") << ClientDisconnects << false;
    }

    void serverDropsConnection()
    {
        QFETCH(ServerEnd, end);
        QFETCH(bool, connected);
        auto server = std::make_unique<JvnMailboxServer>();
        server->setCallback(echoBytes, nullptr);
        const std::wstring name = uniqueName("drop");
        QCOMPARE(server->start(name, 16, 16), 1);
        JvnMailboxClient client;
        QCOMPARE(client.connect(name, 16, 1000), 1);
        // Waits until the server has taken the connection, so that each ending acts on a served
        // client and not on one still waiting to be accepted.
        QTRY_VERIFY(server->isActive());
        QVERIFY(client.isConnected());
        switch (end) {
        case Destroyed: server.reset(); break;
        case Stopped: server->stop(); break;
        case ClientDisconnects: client.disconnect(); break;
        }
        // Polled, because the client may learn of the server's end a little after reset has
        // returned.
        QTRY_COMPARE(client.isConnected(), connected);
        // It stays so: nothing later brings the connection back.
        QTest::qWait(50);
        QCOMPARE(client.isConnected(), connected);
        unsigned char reply[16];
        int length = 0;
        // A command has to agree with isConnected: it succeeds after stop and fails after the
        // other two endings.
        QCOMPARE(client.command(reinterpret_cast<const unsigned char *>("hi"), 2, reply, length, 500),
                 connected ? 1 : 0);
        QCOMPARE(client.isConnected(), connected);
    }
};

// The class is declared in a source file, so the moc output has to be included here, after it.
ZEB_TEST_CLASS(TestJvnMailbox)
#include "tst_jvnmailbox.moc"
