/*
 * Checks that CsvReader imports what the tool's own writers produce. One test runs the cycle
 * measurement program as a separate process and compares the imported channel with fixed values.
 * The other drives an online model against a Modbus register device, records two value changes,
 * reads the file with plain string code and expects the reader to arrive at the same samples. Both
 * depend on the time zone that initTestCase sets, since the stamps in the files are local time.
 */
#include "zebtest.h"

#include "background.h"
#include "csvreader.h"
#include "debugmodel.h"
#include "devicelayout.h"
#include "deviceproject.h"
#include "graphmodelblock.h"
#include "modbusregisterdevice.h"
#include "modbustestserver.h"
#include "modelbuilder.h"
#include "onlinemodel.h"
#include "plotconfig.h"
#include "projectmodel.h"
#include "testcatalog.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cmath>
#include <cstring>
#include <ctime>

namespace {

// Splits a float into two registers, high word first: 1.5 has the bits 0x3FC00000 and gives
// {0x3FC0, 0x0000}.
QList<quint16> floatWords(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return {quint16(bits >> 16), quint16(bits & 0xFFFF)};
}

} // namespace

// Files that the tool's own writers make read without special cases.
class TestCsvFiles : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot before the tests, so writer, recorder and reader work in one time
    // zone.
    void initTestCase()
    {
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }

    // The simulated device's cycle measurement: a quoted header, quoted
    // stamps to the second, durations as integers.
    void cycleMeasure()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("CycleMeasure.csv"));
        QProcess writer;
        // The arguments are the file, the end of the last cycle and four durations in µs, which
        // add up to about 1.9 s.
        writer.start(QStringLiteral(CYCLE_MEASURE_PROGRAM),
                     {path, QStringLiteral("2024-07-15T14:05:10.000"), QStringLiteral("400000"),
                      QStringLiteral("1500000"), QStringLiteral("1"), QStringLiteral("0")});
        QVERIFY(writer.waitForFinished(30000));
        // The program returns 2 for too few arguments and 1 for a bad stamp or a failed write, so
        // 0 means that the file is there.
        QCOMPARE(writer.exitCode(), 0);

        CsvReader reader;
        QVERIFY(reader.import(path));
        const PlotConfig *config = reader.plotConfig();
        QCOMPARE(config->channelList().size(), 1);
        const PlotChannel *duration = config->channel(0);
        QCOMPARE(duration->name, QStringLiteral("Duration"));
        // The last duration, 0, makes it a switch channel: the last value decides.
        QCOMPARE(duration->type, 1);
        // Four durations give five samples: the reader closes a channel by repeating its last
        // value, here 0.
        QCOMPARE(duration->values, (QVector<double>{400000, 1500000, 1, 0, 0}));
        // The stamps are cut to the second: the first cycle began 1.9 s
        // before the last one ended.
        const double last = QDateTime(QDate(2024, 7, 15), QTime(14, 5, 10)).toMSecsSinceEpoch();
        // The first two cycles began at about 14:05:08.1 and 14:05:08.5; both are cut to 14:05:08,
        // which is last - 2000 ms. The closing sample takes the last stamp again.
        QCOMPARE(duration->times, (QVector<double>{last - 2000, last - 2000, last, last, last}));
    }

    // A recording of the online values, made by the project model against
    // a register device: names with ';' and a line break, ',' decimals, an
    // unmapped row's empty field.
    void onlineRecording()
    {
        Background::setTimeScale(0.05);
        ModbusRegisterDevice device;
        device.setRegister(DeviceLayout::CommandRegister, 0);
        device.setRegister(DeviceLayout::StateRegister, 0);
        for (int reg : {300, 301, 302, 303, 306, 307, 308, 309, 318, 319})
            device.setRegister(reg, 0);
        device.setRegisters(304, {0, 10000});
        const QByteArray digest = DeviceProject::empty().digest();
        // Two digest bytes share a register, the first in the high half: 0x12, 0x34 become 0x1234.
        // The quint8 casts keep a byte above 0x7F from being sign-extended into the upper half.
        for (int i = 0; i + 1 < digest.size(); i += 2)
            device.setRegister(DeviceLayout::DigestRegister + i / 2,
                               quint16(quint8(digest.at(i)) << 8 | quint8(digest.at(i + 1))));
        // The handler holds the device by reference; declared earlier, the device is destroyed
        // after the server.
        ModbusTestServer server(0, [&device](const QByteArray &request) { return device(request); });
        QVERIFY(server.isListening());
        const QString address = QStringLiteral("127.0.0.1:%1").arg(server.port());

        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        model.create();
        addTestBlock(model, model.rootBlock(), 951, QStringLiteral("p"))->sequence = 1;
        GraphModelBlock *constant = addTestBlock(model, model.rootBlock(), 135, QStringLiteral("c1"));
        constant->sequence = 2;
        OnlineModel *online = model.onlineModel();
        QVERIFY(online->addRecord(constant->uuid.toString() + QStringLiteral(";p#value"), QStringLiteral("Wert; c1\r\nneu")));
        QVERIFY(online->addRecord(constant->uuid.toString() + QStringLiteral(";p#mode"), QStringLiteral("Modus")));
        QVERIFY(online->addRecord(QStringLiteral("{00000000-0000-0000-0000-000000000001};p#value"), QStringLiteral("weg")));
        QCOMPARE(online->update(model.graphModel(), 2, address, 502), 0);

        QTemporaryDir dir;
        online->recordingFileName = dir.filePath(QStringLiteral("log.csv"));
        online->startRecorder(true);
        // Register 3072 starts the constant's value, two words long; the word after it is the
        // mode.
        device.setRegisters(3072, floatWords(1.5f) + QList<quint16>{7});
        // The comma expression runs a cycle at each poll before it looks at the record, so the
        // wait itself drives the recording. The extra parentheses keep the comma from splitting
        // the macro's arguments.
        QTRY_VERIFY_WITH_TIMEOUT((online->cycle(), online->records().at(0).value == QStringLiteral("1.5")), 5000);
        device.setRegisters(3072, floatWords(-2.25f) + QList<quint16>{1});
        QTRY_VERIFY_WITH_TIMEOUT((online->cycle(), online->records().at(0).value == QStringLiteral("-2.25")), 5000);
        online->startRecorder(false);
        online->start(false);
        model.debugModel()->clear();

        // What the file holds, read plainly: the stamps and the two values.
        QFile file(online->recordingFileName);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // In a name ';' becomes ',' and a line break's two characters become a space each, so the
        // header still splits into four fields.
        QCOMPARE(lines.takeFirst(), QStringLiteral("Zeit;Wert, c1  neu;Modus;weg"));
        QVector<double> times[2];
        QVector<double> values[2];
        double lastTime = 0;
        // The number of rows and their stamps differ from run to run, so the expected samples come
        // from the file itself.
        for (const QString &line : qAsConst(lines)) {
            const QStringList fields = line.split(QLatin1Char(';'));
            QCOMPARE(fields.size(), 4);
            lastTime = QDateTime::fromString(fields.at(0), QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz")).toMSecsSinceEpoch();
            for (int c = 0; c < 2; ++c) {
                // An empty field adds no sample, so a channel can have fewer samples than the file
                // has rows.
                if (fields.at(c + 1).isEmpty())
                    continue;
                times[c].append(lastTime);
                values[c].append(QString(fields.at(c + 1)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
            }
            QVERIFY(fields.at(3).isEmpty());
        }
        // The last row must hold the second pair of values, because the type checks below depend
        // on it.
        QVERIFY(lines.last().contains(QStringLiteral(";-2,25;1;")));

        CsvReader reader;
        QVERIFY(reader.import(online->recordingFileName));
        const PlotConfig *config = reader.plotConfig();
        QCOMPARE(config->channelList().size(), 3);
        QCOMPARE(config->channel(0)->name, QStringLiteral("Wert, c1  neu"));
        QCOMPARE(config->channel(1)->name, QStringLiteral("Modus"));
        QCOMPARE(config->channel(2)->name, QStringLiteral("weg"));
        for (int c = 0; c < 2; ++c) {
            // Each of the two channels ends with a closing sample: the last row's time, even if
            // the field there was empty, and the channel's last value again.
            times[c].append(lastTime);
            values[c].append(values[c].last());
            QCOMPARE(config->channel(c)->times, times[c]);
            QCOMPARE(config->channel(c)->values, values[c]);
        }
        QVERIFY(values[0].contains(1.5));
        // "-2,25" last: a number channel; "1" last: a switch channel.
        QCOMPARE(config->channel(0)->type, 6);
        QCOMPARE(config->channel(1)->type, 1);
        // The unmapped row's empty field: only the closing sample.
        QCOMPARE(config->channel(2)->times, QVector<double>{lastTime});
        // With no value to repeat, the closing sample is 0, and that makes the channel a switch
        // channel.
        QCOMPARE(config->channel(2)->values, QVector<double>{0});
        QCOMPARE(config->channel(2)->type, 1);
    }
};

// The moc output has to be included below because the Q_OBJECT class is defined in this source
// file.
ZEB_TEST_CLASS(TestCsvFiles)
#include "tst_csvfiles.moc"
