// The display's comm entries, cyclic read, status words and own status
// registers against the responder that plays the runtime.

#include "hmidataclient.h"
#include "linkedclient.h"
#include "zebtest.h"

#include <QtEndian>

using namespace HmiLib2;

namespace {

// Splits a float into two register values, high word first: 2.5f has the bits 0x40200000 and gives
// 0x4020 and 0.
QVector<int> floatWords(float value)
{
    quint32 bits = 0;
    memcpy(&bits, &value, 4);
    return {int(bits >> 16), int(bits & 0xffff)};
}

// The writes to register 401 since the last clear.
QList<QByteArray> commands(HmiResponder &responder)
{
    QList<QByteArray> result;
    for (const auto &write : responder.writes()) {
        // Writes to the status registers and to the value area are left out, so a test can compare
        // command records alone.
        if (write.first == 401)
            result.append(write.second);
    }
    return result;
}

} // namespace

// Each test opens its own link and drives a new HmiDataClient, which is given no reference to that
// link. The tests check three things against each other: the frames the responder received, the
// table the client keeps (count, next address, last values) and what the calls return. Clearing
// the responder between steps limits a comparison to the frames sent after it.
class TestHmiDataClient : public QObject
{
    Q_OBJECT

private slots:
    void addCommEntryRecord()
    {
        LinkedClient link;
        QVERIFY(link.open());
        HmiDataClient data;
        QVERIFY(data.clearAllCommEntries());
        QCOMPARE(commands(link.responder), QList<QByteArray>{hexBytes("17DA 0001 0001")});
        QVERIFY(link.responder.clear());
        QCOMPARE(data.addCommEntry(3, 2, 2, 5), 0);
        // The record is the command 17DC, the count of the 7 words after it, 1, the entry index 0,
        // the address 0800 (2048), 2 registers, block 3, the second argument 2, and parameter 5
        // sent one-based as 6.
        QCOMPARE(commands(link.responder),
                 QList<QByteArray>{hexBytes("17 DC 00 07 00 01 00 00 08 00 00 02 00 03 00 02 00 06")});
        // The address advances by the register count: 2048 + 2 here, then one more for the next
        // entry.
        QCOMPARE(data.nextAddress(), 2050);
        QCOMPARE(data.addCommEntry(3, 1, 1, 0), 1);
        QCOMPARE(commands(link.responder).value(1), hexBytes("17DC 0007 0001 0001 0802 0001 0003 0001 0001"));
        QCOMPARE(data.nextAddress(), 2051);
        QVERIFY(link.responder.errors().isEmpty());
    }

    void cyclicReadDecodes()
    {
        LinkedClient link;
        QVERIFY(link.open());
        HmiDataClient data;
        QVERIFY(data.clearAllCommEntries());
        QCOMPARE(data.addCommEntry(1, 2, 1, 0), 0);
        QCOMPARE(data.addCommEntry(1, 2, 2, 1), 1);
        // The words must lie as the entries were added: one register at 2048 for entry 0, then two
        // at 2049 for the float of entry 1.
        QVERIFY(link.responder.setWords(2048, QVector<int>{-5} + floatWords(2.5f)));
        QVERIFY(link.responder.clear());
        const QList<QVariant> values = data.readCommEntries();
        // One request covers the whole table: 3 registers from 0800, the sum of both entries.
        QCOMPARE(link.responder.frames(), QList<QByteArray>{hexBytes("01 03 08 00 00 03")});
        QCOMPARE(values, (QList<QVariant>{QVariant(-5.0f), QVariant(2.5f)}));
        QCOMPARE(data.entryValue(0), -5.0f);
        QCOMPARE(data.entryValue(1), 2.5f);
        // An index below 0 or at count() yields 0 instead of reaching outside the table.
        QCOMPARE(data.entryValue(-1), 0.0f);
        QCOMPARE(data.entryValue(data.count()), 0.0f);

        // A failed read: zeros now, the last values stay.
        QVERIFY(link.responder.addException(hexBytes("0103"), 2));
        // The returned list keeps one zero per entry, so a caller can still index it; entryValue
        // goes on giving the last good value.
        QCOMPARE(data.readCommEntries(), (QList<QVariant>{QVariant(0.0f), QVariant(0.0f)}));
        QCOMPARE(data.entryValue(1), 2.5f);
        // An answer of another size fails the same way.
        QVERIFY(link.responder.addRule(hexBytes("0103"), hexBytes("01 03 04 0001 0002")));
        // The answer holds 4 bytes where 3 registers need 6.
        QCOMPARE(data.readCommEntries(), (QList<QVariant>{QVariant(0.0f), QVariant(0.0f)}));
        QCOMPARE(data.entryValue(0), -5.0f);
    }

