/*
 * Tests the two layers a Modbus request crosses before a register handler sees it: readers that
 * cut a byte stream into frames, and the server that checks a request, asks its handlers in turn
 * and builds the answer or the exception. The tests are driven by tables: a function ending in
 * _data fills the rows and its namesake runs once per row. Server rows give the handler chain, the
 * request bytes and the expected answer. Reader rows give chunks that go in through append();
 * next() is then called until it yields nothing more, and the bytes still buffered are compared as
 * well.
 */
#include "registerhandler.h"

#include "localframereader.h"
#include "mbapframereader.h"
#include "modbus2server.h"
#include "rtuframereader.h"

#include "modbus2data.h"
#include "zebtest.h"

#include <memory>
#include <vector>

namespace {

// The blanks only group the digits for reading: "03 0001 0002" becomes the five bytes 03 00 01 00
// 02.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A write request of quantity registers with byteCount and count data bytes.
QByteArray fc16(int start, int quantity, int byteCount, int count)
{
    // Each 16-bit field goes out high byte first, so start 65500 becomes FF DC. byteCount and
    // count are separate parameters so that a row can make the announced length and the real data
    // disagree.
    QByteArray pdu;
    pdu.append(char(16)).append(char(start >> 8)).append(char(start)).append(char(quantity >> 8)).append(char(quantity));
    pdu.append(char(byteCount)).append(QByteArray(count, '\x01'));
    return pdu;
}

// The byte count field always follows from writeQuantity here, while count sets how many data
// bytes really come: fc23(1, 1, 5, 2, 2) announces 4 bytes and carries 2.
QByteArray fc23(int readStart, int readQuantity, int writeStart, int writeQuantity, int count)
{
    QByteArray pdu;
    pdu.append(char(23)).append(char(readStart >> 8)).append(char(readStart));
    pdu.append(char(readQuantity >> 8)).append(char(readQuantity));
    pdu.append(char(writeStart >> 8)).append(char(writeStart));
    pdu.append(char(writeQuantity >> 8)).append(char(writeQuantity));
    pdu.append(char(2 * writeQuantity)).append(QByteArray(count, '\x01'));
    return pdu;
}

} // namespace

