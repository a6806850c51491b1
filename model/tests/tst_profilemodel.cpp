/*
 * Checks the setpoint profiles: their defaults, the conversion between seconds and time texts, the
 * derivation of time and gradient from each other, and their way through the project file.
 * Segments are built with segment() and turned back into short texts with describe(), so whole
 * profiles are compared as string lists. File tests either write a model and read it again or wrap
 * raw lines with withProfiles(), whose fixed layout gives the line numbers expected in errors. A
 * profile appended to a model belongs to that model, and the tests don't delete it.
 */
#include "zebtest.h"

#include "graphmodelblock.h"
#include "profilemodel.h"
#include "projectmodel.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cfloat>

using Segment = ProfileModel::Segment;
// updateValues_data() uses this list as a column type, for which Qt Test needs a registered meta
// type. The macro has to stand at global scope, ahead of that use.
Q_DECLARE_METATYPE(QList<Segment>)

namespace {

// The tracks come as a bit mask, bit 0 for the first track: 3 sets the first two. Bits above the
// eighth are ignored.
Segment segment(int type, double setpoint, double time, double gradient, int tracks = 0)
{
    Segment s;
    s.type = type;
    s.setpoint = setpoint;
    s.time = time;
    s.gradient = gradient;
    for (int i = 0; i < 8; ++i)
        s.tracks.setBit(i, tracks & (1 << i));
    return s;
}

// The reverse of segment(), giving type/setpoint/time/gradient/tracks, as in "1/50/60/30/0". The
// numbers take arg()'s default form with six significant digits, so finer differences don't show
// in a comparison.
QString describe(const Segment &s)
{
    int tracks = 0;
    for (int i = 0; i < s.tracks.size(); ++i)
        tracks |= s.tracks.testBit(i) ? 1 << i : 0;
    return QStringLiteral("%1/%2/%3/%4/%5").arg(s.type).arg(s.setpoint).arg(s.time).arg(s.gradient).arg(tracks);
}

QStringList describe(const QList<Segment> &segments)
{
    QStringList out;
    for (const Segment &s : segments)
        out.append(describe(s));
    return out;
}

// A project's profiles as text: name, header, segments.
QStringList describe(const ProfileModel &model)
{
    QStringList out;
    for (const ProfileModel::Profile *profile : model.profileList()) {
        out.append(QStringLiteral("name ") + profile->name);
        for (const ProfileModel::Parameter &p : profile->header)
            out.append(QStringLiteral("%1 %2 %3").arg(p.key, p.title, p.value.toString()));
        out += describe(profile->segments);
    }
    return out;
}

QString writeFile(const QTemporaryDir &dir, const QByteArray &content)
{
    const QString path = dir.filePath(QStringLiteral("profiles.qtf"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
    return path;
}

// An empty program and the lines given inside <profiles>: <profiles> on
// line 3, the first line given on line 4.
QByteArray withProfiles(const QStringList &lines)
{
    return "<?xml version=\"1.0\"?>\n<qtf version=\"1\"><graph><block type=\"10000\"/></graph>\n<profiles>\n"
           + lines.join(QLatin1Char('\n')).toUtf8() + "\n</profiles></qtf>\n";
}

// An empty text gives a segment without attributes, which is how accepted_data() gets at the
// defaults.
QString segmentLine(const QString &attributes)
{
    return QStringLiteral("<segment %1/>").arg(attributes);
}

} // namespace

class TestProfileModel : public QObject
{
    Q_OBJECT

private slots:
    void newProfile()
    {
        ProfileModel::Profile profile;
        QCOMPARE(profile.name, QString());
        QCOMPARE(profile.header.size(), 2);
        QCOMPARE(profile.header.at(0).key, QStringLiteral("lowerBand"));
        QCOMPARE(profile.header.at(0).title, QStringLiteral("Untere Bandbreite"));
        QCOMPARE(profile.header.at(1).key, QStringLiteral("upperBand"));
        QCOMPARE(profile.header.at(1).title, QStringLiteral("Obere Bandbreite"));
        for (const ProfileModel::Parameter &p : profile.header)
            QCOMPARE(p.value, QVariant(10.0));
        // A new profile can be used as it is: a start at 20, then an end segment of type 5. Other
        // tests here rely on these two segments.
        QCOMPARE(describe(profile.segments), QStringList({"0/20/0/0/0", "5/0/60/60/0"}));
        QCOMPARE(profile.segments.at(1).tracks.size(), 8);
        QCOMPARE(profile.usedSegmentCount(), 2);
    }

    void usedSegments_data()
    {
        QTest::addColumn<QList<int>>("types");
        QTest::addColumn<int>("used");
        QTest::newRow("none") << QList<int>() << 0;
        // The first segment of type 5 ends the profile and is itself counted; what follows it
        // isn't. So {0, 1, 5, 2, 5} gives 3, and a list without an end counts in full.
        QTest::newRow("end first") << QList<int>{5, 1, 5} << 1;
        QTest::newRow("up to the first end") << QList<int>{0, 1, 5, 2, 5} << 3;
        QTest::newRow("no end: all") << QList<int>{0, 1, 2, 4} << 4;
    }

    void usedSegments()
    {
        QFETCH(QList<int>, types);
        QFETCH(int, used);
        ProfileModel model;
        auto *profile = new ProfileModel::Profile;
        // The constructor has already put in its two default segments, which would spoil the
        // count.
        profile->segments.clear();
        for (int type : types)
            profile->segments.append(segment(type, 0, 0, 0));
        model.appendProfile(profile);
        QCOMPARE(profile->usedSegmentCount(), used);
        QCOMPARE(model.usedSegmentCount(0), used);
        // The model holds one profile, so 1 is just past the end. An index outside the list gives
        // 0 on either side.
        QCOMPARE(model.usedSegmentCount(1), 0);
        QCOMPARE(model.usedSegmentCount(-1), 0);
    }

    void timeTexts_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "00:00:00";
        // Fractions are cut, not rounded.
        QTest::newRow("59.9 cut") << 59.9 << "00:00:59";
        QTest::newRow("an hour, a minute, a second") << 3661.0 << "01:01:01";
        // Hours run on past 99 and aren't folded into days.
        QTest::newRow("100 hours") << 360000.0 << "100:00:00";
        QTest::newRow("negative") << -61.0 << "-00:01:01";
        QTest::newRow("nan") << qQNaN() << "00:00:00";
        // The text stops at 2500000000000 hours, which are 9e15 seconds. That is still below 2^53,
        // up to which a double holds every whole number.
        QTest::newRow("huge stays whole") << 1e300 << "2500000000000:00:00";
    }

    void timeTexts()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(ProfileModel::timeToString(seconds), text);
    }

