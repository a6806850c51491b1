/*
 * Exercises the protocol logic of Modbus2Client without a network or a device. FakeTransport
 * supplies only the transport end: the public calls build a request PDU, pass it to send() and
 * take the reply from recv(), which serves a queue filled by the test. From the recorded PDUs and
 * events the tests check the encoding of requests, the checks on answers, the number of attempts,
 * the busy flag and the moment of the requestSent signal.
 */
#include "modbus2client.h"
#include "zebtest.h"

// A transport that records each request PDU and answers from a queue
// (an empty queue: no answer).
class FakeTransport : public Modbus2Client
{
public:
    // Whole PDUs, starting with the function code. Retries add an entry too, so the size is the
    // number of attempts.
    QList<QByteArray> sent;
    // Each recv() uses up one entry. An empty QByteArray in the queue is an answer without
    // content, which is not the same as an empty queue.
    QList<QByteArray> answers;
    QStringList events; // "send", "recv" and what a test adds

    bool isValid() override { return true; }
    bool send(int, const QByteArray &pdu) override
    {
        // A refused request leaves neither a PDU nor an event behind. This fake sets the busy flag
        // but does not clear it, so the tests can see whether the client releases it.
        if (isBusy()) {
            setLastError(Busy);
            return false;
        }
        sent.append(pdu);
        events << "send";
        setBusy(true);
        return true;
    }
    bool recv(Modbus2Data &answer, int) override
    {
        // Noted before the queue is looked at, so a wait that brings no answer is counted as well.
        events << "recv";
        if (answers.isEmpty())
            return false;
        answer = answers.takeFirst();
        return true;
    }
};