    void areaLimit_data()
    {
        QTest::addColumn<int>("filled");
        QTest::addColumn<int>("result");
        // Only the start address of an entry is checked. At offset 119 a two-register entry is
        // accepted although its second register lies at offset 120; at offset 120 it is refused.
        QTest::newRow("2-register entry at 2167") << 119 << 119;
        QTest::newRow("at 2168") << 120 << -1;
    }

    void areaLimit()
    {
        QFETCH(int, filled);
        QFETCH(int, result);
        LinkedClient link;
        QVERIFY(link.open());
        HmiDataClient data;
        QVERIFY(data.clearAllCommEntries());
        // One register per entry makes the index and the address offset equal, so "filled" serves
        // as both.
        for (int i = 0; i < filled; ++i)
            QCOMPARE(data.addCommEntry(1, 1, 1, i), i);
        QCOMPARE(data.nextAddress(), 2048 + filled);
        // The message has to be announced before the call that logs it, and Qt Test fails the test
        // if it never arrives, so this also proves that the refusal is logged.
        if (result < 0)
            QTest::ignoreMessage(QtDebugMsg, "### p->runtimeAddress - MadrHmiArea >= 120");
        QCOMPARE(data.addCommEntry(1, 1, 2, 0), result);
        if (result < 0) {
            // An entry refused for lack of room is not counted, unlike one the runtime refuses.
            QCOMPARE(data.count(), filled);
            return;
        }
        // The area read then takes 121 registers.
        QVERIFY(link.responder.clear());
        QCOMPARE(data.readCommEntries().size(), filled + 1);
        // 0x79 is 121: 119 single registers plus the two of the last entry.
        QCOMPARE(link.responder.frames(), QList<QByteArray>{hexBytes("01 03 0800 0079")});
        QTest::ignoreMessage(QtDebugMsg, "### p->runtimeAddress - MadrHmiArea >= 120");
        // The next address is now 2169, offset 121, so even a one-register entry no longer fits;
        // key entries obey the same limit.
        QCOMPARE(data.addCommEntry(1, 1, 1, 0), -1);
        QTest::ignoreMessage(QtDebugMsg, "### p->runtimeAddress - MadrHmiArea >= 120");
        QVERIFY(!data.addKeyCommEntry(1, QStringLiteral("p1s")));
    }

    void refusedEntry_data()
    {
        QTest::addColumn<int>("refusals");
        QTest::addColumn<int>("result");
        // A refused record is sent a second time. One refusal therefore still ends in index 0, and
        // only a second one gives -1.
        QTest::newRow("once") << 1 << 0;
        QTest::newRow("twice") << 2 << -1;
    }

    void refusedEntry()
    {
        QFETCH(int, refusals);
        QFETCH(int, result);
        LinkedClient link;
        QVERIFY(link.open());
        HmiDataClient data;
        QVERIFY(data.clearAllCommEntries());
        // The rule matches writes to register 401 (0x0191) and refuses as many of them as the row
        // says.
        QVERIFY(link.responder.addException(hexBytes("0110 0191"), 4, refusals));
        QTest::ignoreMessage(QtDebugMsg, "### HmiClient::addCommEntry error");
        if (refusals > 1)
            QTest::ignoreMessage(QtDebugMsg, "### HmiClient::addCommEntry error (second)");
        QCOMPARE(data.addCommEntry(2, 1, 2, 0), result);
        // Counted and reserved either way.
        QCOMPARE(data.count(), 1);
        QCOMPARE(data.nextAddress(), 2050);
        QCOMPARE(data.addCommEntry(2, 1, 1, 1), 1);
        // The record carries index 1 and address 0802 (2050), past the two registers of the first
        // entry, even when that entry was refused twice.
        QCOMPARE(commands(link.responder).last(), hexBytes("17DC 0007 0001 0001 0802 0001 0002 0001 0002"));
    }

