/*
 * Tests reading the device information and setting the device password over a TCP connection to a
 * server in the same process, and the dialogs built on both. serve() answers the password commands
 * at register 400 itself and passes other requests to the register device, whose file service goes
 * to the responder. Security holds the device's state, while the remembered password and the last
 * record in Download are the tool's. init() resets the security object, the remembered password
 * and the registers before each test, and cleanup() closes the link after it.
 */
#include "zebtest.h"

#include "background.h"
#include "devicelink.h"
#include "dialoganswerer.h"
#include "download.h"
#include "fileserviceresponder.h"
#include "filestorage.h"
#include "modbus2data.h"
#include "modbusregisterdevice.h"
#include "modbustestserver.h"
#include "passworddialog.h"
#include "runtimetestfolders.h"
#include "security.h"
#include "vminfodialog.h"
#include "zebcommonlib.h"

#include <QDialog>
#include <QLineEdit>

#include <climits>

#include <cstring>
#include <memory>

namespace {

// Pairs bytes into registers, high byte first: 0x01, 0x90 gives 400. A single byte left at the end
// is dropped.
QList<quint16> wordsOf(const QByteArray &bytes)
{
    QList<quint16> words;
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        words.append(quint16(quint8(bytes.at(i)) << 8 | quint8(bytes.at(i + 1))));
    return words;
}

// A record with an Ethernet interface, an unnamed entry 1 and a USB interface without a MAC.
// Zeroing it first gives the unset fields a known value, which the memcmp in uploadInfo() depends
// on.
DeviceInfo_t sampleInfo()
{
    DeviceInfo_t info;
    std::memset(&info, 0, sizeof info);
    info.deviceType = 2051;
    info.freeSpace = 10000;
    const quint8 version[4] = {2, 1, 0, 7};
    std::memcpy(info.firmwareVersion, version, 4);
    std::memcpy(info.interfaces[0].name, "ETH0", 4);
    const quint8 mac[6] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0xfe};
    std::memcpy(info.interfaces[0].mac, mac, 6);
    const quint8 ip[4] = {192, 168, 0, 10};
    std::memcpy(info.interfaces[0].ip, ip, 4);
    std::memcpy(info.interfaces[2].name, "USB0", 4);
    const quint8 usbIp[4] = {10, 0, 0, 1};
    const quint8 usbIp2[4] = {10, 0, 0, 2};
    std::memcpy(info.interfaces[2].ip, usbIp, 4);
    std::memcpy(info.interfaces[2].ip2, usbIp2, 4);
    std::memcpy(info.osVersion, "4.19", 4);
    info.boardTemperature = -5;
    return info;
}

} // namespace

// The device information and the device password, against a Modbus TCP
// device: registers 300..368, the file service's volume query, and the
// register-400 commands answered by the simulated device's Security object.
class TestDownload : public QObject
{
    Q_OBJECT

private:
    ModbusRegisterDevice device;
    FileServiceResponder files{QStringLiteral("ZEB"), QStringLiteral("1207436981")};
    std::unique_ptr<ModbusTestServer> server;
    std::unique_ptr<RuntimeTestFolders> folders;
    // How the device side misbehaves: 1 the challenge is garbage, 2 the
    // tool's proof reaches the device damaged.
    int fault = 0;
    // Register-400 commands in the order they arrived; the tests compare the list to see at which
    // step an exchange stopped.
    QList<int> commands;

