/*
 * Runs the online table and its online model against a Modbus server inside the test process. Two
 * dropped parameter values become records, the model is bound to the server's address, and each
 * call of cycle() lets the Value column catch up with registers the test rewrites. The same table
 * is then tried with a drop, a context menu and the Delete key before the model goes offline and
 * the target is cleared. The server and its register image are set up once in initTestCase(), and
 * the test relies on both.
 */
#include "zebtest.h"

#include "background.h"
#include "devicelayout.h"
#include "deviceproject.h"
#include "dialoganswerer.h"
#include "graphmodel.h"
#include "graphmodelblock.h"
#include "modbusregisterdevice.h"
#include "modbustestserver.h"
#include "modelbuilder.h"
#include "onlinemodel.h"
#include "onlinetable.h"
#include "projectmodel.h"
#include "qoxstandarditemmodel.h"
#include "standinapp.h"
#include "testcatalog.h"
#include "viewdrop.h"

#include <QContextMenuEvent>

#include <cstring>
#include <memory>

namespace {

// The high word comes first: 1.5f has the bits 0x3FC00000 and gives {0x3FC0, 0x0000}.
QList<quint16> floatWords(float value)
{
    quint32 bits;
    // Copying the bytes reads the bit pattern without the undefined behaviour of a pointer cast
    // from float to integer.
    std::memcpy(&bits, &value, sizeof bits);
    return {quint16(bits >> 16), quint16(bits & 0xFFFF)};
}

// Joins byte pairs with the high byte first, so 0x12, 0x34 become 0x1234. A single byte left at
// the end is dropped.
QList<quint16> wordsOf(const QByteArray &bytes)
{
    QList<quint16> words;
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        words.append(quint16(quint8(bytes.at(i)) << 8 | quint8(bytes.at(i + 1))));
    return words;
}

} // namespace

// The online table against a scripted device: the online model maps the
// dropped values, the table shows the device's values each cycle and
// refuses drops, its menu and Delete while online.
class TestOnlineTableOnDevice : public QObject
{
    Q_OBJECT

private:
    // Declared before the server, whose handler calls it; members are destroyed in reverse order,
    // so the server goes first.
    ModbusRegisterDevice device;
    std::unique_ptr<ModbusTestServer> server;
    // Valid only after initTestCase() has created the server, which supplies the port.
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(server->port()); }

private slots:
    void initTestCase()
    {
        Background::setTimeScale(0.05);
        device.setRegister(DeviceLayout::CommandRegister, 0);
        for (int reg : {300, 301, 302, 303, 306, 307, 308, 309, 318, 319})
            device.setRegister(reg, 0);
        device.setRegisters(304, {0, 10000});
        device.setRegister(DeviceLayout::StateRegister, 0);
        device.setRegisters(DeviceLayout::DigestRegister, wordsOf(DeviceProject::empty().digest()));
        server.reset(new ModbusTestServer(0, [this](const QByteArray &request) { return device(request); }));
        QVERIFY(server->isListening());
    }

    void valuesEveryCycleAndLockedWhileOnline()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        model.create();
        GraphModelBlock *system = addTestBlock(model, model.rootBlock(), 951, QStringLiteral("s"));
        system->sequence = 1;
        GraphModelBlock *constant = addTestBlock(model, model.rootBlock(), 135, QStringLiteral("c1"));
        constant->sequence = 2;
        OnlineTable table;
        // The table must exist by now, because a signal does not reach receivers that connect
        // later.
        emit static_cast<StandInApp *>(qApp)->setModel(&model);
        table.resize(400, 300);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        auto dragText = [&](const QString &key) {
            for (const QString &line : model.parameterList(135, false)) {
                if (line.section(';', 0, 0) == key)
                    return QStringLiteral("%1;%2;%3").arg(constant->uuid.toString(), constant->text, line);
            }
            return QString();
        };
        dropText(table.viewport(), dragText("value"));
        dropText(table.viewport(), dragText("mode"));
        OnlineModel *online = model.onlineModel();
        QCOMPARE(online->records().size(), 2);

        QCOMPARE(online->update(model.graphModel(), 2, address(), 502), 0);
        online->start(true);
        QVERIFY(table.isOnline());
        // The float fills registers 3072 and 3073, the mode follows in 3074.
        device.setRegisters(3072, floatWords(1.5f) + QList<quint16>{7});
        auto value = [&](int row) { return table.itemModel()->index(row, "Value").data().toString(); };
        // The comma expression runs a cycle before each comparison, so the polling itself drives
        // the model.
        QTRY_VERIFY_WITH_TIMEOUT((online->cycle(), value(0) == QStringLiteral("1.5")), 5000);
        QCOMPARE(value(1), QStringLiteral("7"));
        device.setRegisters(3072, floatWords(-2.25f) + QList<quint16>{3});
        QTRY_VERIFY_WITH_TIMEOUT((online->cycle(), value(0) == QStringLiteral("-2.25")), 5000);
        QCOMPARE(value(1), QStringLiteral("3"));

        // Online: no drop, no menu, Delete asks nothing.
        dropText(table.viewport(), dragText("value") + QStringLiteral("x"));
        QCOMPARE(online->records().size(), 2);
        DialogAnswerer answerer;
        // If a menu did open, this answer would delete the row and the row count below would show
        // it.
        answerer.queueMenuEntry(QStringLiteral("Löschen"));
        const QPoint at = table.visualRect(table.itemModel()->index(0, 1)).center();
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, table.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(table.viewport(), &menu);
        table.selectRow(0);
        QTest::keyClick(&table, Qt::Key_Delete);
        QVERIFY(answerer.menus().isEmpty());
        QVERIFY(answerer.boxes().isEmpty());
        QCOMPARE(table.itemModel()->rowCount(), 2);

        online->start(false);
        QVERIFY(!table.isOnline());
        QCOMPARE(online->clearTarget(2, address(), 502), 0);
    }
};

ZEB_TEST_CLASS(TestOnlineTableOnDevice)
#include "tst_onlinedevice.moc"