    void keyEntries()
    {
        LinkedClient link;
        QVERIFY(link.open());
        HmiDataClient data;
        QVERIFY(data.clearAllCommEntries());
        QVERIFY(link.responder.clear());
        QVERIFY(data.addKeyCommEntry(7, QStringLiteral("s35f")));
        QVERIFY(data.addKeyCommEntry(7, QStringLiteral("P2e")));
        QVERIFY(data.addKeyCommEntry(7, QStringLiteral("o4l")));
        QVERIFY(data.addKeyCommEntry(8, QStringLiteral("x9s")));
        // A key is a letter, a number and a type letter. s35f becomes 2 registers, kind 2 and
        // parameter 35 + 1 = 0x24. The letters f and l take two registers, e and s one. The
        // capital P counts as p, giving kind 1, and the unknown letter x is sent as kind 0 rather
        // than refused.
        QCOMPARE(commands(link.responder), (QList<QByteArray>{
                                               hexBytes("17DC 0007 0001 0000 0800 0002 0007 0002 0024"),
                                               hexBytes("17DC 0007 0001 0001 0802 0001 0007 0001 0003"),
                                               hexBytes("17DC 0007 0001 0002 0803 0002 0007 0004 0005"),
                                               hexBytes("17DC 0007 0001 0003 0805 0001 0008 0000 000A"),
                                           }));
        // The four keys take 2 + 1 + 2 + 1 registers from 2048.
        QCOMPARE(data.nextAddress(), 2054);
        // Registered but not read yet: 0 of its type.
        QCOMPARE(data.keyValue(7, QStringLiteral("s35f")), QVariant(0.0f));
        // The value of the l key also arrives as a float in its two registers, not as a 32-bit
        // integer.
        QVERIFY(link.responder.setWords(2048, floatWords(1.25f) + QVector<int>{-3} + floatWords(-70000.9f)
                                                  + QVector<int>{12}));
        QCOMPARE(data.readCommEntries(),
                 (QList<QVariant>{QVariant(1.25f), QVariant(-3.0f), QVariant(-70000.9f), QVariant(12.0f)}));
        QCOMPARE(data.keyValue(7, QStringLiteral("s35f")), QVariant(1.25f));
        QCOMPARE(data.keyValue(7, QStringLiteral("P2e")), QVariant(-3));
        // The conversion to an integer cuts the fraction off: -70000.9 becomes -70000.
        QCOMPARE(data.keyValue(7, QStringLiteral("o4l")), QVariant(-70000));
        QCOMPARE(data.keyValue(8, QStringLiteral("x9s")), QVariant(12));
        // Lookup compares the key text exactly. S35F is unknown although s35f is registered, even
        // though adding a key accepts capitals.
        QTest::ignoreMessage(QtDebugMsg, "### unknown ident \"S35F\"");
        QVERIFY(!data.keyValue(7, QStringLiteral("S35F")).isValid());
        // Keys belong to their block: s35f was added for block 7, so block 8 does not know it.
        QTest::ignoreMessage(QtDebugMsg, "### unknown ident \"s35f\"");
        QVERIFY(!data.keyValue(8, QStringLiteral("s35f")).isValid());
    }

    void keysRefused()
    {
        LinkedClient link;
        QVERIFY(link.open());
        HmiDataClient data;
        QVERIFY(data.clearAllCommEntries());
        QVERIFY(link.responder.clear());
        // A key without a type letter and an empty key are turned down before anything is sent.
        QVERIFY(!data.addKeyCommEntry(1, QStringLiteral("p1")));
        QVERIFY(!data.addKeyCommEntry(1, QString()));
        QVERIFY(link.responder.frames().isEmpty());
        QVERIFY(link.responder.addException(hexBytes("0110 0191"), 4));
        QVERIFY(!data.addKeyCommEntry(1, QStringLiteral("p1f")));
        // A refused key entry takes up neither an index nor an address, whereas addCommEntry keeps
        // both after a refusal.
        QCOMPARE(data.count(), 0);
        QCOMPARE(data.nextAddress(), 2048);
    }

