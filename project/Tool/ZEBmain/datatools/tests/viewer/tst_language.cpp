/*
 * Checks how Language picks a language at start and how it switches to another. init() settles on
 * a code and sets the default locale and the translations to match; setLanguage() asks for a
 * restart, closes the window and starts the program again with changed arguments. The arguments,
 * the process starter and the default QLocale belong to the whole process, so they are reset
 * around the tests. The starter is replaced by one that only records, which lets the tests read
 * what would have been launched.
 */
#include "zebtest.h"

#include "dialoganswerer.h"
#include "language.h"
#include "qoxsettings.h"
#include "viewertestsupport.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QMainWindow>
#include <QTemporaryDir>

namespace {

// Gives an invalid QVariant when nothing is stored, so it compares equal to the "none" of the data
// rows.
QVariant storedLanguage()
{
    QoxSettings settings;
    return settings.value(QStringLiteral("Settings/Language"));
}

// A null code removes the key instead of storing an empty value, so "no setting" means the key is
// really absent.
void storeLanguage(const QVariant &code)
{
    QoxSettings settings;
    if (code.isNull())
        settings.remove(QStringLiteral("Settings/Language"));
    else
        settings.setValue(QStringLiteral("Settings/Language"), code);
}

// A window that may refuse to close, as one with unsaved work does.
class Window : public QMainWindow
{
public:
    bool refuse = false;

protected:
    // An event that is not accepted keeps the window open and makes close() return false.
    void closeEvent(QCloseEvent *event) override { event->setAccepted(!refuse); }
};

// One recorded launch, kept in place of a running process.
struct Start
{
    QString program;
    QStringList arguments;
};

} // namespace

// The standalone viewer's language: chosen at start from the argument, the
// program option or the setting; switched by a restart.
class TestLanguage : public QObject
{
    Q_OBJECT

private:
    SettingsSandbox settings;
    QList<Start> starts;
    // Taken when the test object is built, before any test changes the default locale, so it can
    // be put back later.
    QLocale systemLocale;

private slots:
    void initTestCase()
    {
        QVERIFY(settings.setUp());
        // Returning true reports a successful start although nothing runs. The lambda captures
        // this object, so cleanupTestCase takes it out again.
        Language::setProcessStarter([this](const QString &program, const QStringList &arguments) {
            starts.append({program, arguments});
            return true;
        });
    }

    void init()
    {
        settings.clear();
        starts.clear();
        Language::setArguments({});
        QLocale::setDefault(systemLocale);
    }

    void cleanupTestCase()
    {
        Language::setArguments({});
        Language::setProcessStarter(nullptr);
        QLocale::setDefault(systemLocale);
    }

    // The rows spell out the precedence: the argument of init() beats the command line option,
    // which beats the stored setting, which beats the system locale.
    void choice_data()
    {
        QTest::addColumn<QString>("systemLocale");
        QTest::addColumn<QVariant>("setting");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("german");
        const QVariant none;
        QTest::newRow("no setting, German system") << "de_DE" << none << QStringList{} << "" << "de" << true;
        // The code stays "fr", but every code other than "de" gets the English locale and texts.
        QTest::newRow("no setting, French system") << "fr_FR" << none << QStringList{} << "" << "fr" << false;
        QTest::newRow("setting") << "de_DE" << QVariant("en") << QStringList{} << "" << "en" << false;
        // A stored "de_AT" is cut to "de", and that wins over the English system.
        QTest::newRow("setting's first two letters") << "en_GB" << QVariant("de_AT") << QStringList{} << "" << "de"
                                                     << true;
        QTest::newRow("-Language=en") << "de_DE" << QVariant("de") << QStringList{"-Language=en"} << "" << "en"
                                      << false;
        QTest::newRow("--language=en") << "de_DE" << QVariant("de") << QStringList{"--language=en"} << "" << "en"
                                       << false;
        QTest::newRow("/LANGUAGE=en") << "de_DE" << QVariant("de") << QStringList{"/LANGUAGE=en"} << "" << "en"
                                      << false;
        QTest::newRow("quoted") << "de_DE" << QVariant("de") << QStringList{"/language=\"en\""} << "" << "en"
                                << false;
        // "/language" has no value and "-other=en" is another option, so both are skipped.
        // "-language=de" is the first match, and the later "/language=en" no longer counts.
        QTest::newRow("first option counts")
            << "en_GB" << none << QStringList{"project.csv", "/language", "-other=en", "-language=de", "/language=en"}
            << "" << "de" << true;
        QTest::newRow("argument over option") << "de_DE" << none << QStringList{"/language=de"} << "en" << "en"
                                              << false;
        // The argument is taken as it stands and compared with case, so "DE" falls to English.
        QTest::newRow("DE is not German") << "de_DE" << none << QStringList{} << "DE" << "DE" << false;
        // Quotes are stripped only as a pair; a single one stays and becomes the code itself.
        QTest::newRow("one quote kept") << "de_DE" << none << QStringList{"/language=\""} << "" << "\"" << false;
    }

