/*
 * Checks the rename dialog on its own: the form as built, the rule that OK needs a name that is
 * more than blanks, the selection and focus after setName, and the two results. The later tests
 * look at the library around it, loading it for its English catalogue and reading its exported
 * symbols. The tests reach the child widgets by object name, so those names are part of what the
 * dialog has to keep.
 */
#include "zebtest.h"

#include "hmidialogrename.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QPushButton>
#include <QTranslator>

namespace {

QPushButton *okButton(const DialogRename &dialog)
{
    return dialog.findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Ok);
}

QLineEdit *edit(const DialogRename &dialog)
{
    return dialog.findChild<QLineEdit *>("lineEdit");
}

} // namespace

class TestDialogRename : public QObject
{
    Q_OBJECT

private slots:
    void form()
    {
        DialogRename dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("DialogRename"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Umbenennen"));
        QCOMPARE(dialog.size(), QSize(312, 114));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        QCOMPARE(dialog.findChild<QLabel *>("label")->text(), QStringLiteral("Name:"));
        QVERIFY(edit(dialog)->isEnabled() && !edit(dialog)->isReadOnly());
        QCOMPARE(dialog.findChild<QDialogButtonBox *>("buttonBox")->standardButtons(),
                 QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        // A new dialog holds no text, so OK is off before setName has been called.
        QVERIFY(!okButton(dialog)->isEnabled());
    }

    // OK follows the text trimmed; name() gives it as typed.
    void okNeedsAName_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::newRow("empty start") << QString() << QString() << false;
        // Three blanks trim to nothing, so OK stays off, yet name() still has to return the three
        // blanks as typed.
        QTest::newRow("blanks only") << QString() << QStringLiteral("   ") << false;
        QTest::newRow("blanks around a name") << QString() << QStringLiteral("  Start  ") << true;
        QTest::newRow("a name set") << QStringLiteral("Bildschirm 1") << QStringLiteral("Bildschirm 1") << true;
        QTest::newRow("a name cleared") << QStringLiteral("Bildschirm 1") << QString() << false;
    }

    void okNeedsAName()
    {
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        DialogRename dialog;
        dialog.setName(start);
        // setName alone must already settle the state of OK, before a key is pressed.
        QCOMPARE(okButton(dialog)->isEnabled(), !start.trimmed().isEmpty());
        // setName leaves a start text in the field; clearing it first makes the final text exactly
        // the typed one, and for the cleared name the clearing is itself the edit under test.
        edit(dialog)->clear();
        QTest::keyClicks(edit(dialog), typed);
        QCOMPARE(okButton(dialog)->isEnabled(), ok);
        QCOMPARE(dialog.name(), typed);
    }

    void setNameSelectsAllAndTakesTheFocus()
    {
        DialogRename dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The blanks at both ends show that the selection covers the raw text and not a trimmed
        // form of it.
        dialog.setName(QStringLiteral(" Taster 1 "));
        QCOMPARE(edit(dialog)->selectedText(), QStringLiteral(" Taster 1 "));
        QCOMPARE(dialog.focusWidget(), edit(dialog));
        // Typing replaces the whole name.
        QTest::keyClicks(edit(dialog), QStringLiteral("Neu"));
        QCOMPARE(dialog.name(), QStringLiteral("Neu"));
    }

    void acceptAndReject()
    {
        DialogRename accepted;
        accepted.setName(QStringLiteral("A"));
        // The dialog is never shown here: a click on an enabled button is enough to set the
        // result, which is why a name is set first.
        okButton(accepted)->click();
        QCOMPARE(accepted.result(), int(QDialog::Accepted));
        DialogRename rejected;
        rejected.setName(QStringLiteral("A"));
        rejected.findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
        QCOMPARE(rejected.result(), int(QDialog::Rejected));
    }

    // The library's catalogue turns the form English.
    void english()
    {
        // The catalogue is a Qt resource inside the library, so its path resolves only after the
        // library has been loaded into the process.
        QLibrary library(QStringLiteral(ZEB_BIN_DIR "/libHmiPane.so"));
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/HmiPane/data/res/HmiPane_en.qm")));
        QCoreApplication::installTranslator(&translator);
        DialogRename dialog;
        // The dialog took its texts while it was built, so they can still be checked now. Removing
        // the translator before the first comparison keeps later tests German even if one of these
        // fails.
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Rename"));
        QCOMPARE(dialog.findChild<QLabel *>("label")->text(), QStringLiteral("Name:"));
    }

    // GraphicsPane exports a DialogRename of its own; HmiPane's stays inside
    // it, so neither binds to the other's.
    void onlyGraphicsPaneExportsItsDialog()
    {
        // Exported C++ names are mangled, so the class name is searched for as a part of each
        // symbol.
        auto withDialog = [](const QStringList &names) {
            QStringList found;
            for (const QString &name : names) {
                if (name.contains(QLatin1String("DialogRename")))
                    found.append(name);
            }
            return found;
        };
        QCOMPARE(withDialog(ZebTest::definedExports(QStringLiteral(ZEB_BIN_DIR "/libHmiPane.so"))), QStringList());
        // The same search has to find something here; otherwise the empty result for HmiPane would
        // prove nothing.
        QVERIFY(!withDialog(ZebTest::definedExports(QStringLiteral(ZEB_BIN_DIR "/libGraphicsPane.so"))).isEmpty());
    }
};

ZEB_TEST_CLASS(TestDialogRename)
#include "tst_dialogrename.moc"
