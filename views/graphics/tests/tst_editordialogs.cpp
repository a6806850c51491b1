/*
 * Runs the diagram editor's small modal dialogs and checks what they show, accept, refuse and hand
 * back. exec() blocks, so a test first queues a handler with the DialogAnswerer; the handler acts
 * on the open dialog, notes what it sees in captured locals, and returns the result to close it
 * with. The comment and forcing dialogs exchange data through public fields that are filled before
 * exec() and compared after it. Default locale, translator and application style belong to the
 * whole process, so changes to them are undone in cleanup() or by a scope guard.
 */
#include "zebtest.h"

#include "dialoganswerer.h"
#include "dialogcomment.h"
#include "dialogforceanalog.h"
#include "dialogforcedigital.h"
#include "dialogforcedigital1.h"
#include "dialogrename.h"
#include "dialogselectsource.h"
#include "graphicspane.h"
#include "qoxtranslator.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTextEdit>

namespace {

// Finds the button through the object name buttonBox, so the dialog must have a button box of that
// name with an OK button.
QPushButton *okButton(QDialog *dialog)
{
    return dialog->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Ok);
}

// Gives null when the dialog has no check box of that name; the callers use the result directly
// and must pass a name that exists.
QCheckBox *box(QDialog *dialog, const QString &name)
{
    return dialog->findChild<QCheckBox *>(name);
}

// Ticked bit boxes of a digital forcing dialog, as "Z1 Z3".
QString ticked(QDialog *dialog, int count)
{
    QStringList names;
    // The boxes are numbered from 1, so box n stands for bit n - 1. The value 5, binary 101, reads
    // as "Z1 Z3".
    for (int n = 1; n <= count; ++n) {
        if (box(dialog, QStringLiteral("checkBoxZ%1").arg(n))->isChecked())
            names.append(QStringLiteral("Z%1").arg(n));
    }
    return names.join(QLatin1Char(' '));
}

// A style that puts icons on the buttons of button boxes, as some platform
// themes do.
class ButtonIconStyle : public QProxyStyle
{
public:
    // Takes a style name rather than a style object: the proxy then creates a base of its own and
    // does not take over the application's current style.
    explicit ButtonIconStyle(const QString &base)
        : QProxyStyle(base)
    {
    }
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // Only this one hint is changed; sizes and drawing still come from the base style.
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

// The rename, source, comment and forcing dialogs of the diagram editor,
// run modally and answered through the DialogAnswerer.
class TestEditorDialogs : public QObject
{
    Q_OBJECT

    QLocale saved;

private slots:
    void initTestCase() { saved = QLocale(); }
    void cleanup()
    {
        // Runs after each data row, also a failed one, so a locale set by forceAnalog() does not
        // reach the next row.
        QLocale::setDefault(saved);
        // Back to the German source texts for the classes that follow.
        QoxTranslator::install(QStringLiteral("GraphicsPane"), QStringLiteral("de"),
                               QStringLiteral(":/GraphicsPane/data/res/GraphicsPane_en.qm"),
                               QoxTranslator::RemoveCatalogue);
    }

    void renameOkButton()
    {
        DialogRename dialog;
        QVERIFY(!okButton(&dialog)->isEnabled());
        dialog.setName(QStringLiteral("Block1"));
        QVERIFY(okButton(&dialog)->isEnabled());
        // The name is selected as a whole, so that typing replaces it.
        QCOMPARE(dialog.findChild<QLineEdit *>("lineEdit")->selectedText(), QStringLiteral("Block1"));
        // Blanks alone count as no name.
        dialog.findChild<QLineEdit *>("lineEdit")->setText(QStringLiteral("   "));
        QVERIFY(!okButton(&dialog)->isEnabled());
        dialog.setName(QString());
        QVERIFY(!okButton(&dialog)->isEnabled());
    }

