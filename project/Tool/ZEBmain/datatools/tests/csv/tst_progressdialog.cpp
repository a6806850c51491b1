/*
 * Tests the data tools' ProgressDialog from outside, calling its slots and reading back its
 * progress bar, message log and buttons through findChild(). The first tests use a dialog that is
 * not shown and check its form, its texts in both languages, the bar and the log. The later ones
 * run the real modal loop: a step queued beforehand, or a handler on started(), acts while exec()
 * blocks, and most checks follow once exec() has returned. The last test runs the device link's
 * dialog, then this one, in the same process.
 */
#include "zebtest.h"

#include "csvreader.h"
#include "datatoolsprogressdialog.h"
#include "dataviewer.h"
#include "devicelinkdialog.h"

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <functional>

namespace {

// The lookups by type rely on the dialog having one progress bar, one text edit and one button
// box. With a second of a kind findChild() would return whichever it meets first; with none it
// returns null, and the callers use the result unchecked.
QProgressBar *progressBarOf(QDialog *dialog)
{
    return dialog->findChild<QProgressBar *>();
}

QTextEdit *messageLog(QDialog *dialog)
{
    return dialog->findChild<QTextEdit *>();
}

// The box must hold both Ok and Cancel, shown or not: QDialogButtonBox::button() gives null for a
// standard button the box was not given.
QPushButton *button(QDialog *dialog, QDialogButtonBox::StandardButton which)
{
    return dialog->findChild<QDialogButtonBox *>()->button(which);
}

// Runs the step as soon as the dialog's modal loop turns.
void whenRunning(QDialog *dialog, std::function<void()> step)
{
    // A zero timer fires on the next turn of an event loop, so it can be set before exec() and
    // still run inside it. With the dialog as context the step is dropped if the dialog is
    // destroyed first.
    QTimer::singleShot(0, dialog, std::move(step));
}

// The format of the log's text where the fragment begins.
QTextCharFormat formatOf(QTextEdit *edit, const QString &fragment)
{
    QTextCursor cursor = edit->document()->find(fragment);
    // A fragment that is not in the log gives a default format, which is neither bold nor
    // coloured, so the checks for bold and for a colour fail instead of reading some other text.
    if (cursor.isNull())
        return QTextCharFormat();
    // charFormat() describes the character before the cursor. One position past the start of the
    // match is therefore the format of the fragment's first letter; at the start itself it would
    // be that of the text in front.
    cursor.setPosition(cursor.selectionStart() + 1);
    return cursor.charFormat();
}

} // namespace

// Each test function builds its own dialogs, so no widget state passes from one to the next. The
// installed translator is shared by the whole application, which is why englishTexts() puts German
// back.
class TestProgressDialog : public QObject
{
    Q_OBJECT

private slots:
    void form()
    {
        ProgressDialog dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("ProgressDialog"));
        QCOMPARE(dialog.size(), QSize(364, 280));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Laden"));
        const Qt::WindowFlags flags = dialog.windowFlags();
        // The window type is a group of bits, not a single flag, so it is masked out and compared
        // whole; testFlag() suits the single hints below.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
        for (Qt::WindowType hint : {Qt::CustomizeWindowHint, Qt::WindowTitleHint, Qt::WindowMinimizeButtonHint,
                                    Qt::WindowMaximizeButtonHint})
            QVERIFY(flags.testFlag(hint));
        QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
        QCOMPARE(dialog.findChild<QLabel *>()->text(), QStringLiteral("Meldungen:"));
        QVERIFY(messageLog(&dialog)->isReadOnly());
        QCOMPARE(messageLog(&dialog)->font().pointSize(), 10);
        // Minimum and maximum both 0 make QProgressBar show its busy indicator, the state before a
        // range is known.
        QCOMPARE(progressBarOf(&dialog)->minimum(), 0);
        QCOMPARE(progressBarOf(&dialog)->maximum(), 0);
        QVERIFY(!button(&dialog, QDialogButtonBox::Ok)->isEnabled());
        // isHidden() tells that the button itself was hidden. The dialog has not been shown, so
        // isVisible() would be false for every child and prove nothing.
        QVERIFY(button(&dialog, QDialogButtonBox::Cancel)->isHidden());
        QVERIFY(!dialog.communicationResult());

