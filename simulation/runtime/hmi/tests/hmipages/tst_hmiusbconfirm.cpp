// The USB prompt: countdown, one answer, the question by kind and the
// language from the display's settings file.

#include "hmilabel.h"
#include "hmilanguage.h"
#include "hmipicturebutton.h"
#include "hmisettings.h"
#include "hmiusbconfirmwidget.h"
#include "looktestsupport.h"
#include "pagestestsupport.h"
#include "zebtest.h"

#include <QFile>
#include <QPointer>
#include <QSignalSpy>

using namespace HmiLib2;

namespace {

// Calls the prompt's "cycle" by name through the meta-object and waits for it to return, so a test
// steps the countdown itself instead of waiting for real time. A failed QVERIFY returns from this
// helper alone; the calling test function runs on.
void tick(HmiUsbConfirmWidget *prompt)
{
    QVERIFY(QMetaObject::invokeMethod(prompt, "cycle", Qt::DirectConnection));
}

// Labels are told apart by their y position: 20 is the question, 110 the countdown. Moving a label
// in the widget therefore breaks these lookups, and null is returned when no label sits at y.
HmiLabel *labelAt(QWidget *prompt, int y)
{
    for (HmiLabel *label : prompt->findChildren<HmiLabel *>())
        if (label->y() == y)
            return label;
    return nullptr;
}

HmiPictureButton *button(QWidget *prompt, const char *name)
{
    return prompt->findChild<HmiPictureButton *>(QLatin1String(name));
}

// The display's settings file written by configparser, apart from Qt.
bool writeLanguage(const QString &value)
{
    // The old file goes first, so a null value leaves the display without a settings file. The
    // test is isNull, not isEmpty: an empty but non-null string would still write an entry.
    const QString file = HmiSettings::defaultFileName();
    QFile::remove(file);
    if (value.isNull())
        return true;
    return HmiLookTest::writeConf(file, QStringLiteral("{\"Settings\": {\"SimLanguageIndex\": \"%1\"}}").arg(value));
}

} // namespace

