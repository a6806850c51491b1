#include "zebtest.h"

#include "jvnmailboxclient.h"
#include "jvnmailboxpath.h"
#include "jvnmailboxserver.h"

#include <QElapsedTimer>

#include <atomic>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

std::wstring uniqueName(const char *topic)
{
    return L"tst-" + std::to_wstring(getpid()) + L"-" + std::wstring(topic, topic + std::strlen(topic));
}

std::atomic<int> lastRequestLength{-1};
std::atomic<int> slowFor{0};

// Answers with one byte: the request's length. A request that starts with
// "slow" is answered after the given milliseconds.
void answerLength(void *, const unsigned char *request, int length, unsigned char *response,
                  int &responseLength)
{
    lastRequestLength = length;
    if (length >= 4 && std::memcmp(request, "slow", 4) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(slowFor.load()));
    response[0] = static_cast<unsigned char>(length);
    responseLength = 1;
}

void echoBytes(void *, const unsigned char *request, int length, unsigned char *response,
               int &responseLength)
{
    if (length >= 4 && std::memcmp(request, "slow", 4) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(slowFor.load()));
    std::memcpy(response, request, size_t(length));
    responseLength = length;
}

void answerAbcd(void *, const char *, char *response)
{
    std::strcpy(response, "abcd");
}

void echoText(void *user, const char *request, char *response)
{
    const int size = *static_cast<int *>(user);
    std::strncpy(response, request, size_t(size));
}

void answerXyz(void *, const char16_t *, char16_t *response)
{
    std::memcpy(response, u"xyz", 8);
}

enum Callback { Bytes, Text, Wide, None };
enum Form { SendBytes, SendText, SendWide };

} // namespace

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
        QTest::newRow("narrow command: 3 bytes") << Bytes << SendText << QByteArray("ab")
                                                 << QByteArray("\x03", 1);
        QTest::newRow("wide command: 6 bytes") << Bytes << SendWide << QByteArray("ab")
                                               << QByteArray("\x06", 1);
        QTest::newRow("narrow callback: 5 bytes") << Text << SendBytes << QByteArray("ab\0", 3)
                                                  << QByteArray("abcd\0", 5);
        QTest::newRow("wide callback: 8 bytes") << Wide << SendBytes << QByteArray("a\0b\0\0\0", 6)
                                                << QByteArray("x\0y\0z\0\0\0", 8);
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
        int length = -1;
        switch (form) {
        case SendBytes:
            QCOMPARE(client.command(reinterpret_cast<const unsigned char *>(request.constData()),
                                    request.size(), reply, length, 2000), 1);
            QCOMPARE(QByteArray(reinterpret_cast<char *>(reply), length), response);
            break;
        case SendText:
            QCOMPARE(client.command(request.constData(), reinterpret_cast<char *>(reply), 2000), 1);
            QCOMPARE(QByteArray(reinterpret_cast<char *>(reply), response.size()), response);
            break;
        case SendWide: {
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
        static int size = 8;
        server.setCallback(echoText, &size);
        const std::wstring name = uniqueName("texts");
        QCOMPARE(server.start(name, 32, 8), 1);
        JvnMailboxClient client;
        QCOMPARE(client.connect(name, 8, 1000), 1);
        char reply[8];
        QCOMPARE(client.command("hallo", reply, 1000), 1);
        QCOMPARE(QByteArray(reply), QByteArray("hallo"));
        QCOMPARE(client.command("abcdefghijk", reply, 1000), 1);
        QCOMPARE(QByteArray(reply), QByteArray("abcdefg"));

        unsigned char bytes[8];
        int length = 0;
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
        QCOMPARE(small.connect(name, 4, 1000), 1);
        unsigned char reply[16];
        int length = 7;
        QCOMPARE(small.command(reinterpret_cast<const unsigned char *>("12345678"), 8, reply, length, 1000), 0);
        QCOMPARE(length, 0);
        QCOMPARE(small.command(reinterpret_cast<const unsigned char *>("1234"), 4, reply, length, 1000), 1);
        QCOMPARE(length, 4);

        JvnMailboxClient client;
        QCOMPARE(client.connect(name, 16, 1000), 1);
        QTRY_VERIFY(server.isActive());
        const QByteArray big(100, 'x');
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(client.command(reinterpret_cast<const unsigned char *>(big.constData()), big.size(),
                                reply, length, 5000), 0);
        QVERIFY(timer.elapsed() < 2000);
        QCOMPARE(client.command(reinterpret_cast<const unsigned char *>("1234"), 4, reply, length, 500), 0);
        small.disconnect();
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
        slowFor = 300;
        unsigned char reply[16];
        int length = 0;
        QCOMPARE(client.command(reinterpret_cast<const unsigned char *>("slow"), 4, reply, length, 50), 0);
        QCOMPARE(client.command(reinterpret_cast<const unsigned char *>("fast"), 4, reply, length, 2000), 1);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(reply), length), QByteArray("fast"));
        QCOMPARE(client.command(reinterpret_cast<const unsigned char *>("next"), 4, reply, length, 2000), 1);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(reply), length), QByteArray("next"));
    }

    void connectRetries()
    {
        const std::wstring name = uniqueName("retries");
        JvnMailboxClient client;
        QElapsedTimer timer;
        timer.start();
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
        late.join();
        QCOMPARE(started.load(), 1);
        QCOMPARE(connected, 1);
        QVERIFY(timer.elapsed() >= 700);
    }

    void lifecycle()
    {
        const std::wstring name = uniqueName("lifecycle");
        const std::wstring mailbox = L"MailboxServer::" + name;
        QVERIFY(!JvnMailboxClient::findServer(mailbox));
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
        QCOMPARE(twin.start(L"a/b", 16, 16), 0);
        QCOMPARE(twin.start(uniqueName("sizes"), 0, 16), 0);

        JvnMailboxClient first;
        JvnMailboxClient second;
        QCOMPARE(first.connect(name, 16, 1000), 1);
        QTRY_VERIFY(server->isActive());
        QCOMPARE(second.connect(name, 16, 1000), 1);
        first.disconnect();
        unsigned char reply[16];
        int length = 0;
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
        QCOMPARE(second.command(reinterpret_cast<const unsigned char *>("no"), 2, reply, length, 1000), 0);
        second.disconnect();
        QVERIFY(!second.isConnected());

        JvnMailboxClient unconnected;
        QCOMPARE(unconnected.command("x", reinterpret_cast<char *>(reply), 100), 0);
    }
};

ZEB_TEST_CLASS(TestJvnMailbox)
#include "tst_jvnmailbox.moc"
