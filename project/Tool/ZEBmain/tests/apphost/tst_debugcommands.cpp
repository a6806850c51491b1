/*
 * Drives the device actions of the real main window against a scripted device behind a loopback
 * Modbus TCP server. A request goes through serve(), which answers the password challenge itself
 * when that is switched on and hands the rest to the register device; that one passes file service
 * PDUs on to the file responder. Answers for dialogs and boxes have to be queued before an action
 * is triggered, in the order in which the dialogs open. Afterwards a test compares the recorded
 * boxes and dialogs, the requests the device saw and the state of the actions. init() puts back a
 * matching digest and a new project, while tests that change the edition, the served files or the
 * login behaviour undo that themselves.
 */
#include "apptest.h"

#include "../../../../../device/link/tests/devicelinktesthelpers.h"

#include "background.h"
#include "devicelayout.h"
#include "devicelink.h"
#include "deviceproject.h"
#include "dialoganswerer.h"
#include "dialogselectusb.h"
#include "download.h"
#include "mainapp.h"
#include "mainwindowui.h"
#include "modbus2data.h"
#include "modbuscrypt.h"
#include "modbusregisterdevice.h"
#include "modbustestserver.h"
#include "projectmodel.h"
#include "fileserviceresponder.h"
#include "infomodel.h"
#include "languagemodel.h"
#include "onlinemodel.h"
#include "plotconfig.h"
#include "qoxsettings.h"
#include "zebcommonlib.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableWidget>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>

// "Debug" and "Daten zum Gerät" against a scripted device on a real Modbus
// TCP server, with the communication dialog and the boxes answered.
class TestDebugCommands : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs these slots in declaration order, with init() and cleanup() around every data
    // row too. More tests follow closingRemovesTheOnlineFile(), so the window has to stay usable
    // after its close event.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void debugRunsUntilTheDeviceStalls();
    void anotherProjectGivesOneWarning();
    void failedSaveSendsNothing();
    void anotherConnectionForgetsThePassword();
    void updateEndsWithACancelledDialog();
    void deviceTypeCheck_data();
    void deviceTypeCheck();
    void restart_data();
    void restart();
    void dataFromDeviceMakesTheProjectNameless();
    void parameterFromDevice();
    void infoWhileDebuggingAsksNoConnection();
    void passwordSetStopsDebugging();
    void deviceLanguages();
    void exportUsb_data();
    void exportUsb();
    void recordStartsDebugging();
    void recordCancelledChangesNothing();
    void onlineModeKeepsDebugging();
    void uploadOfferThenDebugging();
    void closingRemovesTheOnlineFile();
    void unpreparedDownloadSaysSo();
    void refusedLoginAsksForTheDevicePassword();

private:
    void newProject();
    void chooseDevice();
    void chooseAddress(const QString &address);
    QAction *action(const char *name) const;
    void queueProgressOk(const std::function<void()> &meanwhile = {});
    void serveDigest(const QByteArray &digest);
    QList<QByteArray> serve(const QByteArray &request);

    // app and window belong to the running application and are only borrowed here. The answerer is
    // created in initTestCase() and deleted in cleanupTestCase().
    MainApp *app = nullptr;
    MainWindowUI *window = nullptr;
    DialogAnswerer *answerer = nullptr;
    ModbusRegisterDevice device;
    FileServiceResponder files{QStringLiteral("ZEB"), QStringLiteral("1207436981")};
    // Declared after device and files, which its handler reaches through this, so it is destroyed
    // before them.
    std::unique_ptr<ModbusTestServer> server;
    // The device offers the challenge of its password protection (6300).
    std::atomic<bool> offerChallenge{false};
};

void TestDebugCommands::initTestCase()
{
    app = qobject_cast<MainApp *>(qApp);
    // The window comes up through the event loop, so this polls until it has started; the pointer
    // below is taken only then.
    QTRY_VERIFY(app->mainWindowUI() && app->mainWindowUI()->isStarted());
    window = app->mainWindowUI();
    answerer = new DialogAnswerer;
    answerer->setParent(this);
    Background::setTimeScale(0.05);
    device.setFileService([this](const QByteArray &pdu) { return files.answerPdu(pdu); });
    // Port 0 is no usable address for a client; chooseDevice() takes the real one from
    // server->port().
    server.reset(new ModbusTestServer(0, [this](const QByteArray &request) { return serve(request); }));
    QVERIFY(server->isListening());
}

