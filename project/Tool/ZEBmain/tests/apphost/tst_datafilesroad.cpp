// The data-logger files of the simulated device that the application
// started itself: the device writes its cycle measurement into its
// data-logger folder when the tool tells it to, and the device file batch
// lists it there and copies it to the PC. The parent (tst_ZEBmain) starts
// this class with settings that put the device on ports of its own.

#include "apptest.h"
#include "dialoganswerer.h"
#include "localfile.h"
#include "mainapp.h"
#include "mainwindowui.h"
#include "modbus2tcpclient.h"
#include "remotefile.h"
#include "shellroad.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

namespace {

// The batch's progress dialog: its log once the batch has ended; it closes
// itself after a success.
void queueBatchDialog(DialogAnswerer *answerer, QString *messages)
{
    answerer->queueDialog([messages](QDialog *dialog) {
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        QPushButton *ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
        // A batch that never ends leaves the log as it stands, which the
        // test then reads as the failure.
        const bool ended = QTest::qWaitFor([ok] { return !ok || ok->isEnabled(); }, 30000);
        if (auto *log = dialog->findChild<QTextEdit *>())
            *messages = log->toPlainText();
        if (!ended)
            *messages += QStringLiteral("\n(the batch did not end within 30 s)");
        return int(QDialog::Accepted);
    });
}

} // namespace

class TestDataFilesRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { SHELLROAD_ATTACH_DEVICE_TOOL(app, window, answerer, port); }

    void cycleMeasureListedAndCopied()
    {
        // The folder the device writes is the PC's data-logger folder.
        const QString measured = LocalFile::standardDirectory() + QLatin1String("/CycleMeasure.csv");
        QFile::remove(measured);
        Modbus2TcpClient device;
        QVERIFY(device.connectToDevice(QStringLiteral("127.0.0.1:%1").arg(port), 3000));
        QVERIFY(device.write(1, 400, 6318, 3000));
        QTest::qWait(300);
        QVERIFY(device.write(1, 400, 6319, 3000));
        device.disconnectFromDevice();
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(measured), 10000);
        QFile file(measured);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\"DateTime\";\"Duration\""));

        // The tool's own simulation, as the communication dialog names it.
        RemoteFile remote;
        remote.setCommPara(0, 1, QStringLiteral("127.0.0.1"));
        QString messages;
        queueBatchDialog(answerer, &messages);
        QStringList lines;
        QVERIFY2(remote.getFileList(lines), qPrintable(messages));
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^CycleMeasure\\.csv\t"))).size(), 1);
        QVERIFY2(messages.contains(QStringLiteral("list = OK")), qPrintable(messages));

        QTemporaryDir pc;
        queueBatchDialog(answerer, &messages);
        QVERIFY2(remote.copyFile(QStringLiteral("CycleMeasure.csv"), pc.filePath(QStringLiteral("copy.csv"))),
                 qPrintable(messages));
        QFile copy(pc.filePath(QStringLiteral("copy.csv")));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), bytes);
    }

private:
    MainApp *app = nullptr;
    MainWindowUI *window = nullptr;
    DialogAnswerer *answerer = nullptr;
    int port = 0;
};

APP_TEST_CLASS(TestDataFilesRoad)
#include "tst_datafilesroad.moc"