    void clearRefusedStillResets()
    {
        LinkedClient link;
        QVERIFY(link.open());
        HmiDataClient data;
        // One entry of each sort is added so that the reset below has both the table and the keys
        // to empty.
        QCOMPARE(data.addCommEntry(1, 1, 2, 0), 0);
        QVERIFY(data.addKeyCommEntry(1, QStringLiteral("p1s")));
        QVERIFY(link.responder.addException(hexBytes("0110 0191"), 4));
        QTest::ignoreMessage(QtDebugMsg, "### clearAllCommEntries error");
        QVERIFY(!data.clearAllCommEntries());
        // The return value reports the refusal, yet the client's own table is empty and addresses
        // start at 2048 again.
        QCOMPARE(data.count(), 0);
        QCOMPARE(data.nextAddress(), 2048);
        QTest::ignoreMessage(QtDebugMsg, "### unknown ident \"p1s\"");
        QVERIFY(!data.keyValue(1, QStringLiteral("p1s")).isValid());
        QVERIFY(data.readCommEntries().isEmpty());
    }

    void writeEntryValue()
    {
        LinkedClient link;
        QVERIFY(link.open());
        HmiDataClient data;
        QVERIFY(data.clearAllCommEntries());
        QCOMPARE(data.addCommEntry(1, 1, 1, 0), 0);
        QCOMPARE(data.addCommEntry(1, 1, 2, 1), 1);
        QVERIFY(link.responder.clear());
        // The width comes from the entry and not from the type of the QVariant: entry 0 has one
        // register, so -2 goes out as fffe, while entry 1 has two and gets 1.5 as a float at 2049.
        QVERIFY(data.writeEntryValue(0, QVariant(-2)));
        QVERIFY(data.writeEntryValue(1, QVariant(1.5)));
        // Indexes at or above the entry count and below 0 return false, and the list of writes
        // below shows that nothing was sent for them.
        QVERIFY(!data.writeEntryValue(2, QVariant(1)));
        QVERIFY(!data.writeEntryValue(-1, QVariant(1)));
        QCOMPARE(link.responder.writes(), (QList<QPair<int, QByteArray>>{{2048, hexBytes("fffe")},
                                                                         {2049, hexBytes("3fc0 0000")}}));
    }

    void status()
    {
        LinkedClient link;
        QVERIFY(link.open());
        HmiDataClient data;
        // The language is 1 until a status read brings another one.
        QCOMPARE(data.deviceLanguage(), 1);
        // Six words from 246 on. The third, 0x8003, gives base level 3 without its top bit; the
        // fourth, 0x0105, gives current level 5 without its high byte; the last gives the language
        // 2.
        QVERIFY(link.responder.setWords(246, {6, 9, 0x8003, 0x0105, 4, 2}));
        QCOMPARE(data.readStatus(), 6);
        QCOMPARE(link.responder.frames(), QList<QByteArray>{hexBytes("01 03 00 F6 00 06")});
        QCOMPARE(data.baseLevel(), 3);
        QCOMPARE(data.levelFlag(), 1);
        QCOMPARE(data.currentLevel(), 5);
        QCOMPARE(data.deviceLanguage(), 2);
        QVERIFY(link.responder.writes().isEmpty());

        // Restarted: the display answers 6 once it has seen it.
        QVERIFY(link.responder.setWords(246, {134, 0, 1, 1, 0, 1}));
        // 134 is 128 + 6. The caller still gets the 134 that was read, while the 6 is written back
        // to register 246.
        QCOMPARE(data.readStatus(), 134);
        QCOMPARE(link.responder.writes(), (QList<QPair<int, QByteArray>>{{246, hexBytes("0006")}}));
        QCOMPARE(link.responder.words(246, 1), QVector<int>{6});
        QCOMPARE(data.baseLevel(), 1);
        QCOMPARE(data.levelFlag(), 0);

        // Another size: no answer, the words kept.
        QVERIFY(link.responder.addRule(hexBytes("0103"), hexBytes("01 03 0a 0006 0000 0002 0002 0000")));
        // 256 stands for no usable answer; it needs more than a byte, so it differs from the 6 and
        // 134 read above. The rule's answer has 10 bytes where six registers need 12.
        QCOMPARE(data.readStatus(), 256);
        QCOMPARE(data.baseLevel(), 1);
        QVERIFY(link.responder.addException(hexBytes("0103"), 2));
        QCOMPARE(data.readStatus(), 256);

        QVERIFY(link.responder.clear());
        // Only the low byte is kept and sent: 0x107 is stored and written as 7, without waiting
        // for a status read.
        QVERIFY(data.setCurrentLevel(0x107));
        QCOMPARE(data.currentLevel(), 7);
        QCOMPARE(link.responder.writes(), (QList<QPair<int, QByteArray>>{{249, hexBytes("0007")}}));
    }