// Answers one request with the frames to send back. In a function 23 PDU the read count is in
// bytes 3 and 4, the write address in 5 and 6, and the written data begins at byte 10. The size
// check of more than 11 bytes covers the first written register. 0x0190 is 400 and 0x189C is 6300.
QList<QByteArray> TestDebugCommands::serve(const QByteArray &request)
{
    const QByteArray pdu = ModbusTestServer::pduOf(request);
    // Function 23 writing [6300, 0] at 400: the challenge as an enciphered text.
    if (offerChallenge && pdu.size() > 11 && pdu.at(0) == 0x17 && pdu.mid(5, 2) == QByteArray("\x01\x90", 2)
        && pdu.mid(10, 2) == QByteArray("\x18\x9c", 2)) {
        // High byte first: 0x00 0x14 asks for 20 registers, so the answer has to be 40 bytes long.
        const int readCount = quint8(pdu.at(3)) << 8 | quint8(pdu.at(4));
        Modbus2Data text;
        text.addText(ModbusCrypt().encryptToString(QByteArrayLiteral("4711")));
        // Padded with zeros or cut to exactly the registers asked for, since the byte count in the
        // answer must match the request. Modbus limits a read to 125 registers, 250 bytes, so the
        // count fits its single byte.
        const QByteArray answer = QByteArray(text).leftJustified(readCount * 2, '\0', true);
        return {ModbusTestServer::answerFrame(request, QByteArray(1, 0x17) + char(answer.size()) + answer)};
    }
    return device(request);
}

// The classes after this one find an unmodified new project.
void TestDebugCommands::cleanupTestCase()
{
    // Also drops what the last test has left behind, before New is triggered once more.
    answerer->clear();
    window->fileMenu()->setModified(false);
    newProject();
    // Deleting the answerer takes it out of this object's children, so it is not deleted a second
    // time with the parent.
    delete answerer;
    answerer = nullptr;
}

// Runs before every test and data row and makes debugging possible again: the state register
// answers, even if the last test removed it, and the digest is the one of an empty project, which
// is what newProject() leaves open.
void TestDebugCommands::init()
{
    answerer->clear();
    device.setRegister(DeviceLayout::StateRegister, 0);
    // Two digest bytes go into one register, high byte first, as in serveDigest(): 0x12 and 0x34
    // become 0x1234.
    const QByteArray digest = DeviceProject::empty().digest();
    for (int i = 0; i < DeviceLayout::DigestRegisters; ++i)
        device.setRegister(DeviceLayout::DigestRegister + i,
                           quint16(quint8(digest.at(2 * i)) << 8 | quint8(digest.at(2 * i + 1))));
    // From here on the request log belongs to the coming test, so an empty log there means that
    // the test itself sent nothing.
    device.clearRequests();
    newProject();
}

// Runs after a failed test as well, so a check that returns early cannot leave debugging or the
// connection to the next test. Debugging ends first, while the link is still there.
void TestDebugCommands::cleanup()
{
    window->startDebug(false);
    DeviceLink::globalInstance()->disconnectFromDevice(true);
}

// Finds the action by its object name, so renaming an action in the window needs the same change
// in these tests.
QAction *TestDebugCommands::action(const char *name) const
{
    return window->findChild<QAction *>(QLatin1String(name));
}