// Each test builds its own prompt on a plain parent widget, and the tests that need an answer
// watch the done signal with a spy. They end by destroying the prompt, either directly or through
// the deferred delete.
class TestHmiUsbConfirm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        PagesTest::setUpDisplay();
    }

    void cleanup()
    {
        // Runs after every test function and every data row, so a language saved by one row can't
        // reach the prompt of the next.
        writeLanguage(QString());
        HmiLanguage::instance()->applyTranslator(0);
    }

    void layout()
    {
        QWidget display;
        display.resize(320, 240);
        auto *prompt = new HmiUsbConfirmWidget(&display);
        QVERIFY(prompt->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(labelAt(prompt, 20)->geometry(), QRect(20, 20, 280, 90));
        QVERIFY(labelAt(prompt, 20)->wordWrap());
        QCOMPARE(labelAt(prompt, 110)->geometry(), QRect(20, 110, 280, 30));
        QCOMPARE(button(prompt, "yesButton")->geometry(), QRect(70, 150, 80, 40));
        QCOMPARE(button(prompt, "noButton")->geometry(), QRect(170, 150, 80, 40));
        // The countdown label stays empty until the first tick.
        QCOMPARE(labelAt(prompt, 110)->text(), QString());
        // Has to be registered before the delete, because the destructor prints the message. QTest
        // fails a test whose expected message never arrives, so this also proves that the
        // destructor ran.
        QTest::ignoreMessage(QtDebugMsg, "~HmiUsbConfirmWidget");
        delete prompt;
    }

    void countdown()
    {
        QWidget display;
        // QPointer turns null once the widget is destroyed, which lets the end of the test check
        // the deletion without touching freed memory.
        QPointer<HmiUsbConfirmWidget> prompt = new HmiUsbConfirmWidget(&display);
        QSignalSpy answers(prompt.data(), &HmiUsbConfirmWidget::done);
        HmiLabel *label = labelAt(prompt, 110);
        // Tick 1 shows 29 and tick 30 shows 0, still without an answer; tick 31, after the loop,
        // gives the answer.
        for (int shown = 29; shown >= 0; --shown) {
            tick(prompt);
            QCOMPARE(label->text(), QStringLiteral("[%1 s]").arg(shown));
            QCOMPARE(answers.count(), 0);
        }
        QTest::ignoreMessage(QtDebugMsg, "~HmiUsbConfirmWidget");
        tick(prompt);
        QCOMPARE(answers.count(), 1);
        // Running out of time counts as No: the signal's argument is false.
        QCOMPARE(answers.at(0).at(0), QVariant(false));
        // Nothing more before the deferred delete, then gone.
        tick(prompt);
        QCOMPARE(answers.count(), 1);
        PagesTest::deleteLater();
        QVERIFY(prompt.isNull());
    }

    void answers_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<bool>("yes");
        QTest::newRow("Ja") << "yesButton" << 0 << true;
        QTest::newRow("Nein") << "noButton" << 5 << false;
        // After 30 ticks the label shows 0 and the prompt is still open, so the tap decides. One
        // more tick would have answered false by itself.
        QTest::newRow("Ja in the last second") << "yesButton" << 30 << true;
    }
    void answers()
    {
        QFETCH(QString, button);
        QFETCH(int, ticks);
        QFETCH(bool, yes);
        QWidget display;
        display.resize(320, 240);
        QPointer<HmiUsbConfirmWidget> prompt = new HmiUsbConfirmWidget(&display);
        prompt->setGeometry(display.rect());
        QSignalSpy answers(prompt.data(), &HmiUsbConfirmWidget::done);
        for (int i = 0; i < ticks; ++i)
            tick(prompt);
        // The leading :: is needed because the fetched string named button hides the helper
        // function of the same name.
        HmiPictureButton *target = ::button(prompt, qPrintable(button));
        QTest::ignoreMessage(QtDebugMsg, "~HmiUsbConfirmWidget");
        QTest::mouseClick(target, Qt::LeftButton);
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.at(0).at(0), QVariant(yes));
        // The countdown's tick and a second tap before the delete: no second
        // answer.
        tick(prompt);
        QTest::mouseClick(::button(prompt, "noButton"), Qt::LeftButton);
        QCOMPARE(answers.count(), 1);
        PagesTest::deleteLater();
        QVERIFY(prompt.isNull());
    }

    void kind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("question");
        const QString firmware = QStringLiteral(
            "Auf dem angeschlossenen USB-Stick wurde eine Firmware gefunden.\nSoll die Firmware geladen werden?");
        const QString project = QStringLiteral(
            "Auf dem angeschlossenen USB-Stick wurde ein Projekt gefunden.\nSoll das Projekt geladen werden?");
        // Kind 1 alone asks about firmware. The rows 0, 2 and -1 expect the project question,
        // while kind() still returns the number that was set.
        QTest::newRow("1 firmware") << 1 << firmware;
        QTest::newRow("0 project") << 0 << project;
        QTest::newRow("2 project") << 2 << project;
        QTest::newRow("-1 project") << -1 << project;
    }
    void kind()
    {
        QFETCH(int, kind);
        QFETCH(QString, question);
        QWidget display;
        auto *prompt = new HmiUsbConfirmWidget(&display);
        prompt->setKind(kind);
        QCOMPARE(prompt->kind(), kind);
        QCOMPARE(labelAt(prompt, 20)->text(), question);
        QTest::ignoreMessage(QtDebugMsg, "~HmiUsbConfirmWidget");
        delete prompt;
    }

    // "SimLanguageIndex" as configparser wrote it (absent: no file).
    void language_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("yes");
        QTest::addColumn<QString>("no");
        QTest::addColumn<QString>("question");
        QTest::newRow("no file") << QString() << "Ja" << "Nein" << "Auf dem";
        QTest::newRow("0") << "0" << "Ja" << "Nein" << "Auf dem";
        QTest::newRow("1") << "1" << "Yes" << "No" << "A project";
        QTest::newRow("2") << "2" << "Yes" << "No" << "A project";
        QTest::newRow("no number") << "Englisch" << "Ja" << "Nein" << "Auf dem";
        // Too large for an int, so the conversion fails and the prompt falls back to German like
        // the row with a word.
        QTest::newRow("beyond int") << "99999999999" << "Ja" << "Nein" << "Auf dem";
    }
    void language()
    {
        QFETCH(QString, saved);
        QFETCH(QString, yes);
        QFETCH(QString, no);
        QFETCH(QString, question);
        QVERIFY(writeLanguage(saved));
        // toInt gives 0 when it fails, so this picks the rows "Englisch" and "99999999999" and
        // leaves out a genuine "0". The message is announced before the prompt is built, and the
        // two-argument arg() fills both places in one pass, so a percent sign in the path does no
        // harm.
        if (!saved.isNull() && saved.toInt() == 0 && saved != QLatin1String("0"))
            QTest::ignoreMessage(QtDebugMsg,
                                 qPrintable(QStringLiteral("### HmiUsbConfirmWidget: %1 [Settings] SimLanguageIndex %2 "
                                                           "is no language number, taken as 0")
                                                .arg(HmiSettings::defaultFileName(), saved)));
        QWidget display;
        auto *prompt = new HmiUsbConfirmWidget(&display);
        // Sets the project question; its first words are enough to tell the languages apart.
        prompt->setKind(0);
        QCOMPARE(button(prompt, "yesButton")->text(), yes);
        QCOMPARE(button(prompt, "noButton")->text(), no);
        QVERIFY(labelAt(prompt, 20)->text().startsWith(question));
        QTest::ignoreMessage(QtDebugMsg, "~HmiUsbConfirmWidget");
        delete prompt;
    }
};

ZEB_TEST_CLASS(TestHmiUsbConfirm)

#include "tst_hmiusbconfirm.moc"