class TestModbus2Core : public QObject
{
    Q_OBJECT

private slots:
    // An exception answer is the function code with its top bit set, then the error code, and
    // processRequest returns that same code: 83 02 goes with result 2. A served request returns 0.
    // A row with 0 calls shows that the request was settled before a register handler was asked.
    void processRequest_data()
    {
        QTest::addColumn<QString>("handlers");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("answer"); // the whole answer, or its start when size is given
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("calls"); // handler calls of the first handler

        QTest::newRow("read start 0") << "serve" << hex("03 0000 0001") << hex("83 02") << 0 << 2 << 0;
        // 125 registers make 250 data bytes (FA), so with the function code and the count byte the
        // answer is 252 bytes long. Only its first six bytes are written out here.
        QTest::newRow("read 1 x 125") << "serve" << hex("03 0001 007D") << hex("03 FA 0001 0002") << 252 << 0 << 1;
        QTest::newRow("read 126") << "serve" << hex("03 0001 007E") << hex("83 03") << 0 << 3 << 0;
        QTest::newRow("read 0 registers") << "serve" << hex("03 0001 0000") << hex("83 03") << 0 << 3 << 0;
        // 65500 + 100 runs past register 65535. That counts as a bad quantity, error 3, and not as
        // a bad address, error 2.
        QTest::newRow("read 65500 x 100") << "serve" << hex("03 FFDC 0064") << hex("83 03") << 0 << 3 << 0;
        // One byte more than the five a read request has is refused just like one that is too
        // short.
        QTest::newRow("read L = 6") << "serve" << hex("03 0001 0001 00") << hex("83 03") << 0 << 3 << 0;
        QTest::newRow("read truncated") << "serve" << hex("03 0001") << hex("83 03") << 0 << 3 << 0;
        QTest::newRow("input registers") << "serve" << hex("04 0002 0002") << hex("04 04 0002 0003") << 0 << 0 << 1;
        // Unlike reads and fc 16, a single write to register 0 is not stopped by the server
        // itself. The handler is called once, and the refusal comes after that call.
        QTest::newRow("fc 6 at 0 reaches the handlers") << "serve" << hex("06 0000 1234") << hex("86 02") << 0 << 2 << 1;
        QTest::newRow("fc 6 served") << "serve" << hex("06 0005 ABCD") << hex("06 0005 ABCD") << 0 << 0 << 1;
        QTest::newRow("fc 6 L = 4") << "serve" << hex("06 0005 AB") << hex("86 03") << 0 << 3 << 0;
        QTest::newRow("fc 16 x 124") << "serve" << fc16(1, 124, 248, 248) << hex("90 03") << 0 << 3 << 0;
        // 123 registers (7B) is the most fc 16 accepts; the row before shows 124 refused. The
        // answer repeats start and quantity but not the data.
        QTest::newRow("fc 16 x 123") << "serve" << fc16(1, 123, 246, 246) << hex("10 0001 007B") << 0 << 0 << 1;
        QTest::newRow("fc 16 start 0") << "serve" << fc16(0, 1, 2, 2) << hex("90 02") << 0 << 2 << 0;
        // The byte count 4 fits 2 registers, but only 2 data bytes follow.
        QTest::newRow("fc 16 byte count vs length") << "serve" << fc16(1, 2, 4, 2) << hex("90 03") << 0 << 3 << 0;
        // The reverse case: the byte count agrees with the data, but 2 registers would need 4
        // bytes.
        QTest::newRow("fc 16 byte count vs quantity") << "serve" << fc16(1, 2, 2, 2) << hex("90 03") << 0 << 3 << 0;
        QTest::newRow("fc 16 L = 7") << "serve" << hex("10 0001 0001 02") << hex("90 03") << 0 << 3 << 0;
        QTest::newRow("fc 16 end above 65535") << "serve" << fc16(65500, 100, 200, 200) << hex("90 03") << 0 << 3 << 0;
        QTest::newRow("fc 23 write 122") << "serve" << fc23(1, 1, 1, 122, 244) << hex("97 03") << 0 << 3 << 0;
        // Two things are wrong here, and the answer shows which check comes first: the read start
        // (error 2) wins over the write quantity (error 3).
        QTest::newRow("fc 23 read start 0, bad write") << "serve" << fc23(0, 1, 1, 122, 244) << hex("97 02") << 0 << 2 << 0;
        // Again two errors: the read quantity of 126 is reported (3), not the write start 0 (2),
        // so the read quantity is checked before the write start.
        QTest::newRow("fc 23 read 126") << "serve" << fc23(1, 126, 0, 1, 2) << hex("97 03") << 0 << 3 << 0;
        QTest::newRow("fc 23 write start 0") << "serve" << fc23(1, 1, 0, 1, 2) << hex("97 02") << 0 << 2 << 0;
        QTest::newRow("fc 23 short write data") << "serve" << fc23(1, 1, 5, 2, 2) << hex("97 03") << 0 << 3 << 0;
        // The write has to happen before the read. 1234 goes into register 1, and the read of
        // registers 1 and 2 then returns 1234 and the untouched 0002. Write and read are separate
        // handler calls, hence 2.
        QTest::newRow("fc 23 served") << "serve" << hex("17 0001 0002 0001 0001 02 1234") << hex("17 04 1234 0002") << 0 << 0 << 2;
        QTest::newRow("fc 5") << "serve" << hex("05 0001 FF00") << hex("85 01") << 0 << 1 << 0;
        // A function code the server does not serve by itself can still be answered by a handler
        // that takes whole messages. calls stays 0 because no register call is involved.
        QTest::newRow("fc 5 by message") << "message" << hex("05 0001 FF00") << hex("05 6F6B") << 0 << 0 << 0;
        // The top bit is already set in the request, so setting it for the exception leaves 85 as
        // it is.
        QTest::newRow("fc 0x85") << "serve" << hex("85") << hex("85 01") << 0 << 1 << 0;
        // Without a function code the answer is built as if the code were 0, which gives 80.
        QTest::newRow("empty pdu") << "serve" << QByteArray() << hex("80 01") << 0 << 1 << 0;
        // The empty string makes an empty chain. The request itself is well formed, so the error
        // is 2 and not 1 or 3.
        QTest::newRow("no handler") << "" << hex("03 0001 0001") << hex("83 02") << 0 << 2 << 0;
        QTest::newRow("decliner's bytes dropped") << "decline" << hex("03 0001 0001") << hex("83 02") << 0 << 2 << 1;
        // calls belongs to the first handler, here the decliner. It is asked once, declines, and
        // the second handler provides the answer.
        QTest::newRow("decliner then server") << "decline,serve" << hex("03 0001 0002") << hex("03 04 0001 0002") << 0 << 0 << 1;
        // Surplus bytes from a handler are cut to twice the quantity, so 2 of the 12 remain.
        QTest::newRow("12 bytes for quantity 1") << "twelve" << hex("03 0001 0001") << hex("03 02 7878") << 0 << 0 << 1;
        // Missing bytes are filled with zeros up to twice the quantity, 6 bytes for 3 registers,
        // so the count byte stays true.
        QTest::newRow("no bytes for quantity 3") << "none" << hex("03 0001 0003") << hex("03 06 000000000000") << 0 << 0 << 1;
        QTest::newRow("unserved range") << "serve" << hex("03 03E7 0002") << hex("83 02") << 0 << 2 << 1;
    }

