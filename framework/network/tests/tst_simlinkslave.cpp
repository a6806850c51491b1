/*
 * Plays a register server in a second process: an environment variable supplies the address, and
 * without it the test skips itself. The loop takes a request from the link, passes it to the
 * answer function and hands back the reply. The register array is the state both share, so a write
 * changes what later reads return.
 */
#include "zebtest.h"

#include "jvnsimlink.h"
#include "jvnthread.h"
#include "modbuspeers.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>

// The slave side of the two-process test: tst_JvnNetwork started again with
// this class's name and ZEB_SIM_SLAVE_ADDRESS serves 16 holding registers
// (100 + i) over the simulated link until its standard input closes.
class TestSimLinkSlave : public QObject
{
    Q_OBJECT

    short m_registers[16];

    // Builds the reply to one frame, or an empty array, which the caller leaves unanswered, for a
    // frame that is too short or fails the checksum. A read of 2 registers from 3 gives byte count
    // 4 and, before a write, the values 103 and 104, high byte first.
    QByteArray answer(const QByteArray &request)
    {
        const QByteArray frame = request.left(request.size() - 2);
        if (frame.size() < 6 || withCrc(frame) != request)
            return QByteArray();
        const int function = uint8_t(frame.at(1));
        const int start = (uint8_t(frame.at(2)) << 8) | uint8_t(frame.at(3));
        const int count = (uint8_t(frame.at(4)) << 8) | uint8_t(frame.at(5));
        QByteArray reply = frame.left(2);
        if (start < 0 || start + count > 16) {
            reply[1] = char(function | 0x80);
            reply.append('\x02');
        } else if (function == 3) {
            reply.append(char(2 * count));
            for (int i = 0; i < count; ++i)
                reply.append(char(m_registers[start + i] >> 8)).append(char(m_registers[start + i]));
        } else if (function == 16 && frame.size() >= 7 + 2 * count) {
            for (int i = 0; i < count; ++i)
                m_registers[start + i] = short((uint8_t(frame.at(7 + 2 * i)) << 8)
                                               | uint8_t(frame.at(8 + 2 * i)));
            // A write is acknowledged with the first six bytes of the request: address, function,
            // start and count.
            reply = frame.left(6);
        } else {
            reply[1] = char(function | 0x80);
            reply.append('\x01');
        }
        return withCrc(reply);
    }

private slots:
    void serve()
    {
        const QByteArray address = qgetenv("ZEB_SIM_SLAVE_ADDRESS");
        if (address.isEmpty())
            QSKIP("runs only as the peer process of TestSimLink");
        for (int i = 0; i < 16; ++i)
            m_registers[i] = short(100 + i);
        void *list = sislCreate();
        QCOMPARE(sislAddAddress(list, address.toInt()), 0);
        std::printf("ready\n");
        // Flushed at once, since output to a pipe is buffered and a reader would not see the line
        // yet.
        std::fflush(stdout);

        for (;;) {
            pollfd input{STDIN_FILENO, POLLIN, 0};
            // Timeout 0 makes this a glance, not a wait; a read of 0 bytes means the input was
            // closed.
            if (poll(&input, 1, 0) > 0) {
                char ignored[64];
                if (read(STDIN_FILENO, ignored, sizeof ignored) <= 0)
                    break;
            }
            unsigned char request[JvnSimLink::MaxFrame];
            int from = 0;
            int length = 0;
            if (sislGetRequest(list, request, &from, &length) != 0) {
                thrdSleep(1);
                continue;
            }
            const QByteArray reply =
                answer(QByteArray(reinterpret_cast<const char *>(request), length));
            if (!reply.isEmpty())
                sislSetResponse(list, reinterpret_cast<const unsigned char *>(reply.constData()),
                                reply.size());
        }
        sislDestroy(list);
    }
};

ZEB_TEST_CLASS(TestSimLinkSlave)
#include "tst_simlinkslave.moc"
