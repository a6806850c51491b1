/*
 * Drives the data tools' communication dialog through its own widgets and checks the rows offered,
 * the address shown, the values its getters return and what ends up in the settings. run() is the
 * path nearly all cases take: it notes the state on opening, lets the case act on the combo box
 * and address field, then closes the dialog. storeChoice() prepares the settings before a dialog
 * is built, and storedChoice() reads them back afterwards. The settings are cleared before each
 * case, while programFolder and the files in it last for the whole run.
 */
#include "zebtest.h"

#include "datatoolscommunicationdialog.h"
#include "devicelink.h"
#include "dialoganswerer.h"
#include "qoxsettings.h"
#include "viewertestsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

QStringList rowTexts(QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// State of the dialog on opening, taken before act() changes anything. The initial result of -1
// differs from both QDialog::Rejected (0) and QDialog::Accepted (1).
struct Outcome
{
    int result = -1;
    QStringList rows;
    QString current;
    QString shown;
    bool editable = false;
    bool labelEnabled = false;
};

// Opens the dialog, records what it shows, lets act() work, then OK or Cancel.
Outcome run(CommunicationDialog &dialog, const std::function<void(QComboBox *, QLineEdit *)> &act = {},
            bool ok = true)
{
    Outcome outcome;
    // The widgets are found by object name, so a rename in the form has to be repeated here.
    auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("comboDevice"));
    auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("editAddress"));
    auto *label = dialog.findChild<QLabel *>(QStringLiteral("labelAddress"));
    outcome.result = runDialog(
        dialog,
        [&] {
            outcome.rows = rowTexts(combo);
            outcome.current = combo->currentText();
            outcome.shown = edit->text();
            outcome.editable = edit->isEnabled();
            outcome.labelEnabled = label->isEnabled();
            // The default argument is an empty std::function, and calling that would throw
            // std::bad_function_call.
            if (act)
                act(combo, edit);
        },
        ok);
    return outcome;
}

// Always gives four entries in the order index, target, address, hardware address. A key that was
// never written appears as an invalid QVariant, which lets a case tell "not written" from "written
// empty".
QVariantList storedChoice()
{
    QoxSettings settings;
    settings.beginGroup(QStringLiteral("CommunicationSetings"));
    return {settings.value(QStringLiteral("Index")), settings.value(QStringLiteral("Target")),
            settings.value(QStringLiteral("Address")), settings.value(QStringLiteral("AddressHardware"))};
}

// Leaves AddressHardware out, so cancelWritesNothing() can see whether the dialog added it.
void storeChoice(int index, int target, const QString &address)
{
    QoxSettings settings;
    settings.beginGroup(QStringLiteral("CommunicationSetings"));
    settings.setValue(QStringLiteral("Index"), index);
    settings.setValue(QStringLiteral("Target"), target);
    settings.setValue(QStringLiteral("Address"), address);
}

// findText() compares the whole text by default, so looking for Device does not stop at
// DeviceFront although one begins with the other.
const QString Device = QString::fromUtf8("Gerät");
const QString DeviceFront = QString::fromUtf8("Gerät (Front)");

} // namespace

// The data tools' own communication dialog: where the viewer fetches device
// files from, remembered in the settings it shares with the device link's.
class TestCommunicationDialog : public QObject
{
    Q_OBJECT

private:
    SettingsSandbox settings;
    QTemporaryDir programFolder;

private slots:
    void initTestCase() { QVERIFY(settings.setUp()); }
    // Qt Test calls this before each data row too, so no row sees the choice stored by the one
    // before.
    void init() { settings.clear(); }

