/*
 * Drives the communication dialog and the progress dialog the way a user would and checks what
 * they show, return and keep. Each case builds a dialog on the stack, acts on its widgets from
 * lambdas or direct slot calls, and compares the outcome, often after the dialog's event loop has
 * ended. The port list comes from a fixed lister shared by the whole class, and the settings live
 * in a temporary directory, so init() has to empty both before each case. A further dialog in the
 * same case shows what an earlier one stored.
 */
#include "zebtest.h"

#include "dialogrun.h"

#include "communicationdialog.h"
#include "ptypair.h"
#include "progressdialog.h"
#include "serialportlist.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Ports as a test wants them listed.
class FixedLister : public SerialPortLister
{
public:
    // Filled by a test before it opens a dialog; init() empties it again.
    QList<SerialPortInfo> list;
    // Ignores the flag, so each query gives the same ports. True with an empty list stands for a
    // search that worked and found nothing.
    bool ports(bool, QList<SerialPortInfo> &ports) override
    {
        ports = list;
        return true;
    }
};

// The second field is the text the dialog lists: description "Serial" and path "/dev/ttyS4" show
// as "Serial (/dev/ttyS4)".
SerialPortInfo port(const QString &description, const QString &path)
{
    return SerialPortInfo{description, QStringLiteral("%1 (%2)").arg(description, path), QString(), path};
}

using ZebTest::runDialog;

// Searches the whole object tree by type and object name, so the tests depend on the names set in
// the dialogs. The result is null when nothing matches both.
template <class T> T *child(QObject &parent, const char *name)
{
    return parent.findChild<T *>(QLatin1String(name));
}

// Copies the texts while the dialog is open, so that they can be compared after it has closed.
QStringList rowTexts(QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

} // namespace

// The cases share the two members below and a property of the application object, so each of them
// relies on init() having run.
class TestDialogs : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_settings;
    FixedLister m_lister;

