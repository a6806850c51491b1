/*
 * Checks the link that carries frames between a master and a slave list through named shared
 * memory blocks and semaphores, one of each per direction and address. The helpers stand in for
 * either end: they map a block directly, leave a request without waiting, echo requests from a
 * thread, or make and inspect objects as a stranger's program would. The tests go from the text
 * encoding and object names to whole exchanges, then to time-outs, oversize blocks, serving order,
 * objects with the wrong owner or mode, and a slave in a second process. The objects are
 * system-wide, so each test must give its addresses back before another reuses them; 200 serves
 * two tests.
 */
#include "zebtest.h"

#include "jvnbusmasterext.h"
#include "jvnsimlink.h"
#include "jvnthread.h"
#include "modbuspeers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <atomic>
#include <memory>
#include <cstring>
#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The pointer stays valid only while the byte array lives and is not changed, so a temporary may
// be passed only within the call that uses it.
const unsigned char *data(const QByteArray &b)
{
    return reinterpret_cast<const unsigned char *>(b.constData());
}

// Maps the named block of an address, as another process would.
class Block
{
public:
    // Opens without O_CREAT, so only an object that someone else has made is mapped. When the open
    // or the mapping fails, view() stays null, and callers that may meet a missing object test for
    // that.
    Block(JvnSimLink::Channel channel, int address)
    {
        m_fd = shm_open(JvnSimLink::objectName(channel, address).c_str(), O_RDWR, 0);
        if (m_fd >= 0) {
            void *view = mmap(nullptr, JvnSimLink::BlockSize, PROT_READ | PROT_WRITE, MAP_SHARED,
                              m_fd, 0);
            m_view = view == MAP_FAILED ? nullptr : static_cast<char *>(view);
        }
    }
    // Unmapping and closing release only this view. The named object and the bytes written to it
    // remain for the other side, so a Block may go out of scope right after a write.
    ~Block()
    {
        if (m_view)
            munmap(m_view, JvnSimLink::BlockSize);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    char *view() const { return m_view; }

private:
    int m_fd = -1;
    char *m_view = nullptr;
};

// Raises an existing event by one. Without O_CREAT a missing event gives false instead of a new
// one being made, so a true result means the event was there.
bool signal(JvnSimLink::Channel channel, int address)
{
    sem_t *event = sem_open(JvnSimLink::objectName(channel, address).c_str(), 0);
    if (event == SEM_FAILED)
        return false;
    sem_post(event);
    sem_close(event);
    return true;
}

// A master's first half: the request is left in the block, no waiting.
bool postRequest(int address, const QByteArray &frame)
{
    Block block(JvnSimLink::RequestShare, address);
    if (!block.view())
        return false;
    const std::string text = JvnSimLink::frameText(data(frame), frame.size());
    // The terminator is copied too, hence the + 1: the block may still hold a longer text from
    // before, and its tail would otherwise be read as part of this frame.
    std::memcpy(block.view(), text.c_str(), text.size() + 1);
    // The event comes after the text, because a slave that wakes on it reads the block at once.
    return signal(JvnSimLink::RequestEvent, address);
}

// Gives the file behind an object, so that tests can look at its owner and mode. Linux keeps
// shared memory in /dev/shm under its plain name and a named semaphore there with "sem." in front;
// substr(1) drops the leading slash. The request event of address 5 thus becomes
// /dev/shm/sem.Event::SimComRequest.Adr05.
QString shmFile(JvnSimLink::Channel channel, int address)
{
    const std::string name = JvnSimLink::objectName(channel, address);
    const bool event = channel == JvnSimLink::RequestEvent || channel == JvnSimLink::ResponseEvent;
    return QString("/dev/shm/") + (event ? "sem." : "") + QString::fromStdString(name.substr(1));
}

// Answers every request with the request and one byte 0xEE appended, and
// notes the address it was reported for.
class EchoSlave
{
public:
    // Takes the list without owning it. The list has to outlive this object, since the thread
    // polls it until the destructor has joined.
    explicit EchoSlave(void *list)
        : m_list(list), m_thread([this] { run(); })
    {
    }
    ~EchoSlave()
    {
        // The flag has to be set before the join, as the loop has no other way out. The join then
        // waits for the current turn, including a reply being sent.
        m_stop = true;
        m_thread.join();
    }
    // Starts outside the accepted addresses (-128 to 255), so -1000 still found after an exchange
    // proves that no request was taken.
    std::atomic<int> lastAddress{-1000};

private:
    void run()
    {
        while (!m_stop) {
            // One byte larger than the longest frame, leaving room for the appended 0xEE.
            unsigned char request[JvnSimLink::MaxFrame + 1];
            int address = 0;
            int length = 0;
            if (sislGetRequest(m_list, request, &address, &length) != 0) {
                thrdSleep(1);
                continue;
            }
            // Stored before the reply goes out, so a master that holds its reply already finds the
            // address here.
            lastAddress = address;
            request[length] = 0xee;
            sislSetResponse(m_list, request, length + 1);
        }
    }
    void *m_list;
    std::atomic<bool> m_stop{false};
    // Has to stay the last member: members are initialised in the order they are declared, and the
    // thread reads the list, the stop flag and lastAddress as soon as it starts.
    std::thread m_thread;
};

// What is wrong with an object: its owner is changed while its mode stays private, or its mode is
// opened while its owner stays right. Each fault is thereby tested alone.
enum Tamper { OtherOwner, OpenToAll };
// Whether the object is spoilt before the slave adds the address, so that the slave meets it, or
// afterwards, so that only the master does.
enum Side { BeforeSlave, AfterSlave };

// Unlinks all four names of an address and ignores the results, as any of them may be absent. It
// works whoever made the objects, provided this user may remove them.
void removeObjects(int address)
{
    sem_unlink(JvnSimLink::objectName(JvnSimLink::RequestEvent, address).c_str());
    sem_unlink(JvnSimLink::objectName(JvnSimLink::ResponseEvent, address).c_str());
    shm_unlink(JvnSimLink::objectName(JvnSimLink::RequestShare, address).c_str());
    shm_unlink(JvnSimLink::objectName(JvnSimLink::ResponseShare, address).c_str());
}

// Makes the named object of a channel as another program would: a block
// that holds the text "#99" or an event, with the given mode.
bool makeObject(JvnSimLink::Channel channel, int address, mode_t mode)
{
    const std::string name = JvnSimLink::objectName(channel, address);
    if (channel == JvnSimLink::RequestShare || channel == JvnSimLink::ResponseShare) {
        // O_EXCL makes this fail on a left-over, so the object tested is certainly the one made
        // here. Callers clear the address first.
        const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
        if (fd < 0)
            return false;
        // The mode given at creation is cut by the process's umask: 0666 under umask 022 would end
        // as 0644. fchmod sets it exactly. A new object has length zero, so it is also grown to
        // the block size, and "#99" is written as four bytes with its terminator.
        const bool ok = fchmod(fd, mode) == 0 && ftruncate(fd, JvnSimLink::BlockSize) == 0
            && pwrite(fd, "#99", 4, 0) == 4;
        ::close(fd);
        return ok;
    }
    sem_t *event = sem_open(name.c_str(), O_CREAT | O_EXCL, mode, 0);
    if (event == SEM_FAILED)
        return false;
    sem_close(event);
    // sem_open cuts the mode by the umask as well and gives no descriptor to correct it with, so
    // the mode is set through the file's path.
    return chmod(QFile::encodeName(shmFile(channel, address)).constData(), mode) == 0;
}

struct Ownership
{
    uid_t uid;
    int mode;
};

// Reads owner and permission bits without following a symbolic link. A missing object gives -1 for
// both, which equals no owner or mode the tests expect, so a comparison then fails.
Ownership ownership(JvnSimLink::Channel channel, int address)
{
    struct stat info;
    if (lstat(QFile::encodeName(shmFile(channel, address)).constData(), &info) != 0)
        return {uid_t(-1), -1};
    return {info.st_uid, int(info.st_mode & 07777)};
}

// Destroys the list even when a failed comparison leaves the test early. Declare it before an
// EchoSlave that uses it, so that the thread ends before the list goes.
struct SlaveList
{
    void *list = sislCreate();
    ~SlaveList() { sislDestroy(list); }
};

} // namespace