    void formAndFirstUse()
    {
        CommunicationDialog dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("CommunicationDialog"));
        QCOMPARE(dialog.size(), QSize(276, 163));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Kommunikation"));
        // Qt 5 gives dialogs this title bar button by default, so the dialog has to switch it off
        // itself.
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("labelAddress"))->text(), QStringLiteral("Adresse:"));

        const Outcome outcome = run(dialog);
        QCOMPARE(outcome.result, int(QDialog::Accepted));
        QCOMPARE(outcome.rows, (QStringList{"Simulation", Device, DeviceFront}));
        QCOMPARE(outcome.current, QStringLiteral("Simulation"));
        QCOMPARE(outcome.shown, QStringLiteral("127.0.0.1"));
        QVERIFY(!outcome.editable);
        QVERIFY(!outcome.labelEnabled);
        QCOMPARE(dialog.index(), 0);
        QCOMPARE(dialog.target(), 1);
        QCOMPARE(dialog.address(), QStringLiteral("127.0.0.1"));
        // OK writes all four values even when nothing was touched. The last one is the address the
        // editable device row starts with, kept apart from the simulation's 127.0.0.1.
        QCOMPARE(storedChoice(), (QVariantList{0, 1, "127.0.0.1", "192.168.55.15"}));
    }

    void deviceAddressIsRemembered()
    {
        {
            // The inner scope ends this dialog's life before the settings are read and a second
            // dialog is opened on them.
            CommunicationDialog dialog;
            Outcome outcome;
            QString typedBack;
            outcome = run(dialog, [&](QComboBox *combo, QLineEdit *edit) {
                combo->setCurrentIndex(combo->findText(Device));
                // A failing check in here returns from the lambda only. The failure is recorded,
                // and run() still goes on to close the dialog.
                QVERIFY(edit->isEnabled());
                QCOMPARE(edit->text(), QStringLiteral("192.168.55.15"));
                edit->setText("10.0.0.9");
                // A look at the front port and back keeps what was typed.
                combo->setCurrentIndex(combo->findText(DeviceFront));
                QCOMPARE(edit->text(), QStringLiteral("192.168.199.1"));
                QVERIFY(!edit->isEnabled());
                combo->setCurrentIndex(combo->findText(Device));
                typedBack = edit->text();
                edit->setText("10.0.0.7");
            });
            QCOMPARE(typedBack, QStringLiteral("10.0.0.9"));
            // The index belongs to the entry, not to its row: the rows 0, 1 and 2 carry the
            // indexes 0, 2 and 3 here, as 1 is kept for the external simulation.
            QCOMPARE(dialog.index(), 2);
            QCOMPARE(dialog.target(), 3);
            // Passed on unchecked: a wrong address shows as a transfer error.
            QCOMPARE(dialog.address(), QStringLiteral("10.0.0.7"));
        }
        QCOMPARE(storedChoice(), (QVariantList{2, 3, "10.0.0.7", "10.0.0.7"}));

        CommunicationDialog again;
        const Outcome outcome = run(again, {}, false);
        QCOMPARE(outcome.current, Device);
        QCOMPARE(outcome.shown, QStringLiteral("10.0.0.7"));
        QVERIFY(outcome.editable);
        QVERIFY(outcome.labelEnabled);
    }

    void cancelWritesNothing()
    {
        storeChoice(3, 3, "192.168.199.1");
        CommunicationDialog dialog;
        const Outcome outcome = run(
            dialog, [](QComboBox *combo, QLineEdit *) { combo->setCurrentIndex(combo->findText(Device)); },
            false);
        QCOMPARE(outcome.result, int(QDialog::Rejected));
        QCOMPARE(outcome.current, DeviceFront);
        // The choice is still the front port although the combo box stood on Device at the end,
        // and the invalid fourth value shows that AddressHardware was not added either.
        QCOMPARE(storedChoice(), (QVariantList{3, 3, "192.168.199.1", QVariant()}));
    }

    void entries_data()
    {
        QTest::addColumn<bool>("external");
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("address");
        QTest::newRow("simulation") << false << "Simulation" << 0 << 1 << "127.0.0.1";
        QTest::newRow("front") << false << DeviceFront << 3 << 3 << "192.168.199.1";
        QTest::newRow("device") << false << Device << 2 << 3 << "192.168.55.15";
        QTest::newRow("extern") << true << "Simulation (extern)" << 1 << 2 << "127.0.0.1";
        // Both device rows share target 3, so only the index tells them apart. With the external
        // simulation listed, the front port moves from row 2 to row 3 and must still report index
        // 3.
        QTest::newRow("front beside extern") << true << DeviceFront << 3 << 3 << "192.168.199.1";
    }

    void entries()
    {
        QFETCH(bool, external);
        QFETCH(QString, row);
        QFETCH(int, index);
        QFETCH(int, target);
        QFETCH(QString, address);
        const QString program = programFolder.filePath("RorIvi");
        // Opening for writing creates an empty file, which is enough for the entry to be offered.
        // The file stays for later rows, so the path set next decides, not the file.
        QFile(program).open(QIODevice::WriteOnly);
        setExternalSimulationPath(external ? program : QString());

        CommunicationDialog dialog;
        const Outcome outcome = run(dialog, [&](QComboBox *combo, QLineEdit *) {
            combo->setCurrentIndex(combo->findText(row));
        });
        QCOMPARE(outcome.rows.contains("Simulation (extern)"), external);
        QCOMPARE(dialog.index(), index);
        QCOMPARE(dialog.target(), target);
        QCOMPARE(dialog.address(), address);
        // Each entry carries its index, wherever it stands.
        auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("comboDevice"));
        QCOMPARE(combo->currentData().toInt(), index);
    }

    // A stored choice this dialog does not offer opens it on the simulation.
    void storedChoiceNotOffered_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("appPath");
        // "gone" is a marker, not a path: the test swaps it for a name in programFolder that no
        // case creates.
        QTest::newRow("external simulation gone") << 1 << "gone";
        QTest::newRow("no AppPath") << 1 << QString();
        QTest::newRow("empty AppPath") << 1 << "";
        QTest::newRow("device link's serial port") << 4 << QString();
        QTest::newRow("out of range") << -3 << QString();
    }

    void storedChoiceNotOffered()
    {
        QFETCH(int, index);
        QFETCH(QString, appPath);
        setExternalSimulationPath(appPath == "gone" ? programFolder.filePath("vanished") : appPath);
        // Target 2 and the serial port name fit no simulation, so the checks below also show that
        // the fallback replaces target and address, not just the index.
        storeChoice(index, 2, "/dev/ttyUSB0");

        CommunicationDialog dialog;
        const Outcome outcome = run(dialog);
        QCOMPARE(outcome.rows, (QStringList{"Simulation", Device, DeviceFront}));
        QCOMPARE(outcome.current, QStringLiteral("Simulation"));
        QCOMPARE(outcome.shown, QStringLiteral("127.0.0.1"));
        QCOMPARE(dialog.index(), 0);
        QCOMPARE(dialog.target(), 1);
        QCOMPARE(dialog.address(), QStringLiteral("127.0.0.1"));
    }

    // Both dialogs live in the one process: each keeps its own form, and
    // both find the external simulation in the same place.
    void besideTheDeviceLinksDialog()
    {
        const QString program = programFolder.filePath("RorIvi");
        QFile(program).open(QIODevice::WriteOnly);
        setExternalSimulationPath(program);

        DialogAnswerer answerer;
        QStringList linkRows;
        bool linkHasPresentOnly = false;
        answerer.queueDialog([&](QDialog *dialog) {
            linkRows = rowTexts(dialog->findChild<QComboBox *>(QStringLiteral("comboDevice")));
            // The pointer becomes a bool: true if the check box exists, whatever its state.
            linkHasPresentOnly = dialog->findChild<QCheckBox *>(QStringLiteral("checkBoxPresentOnly"));
            return int(QDialog::Rejected);
        });
        QVERIFY(!DeviceLink::globalInstance()->communicationDialog(nullptr));
        QCOMPARE(answerer.dialogs(), QStringList{"CommunicationDialog"});
        QVERIFY(linkHasPresentOnly);
        QCOMPARE(linkRows, (QStringList{"Simulation", "Simulation (extern)", Device, DeviceFront}));

        // Driven here: the answerer keeps to the device link's.
        answerer.leaveAlone("own");
        CommunicationDialog own;
        // Both dialogs carry the object name CommunicationDialog, so the answerer can tell this
        // one apart only by the new name, which has to be set before run() opens it.
        own.setObjectName("own");
        const Outcome outcome = run(own, {}, false);
        QCOMPARE(outcome.rows, (QStringList{"Simulation", "Simulation (extern)", Device, DeviceFront}));
        QVERIFY(!own.findChild<QCheckBox *>());
        QCOMPARE(own.size(), QSize(276, 163));

        // The serial editions' list stays the device link's alone.
        qApp->setProperty("oemToolIdent", "ZEB-2281");
        // linkRows still holds the first dialog's rows, Device among them, until this lambda
        // replaces them. The later check for Device therefore also fails if the second dialog
        // never opens.
        answerer.queueDialog([&](QDialog *dialog) {
            linkRows = rowTexts(dialog->findChild<QComboBox *>(QStringLiteral("comboDevice")));
            return int(QDialog::Rejected);
        });
        DeviceLink::globalInstance()->communicationDialog(nullptr);
        CommunicationDialog serialEdition;
        serialEdition.setObjectName("own");
        const Outcome own2 = run(serialEdition, {}, false);
        // Reset before the checks, because a failing check leaves the function at once and would
        // hand the property on to whatever runs next.
        qApp->setProperty("oemToolIdent", QVariant());
        QVERIFY(!linkRows.contains(Device));
        QCOMPARE(own2.rows, (QStringList{"Simulation", "Simulation (extern)", Device, DeviceFront}));
    }
};

ZEB_TEST_CLASS(TestCommunicationDialog)
#include "tst_communicationdialog.moc"