    void processRequest()
    {
        QFETCH(QString, handlers);
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, answer);
        QFETCH(int, size);
        QFETCH(int, result);
        QFETCH(int, calls);

        Modbus2Server server;
        // The chain owns the handlers while the server gets plain pointers, so the chain has to
        // live until processRequest has returned. The unique_ptr also keeps each handler at its
        // address when the vector grows.
        std::vector<std::unique_ptr<RegisterHandler>> chain;
        for (const QString &name : handlers.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            // A name that matches none of the four falls through to Serve, so a mistyped mode in a
            // row does not show as an error.
            const RegisterHandler::Mode mode = name == QLatin1String("decline")   ? RegisterHandler::Decline
                                               : name == QLatin1String("message") ? RegisterHandler::AnswerMessages
                                               : name == QLatin1String("twelve")  ? RegisterHandler::TwelveBytes
                                               : name == QLatin1String("none")    ? RegisterHandler::NoBytes
                                                                                  : RegisterHandler::Serve;
            chain.emplace_back(new RegisterHandler(mode));
            server.addHandler(chain.back().get());
        }
        Modbus2Data in(request);
        in.seek(3); // the cursor may stand anywhere
        // The comparison of the whole answer below fails if processRequest appends to these old
        // bytes instead of replacing them.
        Modbus2Data out(QByteArray("left over"));
        QCOMPARE(server.processRequest(in, out), result);
        // A size of 0 means that answer is complete. Otherwise the length is checked first and
        // then just the leading bytes.
        if (size) {
            QCOMPARE(out.size(), size);
            QCOMPARE(out.left(answer.size()).toHex(), answer.toHex());
        } else {
            QCOMPARE(out.toHex(), answer.toHex());
        }
        if (!chain.empty())
            QCOMPARE(chain.front()->calls, calls);
    }

    void errorLine()
    {
        Modbus2Server server;
        Modbus2Data in(hex("05 0001 FF00"));
        Modbus2Data out;
        // Must be set before the call. Qt Test fails the function if the announced message never
        // comes, so this line is the actual check. The two numbers are the function code and the
        // error code.
        QTest::ignoreMessage(QtDebugMsg, "Modbus2Server::Private::errorResponse 5 1");
        server.processRequest(in, out);
    }

    void contextReachesHandlers()
    {
        Modbus2Server server;
        RegisterHandler handler;
        server.addHandler(&handler);
        Modbus2Context context;
        context.connection = 77;
        Modbus2Data in(hex("03 0001 0001"));
        Modbus2Data out;
        QCOMPARE(server.processRequest(in, out, context), 0);
        // A single read leaves two entries, so the handler notes the connection twice during one
        // request, and both times it must be 77.
        QCOMPARE(handler.contexts, (QList<quint32>{77, 77}));
        QVERIFY(Modbus2Server::newConnectionId() != Modbus2Server::newConnectionId());
    }
};