        // A parent keeps it a window of its own.
        QWidget parent;
        ProgressDialog child(&parent);
        QVERIFY(child.isWindow());
    }

    void englishTexts()
    {
        // The translator must be installed before the dialog and the reader are made, as the texts
        // are checked on objects created after the switch.
        QVERIFY(DataViewer::installTranslator(QStringLiteral("en")));
        {
            ProgressDialog dialog;
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Load"));
            QCOMPARE(dialog.findChild<QLabel *>()->text(), QStringLiteral("Messages:"));
            CsvReader reader;
            // The import has to fail here: a path that does not exist is the way to get an error
            // text, whose English beginning is then checked.
            QVERIFY(!reader.import(QStringLiteral("/nonexistent/x.csv")));
            QVERIFY2(reader.errorString().startsWith(QStringLiteral("The file")), qPrintable(reader.errorString()));
        }
        DataViewer::installTranslator(QStringLiteral("de"));
        ProgressDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Laden"));
        // Every German text of the catalogue has its English one.
        const QMap<QString, QString> pairs = ZebTest::cataloguePairs(QStringLiteral(":/DataViewer/data/res/DataViewer_en.qm"));
        QCOMPARE(pairs.value(QStringLiteral("ProgressDialog|Laden")), QStringLiteral("Load"));
        QCOMPARE(pairs.value(QStringLiteral("ProgressDialog|Meldungen:")), QStringLiteral("Messages:"));
        // The keys join context and German source text with a bar, as in the two lookups above.
        // Counting those that begin with the reader's context shows that its nine messages are in
        // the catalogue; a message added to CsvReader changes this number.
        QCOMPARE(std::count_if(pairs.keyBegin(), pairs.keyEnd(),
                               [](const QString &k) { return k.startsWith(QLatin1String("CsvReader|")); }),
                 9);
    }

    void bar_data()
    {
        // The step column is a small script for bar(): commands separated by a semicolon and a
        // blank, each a word followed by its numbers. The other columns are the state of the bar
        // after the last command.
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::newRow("a range starts at its minimum") << "range 10 50" << 10 << 50 << 10;
        QTest::newRow("a step adds") << "range 0 100; value 10; step 5" << 0 << 100 << 15;
        QTest::newRow("bytes of a transfer") << "progress 300 1000" << 0 << 1000 << 300;
        // Narrowed as int does it: the callers keep counts below 2 GiB.
        QTest::newRow("beyond int") << "progress 5 4294967396" << 0 << 100 << 5;
        QTest::newRow("clear goes busy") << "range 0 100; value 50; clear" << 0 << 0 << 0;
    }

    void bar()
    {
        QFETCH(QString, step);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, value);
        ProgressDialog dialog;
        // The script "range 0 100; value 10; step 5" becomes three slot calls and leaves the bar
        // at 10 + 5 = 15. An unknown word is passed over without a call. The numbers for
        // slotProgress() are read as 64-bit, since toInt() would turn 4294967396 into 0 before the
        // slot saw it.
        for (const QString &command : step.split(QStringLiteral("; "))) {
            const QStringList w = command.split(QLatin1Char(' '));
            if (w.at(0) == QLatin1String("range"))
                dialog.slotProgressRange(w.at(1).toInt(), w.at(2).toInt());
            else if (w.at(0) == QLatin1String("value"))
                dialog.slotProgressValue(w.at(1).toInt());
            else if (w.at(0) == QLatin1String("step"))
                dialog.slotProgressStep(w.at(1).toInt());
            else if (w.at(0) == QLatin1String("progress"))
                dialog.slotProgress(w.at(1).toLongLong(), w.at(2).toLongLong());
            else if (w.at(0) == QLatin1String("clear"))
                dialog.clear();
        }
        // For "progress 5 4294967396" the total is 2^32 + 100, of which an int keeps the low 32
        // bits, hence the maximum of 100.
        QCOMPARE(progressBarOf(&dialog)->minimum(), minimum);
        QCOMPARE(progressBarOf(&dialog)->maximum(), maximum);
        QCOMPARE(progressBarOf(&dialog)->value(), value);
    }

    void clearEmptiesTheLogAndDisablesTheButtons()
    {
        ProgressDialog dialog;
        dialog.slotProgressText(QStringLiteral("eins"));
        // A failed end enables Ok, so the check after clear() shows that the button was disabled
        // again and not merely left as it was built.
        dialog.slotDone(false);
        dialog.clear();
        QVERIFY(messageLog(&dialog)->toPlainText().isEmpty());
        QVERIFY(!button(&dialog, QDialogButtonBox::Ok)->isEnabled());
        QVERIFY(!button(&dialog, QDialogButtonBox::Cancel)->isEnabled());
    }

    // A command and its outcome come as two raw texts: one line, and their
    // markup takes effect. Success and error lines are bold paragraphs of
    // their own in green and red.
    void messages()
    {
        ProgressDialog dialog;
        QTextEdit *edit = messageLog(&dialog);
        dialog.slotProgressText(QStringLiteral("Verbinden"));
        dialog.slotProgressRawText(QStringLiteral("get LOG1.CSV "));
        dialog.slotProgressRawText(QStringLiteral("<b>OK</b>"));
        // No separator is added between the texts: the blank before OK comes from the command text
        // itself, and the first two run together.
        QCOMPARE(edit->toPlainText(), QStringLiteral("Verbindenget LOG1.CSV OK"));
        QCOMPARE(edit->document()->blockCount(), 1);
        QCOMPARE(formatOf(edit, QStringLiteral("OK")).fontWeight(), int(QFont::Bold));
        // The markup must reach no further than its own fragment; the command in front stays in
        // normal weight.
        QVERIFY(formatOf(edit, QStringLiteral("LOG1")).fontWeight() != int(QFont::Bold));

        dialog.slotProgressSuccess(QStringLiteral("fertig"));
        dialog.slotProgressError(QStringLiteral("Fehler"));
        dialog.slotProgressText(QStringLiteral("weiter"));
        const QStringList lines = edit->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), QStringLiteral("Verbindenget LOG1.CSV OK"));
        // The two middle lines are looked up anywhere in the list, so empty paragraphs between
        // them would not matter. The first and the last line are fixed, which shows that neither
        // outcome joined the text around it.
        QVERIFY(lines.contains(QStringLiteral("fertig")));
        QVERIFY(lines.contains(QStringLiteral("Fehler")));
        QCOMPARE(lines.last(), QStringLiteral("weiter"));
        QCOMPARE(formatOf(edit, QStringLiteral("fertig")).foreground().color(), QColor(0x00, 0xAA, 0x00));
        QCOMPARE(formatOf(edit, QStringLiteral("fertig")).fontWeight(), int(QFont::Bold));
        QCOMPARE(formatOf(edit, QStringLiteral("Fehler")).foreground().color(), QColor(0xCC, 0x00, 0x00));
        QCOMPARE(formatOf(edit, QStringLiteral("Fehler")).fontWeight(), int(QFont::Bold));
    }

    // The five signals arrive queued, so a worker in another thread may send
    // them at any time.
    void connectToThreadQueues()
    {
        CsvReader source;
        ProgressDialog dialog;
        dialog.connectToThread(&source);
        emit source.signalProgressRange(0, 100);
        emit source.signalProgressValue(40);
        emit source.signalProgressStep(2);
        emit source.signalProgressText(QStringLiteral("Meldung"));
        emit source.signalDone(false);
        // Source and dialog live in the same thread, where an automatic connection would call the
        // slots at once. That the bar, the log and the button are still unchanged here proves the
        // connections are queued.
        QCOMPARE(progressBarOf(&dialog)->maximum(), 0);
        QVERIFY(messageLog(&dialog)->toPlainText().isEmpty());
        QVERIFY(!button(&dialog, QDialogButtonBox::Ok)->isEnabled());
        // Queued calls are delivered in the order they were emitted: range, then value 40, then
        // step 2, which makes 42. Another order would give another value.
        QCoreApplication::processEvents();
        QCOMPARE(progressBarOf(&dialog)->maximum(), 100);
        QCOMPARE(progressBarOf(&dialog)->value(), 42);
        QCOMPARE(messageLog(&dialog)->toPlainText(), QStringLiteral("Meldung"));
        QVERIFY(button(&dialog, QDialogButtonBox::Ok)->isEnabled());
        QVERIFY(!dialog.communicationResult());
    }

    // started() comes 200 ms after exec() began, not before; success closes
    // the dialog 100 ms later, not before. Timers may be late on a loaded
    // machine, so only the lower bounds are checked.
    void startedThenSuccessClosesItself()
    {
        ProgressDialog dialog;
        QElapsedTimer clock;
        qint64 startedAt = -1;
        qint64 doneAt = -1;
        // The handler runs inside exec(). The time is taken before slotDone() is called, so the
        // span up to closing cannot come out shorter than the dialog's own delay.
        connect(&dialog, &ProgressDialog::started, &dialog, [&] {
            startedAt = clock.elapsed();
            doneAt = clock.elapsed();
            dialog.slotDone(true);
        });
        // The clock starts just before exec(), because the 200 ms count from there and not from
        // the construction of the dialog.
        clock.start();
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        const qint64 closedAt = clock.elapsed();
        QVERIFY2(startedAt >= 200, qPrintable(QString::number(startedAt)));
        QVERIFY2(closedAt - doneAt >= 100, qPrintable(QString::number(closedAt - doneAt)));
        QVERIFY(dialog.communicationResult());
    }

    // A job done within the first 100 ms closes the dialog before started();
    // destroyed right away, it never emits it.
    void destroyedRightAfterExecNeverStarts()
    {
        // Made on the heap so that the test can delete it at a chosen moment, while the spy lives
        // on and keeps its count.
        auto *dialog = new ProgressDialog;
        QSignalSpy started(dialog, &ProgressDialog::started);
        QElapsedTimer clock;
        whenRunning(dialog, [dialog] { dialog->slotDone(true); });
        clock.start();
        QCOMPARE(dialog->exec(), int(QDialog::Accepted));
        // Success at once closes the dialog after about 100 ms, ahead of the 200 ms of started().
        // On a loaded machine exec() may take longer and started() may rightly have come, so the
        // count of 0 is demanded only for a run that was quick enough.
        const bool early = clock.elapsed() < 200;
        const int before = started.count();
        if (early)
            QCOMPARE(before, 0);
        delete dialog;
        // 400 ms carry the event loop well past the moment when started() would have been due; a
        // timer that survived the dialog would show as a higher count.
        QTest::qWait(400);
        QCOMPARE(started.count(), before);
    }

    // After a failure the dialog stays with Ok enabled; Escape and a close
    // request change nothing; Ok ends it.
    void failureWaitsForOk()
    {
        ProgressDialog dialog;
        bool stayed = false;
        // The captured references stay valid because exec() blocks this function until the dialog
        // ends. The outcome is kept in a flag, as a failing QVERIFY inside the lambda would leave
        // just the lambda, Ok would not be clicked and exec() would not return.
        whenRunning(&dialog, [&] {
            dialog.slotProgressError(QStringLiteral("Datei fehlt"));
            dialog.slotDone(false);
            QTest::keyClick(&dialog, Qt::Key_Escape);
            dialog.close();
            // 400 ms is longer than the 100 ms after which a success closes the dialog, so a
            // dialog that closed itself after a failure would be noticed.
            QTimer::singleShot(400, &dialog, [&] {
                stayed = dialog.isVisible() && button(&dialog, QDialogButtonBox::Ok)->isEnabled();
                QTest::keyClick(&dialog, Qt::Key_Escape);
                // Visibility is read before Ok is clicked, since the click ends the dialog.
                stayed = stayed && dialog.isVisible();
                button(&dialog, QDialogButtonBox::Ok)->click();
            });
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(stayed);
        QVERIFY(!dialog.communicationResult());
    }

    // The device link's dialog, of the same class name, lives in the same
    // process and keeps its own ways: no started(), closing 1500 ms after
    // success; the application library exports none of the data tools'
    // classes that the dynamic linker could bind the device link to.
    void bothDialogsInOneProcess()
    {
        const QStringList exports = ZebTest::definedExports(QStringLiteral(ZEB_BIN_DIR "/libZEBmain.so"));
        // With an empty list the loop below would pass without having looked at a single name.
        QVERIFY(!exports.isEmpty());
        for (const QString &name : exports) {
            // Mangled C++ names carry the length of an identifier in front of it. "6Worker"
            // therefore finds a class named just Worker but not, say, a CsvWorker, which would
            // appear as "9CsvWorker".
            for (const char *own : {"ProgressDialog", "CsvReader", "6Worker"})
                QVERIFY2(!name.contains(QLatin1String(own)), qPrintable(name));
        }

        // This dialog is handled as a plain QDialog and through its meta-object, because its class
        // bears the same name as the ProgressDialog declared by the header included here.
        QDialog *other = deviceLinkProgressDialog();
        QVERIFY(other);
        QVERIFY(other->metaObject()->indexOfSignal("started()") < 0);
        QVERIFY(other->metaObject()->indexOfSlot("slotSetAutoClose(bool)") >= 0);
        QElapsedTimer clock;
        whenRunning(other, [other, &clock] {
            // Started inside the modal loop directly before slotDone(), so the time needed to show
            // the dialog does not count towards the 1500 ms.
            clock.start();
            QMetaObject::invokeMethod(other, "slotDone", Q_ARG(bool, true));
        });
        other->exec();
        // Its 1500 ms timer is a coarse one, which may fire 5 % early.
        QVERIFY2(clock.elapsed() >= 1425, qPrintable(QString::number(clock.elapsed())));

        // The dialog of the data tools comes after the other one has run: started() arriving once
        // shows that its own class was used and not the device link's, which lacks the signal.
        ProgressDialog own;
        QSignalSpy started(&own, &ProgressDialog::started);
        connect(&own, &ProgressDialog::started, &own, [&own] { own.slotDone(true); });
        QCOMPARE(own.exec(), int(QDialog::Accepted));
        QCOMPARE(started.count(), 1);
    }
};

ZEB_TEST_CLASS(TestProgressDialog)
#include "tst_progressdialog.moc"