    void renameRun_data()
    {
        QTest::addColumn<QString>("oldName");
        QTest::addColumn<bool>("withList");
        QTest::addColumn<QStringList>("inUse");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("result");

        QTest::newRow("new name, no list") << "A" << false << QStringList() << "B" << false << 1;
        // A result of 0 without a refusal means that the name counts as unchanged: the dialog
        // closes as rejected and shows no message. Letter case makes no difference here, nor do
        // outer spaces in the next row.
        QTest::newRow("other letter case") << "Var1" << true << QStringList() << "VAR1" << false << 0;
        QTest::newRow("same with spaces") << "Var1" << false << QStringList() << "  var1 " << false << 0;
        QTest::newRow("lower case in list") << "Var1" << true << QStringList{"var2"} << "Var2" << true << 0;
        // The list entry has mixed case and the typed name has not, so both sides must be compared
        // without regard to case.
        QTest::newRow("list kept as typed") << "Var1" << true << QStringList{"MyVar"} << "myvar" << true << 0;
        QTest::newRow("spaces in list check") << "Var1" << true << QStringList{"var2"} << " var2  " << true << 0;
        QTest::newRow("free name with list") << "Var1" << true << QStringList{"var2"} << "Var3" << false << 1;
        // The name is in the row's list, but the list is not handed to the dialog, so nothing is
        // refused.
        QTest::newRow("any name without list") << "Var1" << false << QStringList{"var2"} << "var2" << false << 1;
    }

    void renameRun()
    {
        QFETCH(QString, oldName);
        QFETCH(bool, withList);
        QFETCH(QStringList, inUse);
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        QFETCH(int, result);

        DialogAnswerer answerer;
        bool stayedOpen = false;
        // Queued before exec(), which does not return until the dialog is closed.
        answerer.queueDialog([&](QDialog *dialog) {
            dialog->findChild<QLineEdit *>("lineEdit")->setText(typed);
            // Takes the dialog's own way of accepting. It may refuse and stay open, which
            // isVisible() shows right afterwards.
            dialog->done(QDialog::Accepted);
            stayedOpen = dialog->isVisible();
            // Closes a dialog that has refused. The rows that expect 1 rely on a dialog that is
            // already closed keeping its own result.
            return QDialog::Rejected;
        });
        DialogRename dialog;
        dialog.setName(oldName);
        if (withList)
            dialog.setExistingNames(&inUse);
        QCOMPARE(dialog.exec(), result);
        QCOMPARE(stayedOpen, refused);
        // A refusal shows exactly one message box, recorded as title and text with a bar between
        // them.
        QCOMPARE(answerer.boxes().size(), refused ? 1 : 0);
        if (refused) {
            QCOMPARE(answerer.boxes().first(), QStringLiteral("Umbenennen|Der gewählte Name ist bereits vergeben!"));
            // The refused text stays in the field, so that the user can correct it.
            QCOMPARE(dialog.findChild<QLineEdit *>("lineEdit")->text(), typed);
        }
        // The callers trim.
        QCOMPARE(dialog.name(), typed);
    }

    void selectSource_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<int>("currentRow");

        // The second field of each line is listed, in sorted order, so Zeta moves from the first
        // line to row 2.
        QTest::newRow("sorted, preselected") << QStringList{"{1};Zeta", "{2};Alpha", "{3};Mid"} << "Zeta"
                                             << QStringList{"Alpha", "Mid", "Zeta"} << 2;
        // With no matching entry no row is selected, and OK then has nothing to take.
        QTest::newRow("current not listed") << QStringList{"{1};B", "{2};A"} << "C" << QStringList{"A", "B"} << -1;
        // A line without a second field gives an empty entry, which sorts first and puts A in row
        // 1. The third field is ignored.
        QTest::newRow("no second field") << QStringList{"{1}", "{2};A;x"} << "A" << QStringList{"", "A"} << 1;
        QTest::newRow("empty list") << QStringList() << "A" << QStringList() << -1;
    }