    // Valid only after initTestCase() has created the server. The port is part of the text, since
    // the server is started with port 0 and gets a free one.
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(server->port()); }

    // The function code with its top bit set marks a Modbus exception: 0x10 becomes 0x90, followed
    // by code 4.
    static QByteArray exception(int function)
    {
        QByteArray pdu;
        pdu.append(char(function | 0x80));
        pdu.append(char(4));
        return pdu;
    }

    QList<QByteArray> serve(const QByteArray &request)
    {
        const QByteArray pdu = ModbusTestServer::pduOf(request);
        const int function = pdu.isEmpty() ? 0 : quint8(pdu.at(0));
        // In a read/write request the read count stands at byte 3, the write address at byte 5 and
        // the written values from byte 10. The size test comes first because first() needs a
        // non-empty list.
        if (function == 0x17 && pdu.size() > 10 && wordsOf(pdu.mid(5, 2)).first() == 400) {
            const int readCount = wordsOf(pdu.mid(3, 2)).first();
            const QList<quint16> words = wordsOf(pdu.mid(10));
            Modbus2Data text;
            if (words.value(0) == 6300) {
                commands.append(6300);
                text.addText(fault == 1 ? QStringLiteral("not a cipher text") : Security::instance()->challenge());
            }
            // The reply must have exactly the length asked for, so the text is padded with zeros
            // or cut: a read count of 10 gives 20 bytes. A command other than 6300 is answered
            // with zeros only.
            QByteArray answer = QByteArray(text).leftJustified(readCount * 2, '\0', true);
            QByteArray out;
            out.append(char(0x17));
            out.append(char(answer.size()));
            out += answer;
            return {ModbusTestServer::answerFrame(request, out)};
        }
        // A plain write request has its values from byte 6: the command is the first register, and
        // the text starts 4 bytes in.
        if (function == 0x10 && pdu.size() > 10 && wordsOf(pdu.mid(1, 2)).first() == 400) {
            Modbus2Data data(pdu.mid(6));
            const int command = data.getShort(0);
            commands.append(command);
            QString text = data.getText(4);
            Security *security = Security::instance();
            // Starts as a failure, so a command not handled below is answered with the exception.
            int result = 1;
            if (command == 6301)
                result = security->checkChallenge(fault == 2 ? text.left(text.size() / 2) : text);
            else if (command == 6302)
                result = security->writePassword(text);
            else if (command == 6303)
                result = security->login(text);
            if (result != 0)
                return {ModbusTestServer::answerFrame(request, exception(0x10))};
            return {ModbusTestServer::answerFrame(request, pdu.left(5))};
        }
        return device(request);
    }

    // What the device does when the tool's connection ends.
    void connectionEnded()
    {
        // The security object lives on after the connection here, so the tests call this between
        // two exchanges; otherwise the next one would start with the login and the passed
        // challenge of the last.
        Security::instance()->logout(QString());
        Security::instance()->clearChallengePassed();
    }

    void serveInfo(const DeviceInfo_t &info)
    {
        device.setRegisters(300, wordsOf(ZebCommonLib::deviceInfoToModbus(info)));
    }