    void typedTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("seconds");
        QTest::newRow("h:m:s") << "01:02:03" << 3723.0;
        // Fields count from the right: with two of them the first is minutes, so 2:30 gives 2 * 60
        // + 30 = 150.
        QTest::newRow("m:s") << "2:30" << 150.0;
        QTest::newRow("s") << "45" << 45.0;
        QTest::newRow("blanks around") << " 1:00 " << 60.0;
        // A field may exceed 59, and 90 minutes give 5400 seconds.
        QTest::newRow("minutes beyond 59") << "90:00" << 5400.0;
        // 4000 seconds are shown as 01:06:40, and 3600 + 360 + 40 gives 4000 again.
        QTest::newRow("shown text back") << ProfileModel::timeToString(4000) << 4000.0;
        // Whatever can't be read gives 0. That includes signs, fractions, empty fields, a fourth
        // field and a number too large for an int. The quotes in the row name keep the empty text
        // visible in the output.
        for (const char *bad : {"", "abc", "1:2:3:4", "1.5", "-5", "1:-2", "+5", "1::2", "1,5", "99999999999"})
            QTest::newRow(qPrintable(QStringLiteral("\"%1\"").arg(bad))) << bad << 0.0;
    }

    void typedTimes()
    {
        QFETCH(QString, text);
        QFETCH(double, seconds);
        QCOMPARE(ProfileModel::stringToTime(text), seconds);
    }

    // Time and gradient (units per minute) derived from each other.
    void updateValues_data()
    {
        QTest::addColumn<QList<Segment>>("before");
        QTest::addColumn<QStringList>("after");
        // Type 1 derives the gradient from the time: from 20 to 50 in 60 seconds is 30 a minute.
        // The start segment loses its time and gradient.
        QTest::newRow("ramp by time")
            << QList<Segment>{segment(0, 20, 5, 5), segment(1, 50, 60, 0), segment(5, 0, 60, 60)}
            << QStringList{"0/20/0/0/0", "1/50/60/30/0", "5/0/60/60/0"};
        // A time of zero would divide by zero, so the gradient becomes 0 and the old 9 is dropped.
        QTest::newRow("ramp down by time of zero")
            << QList<Segment>{segment(0, 20, 0, 0), segment(1, 10, 0, 9), segment(5, 0, 60, 60)}
            << QStringList{"0/20/0/0/0", "1/10/0/0/0", "5/0/60/60/0"};
        // Type 2 derives the time from the gradient: from 20 down to 0 at 10 a minute takes 2
        // minutes, hence 120 in place of the old 1. The gradient is given without a sign, although
        // the ramp falls.
        QTest::newRow("ramp by gradient")
            << QList<Segment>{segment(0, 20, 0, 0), segment(2, 0, 1, 10), segment(5, 0, 60, 60)}
            << QStringList{"0/20/0/0/0", "2/0/120/10/0", "5/0/60/60/0"};
        // With a gradient of zero the target can't be reached at all; the time becomes 0 instead
        // of infinite.
        QTest::newRow("ramp by gradient of zero")
            << QList<Segment>{segment(0, 20, 0, 0), segment(2, 0, 7, 0), segment(5, 0, 60, 60)}
            << QStringList{"0/20/0/0/0", "2/0/0/0/0", "5/0/60/60/0"};
        // Type 3 jumps, so both time and gradient go to 0 while the tracks stay. Type 4 holds, so
        // it keeps its time and loses just the gradient.
        QTest::newRow("step and dwell")
            << QList<Segment>{segment(0, 20, 0, 0), segment(3, 30, 9, 9, 3), segment(4, 0, 600, 9),
                              segment(5, 0, 60, 60)}
            << QStringList{"0/20/0/0/0", "3/30/0/0/3", "4/0/600/0/0", "5/0/60/60/0"};
        QTest::newRow("unknown type untouched")
            << QList<Segment>{segment(0, 20, 0, 0), segment(9, 1, 2, 3), segment(5, 0, 60, 60)}
            << QStringList{"0/20/0/0/0", "9/1/2/3/0", "5/0/60/60/0"};
        // No segment of type 5 is left, so updateValues() appends one with the default values. The
        // ramp itself gets (80 - 20) / 120 * 60 = 30.
        QTest::newRow("the end turned into a ramp gets a new end")
            << QList<Segment>{segment(0, 20, 0, 0), segment(1, 80, 120, 0)}
            << QStringList{"0/20/0/0/0", "1/80/120/30/0", "5/0/60/60/0"};
    }

    void updateValues()
    {
        QFETCH(QList<Segment>, before);
        QFETCH(QStringList, after);
        ProfileModel::Profile profile;
        profile.segments = before;
        profile.updateValues();
        QCOMPARE(describe(profile.segments), after);
    }

    // 60 segments without an end stay 60.
    void updateValuesStopsAtTheLimit()
    {
        ProfileModel::Profile profile;
        profile.segments.clear();
        for (int i = 0; i < ProfileModel::MaxSegments; ++i)
            profile.segments.append(segment(i ? 1 : 0, i, 10, 0));
        profile.updateValues();
        // The missing end would be a 61st segment, so at the limit none is appended. The literal
        // 60 also pins the value of MaxSegments.
        QCOMPARE(profile.segments.size(), 60);
        QCOMPARE(profile.usedSegmentCount(), 60);
    }

    // A removed profile leaves the list at once and lives until clear.
    void removedProfileStaysValid()
    {
        ProfileModel model;
        auto *a = new ProfileModel::Profile;
        auto *b = new ProfileModel::Profile;
        model.appendProfile(a);
        model.appendProfile(b);
        model.removeProfile(a);
        QCOMPARE(model.profileList(), QList<ProfileModel::Profile *>{b});
        // Writing through the old pointer is allowed until clear(); after that a must not be used.
        a->name = QStringLiteral("still here");
        QCOMPARE(a->usedSegmentCount(), 2);
        model.clear();
        QVERIFY(model.profileList().isEmpty());
    }

    void saveAndReopen()
    {
        QTemporaryDir dir;
        ProjectModel model(static_cast<Simulation *>(nullptr));
        model.create();
        ProfileModel *profiles = model.profileModel();
        auto *first = new ProfileModel::Profile;
        first->name = QStringLiteral("  Programm <1> & \"Süd\"  ");
        // The value is kept as the text it was given, decimal comma included, and isn't turned
        // into a number.
        first->header[0].value = QStringLiteral("12,5");
        // These times and gradients don't match what updateValues() would derive. They have to
        // come back as they are, so neither writing nor reading may recalculate them. The
        // setpoints cover negative, very small and very large numbers.
        first->segments = {segment(0, -20.25, 0, 0, 0x3f), segment(1, 1e-7, 3600, 0, 1),
                           segment(2, 1e12, 0, 0.1, 0x20), segment(4, 0, 59.9, 0), segment(5, 0, 60, 60)};
        profiles->appendProfile(first);
        auto *second = new ProfileModel::Profile;
        second->name = QStringLiteral("Programm 2");
        // Key and title are equal on purpose: the reader takes titles from the keys, and an
        // unknown key becomes its own title. Any other title would not come back.
        second->header.append({QStringLiteral("custom"), QStringLiteral("custom"), QStringLiteral("x")});
        profiles->appendProfile(second);
        const QStringList expected = describe(*profiles);

        const QString path = dir.filePath(QStringLiteral("p.qtf"));
        QCOMPARE(model.write(path), 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        file.close();
        // The element has to come after the graph in the file.
        QVERIFY(text.indexOf("<profiles>") > text.indexOf("</graph>"));
        QCOMPARE(model.read(path), 0);
        // The same model read the file over its own profiles. Had it appended them, the list would
        // be twice as long.
        QCOMPARE(describe(*profiles), expected);

        // The USB stick's copy of the project file keeps them too.
        QVERIFY2(model.downloadToUSB(dir.path()), qPrintable(model.errorString()));
        QCOMPARE(model.read(dir.filePath(QStringLiteral("ZEBEngFiles/ZEBEng.cpf"))), 0);
        QCOMPARE(describe(*profiles), expected);

        // A project without profiles has no element for them.
        model.clear();
        QVERIFY(profiles->profileList().isEmpty());
        model.create();
        QCOMPARE(model.write(path), 0);
        // The file object was closed above and still names the same path, which the last write has
        // filled anew.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("profiles"));
    }

    // The most a file may hold: 20 profiles of 60 segments, well-formed
    // to xmllint, read back whole.
    void largestProject()
    {
        QTemporaryDir dir;
        ProjectModel model(static_cast<Simulation *>(nullptr));
        model.create();
        for (int p = 0; p < ProfileModel::MaxProfiles; ++p) {
            auto *profile = new ProfileModel::Profile;
            profile->name = QStringLiteral("Programm %1").arg(p + 1);
            profile->segments.clear();
            // The first segment gets type 0 and the last type 5; those between run through 2, 3,
            // 4, 1, so every known type occurs. The setpoint depends on p as well, so swapped
            // profiles would be noticed.
            for (int s = 0; s < ProfileModel::MaxSegments; ++s)
                profile->segments.append(segment(s == 0 ? 0 : (s == 59 ? 5 : 1 + s % 4), s * 1.5 - p, s, 0, s % 64));
            model.profileModel()->appendProfile(profile);
        }
        const QStringList expected = describe(*model.profileModel());
        const QString path = dir.filePath(QStringLiteral("large.qtf"));
        QCOMPARE(model.write(path), 0);
        QProcess lint;
        lint.start(ZebTest::requireProgram(QStringLiteral("xmllint")), {"--noout", path});
        QVERIFY(lint.waitForFinished(30000));
        QCOMPARE(lint.exitCode(), 0);
        // The read has to accept exactly 20 profiles and 60 segments; refused_data() holds the
        // cases with one more.
        QCOMPARE(model.read(path), 0);
        QCOMPARE(describe(*model.profileModel()), expected);
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("what");
        const QString profile = QStringLiteral("<profile name=\"P\">");
        // Qt's number parser takes "nan" and "inf" as valid doubles, so the reader has to refuse
        // them itself.
        QTest::newRow("setpoint nan") << withProfiles({profile, segmentLine("setpoint=\"nan\""), "</profile>"})
                                      << "Zeile 5, Element <segment>" << "Attribut setpoint";
        QTest::newRow("time inf") << withProfiles({profile, segmentLine("time=\"inf\""), "</profile>"})
                                  << "Zeile 5, Element <segment>" << "Attribut time";
        // A double ends near 1.8e308.
        QTest::newRow("gradient beyond double")
            << withProfiles({profile, segmentLine("gradient=\"1e400\""), "</profile>"})
            << "Zeile 5, Element <segment>" << "Attribut gradient";
        QTest::newRow("type 2.5") << withProfiles({profile, segmentLine("type=\"2.5\""), "</profile>"})
                                  << "Zeile 5, Element <segment>" << "Attribut type";
        QTest::newRow("type beyond int")
            << withProfiles({profile, segmentLine("type=\"99999999999\""), "</profile>"})
            << "Zeile 5, Element <segment>" << "Attribut type";
        // Eight tracks allow masks from 0 to 255, and 256 is the first that needs a ninth bit. The
        // message has to quote the value.
        QTest::newRow("tracks 256") << withProfiles({profile, segmentLine("tracks=\"256\""), "</profile>"})
                                    << "Zeile 5, Element <segment>" << "256";
        QTest::newRow("tracks -1") << withProfiles({profile, segmentLine("tracks=\"-1\""), "</profile>"})
                                   << "Zeile 5, Element <segment>" << "-1";
        QTest::newRow("tracks not whole") << withProfiles({profile, segmentLine("tracks=\"1.5\""), "</profile>"})
                                          << "Zeile 5, Element <segment>" << "Attribut tracks";
        QTest::newRow("parameter without key")
            << withProfiles({profile, "<parameter>1</parameter>", "</profile>"}) << "Zeile 5, Element <parameter>"
            << "Schlüssel";

        QStringList many;
        for (int i = 0; i < 21; ++i)
            many.append(QStringLiteral("<profile name=\"P%1\"/>").arg(i));
        QTest::newRow("21 profiles") << withProfiles(many) << "Zeile 24, Element <profile>" << "20";
        QStringList long61{profile};
        for (int i = 0; i < 61; ++i)
            long61.append(segmentLine("type=\"1\""));
        long61.append("</profile>");
        QTest::newRow("61 segments in one") << withProfiles(long61) << "Zeile 65, Element <segment>" << "60";
        // Two <profiles> count together.
        QStringList split = many.mid(0, 10);
        split += QStringList{"</profiles>", "<profiles>"};
        split += many.mid(10);
        QTest::newRow("21 profiles in two parts") << withProfiles(split) << "Zeile 26, Element <profile>" << "20";
        QTest::newRow("not well-formed") << withProfiles({profile, "<segment type=\"1\">", "</profile>"})
                                         << "Zeile 6" << "";
    }

    // Refused with element and line; nothing of the file, nor of the
    // project before, stays.
    void refused()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, where);
        QFETCH(QString, what);
        QTemporaryDir dir;
        ProjectModel model(static_cast<Simulation *>(nullptr));
        model.create();
        // Gives the model a profile that a failed read has to remove.
        model.profileModel()->appendProfile(new ProfileModel::Profile);
        QVERIFY(model.read(writeFile(dir, content)) != 0);
        QVERIFY2(model.errorString().contains(where), qPrintable(model.errorString()));
        QVERIFY2(model.errorString().contains(what), qPrintable(model.errorString()));
        QVERIFY(model.profileModel()->profileList().isEmpty());
        // After a refused file the model counts as holding no project.
        QVERIFY(!model.isValid());
    }

    void accepted_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("profiles");
        // A segment with no attributes equals a new one, 5/0/60/60/0. The first line changes just
        // the type and keeps 60 and 60, which updateValues() would set to 0: reading doesn't
        // recalculate.
        QTest::newRow("attributes absent keep a new segment's values")
            << withProfiles({"<profile name=\"A\">", segmentLine("type=\"0\""), segmentLine(""), "</profile>"})
            << QStringList{"name A", "0/0/60/60/0", "5/0/60/60/0"};
        // The defaults of a new profile don't leak in: what the file lacks, header and segments
        // alike, stays empty.
        QTest::newRow("no segments, no name")
            << withProfiles({"<profile/>"}) << QStringList{"name "};
        // An unknown type number is kept, while unknown elements are skipped inside a profile and
        // beside it. 255 is the highest mask allowed.
        QTest::newRow("unknown type and element kept apart")
            << withProfiles({"<profile name=\"B\">", "<note/>", segmentLine("type=\"42\" tracks=\"255\""), "</profile>",
                             "<other/>"})
            << QStringList{"name B", "42/0/60/60/255"};
        // A known key brings its German title; an unknown one serves as its own. The header holds
        // just the two parameters from the file, with no lowerBand added.
        QTest::newRow("header titles come from the keys")
            << withProfiles({"<profile name=\"C\">", "<parameter key=\"upperBand\">2.5</parameter>",
                             "<parameter key=\"mine\">&lt;x&gt;</parameter>", "</profile>"})
            << QStringList{"name C", "upperBand Obere Bandbreite 2.5", "mine mine <x>"};
    }

    void accepted()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, profiles);
        QTemporaryDir dir;
        ProjectModel model(static_cast<Simulation *>(nullptr));
        QCOMPARE(model.read(writeFile(dir, content)), 0);
        QCOMPARE(describe(*model.profileModel()), profiles);
    }
};

ZEB_TEST_CLASS(TestProfileModel)
#include "tst_profilemodel.moc"
