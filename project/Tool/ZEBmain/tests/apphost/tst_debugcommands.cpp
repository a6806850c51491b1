#include "apptest.h"
#include "background.h"
#include "devicelayout.h"
#include "devicelink.h"
#include "deviceproject.h"
#include "dialoganswerer.h"
#include "download.h"
#include "mainapp.h"
#include "mainwindowui.h"
#include "modbusregisterdevice.h"
#include "modbustestserver.h"
#include "projectmodel.h"
#include "qoxsettings.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// "Debug" and "Daten zum Gerät" against a scripted device on a real Modbus
// TCP server, with the communication dialog and the boxes answered.
class TestDebugCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void debugRunsUntilTheDeviceStalls();
    void anotherProjectGivesOneWarning();
    void failedSaveSendsNothing();
    void anotherConnectionForgetsThePassword();
    void updateEndsWithACancelledDialog();

private:
    void newProject();
    void chooseDevice();
    void chooseAddress(const QString &address);
    QAction *action(const char *name) const;

    MainApp *app = nullptr;
    MainWindowUI *window = nullptr;
    DialogAnswerer *answerer = nullptr;
    ModbusRegisterDevice device;
    std::unique_ptr<ModbusTestServer> server;
};

void TestDebugCommands::initTestCase()
{
    app = qobject_cast<MainApp *>(qApp);
    QTRY_VERIFY(app->mainWindowUI() && app->mainWindowUI()->isStarted());
    window = app->mainWindowUI();
    answerer = new DialogAnswerer;
    answerer->setParent(this);
    Background::setTimeScale(0.05);
    server.reset(new ModbusTestServer(0, [this](const QByteArray &request) { return device(request); }));
    QVERIFY(server->isListening());
}

// The classes after this one find an unmodified new project.
void TestDebugCommands::cleanupTestCase()
{
    answerer->clear();
    window->fileMenu()->setModified(false);
    newProject();
    delete answerer;
    answerer = nullptr;
}

void TestDebugCommands::init()
{
    answerer->clear();
    device.setRegister(DeviceLayout::StateRegister, 0);
    const QByteArray digest = DeviceProject::empty().digest();
    for (int i = 0; i < DeviceLayout::DigestRegisters; ++i)
        device.setRegister(DeviceLayout::DigestRegister + i,
                           quint16(quint8(digest.at(2 * i)) << 8 | quint8(digest.at(2 * i + 1))));
    device.clearRequests();
    newProject();
}

void TestDebugCommands::cleanup()
{
    window->startDebug(false);
    DeviceLink::globalInstance()->disconnectFromDevice(true);
}

QAction *TestDebugCommands::action(const char *name) const
{
    return window->findChild<QAction *>(QLatin1String(name));
}

void TestDebugCommands::newProject()
{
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

void TestDebugCommands::chooseAddress(const QString &address)
{
    answerer->queueDialog([address](QDialog *dialog) {
        QComboBox *combo = dialog->findChild<QComboBox *>(QStringLiteral("comboDevice"));
        for (int row = 0; row < combo->count(); ++row)
            if (combo->itemData(row).toMap().value(QStringLiteral("index")).toInt() == 2)
                combo->setCurrentIndex(row);
        dialog->findChild<QLineEdit *>(QStringLiteral("editAddress"))->setText(address);
        return int(QDialog::Accepted);
    });
}

void TestDebugCommands::debugRunsUntilTheDeviceStalls()
{
    QSignalSpy cycles(window, SIGNAL(debugCycle(bool)));
    chooseDevice();
    action("actionDebug")->trigger();
    QVERIFY(action("actionDebug")->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(cycles.contains(QVariantList{true}), 5000);
    QVERIFY(answerer->boxes().isEmpty());
    // The online display started with it and ticks too.
    QVERIFY(action("actionOnlineMode")->isChecked());
    QSignalSpy onlineCycles(window, SIGNAL(onlineCycle(bool)));
    QTRY_VERIFY_WITH_TIMEOUT(onlineCycles.contains(QVariantList{true}), 5000);
    // The map went to the device: at least its clearing record.
    QVERIFY(!device.writesAt(DeviceLayout::ProgramRegister).isEmpty());

    // The device stops answering its state: the lost connection.
    device.unsetRegister(DeviceLayout::StateRegister);
    QTRY_VERIFY_WITH_TIMEOUT(!answerer->boxes().isEmpty(), 6000);
    QCOMPARE(answerer->boxes(), QStringList{QStringLiteral("Debug|Verbindung zum Gerät verloren.")});
    QVERIFY(!action("actionDebug")->isChecked());
    QVERIFY(!action("actionOnlineMode")->isChecked());
    QVERIFY(cycles.contains(QVariantList{false}));
}

void TestDebugCommands::anotherProjectGivesOneWarning()
{
    device.setRegister(DeviceLayout::DigestRegister, 0x1234);
    chooseDevice();
    action("actionDebug")->trigger();
    QCOMPARE(answerer->boxes(),
             QStringList{QStringLiteral("Debug|Das aktuelle Projekt stimmt nicht mit dem Gerät überein.")});
    QVERIFY(!action("actionDebug")->isChecked());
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
        app->projectModel()->setFileName(path);
        window->fileMenu()->setFileName(path);
        window->fileMenu()->setModified(true);
        answerer->clear();
        device.clearRequests();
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
    Download::resetLastPassword();
}

// "Update laden": the chosen file's folder is remembered; a cancelled
// communication dialog ends the series before anything is sent or asked.
void TestDebugCommands::updateEndsWithACancelledDialog()
{
    QTemporaryDir dir(AppTest::homeFolder() + QLatin1String("/firmware-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString image = dir.filePath(QStringLiteral("update.tar.gz"));
    QFile file(image);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    answerer->queueFile(image);
    answerer->queueDialog([](QDialog *) { return int(QDialog::Rejected); });
    action("actionUpdate")->trigger();
    QVERIFY(answerer->boxes().isEmpty());
    QVERIFY(device.requests().isEmpty());
    QoxSettings settings;
    settings.beginGroup(QStringLiteral("Pathes"));
    QCOMPARE(settings.value(QStringLiteral("pathFirmware")).toString(), dir.path());
}

APP_TEST_CLASS(TestDebugCommands)
#include "tst_debugcommands.moc"
