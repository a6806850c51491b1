/*
 * Checks plot channels and their configuration without any widget: sample look-up, freezing, the
 * time span, number and time texts, the axis scaler, saving and loading. Data-driven tests take
 * their rows from the function of the same name ending in _data. The settings tests share one INI
 * file in a temporary folder, which initTestCase sets before they run; they keep apart by the
 * configuration's name, since it decides the group. What save() writes is read back by load(), a
 * plain QSettings or python3, while the damage test writes the file by hand.
 */
#include "zebtest.h"

#include "plotconfig.h"
#include "plotstring.h"
#include "qoxsettings.h"
#include "scaler.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

// The trend's data: sample look-up, time range, the settings kept per
// configuration, and the texts of times and values.
class TestPlotData : public QObject
{
    Q_OBJECT

private:
    // Removes the folder and the INI file in it when the test object goes.
    QTemporaryDir settingsFolder;

    // Asks a new QoxSettings at each call, so the path is the redirected one only after
    // initTestCase has run.
    static QString settingsFile()
    {
        return QoxSettings().fileName();
    }

    // python3 reads the INI file as a peer would: the group's keys and values.
    static QString pythonRead(const QString &script)
    {
        int exitCode = 0;
        // With -c, python3 puts the further arguments into sys.argv from index 1, so the INI path
        // arrives as sys.argv[1].
        const QString out = ZebTest::peerOutput(ZebTest::systemPython(),
                                                {QStringLiteral("-c"), script, settingsFile()}, &exitCode);
        // A failing script only warns here; the caller notices it by lines that do not match.
        if (exitCode != 0)
            qWarning() << "python3 exit" << exitCode << out;
        // print ends the last line with a newline; untrimmed, the caller's split would give an
        // empty fourth line and its count of 3 would fail.
        return out.trimmed();
    }

    // The key doubles as the name. The selection is written straight into the channel, past the
    // limit per kind, which loadKeepsTwelvePerKind needs to get more than twelve selected.
    static PlotChannel *addChannel(PlotConfig &config, const QString &key, int type, int selection)
    {
        PlotChannel *channel = config.createChannel(key);
        channel->name = key;
        channel->type = type;
        channel->selection = selection;
        return channel;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(settingsFolder.isValid());
        // QSettings::setPath affects only objects created later, so it has to come before the
        // first settings access. Without it the tests would write into the settings of the user
        // running them.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
    }

    void valueAtTime_data()
    {
        QTest::addColumn<QVector<double>>("times");
        QTest::addColumn<double>("time");
        QTest::addColumn<QVariant>("expected");
        const QVector<double> one{10};
        const QVector<double> two{10, 20};
        // Sample i holds 100 + i, so the expected number tells which sample was picked: with times
        // 0, 10 and 20, time 5 gives 100 (index 0), and both 10 and 20 give 101 (index 1). A time
        // outside the first and last sample gives an invalid QVariant, and so does a channel
        // without samples.
        const QVector<double> three{0, 10, 20};
        QTest::newRow("one sample, its time") << one << 10.0 << QVariant(100.0);
        QTest::newRow("one sample, before") << one << 9.0 << QVariant();
        QTest::newRow("one sample, after") << one << 11.0 << QVariant();
        QTest::newRow("two samples, first time gives second") << two << 10.0 << QVariant(101.0);
        QTest::newRow("two samples, between") << two << 15.0 << QVariant(101.0);
        QTest::newRow("three, 5 -> first") << three << 5.0 << QVariant(100.0);
        QTest::newRow("three, 10 -> second") << three << 10.0 << QVariant(101.0);
        QTest::newRow("three, 15 -> second") << three << 15.0 << QVariant(101.0);
        QTest::newRow("three, 20 -> second, not third") << three << 20.0 << QVariant(101.0);
        QTest::newRow("three, 21 invalid") << three << 21.0 << QVariant();
        QTest::newRow("three, -1 invalid") << three << -1.0 << QVariant();
        QTest::newRow("none") << QVector<double>() << 0.0 << QVariant();
    }

