// The display language: bounds, the saved language (python3 configparser
// reads and writes the settings file), translation and locale, the
// language menu's queries and flags, and the settings wrapper.

#include "hmilabeltext.h"
#include "hmilanguage.h"
#include "hmipicturelist.h"
#include "hmisettings.h"
#include "textlibrary2.h"
#include "textstestsupport.h"
#include "zebcommonlib.h"
#include "zebtest.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

using HmiLib2::HmiLanguage;
using HmiLib2::HmiSettings;

namespace {

// A section marker counts only as a whole text with exactly one tab on each side, so the word is
// wrapped here and the tests never spell out the tabs.
QString marker(const char *word)
{
    return QStringLiteral("\t%1\t").arg(QLatin1String(word));
}

// An HMI file with `count` languages and a language menu of the rows given
// (after the header "Standard\t" + base).
int loadLanguages(int count, const QStringList &rows = {}, const QMap<int, QString> &pictures = {})
{
    // The header's name "Standard" decides the default language: a row that begins with the same
    // name supplies it from its column 2. Its second column stays empty, so language 0 remains the
    // base language.
    QStringList german{marker("@@HmiLanguageMenuBegin@@"), QStringLiteral("Standard\t")};
    german << rows << marker("@@HmiLanguageMenuEnd@@");
    QList<QStringList> languages{german};
    // Starts at 1 because the German list above is already language 0. The added languages are
    // empty lists, enough for tests that only need the number of languages: a count of 3 makes 0,
    // 1 and 2 valid.
    for (int i = 1; i < count; ++i)
        languages << QStringList();
    return TextsTest::loadTexts(languages, pictures);
}

// Reads the file through the python3 peer instead of HmiSettings, so a test sees what really lies
// on disk and not a value still held in memory.
QString savedLanguage()
{
    return TextsTest::peer({QStringLiteral("get"), TextsTest::settingsFile(), QStringLiteral("Settings"),
                            QStringLiteral("SimLanguageIndex")});
}

// Takes a string and not a number, so that tests can also store values that are no language at
// all, such as "zwei" or an empty one.
void saveLanguage(const QString &value)
{
    TextsTest::peer({QStringLiteral("set"), TextsTest::settingsFile(), QStringLiteral("Settings"),
                     QStringLiteral("SimLanguageIndex"), value});
}

// QImage only compares equal when the formats agree, so both sides of a comparison are brought to
// ARGB32 first. That also keeps the alpha channel for the transparent frame.
QImage image(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// The tests share the one HmiLanguage instance, which keeps its current language from one test to
// the next. So each test that depends on texts loads its own HMI file first, and that load chooses
// the language again from the settings file and the menu.
class TestHmiLanguage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    HmiLanguage *language() { return HmiLanguage::instance(); }

private slots:
    void initTestCase()
    {
        // Qt Test runs this once before the other tests. The display is set up before the instance
        // is first asked for, and a failure here skips the rest of the run.
        TextsTest::setUpDisplay();
        QVERIFY(language());
    }

    // Runs before each test and each data row, so a language saved by one row cannot decide the
    // result of the next. It clears the file only, not the current language of the instance.
    void init()
    {
        TextsTest::removeSettings();
    }

    void setLanguage()
    {
        QCOMPARE(loadLanguages(3), 0);
        QVERIFY(language()->setLanguage(1));
        // The spy is made after the first switch, so it counts only what follows: nothing for the
        // two refused numbers, then one signal for the switch to 2.
        QSignalSpy locale(language(), &HmiLanguage::updateLocale);
        // With three languages the valid numbers are 0 to 2, so 3 is the first one too high. A
        // refusal must leave the current language, the saved one and the locale as they were.
        QVERIFY(!language()->setLanguage(3));
        QVERIFY(!language()->setLanguage(-1));
        QCOMPARE(language()->currentLanguage(), 1);
        QCOMPARE(savedLanguage(), QStringLiteral("1"));
        QCOMPARE(locale.count(), 0);
        QVERIFY(language()->setLanguage(2));
        QCOMPARE(language()->currentLanguage(), 2);
        QCOMPARE(savedLanguage(), QStringLiteral("2"));
        // The label texts keep a language number of their own, which has to follow the switch.
        QCOMPARE(HmiLib2::HmiLabelText::instance()->language(), 2);
        QCOMPARE(locale.count(), 1);
        // Without a text table no language can be set.
        QCOMPARE(TextsTest::loadWithoutTexts(), 0);
        // Even 0 is refused here, and the current language stays at 2 instead of falling back.
        QVERIFY(!language()->setLanguage(0));
        QCOMPARE(language()->currentLanguage(), 2);
    }

    // The saved language, else the HMI file's default, else 0; the file
    // restores it after every load.
    void restore_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<int>("languages");
        QTest::addColumn<int>("defaultLanguage");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("message");
        // The saved 5 is out of range for two languages, so the default 1 from the menu row takes
        // its place.
        QTest::newRow("saved 5 of 2, default 1") << "5" << 2 << 1 << 1 << "";
        QTest::newRow("saved 1 of 3") << "1" << 3 << 2 << 1 << "";
        // With no saved entry the result is 0 although the menu's default is 2. The default steps
        // in only for a saved number that is out of range, as in the rows with 5 and -1.
        QTest::newRow("nothing saved: 0") << "<none>" << 3 << 2 << 0 << "";
        QTest::newRow("saved -1, default 2") << "-1" << 3 << 2 << 2 << "";
        QTest::newRow("saved 5, default 7 of 2: 0") << "5" << 2 << 7 << 0 << "";
        // A value that cannot be read as a number counts as 0, not as the default 2, and is
        // reported with its text.
        QTest::newRow("saved no number: 0") << "zwei" << 3 << 2 << 0 << "[Settings] SimLanguageIndex zwei is no";
        // 99999999999 does not fit a 32-bit int, so it is treated like a text that is no number.
        QTest::newRow("saved overflow: 0") << "99999999999" << 3 << 2 << 0 << "SimLanguageIndex 99999999999 is no";
        // The expected message has two blanks in a row because the empty value stands between
        // them.
        QTest::newRow("saved empty: 0") << "" << 3 << 2 << 0 << "SimLanguageIndex  is no";
        QTest::newRow("saved 1.5: 0") << "1.5" << 3 << 2 << 0 << "SimLanguageIndex 1.5 is no";
    }