// The link's progress dialog: OK once the worker is through.
void TestDebugCommands::queueProgressOk(const std::function<void()> &meanwhile)
{
    // meanwhile is copied into the answer because that runs later, when the dialog opens and this
    // function has long returned. It is called before the wait, so what it changes on the device
    // is in place while the worker still runs.
    answerer->queueDialog([meanwhile](QDialog *dialog) {
        if (meanwhile)
            meanwhile();
        auto buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QPushButton *ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
        QElapsedTimer waited;
        waited.start();
        // The events have to be processed here, otherwise the worker's result would not reach the
        // dialog and OK would stay disabled. After 10 seconds, or without an OK button, the dialog
        // is accepted all the same, and the checks of the calling test show what went wrong.
        while (ok && !ok->isEnabled() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return int(QDialog::Accepted);
    });
}

// Makes the device report another digest, which needs at least two bytes per digest register. The
// casts to quint8 matter where char is signed: a low byte of 0x90 would otherwise be extended to
// 0xFF90 and overwrite the high byte. Sixteen times 'x' gives 0x7878 in the registers.
void TestDebugCommands::serveDigest(const QByteArray &digest)
{
    for (int i = 0; i < DeviceLayout::DigestRegisters; ++i)
        device.setRegister(DeviceLayout::DigestRegister + i,
                           quint16(quint8(digest.at(2 * i)) << 8 | quint8(digest.at(2 * i + 1))));
}

// Used by init() and in the middle of tests that first prepare a project for the device. A failing
// QVERIFY returns from this helper only; the failure is recorded, but the calling test goes on.
void TestDebugCommands::newProject()
{
    // Cleared before New so that there is no changed project to deal with, and again afterwards so
    // that the test starts unmodified whatever New has set.
    window->fileMenu()->setModified(false);
    action("actionNew")->trigger();
    QVERIFY(app->projectModel()->isValid());
    window->fileMenu()->setModified(false);
}

// The device entry of the facade's dialog at the test server's address.
void TestDebugCommands::chooseDevice()
{
    chooseAddress(QStringLiteral("127.0.0.1:%1").arg(server->port()));
}

// Only queues the answer, so one call serves one communication dialog. An action that asks for the
// connection twice needs two calls.
void TestDebugCommands::chooseAddress(const QString &address)
{
    answerer->queueDialog([address](QDialog *dialog) { return DeviceLinkTest::pickEntry(dialog, 2, address); });
}

void TestDebugCommands::debugRunsUntilTheDeviceStalls()
{
    // The spy exists before the action is triggered, so that the first cycle cannot be missed.
    QSignalSpy cycles(window, SIGNAL(debugCycle(bool)));
    chooseDevice();
    action("actionDebug")->trigger();
    QVERIFY(action("actionDebug")->isChecked());
    // Looks for one successful cycle among those recorded so far; the position and the number of
    // cycles do not matter.
    QTRY_VERIFY_WITH_TIMEOUT(cycles.contains(QVariantList{true}), 5000);
    QVERIFY(answerer->boxes().isEmpty());
    // The online display started with it and ticks too.
    QVERIFY(action("actionOnlineMode")->isChecked());
    // Created once debugging runs, so it counts only ticks that come after the start and proves
    // that the display keeps going.
    QSignalSpy onlineCycles(window, SIGNAL(onlineCycle(bool)));
    QTRY_VERIFY_WITH_TIMEOUT(onlineCycles.contains(QVariantList{true}), 5000);
    // The map went to the device: at least its clearing record.
    QVERIFY(!device.writesAt(DeviceLayout::ProgramRegister).isEmpty());

    // The device stops answering its state: the lost connection.
    device.unsetRegister(DeviceLayout::StateRegister);
    // Nothing is triggered here: the running cycle itself has to notice the missing answer and
    // report it. Comparing the whole list below also makes sure that the loss is reported once and
    // not again with every further cycle.
    QTRY_VERIFY_WITH_TIMEOUT(!answerer->boxes().isEmpty(), 6000);
    QCOMPARE(answerer->boxes(), QStringList{QStringLiteral("Debug|Verbindung zum Gerät verloren.")});
    QVERIFY(!action("actionDebug")->isChecked());
    QVERIFY(!action("actionOnlineMode")->isChecked());
    QVERIFY(cycles.contains(QVariantList{false}));
}

void TestDebugCommands::anotherProjectGivesOneWarning()
{
    // One changed register is enough for a mismatch; the rest of the digest stays that of the
    // empty project.
    device.setRegister(DeviceLayout::DigestRegister, 0x1234);
    chooseDevice();
    action("actionDebug")->trigger();
    QCOMPARE(answerer->boxes(),
             QStringList{QStringLiteral("Debug|Das aktuelle Projekt stimmt nicht mit dem Gerät überein.")});
    QVERIFY(!action("actionDebug")->isChecked());
    // The comparison has to come before the transfer, so a foreign project on the device is not
    // overwritten.
    QVERIFY(device.writesAt(DeviceLayout::ProgramRegister).isEmpty());
}

// The save before debugging and download is the safe save: when it fails
// the project stays modified and the device hears nothing.
void TestDebugCommands::failedSaveSendsNothing()
{
    QTemporaryDir dir(AppTest::homeFolder() + QLatin1String("/debug-XXXXXX"));
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("datei")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // A folder that is a file: no save can succeed there.
    const QString path = dir.filePath(QStringLiteral("datei/projekt.qtf"));
    for (const char *name : {"actionDebug", "actionDataToDevice"}) {
        // The project model and the file menu each hold a file name, so both are set to the same
        // path.
        app->projectModel()->setFileName(path);
        window->fileMenu()->setFileName(path);
        window->fileMenu()->setModified(true);
        // The records of the first action must not satisfy or spoil the checks of the second one.
        answerer->clear();
        device.clearRequests();
        // Queued although it must stay unused: the empty dialog list below shows that the failed
        // save ends the action before the connection is asked for.
        chooseDevice();
        action(name)->trigger();
        QVERIFY2(!action("actionDebug")->isChecked(), name);
        QVERIFY2(window->fileMenu()->isModified(), name);
        QVERIFY2(device.requests().isEmpty(), name);
        QVERIFY2(!answerer->boxes().isEmpty(), name);
        QVERIFY2(answerer->dialogs().isEmpty(), name);
    }
}

// The remembered device password belongs to one connection.
void TestDebugCommands::anotherConnectionForgetsThePassword()
{
    // The two ports only have to differ, and the test starts no server on them. Accepting the same
    // address again keeps the password; changing 1502 to 1503 drops it.
    chooseAddress(QStringLiteral("127.0.0.1:1502"));
    QVERIFY(window->execDialogCommunication());
    Download::setLastPassword(QStringLiteral("geheim"));
    chooseAddress(QStringLiteral("127.0.0.1:1502"));
    QVERIFY(window->execDialogCommunication());
    QCOMPARE(Download::lastPassword(), QStringLiteral("geheim"));
    chooseAddress(QStringLiteral("127.0.0.1:1503"));
    QVERIFY(window->execDialogCommunication());
    QVERIFY(Download::lastPassword().isEmpty());
    // A cancelled dialog changes nothing.
    Download::setLastPassword(QStringLiteral("geheim"));
    answerer->queueDialog([](QDialog *) { return int(QDialog::Rejected); });
    QVERIFY(!window->execDialogCommunication());
    QCOMPARE(Download::lastPassword(), QStringLiteral("geheim"));
    // The password is static and would outlive this test, so it is dropped here.
    Download::resetLastPassword();
}

// "Update laden": the chosen file's folder is remembered; a cancelled
// communication dialog ends the series before anything is sent or asked.
void TestDebugCommands::updateEndsWithACancelledDialog()
{
    QTemporaryDir dir(AppTest::homeFolder() + QLatin1String("/firmware-XXXXXX"));
    QVERIFY(dir.isValid());
    // An empty file will do, because the series ends before the image would be sent.
    const QString image = dir.filePath(QStringLiteral("update.tar.gz"));
    QFile file(image);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    answerer->queueFile(image);
    answerer->queueDialog([](QDialog *) { return int(QDialog::Rejected); });
    action("actionUpdate")->trigger();
    QVERIFY(answerer->boxes().isEmpty());
    QVERIFY(device.requests().isEmpty());
    // The folder is kept although the series was cancelled afterwards, so it has to be stored
    // before the communication dialog.
    QoxSettings settings;
    settings.beginGroup(QStringLiteral("Pathes"));
    QCOMPARE(settings.value(QStringLiteral("pathFirmware")).toString(), dir.path());
}

// The editions with a device test take only their own device type; a
// device that does not answer its information is a connection error.
void TestDebugCommands::deviceTypeCheck_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<bool>("accepted");
    // Boxes are recorded as "title|text", which lets one comparison check the number, the order
    // and the wording.
    QTest::addColumn<QStringList>("boxes");
    const QStringList none;
    const QStringList unsupported{QStringLiteral("Fehler|Das angeschlossene Gerät wird nicht unterstützt.")};
    // The same two types are tried against both editions: 2051 is accepted by ZEB-2281 and refused
    // by ZEB-3372, 4096 the other way round. A type of -1 stands for a register that does not
    // answer; the last row accepts even that, since without an edition there is no test.
    QTest::newRow("Pnx, its device") << "ZEB-2281" << 2051 << true << none;
    QTest::newRow("Pnx, a Q5") << "ZEB-2281" << 4096 << false << unsupported;
    QTest::newRow("Q5, its device") << "ZEB-3372" << 4096 << true << none;
    QTest::newRow("Q5, a Pnx") << "ZEB-3372" << 2051 << false << unsupported;
    QTest::newRow("Pnx, no answer") << "ZEB-2281" << -1 << false
                                    << QStringList{QStringLiteral("Kommunikation|Verbindungsfehler")};
    QTest::newRow("other edition, no test") << "" << -1 << true << none;
}

