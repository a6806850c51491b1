/*
 * Drives the USB selection dialog with a fake drive lister, then checks the real lister against a
 * made-up sysfs tree and the mounted volumes. A test changes the drives in a state it shares with
 * the lister, and the dialog sees the change at its next poll. Polls come from a direct call of
 * the dialog's slot or, while the dialog runs modally, from its own timer, and the lister notes
 * the time of each. Where the dialog runs modally, the test body works inside its event loop and
 * the checks on the result follow after the loop has ended.
 */
#include "dialogselectusb.h"
#include "drivelister.h"
#include "storagedrivelister.h"
#include "zebtest.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTranslator>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// One drive as the fake lister reports it. The root is the key by which the other two values are
// looked up.
struct FakeDrive
{
    QString root;
    QString label;
    bool removable;
};

// The drives a test plugs in and pulls out, and when the dialog asked.
struct DriveState
{
    // The order counts: the lister passes the roots on as they stand here, and the dialog's
    // entries are expected in the same order.
    QList<FakeDrive> drives;
    // Clock readings in milliseconds, one per drives() call, so the size counts the polls and the
    // difference of neighbours is the poll interval.
    QList<qint64> polls;
    QElapsedTimer clock;
};

// Answers the dialog from the shared state instead of the system. It holds a shared pointer, so a
// test can still read the recorded polls after the dialog has been destroyed.
class FakeLister : public DriveLister
{
public:
    explicit FakeLister(std::shared_ptr<DriveState> state)
        : state(std::move(state))
    {
    }

    QStringList drives() const override
    {
        // The method is const, but the state behind the pointer is not, so the poll can be
        // recorded here.
        state->polls.append(state->clock.elapsed());
        QStringList roots;
        for (const FakeDrive &drive : qAsConst(state->drives))
            roots.append(drive.root);
        return roots;
    }
    bool isRemovable(const QString &root) const override { return find(root).removable; }
    QString volumeLabel(const QString &root) const override { return find(root).label; }

private:
    // Returns the first drive with this root as a copy. An unknown root gives a value-initialised
    // drive: empty label, not removable.
    FakeDrive find(const QString &root) const
    {
        for (const FakeDrive &drive : qAsConst(state->drives)) {
            if (drive.root == root)
                return drive;
        }
        return {};
    }

    std::shared_ptr<DriveState> state;
};

// The member order matters: the state must exist before the dialog's lister is given it, and the
// dialog before the list and the button are looked up in it.
struct Fixture
{
    Fixture()
        : state(std::make_shared<DriveState>())
        , dialog(new FakeLister(state))
        , list(dialog.findChild<QListWidget *>("listWidget"))
        , ok(dialog.findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Ok))
    {
        state->clock.start();
    }

    // Triggers one poll at once by the slot's name, without waiting for the timer. The call fails
    // if the dialog has no slot of that name.
    void poll() { QVERIFY(QMetaObject::invokeMethod(&dialog, "slotCycle")); }

    // Runs the dialog modally; the body works inside its event loop, and a
    // dialog still open afterwards is closed so that a failed check never hangs.
    int run(const std::function<void()> &body)
    {
        // The zero timer fires only once exec() below spins the event loop, so the body finds the
        // dialog open. If the body has closed the dialog, its result stands; otherwise -1 ends it,
        // which is neither Accepted nor Rejected and so fails a check on either.
        QTimer::singleShot(0, &dialog, [this, body] {
            body();
            if (dialog.isVisible())
                dialog.done(-1);
        });
        // Restarted right before the loop, so the first recorded poll time is measured from the
        // opening of the dialog.
        state->clock.restart();
        return dialog.exec();
    }

    QStringList texts() const
    {
        QStringList result;
        for (int i = 0; i < list->count(); ++i)
            result.append(list->item(i)->text());
        return result;
    }

    QStringList roots() const
    {
        QStringList result;
        for (int i = 0; i < list->count(); ++i)
            result.append(list->item(i)->data(Qt::UserRole).toString());
        return result;
    }

    std::shared_ptr<DriveState> state;
    DialogSelectUSB dialog;
    // Both pointers are borrowed from the dialog's children and dangle once the dialog is gone.
    QListWidget *list;
    QPushButton *ok;
};