    void restore()
    {
        QFETCH(QString, saved);
        QFETCH(int, languages);
        QFETCH(int, defaultLanguage);
        QFETCH(int, expected);
        QFETCH(QString, message);
        if (saved != QLatin1String("<none>"))
            saveLanguage(saved);
        // Must be announced before the load that prints it; Qt Test fails the row if the message
        // does not come. The text is escaped because "[Settings]" would otherwise be read as a
        // character class.
        if (!message.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QRegularExpression::escape(message)));
        // The row bears the header's name "Standard", so its column 2 becomes the default language
        // of the file.
        QCOMPARE(loadLanguages(languages, {QStringLiteral("Standard\tStandard\t%1").arg(defaultLanguage)}), 0);
        QCOMPARE(language()->currentLanguage(), expected);
        // The language chosen is written back, so a saved 5 with default 1 leaves "1" in the file.
        QCOMPARE(savedLanguage(), QString::number(expected));
    }

    // A damaged or misplaced settings file neither stops the display nor
    // goes unreported.
    void hostileSettings_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<int>("expected");
        // The length is passed because the content begins with a zero byte, at which the
        // constructor would otherwise stop and give an empty array.
        QTest::newRow("binary garbage") << QByteArray("\x00\xff[\x01Settings\n=\n\xfe", 12) << false << 0;
        // Of two entries for the same key the later one counts, here and when the whole group is
        // repeated.
        QTest::newRow("key twice") << QByteArray("[Settings]\nSimLanguageIndex=1\nSimLanguageIndex=2\n") << false << 2;
        QTest::newRow("group twice")
            << QByteArray("[Settings]\nSimLanguageIndex=1\n[Settings]\nSimLanguageIndex=2\n") << false << 2;
        // The key is there but its value is empty, which gives 0 and not the menu's default 1.
        QTest::newRow("cut line") << QByteArray("[Settings]\nSimLanguageIndex=") << false << 0;
        QTest::newRow("a folder in its place") << QByteArray() << true << 0;
    }

    void hostileSettings()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, folder);
        QFETCH(int, expected);
        const QString file = TextsTest::settingsFile();
        QDir().mkpath(QFileInfo(file).absolutePath());
        if (folder) {
            // Makes a folder under the very name of the settings file, so that the file can be
            // neither read nor written.
            QVERIFY(QDir().mkpath(file));
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression("### HmiSettings: .* cannot be written"));
        } else {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
        }
        // The default is 1, so an expected 0 shows that the value came from the damaged file's
        // handling and not from the menu.
        QCOMPARE(loadLanguages(3, {QStringLiteral("Standard\tStandard\t1")}), 0);
        QCOMPARE(language()->currentLanguage(), expected);
        // The folder would stand in the way of the settings file in later tests, so it is cleared
        // away here.
        if (folder)
            QVERIFY(QDir(file).removeRecursively());
    }

    void translator()
    {
        // The source texts in the code are German. Languages 1 and 2 both load the English
        // translation, while 0 takes it away again, so that translate() returns the source text
        // itself.
        language()->applyTranslator(2);
        QCOMPARE(QCoreApplication::translate("HmiLib2::HmiMessageBox", "Ja"), QStringLiteral("Yes"));
        // A default-constructed QLocale gives the application's default locale, so this shows that
        // the locale was switched along with the texts.
        QCOMPARE(QLocale().language(), QLocale::English);
        QCOMPARE(QLocale().country(), QLocale::UnitedKingdom);
        language()->applyTranslator(1);
        QCOMPARE(QCoreApplication::translate("HmiLib2::HmiAlarmState", "Quittieren?"), QStringLiteral("Acknowledge?"));
        language()->applyTranslator(0);
        QCOMPARE(QCoreApplication::translate("HmiLib2::HmiMessageBox", "Ja"), QStringLiteral("Ja"));
        QCOMPARE(QLocale().language(), QLocale::German);
        QCOMPARE(QLocale().country(), QLocale::Germany);
        // Switching to a language does the same.
        QCOMPARE(loadLanguages(3), 0);
        QVERIFY(language()->setLanguage(2));
        QCOMPARE(QCoreApplication::translate("HmiLib2::HmiMessageBox", "Nein"), QStringLiteral("No"));
        QVERIFY(language()->setLanguage(0));
        QCOMPARE(QCoreApplication::translate("HmiLib2::HmiMessageBox", "Nein"), QStringLiteral("Nein"));
    }

    void menuQueries()
    {
        // Rows count from 0 after the header. "ohne" has no column 2, and the last row names
        // language 2 a second time.
        QCOMPARE(loadLanguages(4, {QStringLiteral("Deutsch\tDeutsch\t0\tGermany"),
                                   QStringLiteral("Fran\u00e7ais\tFran\u00e7ais\t2\t12"),
                                   QStringLiteral("ohne"),
                                   QStringLiteral("Zweit\tAuch zwei\t2")}),
                 0);
        QCOMPARE(HmiLanguage::languageOfRow(-1), -1);
        QCOMPARE(HmiLanguage::languageOfRow(0), 0);
        QCOMPARE(HmiLanguage::languageOfRow(1), 2);
        // A row without a language number answers 0, while a row outside the menu, such as -1 or
        // 4, answers -1.
        QCOMPARE(HmiLanguage::languageOfRow(2), 0);
        QCOMPARE(HmiLanguage::languageOfRow(4), -1);
        QCOMPARE(HmiLanguage::rowOfLanguage(0), 0);
        // Rows 1 and 3 both name language 2; the first of them is returned.
        QCOMPARE(HmiLanguage::rowOfLanguage(2), 1);
        QCOMPARE(HmiLanguage::rowOfLanguage(7), -1);
        QCOMPARE(HmiLanguage::rowOfLanguage(-1), -1);
        QVERIFY(language()->setLanguage(2));
        QCOMPARE(language()->languageName(), QStringLiteral("Fran\u00e7ais"));
        QVERIFY(language()->setLanguage(3));
        // Language 3 exists in the table but has no row in the menu, so it can be set but has no
        // name.
        QCOMPARE(language()->languageName(), QString());
        // No row is named "Standard" like the header, so there is no default to take and the
        // answer is 0.
        QCOMPARE(HmiLanguage::defaultLanguage(), 0);
        QCOMPARE(HmiLanguage::baseLanguage(), 0);
    }

    // Flags: outside the menu the current language's country, bordered
    // when a size is given; a country name in the menu as it is; a picture
    // number the project's picture, scaled to the width, then the height.
    void flags_data()
    {
        // The rows refer to the menu that flags() loads: 0 is Germany, 1 picture 12, 2 Atlantis
        // and 3 the text "0". Row 7 and row -1 lie outside it.
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("row");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("country");
        QTest::addColumn<bool>("bordered");
        QTest::newRow("no row, German") << 0 << 7 << QSize(150, 100) << "Germany" << true;
        QTest::newRow("no row, English") << 1 << 7 << QSize(150, 100) << "UnitedKingdom" << true;
        // Language 2 has no country of its own here. The name is passed on as it stands, and
        // flags() checks that it draws the same picture as "Unknown".
        QTest::newRow("no row, language 2") << 2 << -1 << QSize(150, 100) << "Unknwon" << true;
        QTest::newRow("no row, no size") << 1 << 7 << QSize(0, 0) << "UnitedKingdom" << false;
        QTest::newRow("country name") << 0 << 0 << QSize(150, 100) << "Germany" << false;
        QTest::newRow("unknown country") << 0 << 2 << QSize(150, 100) << "Atlantis" << false;
        // A 0 in column 3 is no picture number; it is looked up as a country name.
        QTest::newRow("column 3 is 0") << 0 << 3 << QSize(150, 100) << "0" << false;
        // The empty country tells flags() to expect the project's picture instead of a country's
        // flag.
        QTest::newRow("picture 12") << 0 << 1 << QSize(150, 100) << "" << false;
    }

    void flags()
    {
        QFETCH(int, current);
        QFETCH(int, row);
        QFETCH(QSize, size);
        QFETCH(QString, country);
        QFETCH(bool, bordered);
        QImage red(40, 20, QImage::Format_ARGB32);
        red.fill(Qt::red);
        const QString png = m_dir.filePath(QStringLiteral("red.png"));
        QVERIFY(red.save(png));
        QCOMPARE(loadLanguages(3,
                               {QStringLiteral("Deutsch\tDeutsch\t0\tGermany"), QStringLiteral("Bild\tBild\t5\t12"),
                                QStringLiteral("A\tA\t6\tAtlantis"), QStringLiteral("N\tN\t6\t0")},
                               {{12, png}}),
                 0);
        HmiLib2::HmiPictureList pictures;
        pictures.setFileName(TextsTest::lastProject());
        HmiLib2::HmiPictureList::setInstance(&pictures);
        QVERIFY(language()->setLanguage(current));
        const QPixmap flag = language()->flagPixmap(row, size, Qt::green);
        // The picture list is a local object, so the instance is cleared as soon as the flag is
        // drawn, before the comparisons below can leave the function.
        HmiLib2::HmiPictureList::setInstance(nullptr);
        if (country.isEmpty()) {
            // The picture is 40 x 20. Scaled to the width 150 it becomes 150 x 75, then scaled to
            // the height 100 it becomes 200 x 100, wider than the size asked for.
            QCOMPARE(flag.size(), QSize(200, 100));
            QCOMPARE(image(flag).pixel(100, 50), QColor(Qt::red).rgba());
            return;
        }
        QPixmap expected = ZebCommonLib::flagPixmap(country);
        // Two null pixmaps would compare equal and prove nothing, so the reference has to be a
        // real picture.
        QVERIFY(!expected.isNull());
        if (bordered) {
            expected = ZebCommonLib::borderedPixmap(expected, size, Qt::green);
            QCOMPARE(image(flag).pixel(0, 0), QColor(Qt::green).rgba());
        }
        QCOMPARE(image(flag), image(expected));
        if (country == QLatin1String("Unknwon") || country == QLatin1String("Atlantis"))
            QCOMPARE(image(ZebCommonLib::flagPixmap(country)), image(ZebCommonLib::flagPixmap(QStringLiteral("Unknown"))));
    }

    // The current flag, for the controls: 150 x 100 in a transparent frame.
    void currentFlag()
    {
        QCOMPARE(loadLanguages(3, {QStringLiteral("Deutsch\tDeutsch\t0\tGermany")}), 0);
        // Only German has a row in this menu. Language 1 therefore takes the path without a row
        // and gets the frame, while language 0 below takes its row's flag without one.
        QVERIFY(language()->setLanguage(1));
        const QPixmap flag = language()->currentFlagPixmap();
        QCOMPARE(flag.size(), QSize(150, 100));
        QCOMPARE(image(flag).pixel(0, 0), qRgba(0, 0, 0, 0));
        QCOMPARE(image(flag),
                 image(ZebCommonLib::borderedPixmap(ZebCommonLib::flagPixmap(QStringLiteral("UnitedKingdom")),
                                                    QSize(150, 100), QColor(0, 0, 0, 0))));
        QCOMPARE(image(HmiLib2::hmiLanguageFlagValue(nullptr).value<QPixmap>()), image(flag));
        QVERIFY(language()->setLanguage(0));
        QCOMPARE(image(language()->currentFlagPixmap()), image(ZebCommonLib::flagPixmap(QStringLiteral("Germany"))));
    }

    void functionality_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("defaultValue");
        QTest::addColumn<bool>("expected");
        // "yes", "true" and "1" in any case switch a feature on. The default is set against the
        // expected result in the rows with a stored value, so it cannot be the default that
        // answers.
        QTest::newRow("YES") << "YES" << false << true;
        QTest::newRow("yes") << "yes" << false << true;
        QTest::newRow("True") << "True" << false << true;
        QTest::newRow("1") << "1" << false << true;
        QTest::newRow("2") << "2" << true << false;
        QTest::newRow("no") << "no" << true << false;
        // An entry that is present but empty means off; the default counts only when the key is
        // absent.
        QTest::newRow("empty") << "" << true << false;
        QTest::newRow(" yes") << " yes " << false << true; // the file's blanks are not the value's
        QTest::newRow("absent, default true") << "<absent>" << true << true;
        QTest::newRow("absent, default false") << "<absent>" << false << false;
    }

    void functionality()
    {
        QFETCH(QString, stored);
        QFETCH(bool, defaultValue);
        QFETCH(bool, expected);
        const QString file = m_dir.filePath(QStringLiteral("functionality.ini"));
        // The rows share one file name, so what the row before stored has to go first.
        QFile::remove(file);
        if (stored != QLatin1String("<absent>"))
            TextsTest::peer({QStringLiteral("set"), file, QStringLiteral("Functionality"), QStringLiteral("Feature"),
                             stored});
        const HmiSettings settings(file);
        QCOMPARE(settings.isFunctionalityEnabled(QStringLiteral("Feature"), defaultValue), expected);
    }

    // The default file lies where the tool's settings lie, named after the
    // program; its folder is made at once.
    void settingsFile()
    {
        const QString expected = QSettings(QSettings::IniFormat, QSettings::UserScope,
                                           QStringLiteral("ZebTextsTest/Display"), QStringLiteral("tst_HmiTexts"))
                                     .fileName();
        // Removing the folder first makes the check below show that the constructor itself creates
        // it.
        QDir(QFileInfo(expected).absolutePath()).removeRecursively();
        HmiSettings settings;
        QCOMPARE(settings.fileName(), expected);
        QVERIFY(QFileInfo(expected).absoluteDir().exists());
        // An empty name means the default file, just like no name at all.
        QCOMPARE(HmiSettings(QString()).fileName(), expected);

        settings.beginGroup(QStringLiteral("A"));
        settings.beginGroup(QStringLiteral("B"));
        settings.setValue(QStringLiteral("inner"), 1);
        // The form with a group name writes from the top level even while A/B is open, and leaves
        // no group open afterwards, as the next check shows.
        settings.setValue(QStringLiteral("Settings"), QStringLiteral("Text"), QStringLiteral("\u00e4\u20ac"));
        QCOMPARE(settings.settings()->group(), QString());
        QCOMPARE(settings.value(QStringLiteral("A/B/inner")).toInt(), 1);
        // An open group must not change the reading either: the value is found under "Settings",
        // not under "A/Settings".
        settings.beginGroup(QStringLiteral("A"));
        QCOMPARE(settings.value(QStringLiteral("Settings"), QStringLiteral("Text"), QString()).toString(),
                 QStringLiteral("\u00e4\u20ac"));
        QCOMPARE(settings.value(QStringLiteral("Settings"), QStringLiteral("None"), 7).toInt(), 7);
        settings.beginGroup(QStringLiteral("A"));
        settings.endAllGroups();
        QCOMPARE(settings.settings()->group(), QString());
        // Exactly two keys show that nothing was written to a nested place such as
        // "A/B/Settings/Text".
        QCOMPARE(settings.allKeys(), (QStringList{"A/B/inner", "Settings/Text"}));
        // QSettings may hold changes back, so they are written out before the other program reads
        // the file.
        settings.sync();
        QCOMPARE(TextsTest::peer({QStringLiteral("get"), expected, QStringLiteral("Settings"), QStringLiteral("Text")}),
                 QStringLiteral("\u00e4\u20ac"));

        const QString other = m_dir.filePath(QStringLiteral("deep/er/other.ini"));
        // Changing the file also creates the missing folders, and the former file's keys do not
        // come along.
        settings.setFileName(other);
        QCOMPARE(settings.fileName(), other);
        QVERIFY(QFileInfo(other).absoluteDir().exists());
        QVERIFY(settings.allKeys().isEmpty());
    }

    // The catalogue of the display's own texts: well formed, every German
    // text with a finished English one.
    void catalogue()
    {
        // Starts at a failing value, so an exit code that is never filled in cannot pass for
        // success.
        int exitCode = -1;
        ZebTest::peerOutput(ZebTest::requireProgram(QStringLiteral("xmllint")),
                            {QStringLiteral("--noout"), QStringLiteral(HMI_CATALOGUE)}, &exitCode);
        QCOMPARE(exitCode, 0);
        const QString report = TextsTest::peer({QStringLiteral("checkts"), QStringLiteral(HMI_CATALOGUE)}, &exitCode);
        QVERIFY2(exitCode == 0, qPrintable(report));
        // and every text the display's code translates is in it
        const QString covered = TextsTest::peer({QStringLiteral("covers"), QStringLiteral(HMI_CATALOGUE),
                                                 QStringLiteral(HMI_LUPDATE), QStringLiteral(HMI_SOURCES),
                                                 QStringLiteral(HMI_SOURCES "/base"),
                                                 QStringLiteral(HMI_SOURCES "/screens")},
                                                &exitCode);
        QVERIFY2(exitCode == 0, qPrintable(covered));
    }
};

ZEB_TEST_CLASS(TestHmiLanguage)
#include "tst_hmilanguage.moc"
