// The debug console: gprintf from another thread, pause, the clear question,
// the cut of long output, the stopwatch slots and the English catalogue.

#include "gprintf.h"
#include "gprintfframe.h"
#include "gprintfwidget.h"
#include "stopwatch.h"
#include "zebtest.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>

#include <thread>

namespace {

// Answers the next question box with `button` once it is shown.
void answerNextQuestion(QMessageBox::StandardButton button, QMessageBox::StandardButton *defaultButton)
{
    // The zero timer fires only inside a running event loop, here the one the modal box spins, so
    // this must be called before the click that opens the question: that click does not return
    // until the box is answered.
    QTimer::singleShot(0, [button, defaultButton]() {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // No modal box yet: the function queues itself again with the same arguments, so
        // defaultButton must stay valid until a box has been answered.
        if (!box) {
            answerNextQuestion(button, defaultButton);
            return;
        }
        *defaultButton = box->standardButton(box->defaultButton());
        // The default button is read first, because this click closes the box.
        box->button(button)->click();
    });
}

} // namespace

class TestGprintf : public QObject
{
    Q_OBJECT

private slots:
    void noConsoleBeforeAnyView()
    {
        QVERIFY(!GprintfWidget::hasConsoleTarget());
        // Without a view the result is 0, not the 6 characters of "lost 1".
        QCOMPARE(gprintf("lost %d", 1), 0);
        {
            GprintfWidget view;
            QCOMPARE(gprintf("seen"), 4);
        }
        // The view is gone: nothing is posted to it.
        QCOMPARE(gprintf("lost again"), 0);
    }

    void frame()
    {
        GprintfFrame frame;
        QCOMPARE(frame.size(), QSize(480, 360));
        QCOMPARE(frame.windowTitle(), QStringLiteral("Ausgabe"));
        QCOMPARE(frame.findChild<QCheckBox *>("pause")->text(), QStringLiteral("Pause"));
        QCOMPARE(frame.findChild<QPushButton *>("clear")->text(), QStringLiteral("Löschen"));
        QVERIFY(frame.view()->isReadOnly());
    }

    void englishCatalogue()
    {
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/SimRuntime/data/res/SimRuntime_en.qm")));
        QCoreApplication::installTranslator(&translator);
        GprintfFrame frame;
        // The frame took its texts while it was built, so the checks below still see English after
        // the translator is removed.
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(frame.windowTitle(), QStringLiteral("Output"));
        QCOMPARE(frame.findChild<QPushButton *>("clear")->text(), QStringLiteral("Clear"));
        QCOMPARE(translator.translate("GprintfFrame", "Wirklich löschen?"), QStringLiteral("Really clear?"));
    }

    void fromAnotherThread()
    {
        GprintfFrame frame;
        int answer = -1;
        std::thread writer([&answer]() { answer = gprintf("cycle %d: %s\n", 7, "ok"); });
        // No events are handled here during the join, so the test would hang if gprintf waited for
        // this thread. The join also makes it valid to read answer afterwards.
        writer.join();
        // "cycle 7: ok" has 11 characters and the line break makes 12.
        QCOMPARE(answer, 12);
        // The text arrives through the event loop, which QTRY_COMPARE keeps running until the
        // values match or its time is up.
        QTRY_COMPARE(frame.view()->toPlainText(), QStringLiteral("cycle 7: ok\n"));
    }

    void pausedTextAppearsWholeOnUnpause()
    {
        GprintfFrame frame;
        auto pause = frame.findChild<QCheckBox *>("pause");
        gprintf("before ");
        QTRY_COMPARE(frame.view()->toPlainText(), QStringLiteral("before "));
        pause->setChecked(true);
        std::thread writer([]() { gprintf("during"); });
        writer.join();
        // Waiting for the buffer shows that the paused text has arrived; only then does the
        // unchanged view below prove anything.
        QTRY_COMPARE(frame.view()->bufferText(), QStringLiteral("before during"));
        QCOMPARE(frame.view()->toPlainText(), QStringLiteral("before "));
        pause->setChecked(false);
        // A plain compare, as unticking must refill the view at once, without a turn of the event
        // loop.
        QCOMPARE(frame.view()->toPlainText(), QStringLiteral("before during"));
        QCOMPARE(frame.view()->textCursor().position(), frame.view()->toPlainText().size());
    }

    void clearAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("left");
        QTest::newRow("No keeps the text") << int(QMessageBox::No) << "kept";
        QTest::newRow("Yes empties view and buffer") << int(QMessageBox::Yes) << "";
    }

    void clearAsks()
    {
        QFETCH(int, answer);
        QFETCH(QString, left);
        GprintfFrame frame;
        frame.show();
        gprintf("kept");
        // The text must have arrived before the question, or it could come in after the clearing
        // and spoil the "Yes" row.
        QTRY_COMPARE(frame.view()->toPlainText(), QStringLiteral("kept"));
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        answerNextQuestion(QMessageBox::StandardButton(answer), &defaultButton);
        frame.findChild<QPushButton *>("clear")->click();
        // No is the default, so a hasty Enter keeps the text.
        QCOMPARE(defaultButton, QMessageBox::No);
        QCOMPARE(frame.view()->toPlainText(), left);
        QCOMPARE(frame.view()->bufferText(), left);
        // A later unpause brings back only what the buffer holds.
        frame.view()->slotSetPause(true);
        frame.view()->slotSetPause(false);
        QCOMPARE(frame.view()->toPlainText(), left);
    }

    void longOutputIsCut()
    {
        GprintfFrame frame;
        const QByteArray text(5000, 'x');
        // The result counts the 1023 characters kept, not the 5000 that were asked for.
        QCOMPARE(gprintf("%s", text.constData()), 1023);
        QTRY_COMPARE(frame.view()->toPlainText().size(), 1023);
        QCOMPARE(frame.view()->bufferText(), QString(1023, 'x'));
    }

    void stopwatch()
    {
        stopwatchInit();
        QCOMPARE(stopwatchDuration(5), 0);
        const std::int64_t before = stopwatchElapsed();
        // Sleeping 3 ms must add at least 3000, as the stopwatch counts in microseconds.
        QThread::msleep(3);
        // No start: measured from the origin.
        QVERIFY(stopwatchStop(5) >= before + 3000);
        stopwatchStart(7);
        QThread::msleep(2);
        const std::int64_t measured = stopwatchStop(7);
        // The lower bound is the 2 ms slept; the upper one, two seconds, leaves room for a busy
        // machine.
        QVERIFY(measured >= 2000 && measured < 2000000);
        QCOMPARE(stopwatchDuration(7), measured);

        // 0 and 26 are not usable slots: start has no effect on them and both readings stay 0. The
        // check after the loop shows that slot 7 was not overwritten.
        for (unsigned slot : {0u, 26u}) {
            stopwatchStart(slot);
            QCOMPARE(stopwatchStop(slot), 0);
            QCOMPARE(stopwatchDuration(slot), 0);
        }
        QCOMPARE(stopwatchDuration(7), measured);
        QVERIFY(stopwatchNow() > 0);
    }
};

ZEB_TEST_CLASS(TestGprintf)
#include "tst_gprintf.moc"