    void userScreenFlag()
    {
        LinkedClient link;
        QVERIFY(link.open());
        HmiDataClient data;
        // The flag starts as false, so setting false first is no change and sends nothing.
        data.setUserScreenActive(false);
        QVERIFY(link.responder.writes().isEmpty());
        data.setUserScreenActive(true);
        data.setUserScreenActive(true);
        // Only the first of the two calls writes; the second finds the value already sent.
        QCOMPARE(link.responder.writes(), (QList<QPair<int, QByteArray>>{{247, hexBytes("0001")}}));
        // A refused write is not taken for written.
        QVERIFY(link.responder.clear());
        QVERIFY(link.responder.addException(hexBytes("0110 00F7"), 4));
        data.setUserScreenActive(false);
        // The first call was refused, so this one sends the 0 again. Had the client noted false in
        // spite of the refusal, no write would be listed.
        data.setUserScreenActive(false);
        QCOMPARE(link.responder.writes(), (QList<QPair<int, QByteArray>>{{247, hexBytes("0000")}}));
        // A runtime met anew hears it again.
        QTest::ignoreMessage(QtDebugMsg, "HmiClient::slotDisconnected");
        link.responder.stop();
        // The client learns of the loss through the event loop, which QTRY_VERIFY keeps running;
        // without the wait the next call could still meet the old connection.
        QTRY_VERIFY(!link.client->isConnected());
        data.setUserScreenActive(false);
        QVERIFY(link.responder.start());
        // Nothing here asks for a new connection: the client finds the restarted responder by
        // itself.
        QTRY_VERIFY_WITH_TIMEOUT(link.client->isConnected(), 2000);
        // The value is false as before, but it is written once on the new connection; the repeat
        // is silent again.
        data.setUserScreenActive(false);
        data.setUserScreenActive(false);
        QCOMPARE(link.responder.writes(), (QList<QPair<int, QByteArray>>{{247, hexBytes("0000")}}));
    }

    void noConnection()
    {
        HmiResponder responder;
        QVERIFY(responder.start());
        // The client exists but is never opened, so the calls below must fail without reaching the
        // running responder.
        HmiClient client;
        HmiDataClient data;
        QCOMPARE(data.addCommEntry(1, 1, 1, 0), -1);
        QVERIFY(!data.addKeyCommEntry(1, QStringLiteral("p1f")));
        QVERIFY(!data.clearAllCommEntries());
        QVERIFY(data.readCommEntries().isEmpty());
        QVERIFY(!data.writeEntryValue(0, 1));
        QCOMPARE(data.readStatus(), 256);
        QVERIFY(!data.setCurrentLevel(2));
        // The level is kept locally even though the write failed.
        QCOMPARE(data.currentLevel(), 2);
        data.setUserScreenActive(true);
        // Without a connection an entry is not reserved, unlike one that the runtime refuses.
        QCOMPARE(data.count(), 0);
        QVERIFY(responder.frames().isEmpty());
    }
};

ZEB_TEST_CLASS(TestHmiDataClient)
#include "tst_hmidataclient.moc"