private slots:
    void initTestCase()
    {
        // Has to come before the first dialog, because setPath() does not affect QSettings objects
        // that already exist.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
        SerialPortList::setLister(&m_lister);
    }

    void init()
    {
        // Fresh settings and the standard edition for every case.
        QDir(m_settings.path()).removeRecursively();
        // removeRecursively() deletes the directory itself too, so it has to be made again.
        QDir().mkpath(m_settings.path());
        // Setting an invalid QVariant removes a dynamic property.
        qApp->setProperty("oemToolIdent", QVariant());
        m_lister.list.clear();
    }

    void cleanupTestCase()
    {
        // The lister is a member of this object, so the pointer must not stay registered beyond
        // it.
        SerialPortList::setLister(nullptr);
        qApp->setProperty("oemToolIdent", QVariant());
    }

    // With empty settings the dialog starts on the simulation, whose address is fixed and cannot
    // be edited.
    void freshSettingsGiveTheSimulation()
    {
        CommunicationDialog dialog;
        QLineEdit *edit = child<QLineEdit>(dialog, "editAddress");
        QComboBox *combo = child<QComboBox>(dialog, "comboDevice");
        QStringList rows;
        // Starts as the opposite of the expected value, so the check also fails if the lambda
        // never ran.
        bool editEnabled = true;
        QCOMPARE(runDialog(dialog, [&] {
                     rows = rowTexts(combo);
                     editEnabled = edit->isEnabled();
                 }),
                 int(QDialog::Accepted));
        // No external simulation is installed here, so its row is left out; entries() covers it.
        QCOMPARE(rows, (QStringList{"Simulation", "Gerät", "Gerät (Front)"}));
        QVERIFY(!editEnabled);
        QCOMPARE(dialog.index(), 0);
        QCOMPARE(dialog.target(), 1);
        QCOMPARE(dialog.address(), QStringLiteral("127.0.0.1"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Kommunikation"));
    }

    void typedDeviceAddressIsStoredAndSurvivesASwitch()
    {
        CommunicationDialog dialog;
        QLineEdit *edit = child<QLineEdit>(dialog, "editAddress");
        QComboBox *combo = child<QComboBox>(dialog, "comboDevice");
        QString shown;
        QString back;
        runDialog(dialog, [&] {
            combo->setCurrentIndex(1); // "Gerät"
            shown = edit->text();
            QVERIFY(edit->isEnabled());
            edit->setText("10.0.0.9");
            combo->setCurrentIndex(0);
            combo->setCurrentIndex(1);
            back = edit->text();
            edit->setText("10.0.0.5");
        });
        QCOMPARE(shown, QStringLiteral("192.168.55.15"));
        QCOMPARE(back, QStringLiteral("10.0.0.9"));
        // index() is not the row: "Gerät" is row 1 here but has index 2, because index 1 belongs
        // to the external simulation, which is not listed.
        QCOMPARE(dialog.index(), 2);
        QCOMPARE(dialog.target(), 3);
        QCOMPARE(dialog.address(), QStringLiteral("10.0.0.5"));

        // The next dialog starts on the stored choice.
        CommunicationDialog again;
        QString reselected;
        runDialog(again, [&] { reselected = child<QComboBox>(again, "comboDevice")->currentText(); },
                  false);
        QCOMPARE(reselected, QString::fromUtf8("Gerät"));
        QCOMPARE(again.address(), QStringLiteral("10.0.0.5"));
    }

    void entries_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("address");
        // Both device entries share target 3, so only the index tells them apart: 2 for "Gerät"
        // and 3 for the front one.
        QTest::newRow("front") << QString::fromUtf8("Gerät (Front)") << 3 << 3 << "192.168.199.1";
        QTest::newRow("extern") << "Simulation (extern)" << 1 << 2 << "127.0.0.1";
        QTest::newRow("simulation") << "Simulation" << 0 << 1 << "127.0.0.1";
    }

    // The program file and the setting that names it must both be in place before the dialog is
    // built, so that the external simulation is listed and can be chosen.
    void entries()
    {
        QFETCH(QString, row);
        QFETCH(int, index);
        QFETCH(int, target);
        QFETCH(QString, address);
        // An installed external simulation.
        QTemporaryDir program;
        const QString appPath = program.filePath("RorIvi");
        // An empty file is enough; the temporary QFile closes it at the end of the statement.
        QFile(appPath).open(QIODevice::WriteOnly);
        QSettings rorIvi(QSettings::IniFormat, QSettings::UserScope, "Quelb Messtechnik/ZEB", "RorIvi");
        rorIvi.setValue("RorIvi/AppPath", appPath);
        // Writes the value out before the dialog reads the settings.
        rorIvi.sync();

        CommunicationDialog dialog;
        QComboBox *combo = child<QComboBox>(dialog, "comboDevice");
        // Looked up by text, since a row's position depends on which entries are listed.
        runDialog(dialog, [&] { combo->setCurrentIndex(combo->findText(row)); });
        QCOMPARE(dialog.index(), index);
        QCOMPARE(dialog.target(), target);
        QCOMPARE(dialog.address(), address);
    }

    // With this property set the rows are serial ports instead of network devices. Of the four
    // ports the management one is dropped and the rest are sorted by number, so ttyUSB2 comes
    // before ttyUSB10, where a plain text comparison would put ttyUSB10 first.
    void serialEditionsListPorts()
    {
        PtyPair ptys;
        QVERIFY(ptys.start());
        qApp->setProperty("oemToolIdent", "ZEB-2281");
        // A pseudo-terminal's name ends in no number: it sorts first.
        m_lister.list = {port("USB Serial", "/dev/ttyUSB10"), port("Serial", ptys.a()),
                         port("Intel(R) Active Management Technology - SOL", "/dev/ttyS4"),
                         port("USB Serial", "/dev/ttyUSB2")};

        CommunicationDialog dialog;
        QComboBox *combo = child<QComboBox>(dialog, "comboDevice");
        QStringList rows;
        bool addressVisible = true;
        bool checkVisible = false;
        runDialog(dialog, [&] {
            rows = rowTexts(combo);
            addressVisible = child<QLineEdit>(dialog, "editAddress")->isVisible();
            checkVisible = child<QCheckBox>(dialog, "checkBoxPresentOnly")->isVisible();
            combo->setCurrentIndex(rows.indexOf("USB Serial (/dev/ttyUSB10)"));
        });
        QCOMPARE(rows, (QStringList{"Simulation", "Serial (" + ptys.a() + ")", "USB Serial (/dev/ttyUSB2)",
                                    "USB Serial (/dev/ttyUSB10)"}));
        QVERIFY(!addressVisible);
        QVERIFY(checkVisible);
        // Row 3 gives index 4, since index 1 stays with the external simulation although it is not
        // listed.
        QCOMPARE(dialog.index(), 4);
        QCOMPARE(dialog.target(), 3);
        QCOMPARE(dialog.address(), QStringLiteral("/dev/ttyUSB10"));

        // Reselected by its name while listed, and a rebuild keeps the choice;
        // once gone the simulation is chosen.
        CommunicationDialog again;
        QString reselected;
        QString afterToggle;
        runDialog(again, [&] {
            reselected = child<QComboBox>(again, "comboDevice")->currentText();
            QCheckBox *check = child<QCheckBox>(again, "checkBoxPresentOnly");
            check->setChecked(!check->isChecked());
            afterToggle = child<QComboBox>(again, "comboDevice")->currentText();
        }, false);
        QCOMPARE(reselected, QStringLiteral("USB Serial (/dev/ttyUSB10)"));
        QCOMPARE(afterToggle, reselected);
        // Takes out ttyUSB10, which is both the first entry of the lister and the stored choice.
        m_lister.list.removeAt(0);
        CommunicationDialog gone;
        runDialog(gone, [] {}, false);
        QCOMPARE(gone.index(), 0);
        QCOMPARE(gone.address(), QStringLiteral("127.0.0.1"));
    }

    // The lister is still empty from init(), which is what makes the status label report a missing
    // device.
    void noPortSaysSo()
    {
        qApp->setProperty("oemToolIdent", "ZEB-3372");
        CommunicationDialog dialog;
        QString status;
        QStringList rows;
        runDialog(dialog, [&] {
            status = child<QLabel>(dialog, "labelStatus")->text();
            rows = rowTexts(child<QComboBox>(dialog, "comboDevice"));
        });
        QVERIFY(status.contains(QString::fromUtf8("Kein Gerät gefunden!")));
        QVERIFY(status.contains("color:red"));
        // Q5 offers the external simulation without an installed program.
        QCOMPARE(rows, (QStringList{"Simulation", "Simulation (extern)"}));
    }

    // Row 2, "Gerät (Front)", is selected and then rejected. The settings started empty, so a
    // second dialog must still be on index 0.
    void cancelLeavesTheSettings()
    {
        CommunicationDialog dialog;
        QComboBox *combo = child<QComboBox>(dialog, "comboDevice");
        // A zero timer fires once exec() runs its event loop, so the lambda acts on the open
        // dialog.
        QTimer::singleShot(0, &dialog, [&] {
            combo->setCurrentIndex(2);
            dialog.reject();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        CommunicationDialog again;
        runDialog(again, [] {}, false);
        QCOMPARE(again.index(), 0);
    }

    // ---- progress dialog

    void progressAutoClose()
    {
        ProgressDialog dialog;
        dialog.clear();
        QElapsedTimer clock;
        clock.start();
        QTimer::singleShot(0, &dialog, [&] { dialog.slotDone(true); });
        QCOMPARE(dialog.exec(), 1);
        // Success closes the dialog after 1500 ms; the lower bound of 1400 leaves room for timer
        // tolerance.
        QVERIFY(clock.elapsed() >= 1400);
        QVERIFY(dialog.communicationResult());

        // Switched off, success leaves it open for the user's OK.
        dialog.clear();
        dialog.slotSetAutoClose(false);
        QTimer::singleShot(0, &dialog, [&] { dialog.slotDone(true); });
        // 1800 ms lies past the 1500 ms delay, so a dialog still visible then has not closed
        // itself.
        QTimer::singleShot(1800, &dialog, [&] {
            QVERIFY(dialog.isVisible());
            child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
        });
        QCOMPARE(dialog.exec(), 1);
        QVERIFY(dialog.communicationResult());
    }

    // Follows the buttons through an operation: both are disabled after clear(), Cancel is enabled
    // once a range is known, and slotDone() swaps it for OK.
    void progressFailureAndButtons()
    {
        ProgressDialog dialog;
        QDialogButtonBox *box = child<QDialogButtonBox>(dialog, "buttonBox");
        dialog.clear();
        QVERIFY(!box->button(QDialogButtonBox::Ok)->isEnabled());
        QVERIFY(!box->button(QDialogButtonBox::Cancel)->isEnabled());
        dialog.slotProgressRange(0, 100);
        QVERIFY(box->button(QDialogButtonBox::Cancel)->isEnabled());
        for (int i = 0; i < 3; ++i)
            dialog.slotProgressStep(5);
        // Steps add up: three steps of 5 in a range of 0 to 100 give 15.
        QCOMPARE(child<QProgressBar>(dialog, "progressBar")->value(), 15);
        dialog.slotProgressText("Verbindung...");
        dialog.slotProgressText("<b>x</b> & y");
        dialog.slotProgressError(QString::fromUtf8("Übertragungsfehler."));
        dialog.slotDone(false);
        QVERIFY(box->button(QDialogButtonBox::Ok)->isEnabled());
        QVERIFY(!box->button(QDialogButtonBox::Cancel)->isEnabled());
        const QString log = child<QTextEdit>(dialog, "editMessages")->toPlainText();
        // Markup in a message has to appear as typed, so the dialog must not let the text edit
        // interpret it. The split gives one entry per message.
        QCOMPARE(log.split('\n', Qt::SkipEmptyParts),
                 (QStringList{"Verbindung...", "<b>x</b> & y", QString::fromUtf8("Übertragungsfehler.")}));
        // The colour that sets errors apart is visible only in the HTML form.
        QVERIFY(child<QTextEdit>(dialog, "editMessages")->toHtml().contains("#cc0000"));
        QVERIFY(!dialog.communicationResult());

        // A successful operation, then one cancelled before its end: the
        // cancelled one does not report the earlier success.
        dialog.slotDone(true);
        QVERIFY(dialog.communicationResult());
        dialog.clear();
        QVERIFY(!dialog.communicationResult());
        dialog.slotProgressRange(0, 10);
        QTimer::singleShot(0, &dialog, [&] { box->button(QDialogButtonBox::Cancel)->click(); });
        QCOMPARE(dialog.exec(), 0);
        QVERIFY(!dialog.communicationResult());
    }

    void pendingAutoCloseDoesNotEndTheNextOperation()
    {
        ProgressDialog dialog;
        dialog.clear();
        dialog.slotDone(true); // closes 1500 ms later ...
        dialog.clear();        // ... unless a new operation starts
        bool open = false;
        // 1700 ms is past the 1500 ms of the first operation. An auto-close that survived clear()
        // would end exec() before this runs and leave open false.
        QTimer::singleShot(1700, &dialog, [&] {
            open = dialog.isVisible();
            dialog.reject();
        });
        dialog.exec();
        QVERIFY(open);
    }
};

ZEB_TEST_CLASS(TestDialogs)
#include "tst_dialogs.moc"