void TestDebugCommands::deviceTypeCheck()
{
    QFETCH(QString, edition);
    QFETCH(int, deviceType);
    QFETCH(bool, accepted);
    QFETCH(QStringList, boxes);
    const QVariant before = qApp->property("oemToolIdent");
    qApp->setProperty("oemToolIdent", edition);
    // The registers behind the type have to answer too, so that register 300 alone decides the
    // row. Digest registers overwritten here are served again by the next init().
    for (int reg = 301; reg < 320; ++reg)
        device.setRegister(reg, 0);
    if (deviceType >= 0)
        device.setRegister(300, quint16(deviceType));
    else
        device.unsetRegister(300);
    chooseDevice();
    const bool result = window->execDialogCommunication();
    // The edition and register 300 are restored before the comparisons, because a failing QCOMPARE
    // returns at once and would leave the edition to the tests that follow.
    qApp->setProperty("oemToolIdent", before);
    device.setRegister(300, 0);
    QCOMPARE(result, accepted);
    QCOMPARE(answerer->boxes(), boxes);
}

// "Neustart": the facade asks; Yes sends the restart command at 400, No
// sends nothing; a device that is not there gives "Verbindungsfehler".
void TestDebugCommands::restart_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("warning");
    QTest::newRow("yes") << int(QMessageBox::Yes) << true << true << QString();
    QTest::newRow("no") << int(QMessageBox::No) << true << false << QString();
    QTest::newRow("yes, nobody listening") << int(QMessageBox::Yes) << false << false
                                           << QStringLiteral("Kommunikation|Verbindungsfehler");
}