class TestModbus2Client : public QObject
{
    Q_OBJECT

private slots:
    void requestPdus_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QByteArray>("pdu");
        // Function 03, address 0x0064 = 100, count 0x000a = 10; numbers go out high byte first.
        QTest::newRow("read") << "read" << QByteArray::fromHex("030064000a");
        QTest::newRow("read fc1") << "read1" << QByteArray::fromHex("0100640013");
        // -2 is sent as its 16-bit two's complement, fffe.
        QTest::newRow("write 1 register") << "write6" << QByteArray::fromHex("060064fffe");
        QTest::newRow("coil") << "coil" << QByteArray::fromHex("050064ff00");
        // Function 0x10, address 100, count 0x7d = 125 registers, byte count 0xfa = 250, then the
        // 250 data bytes. The client derives the count from the data, two bytes to a register.
        QTest::newRow("write 125 registers")
            << "write125" << QByteArray::fromHex("100064007dfa") + QByteArray(250, '\x11');
        QTest::newRow("write 126 registers")
            << "write126" << QByteArray::fromHex("100064007eff") + QByteArray(252, '\x11');
        // Read part first: address 100, count 2. Then the write part: address 0x0200 = 512, count
        // 2 and byte count 4, both derived from the four data bytes.
        QTest::newRow("read write") << "rw"
                                    << QByteArray::fromHex("17006400020200000204abcdef01");
    }

    void requestPdus()
    {
        QFETCH(QString, call);
        QFETCH(QByteArray, pdu);
        // No answer is queued, so the calls fail and may send again. That is why their results are
        // ignored and only the first PDU is compared.
        FakeTransport client;
        Modbus2Data data;
        if (call == "read")
            client.read(1, 100, 10, data);
        else if (call == "read1")
            client.read(1, 100, 19, 1, data);
        else if (call == "write6")
            client.write(1, 100, -2);
        else if (call == "coil")
            client.writeCoil(1, 100, 0xFF00);
        else if (call == "write125")
            client.write(1, 100, QByteArray(250, '\x11'));
        else if (call == "write126")
            client.write(1, 100, QByteArray(252, '\x11'));
        else if (call == "rw")
            client.readWrite(1, 100, 2, data, 512, QByteArray::fromHex("abcdef01"));
        QVERIFY(!client.sent.isEmpty());
        QCOMPARE(client.sent.first(), pdu);
    }

    // Each answer is checked against its request; any mismatch is error 3
    // after one send.
    void answerChecks_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("data");
        // Two registers were asked for, so the byte count must be 4 and four data bytes must
        // follow. The function code and byte count are stripped from the result.
        QTest::newRow("fc3 ok") << "read" << QByteArray::fromHex("03040102a0b0") << true
                                << QByteArray::fromHex("0102a0b0");
        // An exception answer carries the function code with the top bit set: 0x03 becomes 0x83.
        QTest::newRow("fc3 exception") << "read" << QByteArray::fromHex("8302") << false << QByteArray();
        QTest::newRow("fc3 empty") << "read" << QByteArray() << false << QByteArray();
        QTest::newRow("fc3 short") << "read" << QByteArray::fromHex("03040102a0") << false << QByteArray();
        QTest::newRow("fc3 long") << "read" << QByteArray::fromHex("03040102a0b0c0") << false << QByteArray();
        // The length is right here, but the byte count says 5; both are checked.
        QTest::newRow("fc3 byte count") << "read" << QByteArray::fromHex("03050102a0b0") << false << QByteArray();
        QTest::newRow("fc3 other function") << "read" << QByteArray::fromHex("04040102a0b0") << false << QByteArray();
        QTest::newRow("fc1 ok") << "read1" << QByteArray::fromHex("0102ff03") << true << QByteArray::fromHex("ff03");
        // Consistent in itself, but ten coils need two bytes and only one came, so the answer is
        // measured against the request.
        QTest::newRow("fc1 bytes") << "read1" << QByteArray::fromHex("0101ff") << false << QByteArray();
        // A multiple write is confirmed by function, address and register count, here 2 for four
        // bytes, without the data.
        QTest::newRow("fc16 echo") << "write16" << QByteArray::fromHex("1000640002") << true << QByteArray();
        QTest::newRow("fc16 wrong count") << "write16" << QByteArray::fromHex("1000640003") << false << QByteArray();
        QTest::newRow("fc6 echo") << "write6" << QByteArray::fromHex("0600641234") << true << QByteArray();
        QTest::newRow("fc6 other value") << "write6" << QByteArray::fromHex("0600641235") << false << QByteArray();
        // The function code alone is enough for a coil write; address and value need not be
        // echoed.
        QTest::newRow("fc5 any") << "coil" << QByteArray::fromHex("05") << true << QByteArray();
        QTest::newRow("fc23 ok") << "rw" << QByteArray::fromHex("17020102") << true << QByteArray::fromHex("0102");
        QTest::newRow("fc23 short") << "rw" << QByteArray::fromHex("170201") << false << QByteArray();
    }

    void answerChecks()
    {
        QFETCH(QString, call);
        QFETCH(QByteArray, answer);
        QFETCH(bool, ok);
        QFETCH(QByteArray, data);
        FakeTransport client;
        client.answers.append(answer);
        Modbus2Data result;
        bool done = false;
        if (call == "read")
            done = client.read(1, 100, 2, result);
        else if (call == "read1")
            done = client.read(1, 100, 10, 1, result);
        else if (call == "write16")
            done = client.write(1, 100, QByteArray(4, '\0'));
        else if (call == "write6")
            done = client.write(1, 100, 0x1234);
        else if (call == "coil")
            done = client.writeCoil(1, 100, 0);
        else if (call == "rw")
            done = client.readWrite(1, 100, 1, result, 200, QByteArray(2, '\0'));
        QCOMPARE(done, ok);
        QCOMPARE(client.lastError(), ok ? 0 : 3);
        // A wrong answer ends the call at once. Only a missing answer leads to another attempt, as
        // retries() shows.
        QCOMPARE(client.sent.size(), 1);
        // For a refused answer the expected data is empty, so no part of a bad reply may reach the
        // caller.
        QCOMPARE(QByteArray(result), data);
        // The flag must be released after success and failure alike, or the next send() would be
        // refused.
        QVERIFY(!client.isBusy());
    }

    void retries()
    {
        FakeTransport client;
        Modbus2Data data;
        QVERIFY(!client.read(1, 0, 1, data));
        QCOMPARE(client.lastError(), 13);
        // The first attempt plus two retries, the default. Without any answer the call ends with
        // error 13 rather than 3.
        QCOMPARE(client.sent.size(), 3);

        client.sent.clear();
        client.setRetryCount(0);
        QVERIFY(!client.read(1, 0, 1, data));
        QCOMPARE(client.sent.size(), 1);

        client.sent.clear();
        // The count is limited to 0 to 10, so 25 becomes 10 and gives eleven sends, the first one
        // included.
        client.setRetryCount(25);
        QCOMPARE(client.retryCount(), 10);
        QVERIFY(!client.read(1, 0, 1, data));
        QCOMPARE(client.sent.size(), 11);
        client.setRetryCount(-1);
        QCOMPARE(client.retryCount(), 0);
    }

    // requestSent marks each request that went out, before its answer is
    // awaited; a request refused before sending has none.
    void requestSent_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QStringList>("events");
        // "sent" comes from the signal, the other two from FakeTransport, so the list proves the
        // signal fires between send() and recv().
        const QStringList once{"send", "sent", "recv"};
        QTest::newRow("answered") << "read" << once;
        QTest::newRow("retried") << "unanswered" << once + once + once;
        QTest::newRow("raw message") << "message" << once;
        QTest::newRow("busy") << "busy" << QStringList();
    }

    void requestSent()
    {
        QFETCH(QString, call);
        QFETCH(QStringList, events);
        FakeTransport client;
        // The lambda runs directly inside the signal call, so its entry lands at the true position
        // in the event list.
        connect(&client, &Modbus2Client::requestSent, [&client] { client.events << "sent"; });
        Modbus2Data data;
        if (call == "read") {
            client.answers.append(QByteArray::fromHex("03020102"));
            QVERIFY(client.read(1, 100, 1, data));
        } else if (call == "unanswered") {
            QVERIFY(!client.read(1, 100, 1, data));
        } else if (call == "message") {
            client.answers.append(QByteArray::fromHex("2b0e01"));
            QVERIFY(client.message(1, QByteArray::fromHex("2b0e0100"), data));
        } else {
            // Stands for a request still under way. send() then refuses before it records
            // anything, so the expected list is empty.
            client.setBusy(true);
            QVERIFY(!client.read(1, 100, 1, data));
        }
        QCOMPARE(client.events, events);
    }

    void rawMessage()
    {
        FakeTransport client;
        Modbus2Data answer;
        client.answers.append(QByteArray::fromHex("2b0e01"));
        QVERIFY(client.message(1, QByteArray::fromHex("2b0e0100"), answer));
        // A raw answer is handed over whole, function code included, unlike the result of read().
        QCOMPARE(QByteArray(answer), QByteArray::fromHex("2b0e01"));
        QVERIFY(!client.isBusy()); // the next request can go out
        // An answer without content fails with error 3.
        client.answers.append(QByteArray());
        QVERIFY(!client.message(1, QByteArray::fromHex("2b0e0100"), answer));
        QCOMPARE(client.lastError(), 3);
        QVERIFY(!client.message(1, QByteArray::fromHex("2b0e0100"), answer));
        // Three calls, three sends: even the last one, which finds the queue empty, is not
        // repeated, whereas read() would try again.
        QCOMPARE(client.sent.size(), 3);
    }

    void deviceAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("result");
        // Serial port names are turned to upper case and take no port number; a network address
        // gets the given port appended.
        QTest::newRow("com") << "com3" << "COM3";
        QTest::newRow("COM") << "COM12" << "COM12";
        QTest::newRow("tcp") << "10.0.0.1" << "10.0.0.1:502";
    }

    void deviceAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, result);
        QCOMPARE(Modbus2Client::deviceAddress(address, 502), result);
    }
};

ZEB_TEST_CLASS(TestModbus2Client)
#include "tst_modbus2client.moc"