const FakeDrive StickA{"/media/user/STICK", "STICK", true};
// The blanks around the label are deliberate input: the entry is expected to read "Backup 2"
// without them.
const FakeDrive StickB{"/media/user/backup", "  Backup 2 ", true};
const FakeDrive SystemDisk{"/", "root", false};

} // namespace

// Lets the test data table carry the drive lists in a QVariant. It must stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<FakeDrive>)

class TestDialogSelectUSB : public QObject
{
    Q_OBJECT

private slots:
    void form();
    void entries_data();
    void entries();
    void pollTiming();
    void plugInAndPullOut();
    void unchangedDrivesKeepTheSelection();
    void doubleClickAccepts();
    void okTakesTheCurrentDrive();
    void acceptWithoutCurrentItem();
    void closingKeepsPolling();
    void removableFlagPath();
    void systemDrives();
};

void TestDialogSelectUSB::form()
{
    Fixture fixture;
    DialogSelectUSB &dialog = fixture.dialog;
    QCOMPARE(dialog.objectName(), QString("DialogSelectUSB"));
    QCOMPARE(dialog.windowTitle(), QString::fromUtf8("USB auswählen"));
    QCOMPARE(dialog.size(), QSize(320, 240));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    QVERIFY(fixture.list);
    QCOMPARE(fixture.list->count(), 0);
    auto *box = dialog.findChild<QDialogButtonBox *>("buttonBox");
    QCOMPARE(box->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(box->orientation(), Qt::Horizontal);
    QVERIFY(!fixture.ok->isEnabled());
    QVERIFY(dialog.selectedDrive.isEmpty());

    // The title's English text comes with the application's catalogue.
    QTranslator english;
    // The catalogue is only loaded, not installed, so the translator is asked directly and the
    // dialog's German texts stay as they are.
    QVERIFY(english.load(QStringLiteral(":/app/data/res/ZEBmain_en.qm")));
    QCOMPARE(english.translate("DialogSelectUSB", "USB auswählen"), QStringLiteral("Select USB"));
}

void TestDialogSelectUSB::entries_data()
{
    QTest::addColumn<QList<FakeDrive>>("drives");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("roots");

    // The system disk is dropped because it is not removable, and the backup stick stays ahead of
    // STICK, so the entries are neither sorted by label nor by root.
    QTest::newRow("removable ones, in system order")
        << QList<FakeDrive>{StickB, SystemDisk, StickA}
        << QStringList{"Backup 2 (/media/user/backup)", "STICK (/media/user/STICK)"}
        << QStringList{"/media/user/backup", "/media/user/STICK"};
    QTest::newRow("no label: a blank and the drive")
        << QList<FakeDrive>{{"/media/user/5A1F-0C3B", "", true}}
        << QStringList{" (/media/user/5A1F-0C3B)"} << QStringList{"/media/user/5A1F-0C3B"};
    // Three blanks are trimmed to nothing, so the entry looks the same as one without a label.
    QTest::newRow("blank label") << QList<FakeDrive>{{"/mnt/usb", "   ", true}}
                                 << QStringList{" (/mnt/usb)"} << QStringList{"/mnt/usb"};
    QTest::newRow("no removable drive") << QList<FakeDrive>{SystemDisk} << QStringList()
                                        << QStringList();
}

void TestDialogSelectUSB::entries()
{
    QFETCH(QList<FakeDrive>, drives);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, roots);

    Fixture fixture;
    fixture.state->drives = drives;
    fixture.poll();
    QCOMPARE(fixture.texts(), texts);
    QCOMPARE(fixture.roots(), roots);
    if (texts.isEmpty())
        QVERIFY(!fixture.ok->isEnabled());
}