void TestDebugCommands::restart()
{
    QFETCH(int, answer);
    QFETCH(bool, reachable);
    QFETCH(bool, sent);
    QFETCH(QString, warning);
    if (reachable)
        chooseDevice();
    else
        chooseAddress(QStringLiteral("127.0.0.1:1"));
    answerer->queueButton(QMessageBox::StandardButton(answer));
    action("actionRestart")->trigger();
    const QList<QByteArray> writes = device.writesAt(DeviceLayout::CommandRegister);
    QCOMPARE(!writes.isEmpty(), sent);
    // The command is the first register written, high byte first: 0x18A3 is 6307.
    if (sent)
        QCOMPARE(writes.first().left(2), QByteArray("\x18\xA3", 2));
    // The question comes in every row, and the warning follows it only where the device is
    // missing.
    QStringList expected{QStringLiteral("Restart|Gerät neu starten?")};
    if (!warning.isEmpty())
        expected << warning;
    QCOMPARE(answerer->boxes(), expected);
}

// "Daten vom Gerät" from a device: the project the device keeps comes in
// whole, without the file name of the project before.
void TestDebugCommands::dataFromDeviceMakesTheProjectNameless()
{
    QTemporaryDir dir(AppTest::homeFolder() + QLatin1String("/upload-XXXXXX"));
    QVERIFY(dir.isValid());
    ProjectModel *model = app->projectModel();
    // The name marks this project. It is written to a file whose bytes become the device's copy,
    // and newProject() then removes the name here, so finding it again proves that the project
    // came from the device.
    model->infoModel()->name = QStringLiteral("Vom Gerät");
    const QString source = dir.filePath(QStringLiteral("quelle.qtf"));
    QCOMPARE(model->write(source), 0);
    QFile file(source);
    QVERIFY(file.open(QIODevice::ReadOnly));
    files.files.insert(QStringLiteral("1.cpf"), {QStringLiteral("1.cpf"), file.readAll(), 0, 0});
    newProject();
    // The open project gets a file name so that the test can see it disappear with the upload.
    const QString named = dir.filePath(QStringLiteral("vorher.qtf"));
    QCOMPARE(model->write(named), 0);
    model->setFileName(named);
    window->fileMenu()->setFileName(named);
    QSignalSpy done(model, &ProjectModel::uploadDone);
    // First the connection is asked for, then the progress dialog opens, so the answers are queued
    // in this order.
    chooseDevice();
    queueProgressOk();
    action("actionDataFromDevice")->trigger();
    // Checked without waiting, since the action returns only when the transfer is through. The
    // boxes serve as the failure message because they tell why no upload was finished.
    QVERIFY2(done.count() == 1, qPrintable(answerer->boxes().join(QLatin1Char('\n'))));
    QVERIFY(answerer->boxes().isEmpty());
    QCOMPARE(model->infoModel()->name, QStringLiteral("Vom Gerät"));
    QVERIFY(window->fileMenu()->fileName().isEmpty());
    QVERIFY(!window->fileMenu()->isModified());
    // The responder is shared by all tests, and later ones expect it to hold no files.
    files.files.clear();
}

// "Parameter vom Gerät" asks the device with 6113 at 401 and marks the
// project changed; a cancelled dialog does neither.
void TestDebugCommands::parameterFromDevice()
{
    // The cancelled run comes first, while the request log and the modified flag are still as
    // init() left them.
    answerer->queueDialog([](QDialog *) { return int(QDialog::Rejected); });
    action("actionParameterFromDevice")->trigger();
    QVERIFY(device.requests().isEmpty());
    QVERIFY(!window->fileMenu()->isModified());
    chooseDevice();
    action("actionParameterFromDevice")->trigger();
    QVERIFY(window->fileMenu()->isModified());
    QVERIFY(answerer->boxes().isEmpty());
}

// "Info vom Gerät" while debugging uses the connection in use: no
// communication dialog, the info dialog in online mode.
void TestDebugCommands::infoWhileDebuggingAsksNoConnection()
{
    // The information block around the digest, which stays the project's.
    for (int reg = 300; reg <= 368; ++reg) {
        // The digest registers are left out, because zeros there would make debugging refuse to
        // start with the mismatch warning.
        if (reg < DeviceLayout::DigestRegister || reg >= DeviceLayout::DigestRegister + DeviceLayout::DigestRegisters)
            device.setRegister(reg, 0);
    }
    device.setRegister(300, 2051);
    chooseDevice();
    action("actionDebug")->trigger();
    QVERIFY(action("actionDebug")->isChecked());
    // Forgets the communication dialog of the start, so that the list below may hold the info
    // dialog alone.
    answerer->clear();
    QString shown;
    // The text is read while the dialog is open. Capturing shown by reference is fine because the
    // trigger below runs the answer before this function ends.
    answerer->queueDialog([&shown](QDialog *dialog) {
        shown = dialog->findChild<QLabel *>(QStringLiteral("infoLabel"))->text();
        return int(QDialog::Accepted);
    });
    action("actionInfoFromDevice")->trigger();
    QCOMPARE(answerer->dialogs(), QStringList{QStringLiteral("VmInfoDialog")});
    QVERIFY2(shown.contains(QStringLiteral("Gerätetyp: 2051")), qPrintable(shown));
    QVERIFY(shown.contains(QStringLiteral("Debug läuft.")));
    QVERIFY(answerer->boxes().isEmpty());
    QVERIFY(action("actionDebug")->isChecked());
}