private slots:
    void initTestCase()
    {
        Background::setTimeScale(0.05);
        folders = std::make_unique<RuntimeTestFolders>();
        QVERIFY(folders->isValid());
        // The device keeps its password file in its data folder.
        FileStorage::instance()->init(2);
        device.setFileService([this](const QByteArray &pdu) { return files.answerPdu(pdu); });
        server.reset(new ModbusTestServer(0, [this](const QByteArray &request) { return serve(request); }));
        QVERIFY(server->isListening());
    }

    void init()
    {
        // Runs before each data row too, so no row sees the fault, commands or password of the one
        // before.
        fault = 0;
        commands.clear();
        Security::instance()->reset();
        Download::resetLastPassword();
        serveInfo(sampleInfo());
    }

    void cleanup()
    {
        DeviceLink::globalInstance()->disconnectFromDevice(true);
    }

    void cleanupTestCase()
    {
        Security::instance()->reset();
        server.reset();
        folders.reset();
    }

    // The middle row removes only register 368, the end of the block, to show that a partly
    // readable block counts as a failed read.
    void uploadInfo_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("read");
        QTest::newRow("whole block") << 0 << true;
        QTest::newRow("last register missing") << 1 << false;
        QTest::newRow("nobody listening") << 2 << false;
    }

    void uploadInfo()
    {
        QFETCH(int, mode);
        QFETCH(bool, read);
        // Something else was read before: a failed read must not replace it.
        DeviceInfo_t earlier = sampleInfo();
        earlier.deviceType = 4096;
        serveInfo(earlier);
        // The last record belongs to the class, not to one object: this read stores type 4096, and
        // after a failed read by the second object 4096 must still be there, not 2051.
        Download first;
        QVERIFY(first.uploadInfoModbus(2, address(), 502));
        serveInfo(sampleInfo());
        if (mode == 1)
            device.unsetRegister(368);
        files.volumeValue1 = 77;
        Download download;
        const QString at = mode == 2 ? QStringLiteral("127.0.0.1:1") : address();
        QCOMPARE(download.uploadInfoModbus(2, at, 502), read);
        const DeviceInfo_t info = Download::lastDeviceInfo();
        if (read) {
            const DeviceInfo_t expected = sampleInfo();
            QCOMPARE(std::memcmp(&info, &expected, sizeof info), 0);
            // The responder's volume: 4 pages; a size beyond int is clamped.
            QCOMPARE(download.getPageCount(), 4);
            QCOMPARE(download.getPageSize(), INT_MAX);
        } else {
            QCOMPARE(info.deviceType, quint16(4096));
            QCOMPARE(download.getPageCount(), 0);
        }
        device.setRegister(368, 0);
    }

    // The dialog words the record as the device's info screen does; text
    // fields the device filled badly stay within their field and printable.
    void infoText_data()
    {
        QTest::addColumn<int>("damage");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("sample") << 0
            << QStringList{"Gerätetyp: 2051", "Firmware: 2.1.0.7", "Betriebssystem: 4.19", "Temperatur: -5 °C",
                           "ETH0 (XC1) 00:1a:2b:3c:4d:fe\n192.168.0.10\n", "USB0 (Front) 00:00:00:00:00:00\n10.0.0.1, 10.0.0.2"}
            << QStringList{"(XC2)", "Kein Netzwerk"};
        // The operating system text fills all 12 bytes, with no zero byte to end it. The
        // temperature behind it holds the codes of M and N, so reading too far would show KLM or
        // KLN, depending on the byte order. The name becomes E?H?, which no longer equals ETH0 and
        // so gets no socket.
        QTest::newRow("texts without end, not printable") << 1
            << QStringList{"Betriebssystem: ABCDEFGHIJKL\n", "E?H? 00:1a:2b:3c:4d:fe\n"}
            << QStringList{"ABCDEFGHIJKLM", "ABCDEFGHIJKLN", "(XC1)"};
        QTest::newRow("no interface") << 2 << QStringList{"Netzwerk:\nKein Netzwerk gefunden."} << QStringList{"ETH0"};
    }

    void infoText()
    {
        QFETCH(int, damage);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, absent);
        DeviceInfo_t info = sampleInfo();
        if (damage == 1) {
            std::memcpy(info.osVersion, "ABCDEFGHIJKL", 12);
            // The bytes after the field are the temperature: never shown as text.
            info.boardTemperature = 0x4D4E;
            const char name[4] = {'E', '\x01', 'H', '\x7f'};
            std::memcpy(info.interfaces[0].name, name, 4);
        }
        // Two ways to have no name: a leading zero byte, and blanks that trim to nothing.
        if (damage == 2) {
            info.interfaces[0].name[0] = '\0';
            std::memcpy(info.interfaces[2].name, "  \0\0", 4);
        }
        const QString text = VmInfoDialog::infoText(info);
        for (const QString &line : expected)
            QVERIFY2(text.contains(line), qPrintable(text));
        for (const QString &line : absent)
            QVERIFY2(!text.contains(line), qPrintable(text));
    }

    // The library's English catalogue is built in.
    void englishCatalogue()
    {
        // The window titles are translated when a dialog is constructed, so each check makes a new
        // one. German is set again at the end because later tests compare German texts.
        QVERIFY(Download::installTranslator(QStringLiteral("en")));
        QCOMPARE(VmInfoDialog().windowTitle(), QStringLiteral("Info from device"));
        QCOMPARE(PasswordDialog().windowTitle(), QStringLiteral("Password"));
        Download::installTranslator(QStringLiteral("de"));
        QCOMPARE(VmInfoDialog().windowTitle(), QStringLiteral("Info vom Gerät"));
    }

    void infoDialogShowsVolumeAndMode()
    {
        serveInfo(sampleInfo());
        // The upload must come before the dialog, which takes the last record in its constructor.
        // The page size is given as 512 below, so only the count comes from the device.
        Download download;
        QVERIFY(download.uploadInfoModbus(2, address(), 502));
        VmInfoDialog dialog;
        dialog.setOnlineMode(true);
        dialog.setVolumeInfo(download.getPageCount(), 512);
        QVERIFY(dialog.text().contains(QStringLiteral("Gerätetyp: 2051")));
        QVERIFY(dialog.text().contains(QStringLiteral("Speicher: 4 Seiten zu 512 Bytes")));
        QVERIFY(dialog.text().contains(QStringLiteral("Debug läuft.")));
    }

    // Setting, changing and refusing the device password, step by step as
    // the device's security object takes them.
    void devicePassword()
    {
        Security *security = Security::instance();
        QCOMPARE(security->level(), 0);
        // Without a password on the device no old one is needed: challenge, proof, new password.
        // Level 0x87 falls to 7 once the connection ends, so the low bits remain while the device
        // is protected.
        QCOMPARE(Download::setDevicePassword(2, address(), 502, QString(), QStringLiteral("geheim")), 0);
        QCOMPARE(commands, (QList<int>{6300, 6301, 6302}));
        QCOMPARE(security->level(), 0x87);
        QCOMPARE(Download::lastPassword(), QStringLiteral("geheim"));
        connectionEnded();
        QCOMPARE(security->level(), 7);

        // Protected and not logged in: the old password must be right.
        commands.clear();
        // A wrong old password is refused at the login, 6303, so neither proof nor new password is
        // sent, and the remembered password stays. An empty one gives a result of its own, -4.
        QCOMPARE(Download::setDevicePassword(2, address(), 502, QStringLiteral("falsch"), QStringLiteral("neu")), -3);
        QCOMPARE(commands, (QList<int>{6300, 6303}));
        QCOMPARE(Download::lastPassword(), QStringLiteral("geheim"));
        connectionEnded();
        QCOMPARE(Download::setDevicePassword(2, address(), 502, QString(), QStringLiteral("neu")), -4);
        connectionEnded();
        QCOMPARE(Download::setDevicePassword(2, address(), 502, QStringLiteral("geheim"), QStringLiteral("neu")), 0);
        QCOMPARE(Download::lastPassword(), QStringLiteral("neu"));
        connectionEnded();
        // The new one is what the device now takes; an empty one removes it.
        QCOMPARE(Download::setDevicePassword(2, address(), 502, QStringLiteral("neu"), QString()), 0);
        QCOMPARE(security->level(), 0);
    }

    // The sent column tells how far each exchange gets: a garbage challenge stops it after 6300, a
    // damaged proof after 6301, an unreachable port before any command.
    void devicePasswordFailures_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("result");
        QTest::addColumn<QList<int>>("sent");
        QTest::newRow("challenge not a cipher text") << 1 << -1 << QList<int>{6300};
        QTest::newRow("proof refused") << 2 << -2 << QList<int>{6300, 6301};
        QTest::newRow("nobody listening") << 3 << -1 << QList<int>{};
    }

    void devicePasswordFailures()
    {
        QFETCH(int, mode);
        QFETCH(int, result);
        QFETCH(QList<int>, sent);
        // Mode 3 is no fault serve() knows; that row fails through the address alone, with nothing
        // listening on port 1.
        fault = mode;
        const QString at = mode == 3 ? QStringLiteral("127.0.0.1:1") : address();
        QCOMPARE(Download::setDevicePassword(2, at, 502, QString(), QStringLiteral("x")), result);
        QCOMPARE(commands, sent);
        QCOMPARE(Security::instance()->level(), 0);
        QVERIFY(Download::lastPassword().isEmpty());
    }

    // The dialog: two entries that differ are refused before anything is
    // sent; without a connection it only hands the password over; with one
    // a refusal of the device keeps it open with the reason.
    void passwordDialog()
    {
        // Must exist before accept() is called: the warnings are modal boxes that would wait for a
        // user. It records each one as title|text.
        DialogAnswerer answerer;
        PasswordDialog plain;
        const auto edits = plain.findChildren<QLineEdit *>();
        QCOMPARE(edits.size(), 3);
        for (QLineEdit *edit : edits)
            QCOMPARE(edit->echoMode(), QLineEdit::Password);
        plain.findChild<QLineEdit *>(QStringLiteral("newPassword"))->setText(QStringLiteral("abc"));
        plain.findChild<QLineEdit *>(QStringLiteral("repeatPassword"))->setText(QStringLiteral("abc"));
        plain.accept();
        QCOMPARE(plain.result(), int(QDialog::Accepted));
        QCOMPARE(plain.password, QStringLiteral("abc"));
        QVERIFY(commands.isEmpty());

        PasswordDialog toDevice;
        toDevice.target = 2;
        toDevice.address = address();
        toDevice.port = 502;
        toDevice.findChild<QLineEdit *>(QStringLiteral("newPassword"))->setText(QStringLiteral("abc"));
        toDevice.findChild<QLineEdit *>(QStringLiteral("repeatPassword"))->setText(QStringLiteral("abd"));
        toDevice.accept();
        QCOMPARE(toDevice.result(), int(QDialog::Rejected));
        QVERIFY(commands.isEmpty());
        QCOMPARE(answerer.boxes(), QStringList{QStringLiteral("Passwort|Die Passwörter stimmen nicht überein.")});

        // The damaged proof gives -2, which the dialog words as the general refusal.
        fault = 2;
        toDevice.findChild<QLineEdit *>(QStringLiteral("repeatPassword"))->setText(QStringLiteral("abc"));
        toDevice.accept();
        QCOMPARE(toDevice.result(), int(QDialog::Rejected));
        QVERIFY(toDevice.password.isEmpty());
        QCOMPARE(answerer.boxes().last(), QStringLiteral("Passwort|Das Gerät hat das Passwort nicht angenommen."));

        fault = 0;
        // No text is entered again: the refusal left both entries in place, so this attempt can
        // succeed.
        toDevice.accept();
        QCOMPARE(toDevice.result(), int(QDialog::Accepted));
        QCOMPARE(Security::instance()->level(), 0x87);
        QCOMPARE(Download::lastPassword(), QStringLiteral("abc"));

        // The check form asks once for the password a device has, hides it
        // and hands it over, even with a connection set, without sending.
        commands.clear();
        PasswordDialog check(nullptr, PasswordDialog::Check);
        check.target = 2;
        check.address = address();
        const auto checkEdits = check.findChildren<QLineEdit *>();
        QCOMPARE(checkEdits.size(), 1);
        QCOMPARE(checkEdits.first()->echoMode(), QLineEdit::Password);
        checkEdits.first()->setText(QStringLiteral("xyz"));
        check.accept();
        QCOMPARE(check.result(), int(QDialog::Accepted));
        QCOMPARE(check.password, QStringLiteral("xyz"));
        // The dialog still exists, so this shows that accept() itself empties the entry.
        QVERIFY(checkEdits.first()->text().isEmpty());
        QVERIFY(commands.isEmpty());
    }
};

ZEB_TEST_CLASS(TestDownload)
#include "tst_download.moc"