    void valueAtTime()
    {
        QFETCH(QVector<double>, times);
        QFETCH(double, time);
        QFETCH(QVariant, expected);
        PlotChannel channel;
        for (int i = 0; i < times.size(); ++i)
            channel.append(times.at(i), 100 + i);
        QCOMPARE(channel.value(time), expected);
        // A switch channel gives the same sample as a bool.
        channel.type = 1;
        const QVariant asSwitch = channel.value(time);
        // The samples are 100 or more, hence nonzero, so a valid look-up has to become true. An
        // invalid one must stay invalid and not turn into false.
        QCOMPARE(asSwitch.isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(asSwitch, QVariant(true));
    }

    void valueOnlyAmongVisibleSamples()
    {
        PlotChannel channel;
        channel.append(0, 1);
        // From here on append() stores samples but leaves visibleCount at 1, so time 20 lies
        // beyond the last visible sample although a sample with that time exists.
        channel.frozen = true;
        channel.append(10, 2);
        channel.append(20, 3);
        QCOMPARE(channel.visibleCount, 1);
        QCOMPARE(channel.value(20), QVariant());
        PlotConfig config;
        // The local channel lives on the stack, so the configuration is given a heap copy, which
        // nothing here deletes.
        config.appendChannel(new PlotChannel(channel));
        PlotChannel *copy = config.channel(0);
        // Set again by hand, so that the test does not depend on what the copy constructor takes
        // over.
        copy->frozen = true;
        copy->visibleCount = 1;
        // Unfreezing through the configuration reaches its channel and raises visibleCount to the
        // full 3. Time 20 then gives 2.0, the second sample, as in the three-sample rows of
        // valueAtTime_data.
        config.setFrozen(false);
        QCOMPARE(copy->visibleCount, 3);
        QCOMPARE(copy->value(20), QVariant(2.0));
    }

    void timeRange()
    {
        PlotConfig config;
        double start = 0;
        double end = 0;
        // Without channels the range starts at the current time, so the start must lie between a
        // clock reading taken before the call and one taken after it. The length is one hour,
        // 3600000 ms.
        const double before = double(QDateTime::currentMSecsSinceEpoch());
        config.timeRange(start, end);
        QVERIFY(start >= before && start <= double(QDateTime::currentMSecsSinceEpoch()));
        QCOMPARE(end - start, 3600000.0);

        // A channel without visible samples does not count.
        config.createChannel(QStringLiteral("empty"));
        // The earliest start and the latest end come from different channels: -9000 from "older",
        // -3000 from "past". Negative times also expose a zero that slips in from the empty
        // channel, as it would win over -3000 as the end.
        PlotChannel *past = config.createChannel(QStringLiteral("past"));
        past->append(-5000, 1);
        past->append(-3000, 1);
        PlotChannel *older = config.createChannel(QStringLiteral("older"));
        older->append(-9000, 1);
        older->append(-4000, 1);
        config.timeRange(start, end);
        QCOMPARE(start, -9000.0);
        QCOMPARE(end, -3000.0);
    }

    void fromValue_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("c");
        QTest::addColumn<QString>("german");
        // Doubles keep five significant digits: 1234.56 becomes 1234.6 and 1.23456 becomes 1.2346.
        // Whole numbers get a decimal mark and a zero, so 12 reads 12.0, or 12,0 in German.
        QTest::newRow("1234.56") << QVariant(1234.56) << "1234.6" << "1234,6";
        QTest::newRow("100") << QVariant(100.0) << "100.0" << "100,0";
        QTest::newRow("-0.25") << QVariant(-0.25) << "-0.25" << "-0,25";
        QTest::newRow("12") << QVariant(12.0) << "12.0" << "12,0";
        QTest::newRow("0.5") << QVariant(0.5) << "0.5" << "0,5";
        QTest::newRow("999.99") << QVariant(999.99) << "999.99" << "999,99";
        QTest::newRow("0") << QVariant(0.0) << "0.0" << "0,0";
        QTest::newRow("1.23456") << QVariant(1.23456) << "1.2346" << "1,2346";
        QTest::newRow("-1234.5 five decimals") << QVariant(-1234.5) << "-1234.5" << "-1234,5";
        QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity()) << "inf.0" << "inf,0";
        QTest::newRow("bool") << QVariant(true) << "1" << "1";
        // Integers skip the five-digit rounding and the added decimal: the six digits stay as they
        // are.
        QTest::newRow("int, no group separator") << QVariant(123456) << "123456" << "123456";
        QTest::newRow("invalid") << QVariant() << "" << "";
    }

    void fromValue()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, c);
        QFETCH(QString, german);
        // Both locales are passed explicitly, so the result does not hang on the locale of the
        // machine.
        const QLocale cLocale = QLocale::c();
        const QLocale germanLocale(QLocale::German, QLocale::Germany);
        QCOMPARE(PlotString::fromValue(value, &cLocale), c);
        QCOMPARE(PlotString::fromValue(value, &germanLocale), german);
    }

    void fromDateTime()
    {
        // The expected text is built in local time too, because the epoch is not midnight in every
        // time zone.
        QCOMPARE(PlotString::fromDateTime(0), QDateTime::fromMSecsSinceEpoch(0).toString(QStringLiteral("hh:mm:ss")));
        const QDateTime later(QDate(2024, 3, 5), QTime(7, 8, 9, 999));
        // Cut to whole milliseconds, not rounded up into the next second.
        QCOMPARE(PlotString::fromDateTime(double(later.toMSecsSinceEpoch()) + 0.9),
                 QStringLiteral("05.03.2024  07:08:09"));
        // An early date counts as a bare time of day: the last day of 1980 still shows no date,
        // while 2024 above does.
        const QDateTime in1980(QDate(1980, 12, 31), QTime(23, 0));
        QCOMPARE(PlotString::fromDateTime(double(in1980.toMSecsSinceEpoch())), QStringLiteral("23:00:00"));
    }

    void scaler()
    {
        Scaler scaler;
        // A new scaler maps a value to itself.
        QCOMPARE(scaler.y(7), 7.0);
        // The arguments are two points as x1, y1, x2, y2. From (0, 10) to (10, 30) the slope is 20
        // / 10 = 2 and the offset 10.
        scaler.setParameter(0.0, 10.0, 10.0, 30.0);
        QCOMPARE(scaler.m(), 2.0);
        QCOMPARE(scaler.b(), 10.0);
        // Both points have x = 5, so there is no slope to compute; the former line stays, and y(3)
        // is 2 * 3 + 10 = 16.
        scaler.setParameter(5.0, 1.0, 5.0, 2.0);
        QCOMPARE(scaler.m(), 2.0);
        QCOMPARE(scaler.b(), 10.0);
        QCOMPARE(scaler.y(3), 16.0);
    }

    // python3 reads what save() wrote: the group named after the digest,
    // the limits as single-precision values, the channel keys.
    void saveReadByPython_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("group");
        QTest::newRow("empty name") << QString() << "d41d8cd98f00b204e9800998ecf8427e.Trend";
        const QString umlauts = QStringLiteral("Kühlung Öl");
        // The digest is taken over the UTF-8 bytes; another encoding of the umlauts would lead to
        // a different group.
        QTest::newRow("umlauts")
            << umlauts
            << QString::fromLatin1(QCryptographicHash::hash(umlauts.toUtf8(), QCryptographicHash::Md5).toHex())
                   + QStringLiteral(".Trend");
    }

    void saveReadByPython()
    {
        QFETCH(QString, name);
        QFETCH(QString, group);
        PlotConfig config;
        config.name = name;
        // 0.1 has no exact binary form, so its single-precision value differs from the double. The
        // script uses this to prove that the limit was narrowed before it was written.
        config.yMinLeft = 0.1;
        config.yMaxRight = 1234.5678;
        addChannel(config, QStringLiteral("{a};s#x"), 6, 2)->color = QColor(1, 2, 3);
        // Two keyless channels of one name, told apart by their index.
        PlotChannel *first = config.createChannel(QString());
        first->name = QStringLiteral("T");
        first->selection = 1;
        PlotChannel *second = config.createChannel(QString());
        second->name = QStringLiteral("T");
        // python3 is a separate process and sees only what save() has brought to disk.
        config.save();
        // RawConfigParser leaves percent signs alone, and optionxform = str keeps the case of the
        // keys, which configparser would otherwise lower. f() packs a number into four bytes and
        // back, giving the double that a single-precision value stands for. xDuration was not set,
        // so its default of ten minutes is expected.
        const QString script = QStringLiteral(
            "import configparser, hashlib, struct, sys\n"
            "p = configparser.RawConfigParser(); p.optionxform = str\n"
            "p.read(sys.argv[1], encoding='utf-8')\n"
            "g = '%1'\n"
            "f = lambda v: struct.unpack('f', struct.pack('f', v))[0]\n"
            "s = p[g]\n"
            "print(float(s['yMinLeft']) == f(0.1), float(s['yMinLeft']) != 0.1,"
            " float(s['yMaxRight']) == f(1234.5678), float(s['xDuration']) == 600000.0)\n"
            "print(sorted(k for k in s if k.startswith('Selection')))\n"
            "print(s['Selection.T.1'], s['Selection.T.2'])\n")
                                   .arg(group);
        const QStringList lines = pythonRead(script).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0), QStringLiteral("True True True True"));
        // The INI format keeps a key's special characters percent-encoded.
        QCOMPARE(lines.at(1), QStringLiteral("['Selection.%7Ba%7D%3Bs%23x.0', 'Selection.T.1', 'Selection.T.2']"));
        // The second "T" never had its selection set, so it is saved as 0.
        QCOMPARE(lines.at(2), QStringLiteral("1 0"));
    }

    void saveEmptiesGroupAndLoadRoundTrips()
    {
        PlotConfig config;
        config.name = QStringLiteral("round");
        addChannel(config, QStringLiteral("a"), 6, 2)->color = QColor(10, 20, 30);
        addChannel(config, QStringLiteral("b"), 1, 1);
        config.yMaxLeft = 250;
        // 5400000 and the limit 250 fit single precision exactly, so they come back unchanged.
        config.xDuration = 90 * 60000.0;
        config.save();
        // Channel "b" is gone at the next save: its keys go with it.
        config.removeChannel(QStringLiteral("b"));
        config.save();
        {
            // A plain QSettings looks at the stored keys directly, since load() would not reveal a
            // leftover entry of a removed channel.
            QSettings raw(settingsFile(), QSettings::IniFormat);
            raw.beginGroup(config.settingsGroup());
            QVERIFY(!raw.contains(QStringLiteral("Selection.b.1")));
        }
        PlotConfig reread;
        reread.name = config.name;
        // load() fills channels that already exist and creates none, so "a" has to be added first,
        // at the same index. Its selection starts at 0 to show that the 2 comes from the file.
        PlotChannel *a = addChannel(reread, QStringLiteral("a"), 6, 0);
        reread.load();
        QCOMPARE(reread.yMaxLeft, 250.0);
        QCOMPARE(reread.xDuration, 90 * 60000.0);
        QCOMPARE(a->selection, 2);
        QCOMPARE(a->color, QColor(10, 20, 30));
        QCOMPARE(reread.channelList().size(), 1);
    }

    void loadKeepsTwelvePerKind()
    {
        PlotConfig config;
        config.name = QStringLiteral("fourteen");
        // Channel i gets selection 1 + i % 2, so the twelfth, index 11, has 2 and is the last one
        // load() accepts.
        for (int i = 0; i < 14; ++i)
            addChannel(config, QStringLiteral("n%1").arg(i), 6, 1 + i % 2);
        for (int i = 0; i < 13; ++i)
            addChannel(config, QStringLiteral("s%1").arg(i), 1, 1);
        config.save();
        // Cleared so that the counts below can come only from the file. The limit holds per type,
        // hence twelve of each.
        for (PlotChannel *channel : config.channelList())
            channel->selection = 0;
        config.load();
        QCOMPARE(config.selectedCount(6), 12);
        QCOMPARE(config.selectedCount(1), 12);
        QCOMPARE(config.channel(11)->selection, 2);
        QCOMPARE(config.channel(12)->selection, 0);
        QCOMPARE(config.channel(13)->selection, 0);
        QCOMPARE(config.channel(QStringLiteral("s12"))->selection, 0);
    }

    // Hand-edited or damaged settings: each bad entry keeps what the
    // configuration had, the good ones beside it still load.
    void loadDamagedSettings_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<double>("yMaxLeft");
        QTest::addColumn<int>("selection");
        QTest::addColumn<QColor>("color");
        // The colour a new channel starts with; likewise 100 and 0 in the rows are the untouched
        // limit and selection.
        const QColor keep(0, 128, 0);
        QTest::newRow("limit not a number") << "yMaxLeft=abc\nSelection.k.0=1\n" << 100.0 << 1 << keep;
        QTest::newRow("limit nan") << "yMaxLeft=nan\n" << 100.0 << 0 << keep;
        QTest::newRow("limit inf") << "yMaxLeft=inf\n" << 100.0 << 0 << keep;
        QTest::newRow("limit empty") << "yMaxLeft=\n" << 100.0 << 0 << keep;
        QTest::newRow("good limit") << "yMaxLeft=55.5\n" << 55.5 << 0 << keep;
        QTest::newRow("window zero") << "yMaxLeft=1\nxDuration=0\n" << 1.0 << 0 << keep;
        QTest::newRow("window negative") << "xDuration=-60000\n" << 100.0 << 0 << keep;
        // Finite and positive, so it is accepted, however large; the test expects 1e300 for this
        // row.
        QTest::newRow("window huge") << "xDuration=1e300\n" << 100.0 << 0 << keep;
        QTest::newRow("selection text") << "yMaxLeft=7\nSelection.k.0=zwei\n" << 7.0 << 0 << keep;
        QTest::newRow("selection out of range") << "Selection.k.0=3\n" << 100.0 << 0 << keep;
        QTest::newRow("selection negative") << "Selection.k.0=-1\n" << 100.0 << 0 << keep;
        QTest::newRow("selection huge") << "Selection.k.0=99999999999999\n" << 100.0 << 0 << keep;
        QTest::newRow("colour garbage") << "Color.k.0=@Variant(\\0\\0)\n" << 100.0 << 0 << keep;
        QTest::newRow("colour word") << "Color.k.0=keine\n" << 100.0 << 0 << keep;
        QTest::newRow("colour by name") << "Color.k.0=#ff0000\n" << 100.0 << 0 << QColor(255, 0, 0);
        // The channel "k" sits at index 0, and key and index must both match, so this entry is
        // ignored and creates no channel.
        QTest::newRow("other channel's index") << "Selection.k.5=2\n" << 100.0 << 0 << keep;
    }

    void loadDamagedSettings()
    {
        QFETCH(QString, body);
        QFETCH(double, yMaxLeft);
        QFETCH(int, selection);
        QFETCH(QColor, color);
        PlotConfig config;
        // A name per row gives a group per row, so entries of an earlier row cannot be found by
        // mistake.
        config.name = QStringLiteral("damaged %1").arg(QString::fromLatin1(QTest::currentDataTag()));
        PlotChannel *channel = addChannel(config, QStringLiteral("k"), 6, 0);
        {
            // The inner scope closes the file, and so flushes it, before load() reads it.
            QFile file(settingsFile());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QStringLiteral("[%1]\n%2").arg(config.settingsGroup(), body).toUtf8());
        }
        config.load();
        QCOMPARE(config.yMaxLeft, yMaxLeft);
        QVERIFY(std::isfinite(config.yMaxLeft));
        QCOMPARE(channel->selection, selection);
        QCOMPARE(channel->color, color);
        // No row mentions yMinLeft, so it must keep its default whatever stands beside it.
        QCOMPARE(config.yMinLeft, 0.0);
        QCOMPARE(config.channelList().size(), 1);
        const double window = QByteArray(QTest::currentDataTag()) == "window huge" ? 1e300 : 600000.0;
        QCOMPARE(config.xDuration, window);
    }
};

ZEB_TEST_CLASS(TestPlotData)
#include "tst_plotdata.moc"
