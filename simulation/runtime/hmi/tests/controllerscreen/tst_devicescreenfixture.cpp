// The fixture the device-screen tests share, through the display's own
// requests: what it answers is what a screen reads, what it decodes is what
// a screen wrote.

#include "devicescreenfixture.h"
#include "hmiautoscreen.h"
#include "hmiclient.h"
#include "hmidataclient.h"
#include "hmirequests.h"
#include "zebtest.h"

using namespace HmiLib2;

class TestDeviceScreenFixture : public QObject
{
    Q_OBJECT

private slots:
    void valuesAndAnswersByKey()
    {
        DeviceScreenFixture f;
        QVERIFY(f.start());
        HmiAutoScreen *screen = f.create(4728, 3);
        QVERIFY(screen);
        // Values go where the registrations put them, as the cyclic read decodes them.
        QVERIFY(f.setValues({{"s16s", -2}, {"s34f", 12.5}, {"p4e", 3}}));
        QCOMPARE(screen->value(QStringLiteral("s16s")).toInt(), -2);
        QCOMPARE(screen->value(QStringLiteral("s34f")).toFloat(), 12.5f);
        QCOMPARE(screen->value(QStringLiteral("p4e")).toInt(), 3);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not registered"));
        QVERIFY(!f.setValues({{"s99f", 1}}));

        // Direct reads by type; the latest answer wins; an invalid one fails the read.
        const struct
        {
            const char *key;
            QVariant answer;
        } reads[] = {{"p37f", 2.25f}, {"p3e", -7}, {"p22t", QStringLiteral("°C")}, {"p9l", 70000}};
        for (const auto &row : reads) {
            QVERIFY(f.answerRead(QLatin1String(row.key), row.answer));
            QVariant value;
            QVERIFY(screen->readValue(QLatin1String(row.key), value));
            QCOMPARE(value, row.answer);
        }
        QVERIFY(f.answerRead(QStringLiteral("p37f"), 4.5f));
        QVariant value;
        QVERIFY(screen->readValue(QStringLiteral("p37f"), value));
        QCOMPARE(value.toFloat(), 4.5f);
        QVERIFY(f.answerRead(QStringLiteral("p37f"), QVariant(), 1));
        QVERIFY(!screen->readValue(QStringLiteral("p37f"), value));
        QVERIFY(screen->readValue(QStringLiteral("p37f"), value));

        // Writes come back by key, in order; the registrations survive a clear of the log.
        QVERIFY(f.clearLog());
        QVERIFY(screen->writeValue(QStringLiteral("p39f"), 55.5f));
        QVERIFY(screen->writeValue(QStringLiteral("s14s"), -1));
        QCOMPARE(f.valueWrites(), (QList<QPair<QString, QVariant>>{{"p39f", 55.5f}, {"s14s", -1}}));
        QCOMPARE(f.registrations().size(), 24);
        QVERIFY(f.setValues({{"s33f", 1}}));
    }

    void programGeneratorAnswers()
    {
        DeviceScreenFixture f;
        QVERIFY(f.start());
        QVERIFY(f.answerProgramList(4, 17));
        int count = 0;
        int first = 0;
        QVERIFY(hmiReadProgramList(count, first));
        QCOMPARE(count, 4);
        // The device counts its first text from 0, the display from 1.
        QCOMPARE(first, 18);

        QVERIFY(f.answerProgramText(2, 0, "Ramp"));
        QVERIFY(f.answerProgramText(2, 1, "Zone 1"));
        QString text;
        QVERIFY(hmiReadProg3Text(0, 2, 1, text));
        QCOMPARE(text, QStringLiteral("Zone 1"));
        QVERIFY(hmiReadProg3Text(0, 2, 0, text));
        QCOMPARE(text, QStringLiteral("Ramp"));

        QVERIFY(f.setProgramRegisters(40000, {3, 0, 5}));
        QVERIFY(!f.setProgramRegisters(59999, {1, 2}));
        const HmiModbusData words = HmiClient::instance()->readRegisters(40000, 3);
        QCOMPARE(words.data(), QByteArray::fromHex("000300000005"));
    }
};

ZEB_TEST_CLASS(TestDeviceScreenFixture)

#include "tst_devicescreenfixture.moc"
