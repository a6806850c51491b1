/*
 * Tests the scaling dialog by running it modally. The run helper queues a callback that fires
 * inside exec's event loop, notes the form, applies an edit and closes the dialog; the cases then
 * compare the notes and the members left behind. They cover the form's fixed properties, number
 * formatting and parsing, time choices, cancelling and the library's exported symbols. Only the
 * export case reads the built library file.
 */
#include "zebtest.h"

#include "dialogscale.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QTimer>

namespace {

// What the form showed before any edit; selected is the marked text of the upper limit. run fills
// the members by position, and swapping two of the strings would still compile.
struct Shown
{
    QString yMax, yMin, timeText, selected;
    int items = 0;
    bool focus = false;
};

// Runs the dialog; while it is open notes what it shows, lets `edit` change
// the form, and closes it with `result`.
Shown run(DialogScale &dialog, int result, const std::function<void(DialogScale &)> &edit = {})
{
    Shown shown;
    // Must be queued before exec, which blocks. The callback runs once the event loop does, after
    // fillForm, and its references stay valid because exec returns only after done was called
    // here.
    QTimer::singleShot(0, [&] {
        auto *ymax = dialog.findChild<QLineEdit *>("lineEditYmax");
        auto *ymin = dialog.findChild<QLineEdit *>("lineEditYmin");
        auto *time = dialog.findChild<QComboBox *>("comboBoxTime");
        // focusWidget names the field that holds the focus within the dialog even when the window
        // is not active, so the check does not depend on the window system.
        shown = {ymax->text(), ymin->text(), time->currentText(), ymax->selectedText(), time->count(),
                 dialog.focusWidget() == ymax};
        if (edit)
            edit(dialog);
        // Calling done directly takes the same path as a button would, so storing or skipping the
        // form is tested with it.
        dialog.done(result);
    });
    dialog.exec();
    return shown;
}

QLineEdit *edit(DialogScale &dialog, const char *name)
{
    return dialog.findChild<QLineEdit *>(name);
}

} // namespace

class TestDialogScale : public QObject
{
    Q_OBJECT

private slots:
    void form()
    {
        DialogScale dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("DialogScale"));
        QCOMPARE(dialog.size(), QSize(309, 165));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Skalierung"));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        QVERIFY(dialog.findChild<QGridLayout *>("gridLayout_2"));
        QVERIFY(dialog.findChild<QGridLayout *>("gridLayout"));
        QCOMPARE(dialog.yMin, 0.0f);
        QCOMPARE(dialog.yMax, 0.0f);
        QCOMPARE(dialog.time, 0);
    }

    void shownAndStored_data()
    {
        QTest::addColumn<float>("yMax");
        QTest::addColumn<float>("yMin");
        QTest::addColumn<QString>("shownMax");
        QTest::addColumn<QString>("shownMin");
        QTest::addColumn<QString>("typedMax");
        QTest::addColumn<float>("storedMax");
        QTest::newRow("100 and -0.5") << 100.0f << -0.5f << "100" << "-0.5" << "100" << 100.0f;
        // Six significant digits round 1234567 to 1.23457e+06. The typed 2.5 then replaces that
        // text, so the rounded value is never read back.
        QTest::newRow("six digits") << 1234567.0f << 0.0f << "1.23457e+06" << "0" << "2.5" << 2.5f;
        QTest::newRow("letters store 0") << 1.0f << 0.0f << "1" << "0" << "abc" << 0.0f;
        // The C form fails on the comma, so the German locale gets its turn and reads 2.5.
        QTest::newRow("German comma") << 1.0f << 0.0f << "1" << "0" << "2,5" << 2.5f;
        QTest::newRow("empty") << 1.0f << 0.0f << "1" << "0" << "" << 0.0f;
    }
    void shownAndStored()
    {
        QFETCH(float, yMax);
        QFETCH(float, yMin);
        QFETCH(QString, shownMax);
        QFETCH(QString, shownMin);
        QFETCH(QString, typedMax);
        QFETCH(float, storedMax);
        DialogScale dialog;
        dialog.yMax = yMax;
        dialog.yMin = yMin;
        // 60 belongs to the second choice, so the box shows "1 min" and hands 60 back on
        // acceptance.
        dialog.time = 60;
        dialog.timeChoices = "10=10 s;60=1 min;3600=1 h";
        const Shown shown = run(dialog, QDialog::Accepted,
                                [&](DialogScale &d) { edit(d, "lineEditYmax")->setText(typedMax); });
        QCOMPARE(shown.yMax, shownMax);
        QCOMPARE(shown.yMin, shownMin);
        QCOMPARE(shown.selected, shownMax);
        QVERIFY(shown.focus);
        QCOMPARE(shown.items, 3);
        QCOMPARE(shown.timeText, QStringLiteral("1 min"));
        QCOMPARE(dialog.yMax, storedMax);
        // The lower limit is not edited, so its value has to survive the way into text and back.
        QCOMPARE(dialog.yMin, yMin);
        QCOMPARE(dialog.time, 60);
    }

    // The choice picked is stored; a time that matches none opens with none
    // and stores 0; a pair without "=" adds no item.
    void timeChoices()
    {
        DialogScale dialog;
        dialog.timeChoices = "10=10 s;bad;60=1 min";
        dialog.time = 60;
        Shown shown = run(dialog, QDialog::Accepted, [](DialogScale &d) {
            d.findChild<QComboBox *>("comboBoxTime")->setCurrentIndex(0);
        });
        QCOMPARE(shown.items, 2);
        QCOMPARE(dialog.time, 10);

        // 61 lies between the offered 10 and 60, but only an exact match is selected.
        dialog.time = 61;
        shown = run(dialog, QDialog::Accepted);
        QCOMPARE(shown.timeText, QString());
        QCOMPARE(dialog.time, 0);
    }

    void cancelKeepsTheMembers()
    {
        DialogScale dialog;
        dialog.yMax = 5;
        dialog.yMin = -5;
        dialog.time = 10;
        dialog.timeChoices = "10=10 s;60=1 min";
        // All three fields are changed before the rejection, so copying back even one of them
        // would show below.
        QCOMPARE(run(dialog, QDialog::Rejected, [](DialogScale &d) {
                     edit(d, "lineEditYmax")->setText("99");
                     edit(d, "lineEditYmin")->setText("-99");
                     d.findChild<QComboBox *>("comboBoxTime")->setCurrentIndex(1);
                 }).items,
                 2);
        QCOMPARE(dialog.yMax, 5.0f);
        QCOMPARE(dialog.yMin, -5.0f);
        QCOMPARE(dialog.time, 10);
    }

    // The shell never makes it: the library keeps it to itself.
    void notExported()
    {
        const QStringList names = ZebTest::definedExports(QStringLiteral(ZEB_BIN_DIR "/libOnlinePane.so"));
        // An empty list would let the last check pass without proof. Finding OnlineTable shows
        // that class names can be found in the list at all.
        QVERIFY(!names.isEmpty());
        QVERIFY(names.filter("OnlineTable").size() > 0);
        QCOMPARE(names.filter("DialogScale"), QStringList());
    }
};

ZEB_TEST_CLASS(TestDialogScale)
#include "tst_dialogscale.moc"
