// The data logger as a new user meets it, against the simulated device that
// the tool started itself: the device records its cycle times into
// CycleMeasure.csv (commands 6318 and 6319), "Data-Logger" opens the viewer,
// "Daten vom Gerät" with "Simulation" lists the file, "Öffnen" shows its
// "Duration" channel, "Speichern" writes the same bytes elsewhere, and the
// window's close clears the command's tick. The parent (tst_ZEBmain) starts
// this class with the device on ports of its own.

#include "apptest.h"
#include "dialoganswerer.h"
#include "mainapp.h"
#include "mainwindowui.h"
#include "shellroad.h"
#include "standardpaths.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A device command: function 6 (write one register) at address 400, as a
// panel's operator sends it; true when the device echoes it.
bool deviceCommand(int port, quint16 command)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    if (!socket.waitForConnected(3000))
        return false;
    const QByteArray request = QByteArray::fromHex("000100000006" "01" "06" "0190")
                               + QByteArray(1, char(command >> 8)) + QByteArray(1, char(command & 0xff));
    socket.write(request);
    QByteArray answer;
    while (answer.size() < request.size() && socket.waitForReadyRead(3000))
        answer += socket.readAll();
    return answer.mid(7) == request.mid(7);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestDataLoggerRoad : public QObject
{
    Q_OBJECT

private slots:
    void road()
    {
        MainApp *app = nullptr;
        MainWindowUI *window = nullptr;
        DialogAnswerer *answerer = nullptr;
        int port = 0;
        SHELLROAD_ATTACH_DEVICE_TOOL(app, window, answerer, port);

        // The device records a few cycles into its data-logger folder.
        QVERIFY(deviceCommand(port, 6318));
        QTest::qWait(500);
        QVERIFY(deviceCommand(port, 6319));

        QAction *dataLogger = window->findChild<QAction *>(QStringLiteral("actionViewValueRecorder"));
        QTRY_VERIFY(dataLogger->isEnabled());
        dataLogger->trigger();
        QPointer<QMainWindow> viewer =
            window->findChild<QMainWindow *>(QStringLiteral("DataViewerFrame"), Qt::FindDirectChildrenOnly);
        QVERIFY(viewer);

        // "Daten vom Gerät", "Simulation", the listing, "Öffnen".
        answerer->leaveAlone(QStringLiteral("ProgressDialog"));
        answerer->queueDialog([](QDialog *dialog) {
            auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("comboDevice"));
            combo->setCurrentIndex(combo->findText(QStringLiteral("Simulation")));
            return int(QDialog::Accepted);
        });
        QStringList listed;
        answerer->queueDialog([&listed](QDialog *dialog) {
            auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("tableWidget"));
            int row = -1;
            for (int i = 0; i < table->rowCount(); ++i) {
                listed << table->item(i, 0)->text();
                if (table->item(i, 0)->text() == QLatin1String("CycleMeasure.csv"))
                    row = i;
            }
            if (row < 0)
                return int(QDialog::Rejected);
            table->selectRow(row);
            dialog->findChild<QPushButton *>(QStringLiteral("buttonOpen"))->click();
            return int(QDialog::Accepted);
        });
        viewer->findChild<QAction *>(QStringLiteral("actionDataFromDevice"))->trigger();
        QVERIFY2(listed.contains(QStringLiteral("CycleMeasure.csv")), qPrintable(listed.join(", ")));
        QCOMPARE(viewer->windowTitle(), QCoreApplication::applicationName() + QStringLiteral(" - CycleMeasure.csv"));
        auto *values = viewer->findChild<QTableWidget *>(QStringLiteral("valueTable"));
        QTRY_COMPARE(values->rowCount(), 1);
        QCOMPARE(values->item(0, 0)->text(), QStringLiteral("Duration"));

        // "Speichern" writes the device's bytes elsewhere.
        QAction *save = viewer->findChild<QAction *>(QStringLiteral("actionFileSave"));
        QTRY_VERIFY(save->isEnabled());
        QTemporaryDir elsewhere;
        const QString saved = elsewhere.filePath(QStringLiteral("copy.csv"));
        answerer->queueFile(saved);
        save->trigger();
        const QByteArray bytes = readAll(saved);
        QVERIFY(bytes.startsWith("\"DateTime\";\"Duration\""));
        // The device keeps its recording in the tool's data-logger folder.
        const QString deviceFile = StandardPaths::location(StandardPaths::ApplicationsDocumentsLocation)
                                   + QStringLiteral("/ValueRecorder/CycleMeasure.csv");
        QCOMPARE(bytes, readAll(deviceFile));

        // The window's own close clears the command's tick.
        viewer->close();
        QTRY_VERIFY(!viewer);
        QVERIFY(!dataLogger->isChecked());
    }
};

APP_TEST_CLASS(TestDataLoggerRoad)
#include "tst_dataloggerroad.moc"