// The three readers find the end of a frame by different means: a length field in the header, the
// function code alone, or the function code confirmed by a CRC. Their rows therefore differ mostly
// in what happens to incomplete or impossible input.
class TestFrameReaders : public QObject
{
    Q_OBJECT

private slots:
    void mbap_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QList<QByteArray>>("pdus");
        QTest::addColumn<bool>("broken");
        QTest::addColumn<int>("left");

        // The length field counts the unit byte and the pdu: 0006 is 1 + 5. With the six bytes
        // before the unit the frame is 12 bytes long.
        const QByteArray one = hex("0007 0000 0006 01 03 0001 0002");
        const QByteArray two = hex("0008 0000 0006 01 04 0003 0004");
        QTest::newRow("one") << QList<QByteArray>{one} << QList<QByteArray>{hex("03 0001 0002")} << false << 0;
        QTest::newRow("joined") << QList<QByteArray>{one + two}
                                << QList<QByteArray>{hex("03 0001 0002"), hex("04 0003 0004")} << false << 0;
        // The cuts fall inside the header and right after the function code, so neither part may
        // be assumed to arrive whole.
        QTest::newRow("three pieces") << QList<QByteArray>{one.left(3), one.mid(3, 5), one.mid(8)}
                                      << QList<QByteArray>{hex("03 0001 0002")} << false << 0;
        // The 9 bytes of the second frame, its 7-byte header and 2 pdu bytes, must stay buffered
        // for the next chunk.
        QTest::newRow("one and a half") << QList<QByteArray>{one + two.left(9)} << QList<QByteArray>{hex("03 0001 0002")}
                                        << false << 9;
        // A length of 0 does not even cover the unit byte. The six bytes are skipped without a
        // frame and reading goes on at the next header.
        QTest::newRow("length 0") << QList<QByteArray>{hex("0001 0000 0000") + one} << QList<QByteArray>{hex("03 0001 0002")}
                                  << false << 0;
        QTest::newRow("length 1") << QList<QByteArray>{hex("0001 0000 0001 01") + one}
                                  << QList<QByteArray>{hex("03 0001 0002")} << false << 0;
        // 254 is the largest length accepted: the unit byte and a pdu of 253 bytes. One more, in
        // the next row, breaks the stream.
        QTest::newRow("length 254") << QList<QByteArray>{hex("0001 0000 00FE 01") + QByteArray(253, '\x10')}
                                    << QList<QByteArray>{QByteArray(253, '\x10')} << false << 0;
        QTest::newRow("length 255") << QList<QByteArray>{hex("0001 0000 00FF 01")} << QList<QByteArray>{} << true << 0;
        // Frames ahead of the impossible length are still delivered. After that the buffer is
        // emptied, since no later frame start can be relied on.
        QTest::newRow("length 0x1000") << QList<QByteArray>{one + hex("0001 0000 1000 01 03")}
                                       << QList<QByteArray>{hex("03 0001 0002")} << true << 0;
        QTest::newRow("header only") << QList<QByteArray>{hex("0001 0000 00")} << QList<QByteArray>{} << false << 5;
    }

    void mbap()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QList<QByteArray>, pdus);
        QFETCH(bool, broken);
        QFETCH(int, left);
        MbapFrameReader reader;
        QList<QByteArray> seen;
        bool sawBroken = false;
        for (const QByteArray &chunk : chunks) {
            reader.append(chunk);
            // One chunk can complete several frames or none, so the reader is asked until it needs
            // more or reports a broken stream. Any result other than the three named here simply
            // goes round again.
            for (;;) {
                QByteArray header;
                QByteArray pdu;
                const auto result = reader.next(header, pdu);
                if (result == MbapFrameReader::NeedMore)
                    break;
                if (result == MbapFrameReader::Broken) {
                    sawBroken = true;
                    break;
                }
                if (result == MbapFrameReader::Frame) {
                    QCOMPARE(header.size(), 7);
                    seen << pdu;
                }
            }
        }
        QCOMPARE(seen, pdus);
        QCOMPARE(sawBroken, broken);
        QCOMPARE(reader.buffered(), left);
    }

    // These frames are a unit byte and a pdu, with neither a length nor a checksum, so the
    // function code has to tell where a frame ends.
    void local_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QList<QByteArray>>("pdus");
        QTest::addColumn<int>("left");

        QTest::newRow("one") << QList<QByteArray>{hex("01 03 0001 0002")} << QList<QByteArray>{hex("03 0001 0002")} << 0;
        QTest::newRow("split") << QList<QByteArray>{hex("01 03"), hex("00 01"), hex("00 02")}
                               << QList<QByteArray>{hex("03 0001 0002")} << 0;
        QTest::newRow("joined") << QList<QByteArray>{hex("01 03 0001 0002 02 06 0001 0005")}
                                << QList<QByteArray>{hex("03 0001 0002"), hex("06 0001 0005")} << 0;
        QTest::newRow("fc 16 whole") << QList<QByteArray>{hex("01 10 0001 0001 02 1234")}
                                     << QList<QByteArray>{hex("10 0001 0001 02 1234")} << 0;
        // The byte count promises 4 bytes and 2 are there. All 9 bytes stay buffered and no frame
        // is given out.
        QTest::newRow("fc 16 waits for its data") << QList<QByteArray>{hex("01 10 0001 0002 04 1234")} << QList<QByteArray>{}
                                                  << 9;
        // Though the byte count FE promises 254 bytes and one is there, the frame is handed over
        // at once: with an impossible quantity the reader does not wait for the rest.
        QTest::newRow("fc 16 huge quantity") << QList<QByteArray>{hex("01 10 0001 FFFF FE 12")}
                                             << QList<QByteArray>{hex("10 0001 FFFF FE 12")} << 0;
        // With an unknown function code no end can be worked out, so everything buffered becomes
        // one pdu.
        QTest::newRow("unknown code takes all") << QList<QByteArray>{hex("01 55 0102 0304")}
                                                << QList<QByteArray>{hex("55 0102 0304")} << 0;
        QTest::newRow("one byte") << QList<QByteArray>{hex("01")} << QList<QByteArray>{} << 1;
    }

    void local()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QList<QByteArray>, pdus);
        QFETCH(int, left);
        LocalFrameReader reader;
        QList<QByteArray> seen;
        for (const QByteArray &chunk : chunks) {
            reader.append(chunk);
            int unit = 0;
            QByteArray pdu;
            while (reader.next(unit, pdu))
                seen << pdu;
        }
        QCOMPARE(seen, pdus);
        QCOMPARE(reader.buffered(), left);
    }

    void rtu_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<int>("complete"); // frames completed
        QTest::addColumn<int>("left");

        // frameFor puts the unit in front and the CRC behind: 1 + 5 + 2 makes 8 bytes.
        const QByteArray read = RtuFrameReader::frameFor(1, hex("03 0001 0002"));
        QTest::newRow("whole") << QList<QByteArray>{read} << 1 << 0;
        QTest::newRow("byte by byte") << [&] {
            QList<QByteArray> bytes;
            for (char c : read)
                bytes << QByteArray(1, c);
            return bytes;
        }() << 1 << 0;
        QTest::newRow("one byte too many") << QList<QByteArray>{read + "x"} << 1 << 1;
        QTest::newRow("joined") << QList<QByteArray>{read + read} << 2 << 0;
        // The last CRC byte of the first frame is replaced. The reader does not search on for the
        // good frame behind it, so all 16 bytes stay.
        QTest::newRow("bad crc, then more") << QList<QByteArray>{read.left(7) + "x" + read} << 0 << 16;
        // The CRC is right, but the reader does not complete frames with this function code, and
        // its 8 bytes stay buffered.
        QTest::newRow("fc 8 never") << QList<QByteArray>{RtuFrameReader::frameFor(1, hex("08 0000 1234"))} << 0 << 8;
        QTest::newRow("fc 15 x 10") << QList<QByteArray>{RtuFrameReader::frameFor(1, hex("0F 0001 000A 02 FF03"))} << 1 << 0;
        QTest::newRow("fc 16 x 2") << QList<QByteArray>{RtuFrameReader::frameFor(1, hex("10 0001 0002 04 12345678"))} << 1 << 0;
        QTest::newRow("fc 23") << QList<QByteArray>{RtuFrameReader::frameFor(1, hex("17 0001 0001 0002 0001 02 1234"))} << 1 << 0;
        QTest::newRow("fc 43/14") << QList<QByteArray>{RtuFrameReader::frameFor(1, hex("2B 0E 01 00"))} << 1 << 0;
        // For code 2B the byte after it decides: 0E makes a known request, 0D does not.
        QTest::newRow("fc 43/13") << QList<QByteArray>{RtuFrameReader::frameFor(1, hex("2B 0D 01 00"))} << 0 << 7;
        QTest::newRow("fc 7") << QList<QByteArray>{RtuFrameReader::frameFor(1, hex("07"))} << 1 << 0;
        // Bytes that never form a frame must not pile up without limit: of the 600 fed in, none is
        // left.
        QTest::newRow("endless run") << QList<QByteArray>{QByteArray(300, '\x08'), QByteArray(300, '\x08')} << 0 << 0;
        // 0200 is 512 registers, or 1024 data bytes. No frame can be that long, and the reader
        // reports none.
        QTest::newRow("fc 16 quantity beyond a frame") << QList<QByteArray>{hex("01 10 0001 0200 00")} << 0 << 7;
    }

    void rtu()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(int, complete);
        QFETCH(int, left);
        RtuFrameReader reader;
        int seen = 0;
        for (const QByteArray &chunk : chunks) {
            reader.append(chunk);
            while (reader.next()) {
                ++seen;
                // A completed frame must pass for its own unit only. The value -1 is tried as
                // well, so that it does not act as a wildcard.
                QVERIFY(RtuFrameReader::accepts(reader.frame(), 1));
                QVERIFY(!RtuFrameReader::accepts(reader.frame(), 2));
                QVERIFY(!RtuFrameReader::accepts(reader.frame(), -1));
            }
        }
        QCOMPARE(seen, complete);
        QCOMPARE(reader.buffered(), left);
    }

    void crc()
    {
        // Known frames of the examples of the Modbus RTU standard.
        QCOMPARE(RtuFrameReader::frameFor(1, hex("03 0000 0001")).toHex(), QByteArray("010300000001840a"));
        QByteArray bad = RtuFrameReader::frameFor(1, hex("03 0000 0001"));
        // Byte 3 is the low byte of the start address. The CRC still belongs to the old value, so
        // the frame must be refused.
        bad[3] = 1;
        QVERIFY(!RtuFrameReader::accepts(bad, 1));
        // Two bytes cannot hold a unit, a function code and a CRC; the check has to cope with such
        // a short input.
        QVERIFY(!RtuFrameReader::accepts(hex("01 03"), 1));
    }
};

ZEB_TEST_CLASS(TestModbus2Core)
ZEB_TEST_CLASS(TestFrameReaders)

#include "tst_modbus2core.moc"