    void selectSource()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, current);
        QFETCH(QStringList, listed);
        QFETCH(int, currentRow);

        DialogSelectSource dialog;
        dialog.setName(current);
        dialog.setList(&lines);
        auto list = dialog.findChild<QListWidget *>("listWidget");
        QStringList shown;
        for (int row = 0; row < list->count(); ++row)
            shown.append(list->item(row)->text());
        QCOMPARE(shown, listed);
        QCOMPARE(list->currentRow(), currentRow);

        // OK takes the selected name; without one the dialog is rejected.
        DialogAnswerer answerer;
        // The answer is the same for each row; whether exec() gives 1 or 0 depends on a row being
        // selected.
        answerer.queueDialog([](QDialog *) { return QDialog::Accepted; });
        QCOMPARE(dialog.exec(), currentRow >= 0 ? 1 : 0);
        // Holds for both outcomes: the preselected name is taken again, or a rejection leaves the
        // old name as it was.
        QCOMPARE(dialog.name(), current);
    }

    void selectSourceDoubleClick()
    {
        QStringList lines{"{1};Alpha", "{2};Beta"};
        DialogSelectSource dialog;
        dialog.setList(&lines);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Mit Quelle verbinden"));
        DialogAnswerer answerer;
        answerer.queueDialog([](QDialog *d) {
            auto list = d->findChild<QListWidget *>("listWidget");
            QListWidgetItem *item = list->item(1);
            list->setCurrentItem(item);
            // The signal is emitted directly, which spares the test from finding the row's
            // position for real mouse events. Row 1 is Beta.
            emit list->doubleClicked(list->model()->index(1, 0));
            // If the double click has closed the dialog, its own result is passed on. If it is
            // still open, Rejected ends it and the comparison with 1 fails.
            return d->isVisible() ? QDialog::Rejected : d->result();
        });
        QCOMPARE(dialog.exec(), 1);
        QCOMPARE(dialog.name(), QStringLiteral("Beta"));
    }

    void commentForm()
    {
        DialogComment dialog;
        QVERIFY(dialog.windowFlags() & Qt::Tool);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Kommentar"));
        auto buttons = dialog.findChild<QDialogButtonBox *>("buttonBox");
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Esc"));
        QVERIFY(buttons->button(QDialogButtonBox::Ok)->maximumWidth() < 100);
        // The text is kept as a plain string, so formatting must not get in with pasted text.
        QVERIFY(!dialog.findChild<QTextEdit *>("textEdit")->acceptRichText());
    }

    // The narrow buttons show no icon and their whole text, also where the
    // style puts icons on a button box's buttons, and stay narrower than
    // the style's default button.
    void commentButtons_data()
    {
        QTest::addColumn<bool>("icons");
        QTest::newRow("plain buttons") << false;
        QTest::newRow("buttons with icons") << true;
    }

    void commentButtons()
    {
        QFETCH(bool, icons);
        // Only the name is kept, because setStyle() deletes the style it replaces; the guard below
        // creates a new one from the name.
        const QString styleName = qApp->style()->objectName();
        if (icons)
            QApplication::setStyle(new ButtonIconStyle(styleName));
        // A failed check returns from the function at once, and the guard restores the style even
        // then. It is declared before the dialog, so the dialog is destroyed first and never
        // outlives the style it was made with.
        const auto restore = qScopeGuard([&] {
            if (icons)
                QApplication::setStyle(QStyleFactory::create(styleName));
        });
        DialogComment dialog;
        // The layout gives the buttons their final widths only when the dialog is shown.
        dialog.show();
        const QList<QAbstractButton *> buttons = dialog.findChild<QDialogButtonBox *>("buttonBox")->buttons();
        QCOMPARE(buttons.size(), 2);
        // Collected over both buttons and compared at the end, so that a failure names the texts
        // that do not fit.
        QStringList cut;
        for (QAbstractButton *button : buttons) {
            auto push = qobject_cast<QPushButton *>(button);
            QVERIFY(push->icon().isNull());
            // QPushButton::initStyleOption() is protected, so the option is filled by hand with
            // what matters for the contents rectangle.
            QStyleOptionButton option;
            option.initFrom(push);
            option.text = push->text();
            // Some styles reserve room for the default frame on such buttons, which leaves less
            // width for the text.
            if (push->autoDefault())
                option.features |= QStyleOptionButton::AutoDefaultButton;
            const QRect contents = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
            if (push->fontMetrics().horizontalAdvance(push->text()) > contents.width())
                cut << push->text();
            // sizeHint() is the width that the style would give the button by default.
            QVERIFY2(push->width() < push->sizeHint().width(), qPrintable(push->text()));
        }
        QCOMPARE(cut, QStringList());
    }

    void commentText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");

        // Stored text writes a line break as #x000D and a hash as #x0023.
        QTest::newRow("line break") << "a#x000Db" << "a\nb";
        // The user may type the mark itself. Its hash is stored as #x0023, so the rest, x000D, is
        // not taken for a line break on loading.
        QTest::newRow("typed mark") << "#x0023x000D" << "#x000D";
        QTest::newRow("hash") << "a #x0023 b" << "a # b";
        // Each mark is decoded once: the last part, #x0023x0023, becomes #x0023 and is not decoded
        // again to a single hash.
        QTest::newRow("both marks") << "#x0023#x000D#x0023x0023" << "#\n#x0023";
        QTest::newRow("plain") << "[b]fett[/b]" << "[b]fett[/b]";
        QTest::newRow("empty") << "" << "";
    }

    void commentText()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);

        DialogComment dialog;
        // These three fields are both input and output of the dialog.
        dialog.commentText = stored;
        dialog.editWidth = 240;
        dialog.editHeight = 120;
        DialogAnswerer answerer;
        QString seen;
        QSize editSize;
        answerer.queueDialog([&](QDialog *d) {
            auto edit = d->findChild<QTextEdit *>("textEdit");
            seen = edit->toPlainText();
            // Read while the dialog is open, when the layout has given the editor its size.
            editSize = edit->size();
            return QDialog::Accepted;
        });
        QCOMPARE(dialog.exec(), 1);
        QCOMPARE(seen, shown);
        QCOMPARE(editSize, QSize(240, 120));
        // A save and a load are inverse.
        QCOMPARE(dialog.commentText, stored);
        QCOMPARE(dialog.editWidth, 240);
        QCOMPARE(dialog.editHeight, 120);
    }

    void commentEditAndCancel()
    {
        DialogComment dialog;
        dialog.commentText = QStringLiteral("alt");
        dialog.editWidth = 200;
        dialog.editHeight = 80;
        DialogAnswerer answerer;
        answerer.queueDialog([](QDialog *d) {
            d->findChild<QTextEdit *>("textEdit")->setPlainText(QStringLiteral("neu"));
            return QDialog::Rejected;
        });
        // After a cancel the fields keep their old values although the editor held another text.
        QCOMPARE(dialog.exec(), 0);
        QCOMPARE(dialog.commentText, QStringLiteral("alt"));
        QCOMPARE(dialog.editWidth, 200);

        // Typing the mark and growing the window.
        answerer.queueDialog([](QDialog *d) {
            d->findChild<QTextEdit *>("textEdit")->setPlainText(QStringLiteral("x#x000D\ny"));
            // The whole growth of the window goes to the editor: 200 + 30 = 230 wide and 80 + 20 =
            // 100 high.
            d->resize(d->width() + 30, d->height() + 20);
            return QDialog::Accepted;
        });
        QCOMPARE(dialog.exec(), 1);
        // The typed hash becomes #x0023 and the real line break #x000D, so the two stay apart.
        QCOMPARE(dialog.commentText, QStringLiteral("x#x0023x000D#x000Dy"));
        QCOMPARE(dialog.editWidth, 230);
        QCOMPARE(dialog.editHeight, 100);
    }

    void forceAnalog_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("read");
        QTest::addColumn<float>("value");

        // The dialog shows its value with a point whatever the locale, and must read its own text
        // back. In German the point is otherwise the group separator, which would make this 1500.
        QTest::newRow("shown text, German") << "de_DE" << "1.500" << true << 1.5f;
        QTest::newRow("comma, German") << "de_DE" << "2,5" << true << 2.5f;
        // The comma is a decimal sign only where the locale says so; in English it is refused
        // rather than read as 25.
        QTest::newRow("comma, English") << "en_GB" << "2,5" << false << 0.0f;
        QTest::newRow("point, English") << "en_GB" << "-3.25" << true << -3.25f;
        QTest::newRow("group separator, C") << "en_GB" << "1,000.5" << false << 0.0f;
        // Group separators are refused in both locales, so a number has at most one sign that
        // could be taken for the decimal mark.
        QTest::newRow("group separator, German") << "de_DE" << "1.000,5" << false << 0.0f;
        QTest::newRow("no number") << "de_DE" << "abc" << false << 0.0f;
        QTest::newRow("empty") << "de_DE" << "" << false << 0.0f;
        QTest::newRow("spaces around") << "en_GB" << " 7 " << true << 7.0f;
        // No number either: forcing them would put NaN or infinity on a live output.
        QTest::newRow("nan") << "en_GB" << "nan" << false << 0.0f;
        QTest::newRow("inf, German") << "de_DE" << "inf" << false << 0.0f;
        QTest::newRow("-inf") << "en_GB" << "-inf" << false << 0.0f;
        // Fits a double but not a float, whose largest value is about 3.4e38, and would turn into
        // infinity when narrowed.
        QTest::newRow("beyond float") << "en_GB" << "1e39" << false << 0.0f;
    }

    void forceAnalog()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(bool, read);
        QFETCH(float, value);

        // Set before the dialog is made; cleanup() puts the old locale back.
        QLocale::setDefault(QLocale(locale));
        DialogForceAnalog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Forcing Analog"));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        dialog.active = false;
        dialog.value = 1.5f;
        DialogAnswerer answerer;
        QString shown;
        bool stayedOpen = false;
        QString selected;
        answerer.queueDialog([&](QDialog *d) {
            auto edit = d->findChild<QLineEdit *>("lineEdit");
            shown = edit->text();
            // Ticked in the refused rows too, to show there that a refused entry does not carry
            // over the other settings either.
            box(d, "checkBoxActive")->setChecked(true);
            edit->setText(typed);
            d->done(QDialog::Accepted);
            stayedOpen = d->isVisible();
            // Taken before the handler returns and the dialog is closed. After a refusal the whole
            // text is selected, so that typing replaces it.
            selected = edit->selectedText();
            return stayedOpen ? QDialog::Rejected : d->result();
        });
        const int result = dialog.exec();
        QCOMPARE(shown, QStringLiteral("1.500"));
        QCOMPARE(result, read ? 1 : 0);
        QCOMPARE(stayedOpen, !read);
        if (read) {
            QVERIFY(dialog.active);
            QCOMPARE(dialog.value, value);
        } else {
            // Nothing forced, the text selected for a correction.
            QVERIFY(!dialog.active);
            QCOMPARE(dialog.value, 1.5f);
            QCOMPARE(selected, typed);
        }
    }

    void forceDigital_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("tick");
        QTest::addColumn<int>("stored");

        QTest::newRow("5") << 8 << 5 << "Z1 Z3" << "" << 5;
        // Z8 is bit 7, so it alone gives 128.
        QTest::newRow("only Z8") << 8 << 0 << "" << "Z8" << 128;
        QTest::newRow("256") << 8 << 256 << "" << "" << 0;
        // 0x1ff is 511; only the low eight bits have boxes, which leaves 255.
        QTest::newRow("higher bits dropped") << 8 << 0x1ff << "Z1 Z2 Z3 Z4 Z5 Z6 Z7 Z8" << "" << 255;
        QTest::newRow("negative") << 8 << -1 << "Z1 Z2 Z3 Z4 Z5 Z6 Z7 Z8" << "" << 255;
        // The one-bit dialog keeps bit 0: 3 becomes 1, and in the next row 2 becomes 0.
        QTest::newRow("1 bit of 3") << 1 << 3 << "Z1" << "" << 1;
        QTest::newRow("1 bit of 2") << 1 << 2 << "" << "" << 0;
        QTest::newRow("1 bit ticked") << 1 << 0 << "" << "Z1" << 1;
    }

    void forceDigital()
    {
        QFETCH(int, bits);
        QFETCH(int, value);
        QFETCH(QString, shown);
        QFETCH(QString, tick);
        QFETCH(int, stored);

        DialogForceDigital eight;
        DialogForceDigital1 one;
        // Both dialogs are made and filled for each row, but only the one that fits the bit count
        // is run. The cast gives the two branches a common type.
        QDialog *dialog = bits == 8 ? static_cast<QDialog *>(&eight) : &one;
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Forcing Digital"));
        // One box for each bit and one for the active state.
        QCOMPARE(dialog->findChildren<QCheckBox *>().size(), bits + 1);
        eight.value = value;
        one.value = value;
        eight.active = one.active = true;
        DialogAnswerer answerer;
        QString seen;
        answerer.queueDialog([&](QDialog *d) {
            seen = ticked(d, bits);
            // Names such as "Z8" complete the object name to checkBoxZ8.
            if (!tick.isEmpty())
                box(d, "checkBox" + tick)->setChecked(true);
            return QDialog::Accepted;
        });
        QCOMPARE(bits == 8 ? eight.exec() : one.exec(), 1);
        QCOMPARE(seen, shown);
        QCOMPARE(bits == 8 ? eight.value : one.value, stored);
        QVERIFY(bits == 8 ? eight.active : one.active);
    }

    void forceCancelAndInactive()
    {
        DialogForceDigital dialog;
        dialog.active = true;
        dialog.value = 3;
        DialogAnswerer answerer;
        answerer.queueDialog([](QDialog *d) {
            box(d, "checkBoxZ8")->setChecked(true);
            box(d, "checkBoxActive")->setChecked(false);
            return QDialog::Rejected;
        });
        // Both boxes were changed before the cancel, yet the fields must still hold true and 3.
        QCOMPARE(dialog.exec(), 0);
        QVERIFY(dialog.active);
        QCOMPARE(dialog.value, 3);
        answerer.queueDialog([](QDialog *d) {
            box(d, "checkBoxActive")->setChecked(false);
            return QDialog::Accepted;
        });
        // The same dialog object is run again: this time the change is accepted and has to reach
        // the field.
        QCOMPARE(dialog.exec(), 1);
        QVERIFY(!dialog.active);
    }

    void english_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("titles");

        QTest::newRow("de") << "de" << QStringList{"Umbenennen", "Mit Quelle verbinden", "Kommentar"};
        QTest::newRow("en") << "en" << QStringList{"Rename", "Connect to source", "Comment"};
    }

    void english()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, titles);
        // Installed before the dialogs are made, so that their titles come out in the chosen
        // language. cleanup() removes the catalogue again.
        GraphicsPane::installTranslator(language);
        DialogRename rename;
        DialogSelectSource source;
        DialogComment comment;
        QCOMPARE((QStringList{rename.windowTitle(), source.windowTitle(), comment.windowTitle()}), titles);
    }
};

ZEB_TEST_CLASS(TestEditorDialogs)
#include "tst_editordialogs.moc"