// "Passwort setzen" ends debugging first; a cancelled password dialog
// sends nothing to the device.
void TestDebugCommands::passwordSetStopsDebugging()
{
    chooseDevice();
    action("actionDebug")->trigger();
    QVERIFY(action("actionDebug")->isChecked());
    answerer->clear();
    // Once debugging has ended the connection is asked for again, so this answer comes before the
    // one for the password dialog.
    chooseDevice();
    answerer->queueDialog([](QDialog *) { return int(QDialog::Rejected); });
    // Drops what debugging has written so far, so the check at the end sees only what the password
    // action sends.
    device.clearRequests();
    action("actionPasswordSet")->trigger();
    QVERIFY(!action("actionDebug")->isChecked());
    QVERIFY(!action("actionOnlineMode")->isChecked());
    QCOMPARE(answerer->dialogs().last(), QStringLiteral("PasswordDialog"));
    QVERIFY(device.writesAt(DeviceLayout::CommandRegister).isEmpty());
}

// "Gerätesprachen": the dialog edits a copy; OK takes it and marks the
// project changed, Cancel leaves the project as it was.
void TestDebugCommands::deviceLanguages()
{
    ProjectModel *model = app->projectModel();
    // The checks count on the list this leaves: two languages, the second with number 1.
    model->languageModel()->clear();
    QString title;
    answerer->queueDialog([&title](QDialog *dialog) {
        title = dialog->windowTitle();
        auto table = dialog->findChild<QTableWidget *>(QStringLiteral("languageTable"));
        // Second row, third column is the number of languages.at(1), as the accepted run below
        // shows. Changing it and then cancelling proves that the dialog does not write into the
        // project directly.
        table->item(1, 2)->setText(QStringLiteral("7"));
        return int(QDialog::Rejected);
    });
    action("actionDeviceLanguage")->trigger();
    QCOMPARE(title, QStringLiteral("Gerätesprachen"));
    QCOMPARE(model->languageModel()->languages.size(), 2);
    QCOMPARE(model->languageModel()->languages.at(1).number, 1);
    QVERIFY(!window->fileMenu()->isModified());

    answerer->queueDialog([](QDialog *dialog) {
        auto table = dialog->findChild<QTableWidget *>(QStringLiteral("languageTable"));
        table->item(1, 2)->setText(QStringLiteral("7"));
        return int(QDialog::Accepted);
    });
    action("actionDeviceLanguage")->trigger();
    QCOMPARE(model->languageModel()->languages.at(1).number, 7);
    QVERIFY(window->fileMenu()->isModified());
}

// "Export USB...": a modified unnamed project asks to be saved first; the
// files land in the chosen drive's ZEBEngFiles folder.
void TestDebugCommands::exportUsb_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("driveChosen");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("saved, drive chosen") << false << true
        << QStringList{QStringLiteral("Export USB|Dateien erfolgreich kopiert.")};
    QTest::newRow("saved, drive dialog cancelled") << false << false << QStringList{};
    // The drive would be chosen in this row, so the missing files are due to the cancelled save
    // alone. The expected box is the question that the queued Cancel answers.
    QTest::newRow("modified unnamed, save cancelled") << true << true
        << QStringList{QStringLiteral("Export USB|Das Projekt muss gespeichert werden.")};
}

void TestDebugCommands::exportUsb()
{
    QFETCH(bool, modified);
    QFETCH(bool, driveChosen);
    QFETCH(QStringList, boxes);
    QTemporaryDir drive(AppTest::homeFolder() + QLatin1String("/stick-XXXXXX"));
    QVERIFY(drive.isValid());
    window->fileMenu()->setModified(modified);
    if (modified)
        answerer->queueButton(QMessageBox::Cancel);
    const QString path = drive.path();
    answerer->queueDialog([path, driveChosen](QDialog *dialog) {
        if (!driveChosen)
            return int(QDialog::Rejected);
        // The drive is set directly, so a temporary folder can stand in for a real stick. The cast
        // is unchecked and relies on this being the dialog that the export opens.
        static_cast<DialogSelectUSB *>(dialog)->selectedDrive = path;
        return int(QDialog::Accepted);
    });
    action("actionExportUSB")->trigger();
    QCOMPARE(answerer->boxes(), boxes);
    const bool copied = !modified && driveChosen;
    // Both files must be there after a full export and neither after a cancelled one.
    QCOMPARE(QFile::exists(drive.filePath(QStringLiteral("ZEBEngFiles/ZEBEng.qdf"))), copied);
    QCOMPARE(QFile::exists(drive.filePath(QStringLiteral("ZEBEngFiles/ZEBEng.cpf"))), copied);
    window->fileMenu()->setModified(false);
}