// Test data columns hold their values in QVariant, which needs these enums known as metatypes
// before addColumn and QFETCH name them.
Q_DECLARE_METATYPE(Tamper)
Q_DECLARE_METATYPE(Side)

class TestSimLink : public QObject
{
    Q_OBJECT

private slots:
    void frameText_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("0xAB") << bytes({0xab}) << QByteArray("#:;");
        QTest::newRow("1, 3") << bytes({1, 3}) << QByteArray("#0103");
        QTest::newRow("empty") << QByteArray() << QByteArray("#");
        QTest::newRow("0x00 0xFF") << bytes({0, 0xff}) << QByteArray("#00??");
    }

    void frameText()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, text);
        QCOMPARE(QByteArray::fromStdString(JvnSimLink::frameText(data(frame), frame.size())), text);
        // Decodes the expected text again, so every row checks both directions. The length passed
        // includes the terminator, which must not count as a character of the frame.
        unsigned char decoded[8];
        const int n = JvnSimLink::decodeFrame(text.constData(), text.size() + 1, decoded, 8);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(decoded), n), frame);
    }

    void decode_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<int>("count");
        QTest::newRow("without #") << QByteArray("0103") << 8 << bytes({1, 3}) << 2;
        QTest::newRow("odd last character") << QByteArray("#010") << 8 << bytes({1}) << 1;
        QTest::newRow("empty text") << QByteArray("") << 8 << QByteArray() << 0;
        // Letters are not hex digits here: 'A' lies 17 above '0' and 'B' 18, and 17 * 16 + 18 =
        // 290 = 0x122, of which the byte keeps 0x22.
        QTest::newRow("hex letters") << QByteArray("#AB") << 8 << bytes({0x22}) << 1;
        // Three bytes for a capacity of two are refused as a whole with -1, not cut to the first
        // two.
        QTest::newRow("over capacity") << QByteArray("#010203") << 2 << QByteArray() << -1;
    }

    void decode()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, capacity);
        QFETCH(QByteArray, frame);
        QFETCH(int, count);
        unsigned char decoded[8] = {};
        const int n = JvnSimLink::decodeFrame(text.constData(), text.size() + 1, decoded, capacity);
        QCOMPARE(n, count);
        // A refused text has no frame to compare, and a negative size would make QByteArray look
        // for a terminator in the buffer.
        if (n >= 0)
            QCOMPARE(QByteArray(reinterpret_cast<char *>(decoded), n), frame);
    }

    void objectNames_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("address");
        QTest::addColumn<QByteArray>("name");
        // One-digit addresses are padded to two digits, while 200 and the negative ones below
        // appear as they are.
        QTest::newRow("request event 5") << int(JvnSimLink::RequestEvent) << 5
                                         << QByteArray("/Event::SimComRequest.Adr05");
        QTest::newRow("response event 200") << int(JvnSimLink::ResponseEvent) << 200
                                            << QByteArray("/Event::SimComResponse.Adr200");
        QTest::newRow("request share -56") << int(JvnSimLink::RequestShare) << -56
                                           << QByteArray("/Share::SimComRequest.Adr-56");
        QTest::newRow("response share -1") << int(JvnSimLink::ResponseShare) << -1
                                           << QByteArray("/Share::SimComResponse.Adr-1");
    }

    void objectNames()
    {
        QFETCH(int, channel);
        QFETCH(int, address);
        QFETCH(QByteArray, name);
        QCOMPARE(QByteArray::fromStdString(
                     JvnSimLink::objectName(JvnSimLink::Channel(channel), address)),
                 name);
    }

    void refusedHandlesAndAddresses()
    {
        SlaveList slaves;
        // 256 and -129 lie just outside the values a byte can take, read as unsigned (up to 255)
        // or signed (down to -128).
        QCOMPARE(sislAddAddress(slaves.list, 256), -1);
        QCOMPARE(sislAddAddress(slaves.list, -129), -1);
        QCOMPARE(sislRemoveAddress(slaves.list, 256), -1);
        unsigned char buffer[JvnSimLink::MaxFrame];
        int address = 0;
        int length = 0;
        QCOMPARE(sislGetRequest(slaves.list, buffer, &address, &length), -1);

        // Memory that sislCreate did not make: every call has to turn it down, and sislDestroy
        // must leave this stack array alone.
        quint32 foreign[4] = {};
        QCOMPARE(sislAddAddress(foreign, 1), -1);
        QCOMPARE(sislRemoveAddress(foreign, 1), -1);
        QCOMPARE(sislGetRequest(foreign, buffer, &address, &length), -1);
        QCOMPARE(sislSetResponse(foreign, buffer, 1), -1);
        QCOMPARE(sislAddAddress(nullptr, 1), -1);
        QCOMPARE(sislGetRequest(nullptr, buffer, &address, &length), -1);
        sislDestroy(foreign);
        sislDestroy(nullptr);

        int handle = 0;
        QCOMPARE(simaOpen(&handle), 0);
        QCOMPARE(simaClose(handle), 0);
        // The handle after the only one opened here, so it stands for one that was never given
        // out.
        QCOMPARE(simaClose(handle + 1), -1);
        unsigned char response[JvnSimLink::MaxResponse];
        int responseLength = 7;
        QCOMPARE(simaSendMessage(handle + 1, buffer, 2, response, &responseLength, 10), -1);
        // The length was set to 7 before the call, so zero shows that a refused call clears it and
        // a caller finds no stale reply.
        QCOMPARE(responseLength, 0);
    }

    // Address 200 is also set up under -56; both report 200. Objects are
    // for this user only.
    void twinAddress()
    {
        SlaveList slaves;
        QCOMPARE(sislAddAddress(slaves.list, 200), 0);
        for (int channel = 0; channel < 4; ++channel) {
            // The same byte read as signed: 200 - 256 = -56. Both names exist so that a master
            // using either reading reaches this slave.
            for (int address : {200, -56}) {
                const QFileInfo file(shmFile(JvnSimLink::Channel(channel), address));
                QVERIFY2(file.exists(), qPrintable(file.filePath()));
                // The mask covers the owner, user, group and other digits of Qt's permission
                // flags, so any right for group or others makes the comparison fail.
                QCOMPARE(int(file.permissions() & 0x7777),
                         int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser));
            }
        }
        EchoSlave slave(slaves.list);
        int handle = 0;
        simaOpen(&handle);
        const QByteArray frame = bytes({200, 3, 0, 1, 0, 2});
        unsigned char response[JvnSimLink::MaxResponse];
        int length = 0;
        // The master takes the address from the first byte of the frame, here 200.
        QCOMPARE(simaSendMessage(handle, data(frame), frame.size(), response, &length, 2000), 0);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(response), length), frame + '\xee');
        QCOMPARE(slave.lastAddress.load(), 200);

        slave.lastAddress = -1000;
        // Names the address itself, so the request goes through the objects of -56 although the
        // frame still begins with 200. Resetting lastAddress first keeps the earlier exchange from
        // passing for this one.
        QCOMPARE(JvnSimLink::exchange(-56, data(frame), frame.size(), response, &length, 2000), 0);
        QCOMPARE(length, frame.size() + 1);
        QCOMPARE(slave.lastAddress.load(), 200);
    }

    void failures()
    {
        SlaveList slaves;
        QCOMPARE(sislAddAddress(slaves.list, 201), 0);
        int handle = 0;
        simaOpen(&handle);
        unsigned char response[JvnSimLink::MaxResponse];
        int length = 9;
        QElapsedTimer timer;

        // No slave at the address: fails at once.
        timer.start();
        const QByteArray nobody = bytes({198, 3, 0, 0, 0, 1});
        // The time-out of 5000 ms is far above the limit of 1000 ms checked next, so waiting it
        // out cannot pass for failing at once.
        QCOMPARE(simaSendMessage(handle, data(nobody), nobody.size(), response, &length, 5000), -1);
        QVERIFY(timer.elapsed() < 1000);
        QCOMPARE(length, 0);

        // A slave that does not answer: fails after the time-out.
        const QByteArray frame = bytes({201, 3, 0, 0, 0, 1});
        timer.restart();
        QCOMPARE(simaSendMessage(handle, data(frame), frame.size(), response, &length, 200), -1);
        // One millisecond below the time-out, to allow for rounding between the two clocks.
        QVERIFY(timer.elapsed() >= 199);
        QCOMPARE(length, 0);

        // More than a block can carry is refused.
        const QByteArray huge(JvnSimLink::MaxFrame + 1, '\xc9');
        // 0xC9 is 201, an address that has a slave, so it is the length that gets this frame
        // refused and not a missing partner. The empty frame after it has no address byte at all.
        QCOMPARE(simaSendMessage(handle, data(huge), huge.size(), response, &length, 200), -1);
        QCOMPARE(simaSendMessage(handle, data(frame), 0, response, &length, 200), -1);

        // After removal the address fails at once again, and its objects are gone.
        QCOMPARE(sislRemoveAddress(slaves.list, 201), 0);
        QVERIFY(!QFileInfo::exists(shmFile(JvnSimLink::RequestShare, 201)));
        QVERIFY(!QFileInfo::exists(shmFile(JvnSimLink::ResponseEvent, 201)));
        timer.restart();
        QCOMPARE(simaSendMessage(handle, data(frame), frame.size(), response, &length, 5000), -1);
        QVERIFY(timer.elapsed() < 1000);
    }

    // A response block filled to the brim without its terminator decodes to
    // more than a master's buffer: refused, nothing written past it.
    void oversizeBlocks()
    {
        SlaveList slaves;
        QCOMPARE(sislAddAddress(slaves.list, 202), 0);
        std::atomic<bool> answered{false};
        std::thread hostile([&] {
            unsigned char request[JvnSimLink::MaxFrame];
            int address = 0;
            int length = 0;
            // The request has to be taken before the reply is forged, as a real slave would. The
            // loop gives up after 2000 tries of about a millisecond, so the thread ends even if no
            // request comes.
            for (int i = 0; i < 2000 && sislGetRequest(slaves.list, request, &address, &length) != 0; ++i)
                thrdSleep(1);
            Block block(JvnSimLink::ResponseShare, 202);
            // Fills the whole block with digits, so that no terminator stops the decoder before
            // the block's end.
            std::memset(block.view(), '1', JvnSimLink::BlockSize);
            answered = signal(JvnSimLink::ResponseEvent, 202);
        });
        int handle = 0;
        simaOpen(&handle);
        unsigned char response[JvnSimLink::MaxResponse + 16];
        // The 16 bytes beyond MaxResponse act as a guard: with the pattern in place, the first of
        // them changes if the master writes past the size it is allowed.
        std::memset(response, 0x5a, sizeof response);
        int length = 0;
        const QByteArray frame = bytes({202, 3, 0, 0, 0, 1});
        QCOMPARE(simaSendMessage(handle, data(frame), frame.size(), response, &length, 3000), -1);
        hostile.join();
        QVERIFY(answered);
        QCOMPARE(length, 0);
        QCOMPARE(response[JvnSimLink::MaxResponse], 0x5a);

        // The same for a request block: the slave drops it.
        Block block(JvnSimLink::RequestShare, 202);
        std::memset(block.view(), '1', JvnSimLink::BlockSize);
        QVERIFY(signal(JvnSimLink::RequestEvent, 202));
        unsigned char request[JvnSimLink::MaxFrame + 16];
        int address = 0;
        // The event was raised, so -1 here means that the request was seen and dropped, not that
        // none was waiting.
        QCOMPARE(sislGetRequest(slaves.list, request, &address, &length), -1);
        QCOMPARE(sislSetResponse(slaves.list, request, JvnSimLink::MaxFrame + 1), -1);
    }

    // Requests are taken in slot order from the slot served last, which
    // itself comes first again.
    void slotOrder()
    {
        SlaveList slaves;
        // The order of adding sets the slots: 3, then 9, then 200, which the expected results
        // below rely on.
        for (int address : {3, 9, 200})
            QCOMPARE(sislAddAddress(slaves.list, address), 0);
        // Address 9 asks first and 3 second, yet 3 is served first: the search follows the slots,
        // not the time of asking.
        QVERIFY(postRequest(9, bytes({9, 1})));
        QVERIFY(postRequest(3, bytes({3, 1})));
        unsigned char request[JvnSimLink::MaxFrame];
        int address = 0;
        int length = 0;
        QCOMPARE(sislGetRequest(slaves.list, request, &address, &length), 0);
        QCOMPARE(address, 3);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(request), length), bytes({3, 1}));

        // The call names no address: the reply goes to the one whose request was taken last, here
        // 3, as its block shows.
        QCOMPARE(sislSetResponse(slaves.list, data(bytes({3, 0x81})), 2), 0);
        Block response(JvnSimLink::ResponseShare, 3);
        QCOMPARE(QByteArray(response.view()), QByteArray("#0381"));

        // Address 9 is still waiting when 3 asks again. The search starts at the slot served last,
        // so 3 comes first once more and 9 follows.
        QVERIFY(postRequest(3, bytes({3, 2})));
        QCOMPARE(sislGetRequest(slaves.list, request, &address, &length), 0);
        QCOMPARE(address, 3);
        QCOMPARE(sislGetRequest(slaves.list, request, &address, &length), 0);
        QCOMPARE(address, 9);

        // The last one served was 9, so the search runs 9, 200, 3. The request left under -56 is
        // therefore found before that of 3, and is reported as 200.
        QVERIFY(postRequest(-56, bytes({0xc8, 7})));
        QVERIFY(postRequest(3, bytes({3, 3})));
        QCOMPARE(sislGetRequest(slaves.list, request, &address, &length), 0);
        QCOMPARE(address, 200);
        QCOMPARE(sislGetRequest(slaves.list, request, &address, &length), 0);
        QCOMPARE(address, 3);
        QCOMPARE(sislGetRequest(slaves.list, request, &address, &length), -1);
    }

    // Objects of the link that another user owns, or that others may open.
    // Made before the slave adds the address: one of another user is neither
    // used nor changed nor removed, and the address stays dead (a master
    // fails at once); a left-over of ours open to all is made anew, private.
    // Changed after the slave made them: the master refuses to use them.
    void foreignObjects_data()
    {
        QTest::addColumn<Side>("side");
        QTest::addColumn<Tamper>("tamper");
        QTest::addColumn<int>("channel");
        QTest::addColumn<bool>("works");
        const char *names[] = {"request event", "response event", "request block", "response block"};
        // Four rows for each of the four objects, so a check left out for a single object shows up
        // under its own name.
        for (int channel = 0; channel < 4; ++channel) {
            QTest::addRow("slave finds %s of another user", names[channel])
                << BeforeSlave << OtherOwner << channel << false;
            QTest::addRow("slave finds %s of its own, mode 0666", names[channel])
                << BeforeSlave << OpenToAll << channel << true;
            QTest::addRow("master finds %s of another user", names[channel])
                << AfterSlave << OtherOwner << channel << false;
            QTest::addRow("master finds %s with mode 0666", names[channel])
                << AfterSlave << OpenToAll << channel << false;
        }
    }

    void foreignObjects()
    {
        QFETCH(Side, side);
        QFETCH(Tamper, tamper);
        QFETCH(int, channel);
        QFETCH(bool, works);
        // chown to another user needs root; the rows that only change the mode run for anyone.
        if (tamper == OtherOwner && geteuid() != 0)
            QSKIP("giving an object to another user needs root");
        const int address = 43;
        const auto which = JvnSimLink::Channel(channel);
        const char *path = nullptr;
        const QByteArray file = QFile::encodeName(shmFile(which, address));
        path = file.constData();
        // Clears what an aborted run may have left, since makeObject fails when the name exists.
        removeObjects(address);
        // Any user but the running one would do; these rows run only as root, whose id is 0.
        const uid_t other = 65534;
        // Another user's object gets the private mode, so only its owner can be the reason for
        // refusing it.
        const mode_t mode = tamper == OtherOwner ? 0600 : 0666;

        if (side == BeforeSlave) {
            QVERIFY(makeObject(which, address, mode));
            if (tamper == OtherOwner)
                QCOMPARE(chown(path, other, other), 0);
        }
        auto slaves = std::make_unique<SlaveList>();
        // Adding reports success even when another user's object is in the way; the exchange below
        // is what shows that the address is dead.
        QCOMPARE(sislAddAddress(slaves->list, address), 0);
        if (side == AfterSlave) {
            QCOMPARE(tamper == OtherOwner ? chown(path, other, other) : chmod(path, mode), 0);
        } else if (tamper == OtherOwner) {
            // Neither adopted nor changed.
            QCOMPARE(int(ownership(which, address).uid), int(other));
            QCOMPARE(ownership(which, address).mode, 0600);
            if (which == JvnSimLink::RequestShare || which == JvnSimLink::ResponseShare) {
                // The mapping works despite mode 0600 because these rows run as root. The text
                // "#99" still in place shows that the slave wrote nothing into the block.
                Block block(which, address);
                QVERIFY(block.view());
                QCOMPARE(QByteArray(block.view()), QByteArray("#99"));
            }
        } else {
            // Made anew for this user only.
            for (int c = 0; c < 4; ++c) {
                QCOMPARE(int(ownership(JvnSimLink::Channel(c), address).uid), int(geteuid()));
                QCOMPARE(ownership(JvnSimLink::Channel(c), address).mode, 0600);
            }
        }

        {
            // The inner scope ends the echo thread before the list is destroyed further down;
            // otherwise the thread would go on polling freed memory.
            EchoSlave slave(slaves->list);
            int handle = 0;
            simaOpen(&handle);
            const QByteArray frame = bytes({address, 3, 0, 0, 0, 1});
            unsigned char response[JvnSimLink::MaxResponse];
            int length = 9;
            QElapsedTimer timer;
            timer.start();
            QCOMPARE(simaSendMessage(handle, data(frame), frame.size(), response, &length, 3000),
                     works ? 0 : -1);
            if (works) {
                QCOMPARE(QByteArray(reinterpret_cast<char *>(response), length), frame + '\xee');
            } else {
                QCOMPARE(length, 0);
                QVERIFY2(timer.elapsed() < 1000, "refused at once, not after the time-out");
                // The request never reached the slave, so the refusal came from the master's side
                // and not from a lost reply.
                QCOMPARE(slave.lastAddress.load(), -1000);
            }
        }

        // Removing the address leaves another user's object where it was.
        slaves.reset();
        if (side == BeforeSlave && tamper == OtherOwner) {
            QCOMPARE(int(ownership(which, address).uid), int(other));
        } else if (side == BeforeSlave) {
            // All four objects are checked: the slave made each of them, the tampered one
            // included, so it also has to remove each.
            for (int c = 0; c < 4; ++c)
                QVERIFY(!QFileInfo::exists(shmFile(JvnSimLink::Channel(c), address)));
        }
        // Takes away what the slave rightly left behind, such as another user's object.
        removeObjects(address);
    }

    // A master here and a slave list in a second process of our own.
    void twoProcesses()
    {
        QProcess peer;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The second process is this same test program, started with the slave's class name; the
        // address to serve reaches it through the environment.
        environment.insert("ZEB_SIM_SLAVE_ADDRESS", "77");
        peer.setProcessEnvironment(environment);
        peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        peer.start(QCoreApplication::applicationFilePath(), {"TestSimLinkSlave"});
        QVERIFY(peer.waitForStarted());
        QByteArray output;
        // Waits until the slave has reported itself, as a request sent before its objects exist
        // would fail at once. The loop ends when nothing arrives for ten seconds, and the check
        // after it then shows the output so far.
        while (!output.contains("ready\n") && peer.waitForReadyRead(10000))
            output += peer.readAllStandardOutput();
        QVERIFY2(output.contains("ready\n"), output.constData());

        JvnBusMasterExt master;
        QCOMPARE(master.open(), 0);
        short values[4] = {};
        QCOMPARE(master.readMultiple(77, 0, values, 4), 0);
        // The slave's registers start at 100 plus their number, so register 3 holds 103.
        QCOMPARE(values[3], short(103));
        const short written[2] = {-7, 8};
        QCOMPARE(master.writeMultiple(77, 2, written, 2), 0);
        QCOMPARE(master.readMultiple(77, 0, values, 4), 0);
        // Registers 0 and 1 lie before the two written from 2 on, so 100 shows that the write
        // began at the right place.
        QCOMPARE(values[0], short(100));
        QCOMPARE(values[2], short(-7));
        QCOMPARE(values[3], short(8));
        short untouched = 1;
        QCOMPARE(master.readMultiple(77, 15, &untouched, 2), -1); // exception reply
        QCOMPARE(untouched, short(1));
        QCOMPARE(master.readMultiple(78, 0, values, 1), -1); // nobody there
        QCOMPARE(master.close(), 0);

        // Closing the pipe to its standard input tells the slave to finish. It has to leave
        // normally, with exit code 0, for its list to be destroyed and the objects of 77 to
        // vanish, which the last check looks for.
        peer.closeWriteChannel();
        QVERIFY(peer.waitForFinished(10000));
        QCOMPARE(peer.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(shmFile(JvnSimLink::RequestShare, 77)));
    }
};

ZEB_TEST_CLASS(TestSimLink)
#include "tst_simlink.moc"