    void choice()
    {
        // This local string hides the member of the same name, which still holds the locale to
        // restore.
        QFETCH(QString, systemLocale);
        QFETCH(QVariant, setting);
        QFETCH(QStringList, arguments);
        QFETCH(QString, argument);
        QFETCH(QString, code);
        QFETCH(bool, german);
        QLocale::setDefault(QLocale(systemLocale));
        storeLanguage(setting);
        // The first entry stands for the program name, as in argv.
        Language::setArguments(QStringList{"viewer"} + arguments);

        Language chooser;
        chooser.init(argument);
        QCOMPARE(chooser.currentLanguage(), code);
        const QLocale expected = german ? QLocale(QLocale::German, QLocale::Germany)
                                        : QLocale(QLocale::English, QLocale::UnitedKingdom);
        QCOMPARE(chooser.locale().name(), expected.name());
        QCOMPARE(QLocale().name(), expected.name());
        QCOMPARE(chooser.locale().numberOptions(), QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
        // Shows the number options reaching the default locale too: with grouping, German would
        // give 12.345.
        QCOMPARE(QLocale().toString(12345), QStringLiteral("12345"));
        // The English catalogues are in force exactly for English.
        QCOMPARE(QCoreApplication::translate("FileSelectDialog", "Dateiauswahl"),
                 german ? QString::fromUtf8("Dateiauswahl") : QStringLiteral("File selection"));
        QCOMPARE(QCoreApplication::translate("TrendTable", "Links"), german ? QStringLiteral("Links") : "Left");
        // Choosing writes nothing.
        QCOMPARE(storedLanguage(), setting);
    }

    // Clicking the ticked entry of a checkable action unticks it. Choosing the current language
    // must set the tick again, without a question or a restart.
    void sameLanguageKeepsTheTick()
    {
        storeLanguage("en");
        Language chooser;
        chooser.init(QString());
        Window window;
        QAction action(nullptr);
        action.setCheckable(true);
        DialogAnswerer answerer;
        QVERIFY(!chooser.setLanguage(&window, &action, "en"));
        QVERIFY(action.isChecked());
        // Leaves time for a message box that opens late to show up before its absence is checked.
        QTest::qWait(60);
        QVERIFY(answerer.boxes().isEmpty());
        QVERIFY(starts.isEmpty());
    }

    // Declining the restart returns false and takes the tick off again, but the new code is
    // already stored. The running chooser stays with "de", while a second one, initialised
    // afterwards, reads "en".
    void noKeepsTheLanguageButStoresIt()
    {
        storeLanguage("de");
        Language chooser;
        chooser.init(QString());
        Window window;
        window.show();
        QAction action(nullptr);
        action.setCheckable(true);
        action.setChecked(true);
        DialogAnswerer answerer;
        answerer.queueButton(QMessageBox::No);
        QVERIFY(!chooser.setLanguage(&window, &action, "en"));
        QCOMPARE(answerer.boxes(),
                 QStringList{QString::fromUtf8("Restart|Das Umschalten der Sprache erfordert einen Neustart des "
                                               "Tools.\n\nSoll der Neustart jetzt durchgeführt werden?")});
        QCOMPARE(answerer.boxDefaults(), QList<QMessageBox::StandardButton>{QMessageBox::No});
        QVERIFY(!action.isChecked());
        QVERIFY(window.isVisible());
        QCOMPARE(chooser.currentLanguage(), QStringLiteral("de"));
        QCOMPARE(storedLanguage(), QVariant("en"));
        QVERIFY(starts.isEmpty());

        // The next start uses it.
        Language next;
        next.init(QString());
        QCOMPARE(next.currentLanguage(), QStringLiteral("en"));
    }

    // Even after Yes, the new process depends on the window really closing. A refusal gives false,
    // an unticked action and no start, so two instances never run side by side.
    void refusedCloseStartsNothing()
    {
        Language chooser;
        chooser.init("de");
        Window window;
        window.refuse = true;
        window.show();
        QAction action(nullptr);
        action.setCheckable(true);
        action.setChecked(true);
        DialogAnswerer answerer;
        answerer.queueButton(QMessageBox::Yes);
        QVERIFY(!chooser.setLanguage(&window, &action, "en"));
        QVERIFY(!action.isChecked());
        QVERIFY(window.isVisible());
        QVERIFY(starts.isEmpty());
    }

    void restartKeepsTheOtherArguments()
    {
        // Only options with a value are dropped on restart, whatever their prefix, case or quotes:
        // "/language=de" and "--LANGUAGE=\"de\"" go. "-languages" and the bare "/language" stay in
        // their order, and the new choice is appended at the end. The first entry becomes the
        // program to start.
        Language::setArguments({"/opt/viewer/DataViewer", "-x", "/language=de", "file.csv", "--LANGUAGE=\"de\"",
                                "-languages", "/language", "last"});
        Language chooser;
        chooser.init(QString());
        QCOMPARE(chooser.currentLanguage(), QStringLiteral("de"));
        Window window;
        window.show();
        QAction action(nullptr);
        action.setCheckable(true);
        DialogAnswerer answerer;
        answerer.queueButton(QMessageBox::Yes);
        // True is returned only in this case, where the window has closed and the start was made.
        QVERIFY(chooser.setLanguage(&window, &action, "en"));
        QVERIFY(!window.isVisible());
        QCOMPARE(starts.size(), 1);
        QCOMPARE(starts.first().program, QStringLiteral("/opt/viewer/DataViewer"));
        QCOMPARE(starts.first().arguments,
                 (QStringList{"-x", "file.csv", "-languages", "/language", "last", "/language=en"}));
    }
};

ZEB_TEST_CLASS(TestLanguage)
#include "tst_language.moc"