// "Aufzeichnung" with debugging off: the file dialog, then debugging
// starts, then recording into the chosen file, whose name survives.
void TestDebugCommands::recordStartsDebugging()
{
    QTemporaryDir dir(AppTest::homeFolder() + QLatin1String("/record-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("log.csv"));
    answerer->queueFile(log);
    chooseDevice();
    action("actionRecord")->trigger();
    QVERIFY(action("actionDebug")->isChecked());
    QVERIFY(action("actionOnlineMode")->isChecked());
    QVERIFY(action("actionRecord")->isChecked());
    OnlineModel *online = app->projectModel()->onlineModel();
    // The start of debugging and of the online display lies between the choice of the file and the
    // recording and must not reset the name.
    QCOMPARE(online->recordingFileName, log);
    QVERIFY(online->isRecording());
    // A second trigger ends the recording only; debugging, which the first one had started, goes
    // on.
    action("actionRecord")->trigger();
    QVERIFY(!online->isRecording());
    QVERIFY(action("actionDebug")->isChecked());
}

void TestDebugCommands::recordCancelledChangesNothing()
{
    // No file is queued, so the file choice gives no name. The action has to stop there, before
    // the communication dialog, and its check mark must go back to off.
    action("actionRecord")->trigger();
    QVERIFY(!action("actionRecord")->isChecked());
    QVERIFY(!action("actionDebug")->isChecked());
    QVERIFY(answerer->dialogs().isEmpty());
    QVERIFY(device.requests().isEmpty());
    QVERIFY(!app->projectModel()->onlineModel()->isRecording());
}

// The online display on its own switches off and on while debugging goes
// on; its start begins a new trend.
void TestDebugCommands::onlineModeKeepsDebugging()
{
    OnlineModel *online = app->projectModel()->onlineModel();
    online->clearRecords();
    QVERIFY(online->addRecord(QStringLiteral("{00000000-0000-0000-0000-000000000001};p#value"), QStringLiteral("x")));
    // One old point, so that the empty channel after the start shows that the trend was really
    // cleared.
    online->plotConfig()->channel(0)->append(1, 2);
    // Debugging saves a modified project first, and this one has no file name, so the flag is
    // cleared.
    window->fileMenu()->setModified(false);
    chooseDevice();
    action("actionDebug")->trigger();
    QVERIFY2(action("actionOnlineMode")->isChecked(), qPrintable(answerer->boxes().join(QLatin1Char('\n'))));
    QCOMPARE(online->plotConfig()->channel(0)->times.size(), 0);
    action("actionOnlineMode")->trigger();
    QVERIFY(!action("actionOnlineMode")->isChecked());
    QVERIFY(action("actionDebug")->isChecked());
    action("actionOnlineMode")->trigger();
    QVERIFY(action("actionOnlineMode")->isChecked());
    QVERIFY(answerer->boxes().isEmpty());
    // The record was added for this test alone and is taken out again.
    online->clearRecords();
}

// Closing the window ends debugging and removes the online display's file
// of this session.
void TestDebugCommands::closingRemovesTheOnlineFile()
{
    OnlineModel *online = app->projectModel()->onlineModel();
    const QString file = online->onlineFileName();
    QVERIFY(!file.isEmpty());
    window->fileMenu()->setModified(false);
    chooseDevice();
    action("actionDebug")->trigger();
    QVERIFY(action("actionDebug")->isChecked());
    // Waits until something has been written; otherwise the missing file at the end would prove
    // nothing. QFileInfo keeps what it has read, so every poll builds a new one.
    QTRY_VERIFY(QFileInfo(file).size() > 0);
    // Sending the event instead of calling close() runs the window's handler at once and lets the
    // test read from the event whether closing was accepted.
    QCloseEvent event;
    QCoreApplication::sendEvent(window, &event);
    QVERIFY(event.isAccepted());
    QVERIFY(!action("actionDebug")->isChecked());
    QVERIFY(!action("actionOnlineMode")->isChecked());
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(answerer->boxes().isEmpty());
}

// "Daten zum Gerät" whose project cannot be put together (no temporary
// folder) says why and sends nothing, rather than ending without a word.
void TestDebugCommands::unpreparedDownloadSaysSo()
{
    QTemporaryDir dir(AppTest::homeFolder() + QLatin1String("/unprepared-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString blocked = dir.filePath(QStringLiteral("keinordner"));
    QFile file(blocked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    window->fileMenu()->setModified(false);
    files.files.clear();
    device.clearRequests();
    chooseDevice();
    const QByteArray before = qgetenv("TMPDIR");
    // On Unix, Qt takes the temporary folder from TMPDIR. Here it names an ordinary file, so no
    // folder can be created below it.
    qputenv("TMPDIR", QFile::encodeName(blocked));
    action("actionDataToDevice")->trigger();
    // Restored before the checks, which may return early. qgetenv() gives an empty array for an
    // unset variable too, so an empty value is put back as unset.
    if (before.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", before);
    QCOMPARE(answerer->boxes().size(), 1);
    QVERIFY2(answerer->boxes().first().startsWith(QStringLiteral("Download|Der temporäre Ordner")),
             qPrintable(answerer->boxes().first()));
    QVERIFY(files.files.isEmpty());
    // The failed preparation must also release the download state.
    QVERIFY(!app->projectModel()->isDownloadActive());
}

// A device whose password protection refuses the file service's login:
// "Daten zum Gerät" asks for the device password once, in the check form,
// sends it only enciphered (6303 at 400), and ends in the login error when
// the device still refuses.
void TestDebugCommands::refusedLoginAsksForTheDevicePassword()
{
    // Far more refusals than this test needs, so the login fails again after the password has been
    // entered.
    files.failNextLogins = 1000;
    offerChallenge = true;
    chooseDevice();
    QStringList log;
    // Both answers enter the same password and share one log. The password dialog may take only
    // one of them, as the count below checks.
    for (int i = 0; i < 2; ++i)
        answerer->queueDialog(DeviceLinkTest::transferAnswer(QStringLiteral("geheim"), &log));
    action("actionDataToDevice")->trigger();
    // The refusals, the challenge and the remembered password are undone before the first check
    // that could return early.
    files.failNextLogins = 0;
    offerChallenge = false;
    Download::resetLastPassword();
    QCOMPARE(answerer->dialogs().count(QStringLiteral("PasswordDialog")), 1);
    QVERIFY(files.files.isEmpty());
    // serve() answers the 6300 requests itself, so they do not appear in the device's log. What is
    // left must be logins: 0x189F is 6303.
    const QList<QByteArray> logins = device.writesAt(DeviceLayout::CommandRegister);
    QVERIFY(!logins.isEmpty());
    for (const QByteArray &login : logins) {
        QCOMPARE(login.left(2), QByteArray("\x18\x9f", 2));
        QVERIFY(!login.contains("geheim"));
    }
    // value() gives an empty string for index -1, so an empty log fails the comparison instead of
    // reading outside the list.
    QCOMPARE(log.value(log.size() - 1), QStringLiteral("Anmeldefehler."));
}

// The edition with the upload offer: another project on the device, "Daten
// vom Gerät laden", the upload, then debugging starts by itself.
void TestDebugCommands::uploadOfferThenDebugging()
{
    QTemporaryDir dir(AppTest::homeFolder() + QLatin1String("/offer-XXXXXX"));
    QVERIFY(dir.isValid());
    ProjectModel *model = app->projectModel();
    model->infoModel()->name = QStringLiteral("Auf dem Gerät");
    const QString source = dir.filePath(QStringLiteral("geraet.qtf"));
    QCOMPARE(model->write(source), 0);
    QFile file(source);
    QVERIFY(file.open(QIODevice::ReadOnly));
    files.files.insert(QStringLiteral("1.cpf"), {QStringLiteral("1.cpf"), file.readAll(), 0, 0});
    newProject();
    const QVariant before = qApp->property("oemToolIdent");
    qApp->setProperty("oemToolIdent", QStringLiteral("ZEB-2281"));
    // Registers 301 to 309 and 318 to 319 are zeroed around the digest, which serveDigest() fills
    // below with a value that differs from the open project's.
    for (int reg = 301; reg < 310; ++reg)
        device.setRegister(reg, 0);
    device.setRegisters(318, {0, 0});
    device.setRegister(300, 2051);
    serveDigest(QByteArray(16, 'x'));

    // Five answers in the order of the series: the connection for debugging, the button of the
    // mismatch warning, the connection for the upload, the progress dialog, and the connection for
    // the second start of debugging.
    chooseDevice();
    answerer->queueButtonText(QStringLiteral("Daten vom Gerät laden"));
    chooseDevice();
    // While the project comes, the device's digest becomes the project's.
    const QByteArray digest = DeviceProject::empty().digest();
    // Without the new digest the second start would find a mismatch again. The digest of the empty
    // project is expected to fit, since the uploaded project was a new one with only its name
    // changed.
    queueProgressOk([this, digest] { serveDigest(digest); });
    chooseDevice();
    action("actionDebug")->trigger();
    // Debugging is started by the series and not by a second trigger, so this waits for it.
    QTRY_VERIFY_WITH_TIMEOUT(action("actionDebug")->isChecked(), 10000);
    qApp->setProperty("oemToolIdent", before);
    device.setRegister(300, 0);
    files.files.clear();
    // Exactly one warning: the comparison after the upload has to succeed without a word.
    QCOMPARE(answerer->boxes(),
             QStringList{QStringLiteral("Debug|Das aktuelle Projekt stimmt nicht mit dem Gerät überein.")});
    QCOMPARE(model->infoModel()->name, QStringLiteral("Auf dem Gerät"));
    QVERIFY(window->fileMenu()->fileName().isEmpty());
}

// The class is defined in this source and not in a header, so the output of moc has to be included
// after it.
APP_TEST_CLASS(TestDebugCommands)
#include "tst_debugcommands.moc"