void TestDialogSelectUSB::pollTiming()
{
    Fixture fixture;
    const QList<qint64> &polls = fixture.state->polls;
    fixture.run([&] {
        QTRY_VERIFY_WITH_TIMEOUT(polls.size() >= 3, 5000);
    });
    // Checked again because a failed check inside the body leaves only the lambda, and the
    // accesses below need three polls.
    QVERIFY(polls.size() >= 3);
    // The first poll is due about 100 ms after opening and the later ones about 1000 ms apart,
    // each allowed 5 ms early and some 800 ms or more late. Polls at 100, 1101 and 2102 pass with
    // gaps of 1001.
    QVERIFY2(polls.at(0) >= 95 && polls.at(0) < 900, qPrintable(QString::number(polls.at(0))));
    for (int i = 1; i < 3; ++i) {
        const qint64 gap = polls.at(i) - polls.at(i - 1);
        QVERIFY2(gap >= 995 && gap < 1900, qPrintable(QString::number(gap)));
    }
}

void TestDialogSelectUSB::plugInAndPullOut()
{
    Fixture fixture;
    fixture.state->drives = {SystemDisk};
    const int result = fixture.run([&] {
        QTRY_COMPARE(fixture.state->polls.size(), 1);
        QCOMPARE(fixture.list->count(), 0);
        QVERIFY(!fixture.ok->isEnabled());

        // The lister reads the shared state afresh, so the stick shows up at the next poll, about
        // a second later; 1500 ms leaves room for that.
        fixture.state->drives.append(StickA);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.list->count(), 1, 1500);
        fixture.list->setCurrentRow(0);
        QVERIFY(fixture.ok->isEnabled());

        fixture.state->drives.removeLast();
        // The stick was the current item, so its removal must also take back the enabled OK
        // button.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.list->count(), 0, 1500);
        QVERIFY(!fixture.ok->isEnabled());
        fixture.dialog.reject();
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(fixture.dialog.selectedDrive.isEmpty());
}

void TestDialogSelectUSB::unchangedDrivesKeepTheSelection()
{
    Fixture fixture;
    fixture.state->drives = {StickA, StickB};
    fixture.poll();
    fixture.list->setCurrentRow(1);
    // The item's address is kept to tell an untouched list from one rebuilt with equal texts,
    // which would lose the user's selection.
    QListWidgetItem *chosen = fixture.list->item(1);
    QVERIFY(fixture.ok->isEnabled());

    fixture.poll();
    fixture.poll();
    QCOMPARE(fixture.list->count(), 2);
    QCOMPARE(fixture.list->item(1), chosen); // not rebuilt
    QCOMPARE(fixture.list->currentItem(), chosen);
    QVERIFY(fixture.ok->isEnabled());

    // A changed label is a changed list: rebuilt.
    fixture.state->drives[0].label = "RENAMED";
    fixture.poll();
    QCOMPARE(fixture.texts().first(), QString("RENAMED (/media/user/STICK)"));
    // Whether a rebuilt list has a current item is left open; the OK button only has to agree with
    // it.
    QCOMPARE(fixture.ok->isEnabled(), fixture.list->currentItem() != nullptr);
}

void TestDialogSelectUSB::doubleClickAccepts()
{
    Fixture fixture;
    fixture.state->drives = {StickA, StickB};
    const int result = fixture.run([&] {
        QTRY_COMPARE(fixture.list->count(), 2);
        // The item's rectangle is used as a click position, so the window must be shown and laid
        // out first.
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.dialog));
        QWidget *viewport = fixture.list->viewport();
        const QPoint at = fixture.list->visualItemRect(fixture.list->item(1)).center();
        // What a mouse sends: a click, then the second press as a double click.
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(fixture.dialog.selectedDrive, StickB.root);
}

void TestDialogSelectUSB::okTakesTheCurrentDrive()
{
    Fixture fixture;
    fixture.state->drives = {StickA, StickB};
    const int result = fixture.run([&] {
        QTRY_COMPARE(fixture.list->count(), 2);
        fixture.list->setCurrentRow(0);
        QVERIFY(fixture.ok->isEnabled());
        QTest::mouseClick(fixture.ok, Qt::LeftButton);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(fixture.dialog.selectedDrive, StickA.root);
}

void TestDialogSelectUSB::acceptWithoutCurrentItem()
{
    Fixture fixture;
    fixture.poll();
    fixture.dialog.accept();
    QCOMPARE(fixture.dialog.result(), int(QDialog::Accepted));
    QVERIFY(fixture.dialog.selectedDrive.isEmpty());

    // With no current item, accepting must leave an earlier choice as it was and not empty it.
    fixture.dialog.selectedDrive = "/media/user/earlier";
    fixture.dialog.accept();
    QCOMPARE(fixture.dialog.selectedDrive, QString("/media/user/earlier"));
}

void TestDialogSelectUSB::closingKeepsPolling()
{
    auto fixture = std::make_unique<Fixture>();
    // A pointer of the test's own keeps the poll record alive after the fixture is destroyed
    // below.
    std::shared_ptr<DriveState> state = fixture->state;
    fixture->run([&] {
        QTRY_COMPARE(state->polls.size(), 1);
        fixture->dialog.reject();
    });
    // The second poll arrives although the dialog has been rejected: closing hides it without
    // stopping its timer.
    QTRY_COMPARE_WITH_TIMEOUT(state->polls.size(), 2, 2000);

    // Destroying the dialog ends the cycle.
    fixture.reset();
    // Longer than one poll interval, so a timer still running would add a third entry.
    QTest::qWait(1200);
    QCOMPARE(state->polls.size(), 2);
}

void TestDialogSelectUSB::removableFlagPath()
{
    QTemporaryDir sys;
    QDir root(sys.path());
    QVERIFY(root.mkpath("devices/pci0/block/sdz/sdz1"));
    QVERIFY(root.mkpath("class/block"));
    // In sysfs a file of this name marks a partition. Its flag belongs to the whole disk, so the
    // lookup must go one folder up from sdz1 to sdz.
    QFile partition(root.filePath("devices/pci0/block/sdz/sdz1/partition"));
    QVERIFY(partition.open(QIODevice::WriteOnly));
    partition.close();
    // The canonical form is compared because the lookup follows links, and the temporary folder's
    // own path may contain some.
    const QString disk = QFileInfo(root.filePath("devices/pci0/block/sdz")).canonicalFilePath();

    // /dev/null stands in for a device node: only its name is used.
    QVERIFY(QFile::link(root.filePath("devices/pci0/block/sdz/sdz1"),
                        root.filePath("class/block/null")));
    QCOMPARE(StorageDriveLister::removableFlagPath("/dev/null", sys.path()),
             disk + "/removable");

    // Now the same name leads to the disk itself, so no step up is due and the result is the same
    // path. The flag file does not exist in either case; only its path is asked for.
    QVERIFY(QFile::remove(root.filePath("class/block/null")));
    QVERIFY(QFile::link(root.filePath("devices/pci0/block/sdz"),
                        root.filePath("class/block/null")));
    QCOMPARE(StorageDriveLister::removableFlagPath("/dev/null", sys.path()),
             disk + "/removable");

    // A source that is no device node and a device without an entry under class/block both give an
    // empty path.
    QVERIFY(StorageDriveLister::removableFlagPath("tmpfs", sys.path()).isEmpty());
    QVERIFY(StorageDriveLister::removableFlagPath("/dev/zero", sys.path()).isEmpty());
}

void TestDialogSelectUSB::systemDrives()
{
    // The lister shows what the system reports, in its order; a container
    // or chroot may report no volume at all.
    StorageDriveLister lister;
    const QStringList drives = lister.drives();
    QStringList expected;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady())
            expected << volume.rootPath();
    }
    QCOMPARE(drives, expected);
    for (const QString &root : drives)
        QCOMPARE(QStorageInfo(root).rootPath(), root);
    // A path below the temporary folder is no volume root, so it must not count as removable.
    QTemporaryDir notARoot;
    QVERIFY(!lister.isRemovable(notARoot.path() + "/sub"));
}

ZEB_TEST_CLASS(TestDialogSelectUSB)
#include "tst_dialogselectusb.moc"
