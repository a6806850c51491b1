#include "zebtest.h"

#include "dataviewer.h"
#include "dataviewerframe.h"
#include "devicecredentials.h"
#include "dialoganswerer.h"
#include "fileserviceresponder.h"
#include "lastcsvdir.h"
#include "modbusregisterdevice.h"
#include "modbustestserver.h"
#include "qoxlocalports.h"
#include "tablewidget.h"
#include "valuetable.h"
#include "viewertestsupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace {

QAction *action(QWidget &window, const char *name)
{
    return window.findChild<QAction *>(QLatin1String(name));
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Presses Ok on the batch's progress dialog once it waits for it: a failed
// batch keeps it open.
class FailureAcknowledger : public QObject
{
public:
    FailureAcknowledger()
    {
        connect(&m_timer, &QTimer::timeout, this, [] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (widget->objectName() != QLatin1String("ProgressDialog") || !widget->isVisible())
                    continue;
                auto *ok = widget->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
                if (ok->isEnabled())
                    ok->click();
            }
        });
        m_timer.start(20);
    }

private:
    QTimer m_timer;
};

} // namespace

// The viewer against a simulated device's data-logger folder: the Modbus
// test server with the file service behind it, reached as the tool's own
// simulation.
class TestDataViewerDevice : public QObject
{
    Q_OBJECT

private:
    SettingsSandbox settings;
    ModbusRegisterDevice device;
    std::unique_ptr<FileServiceResponder> files;
    std::unique_ptr<ModbusTestServer> server;
    QByteArray log1;
    QTemporaryDir folder;
    // One window for all cases, as a user keeps it open: each window's first
    // device operation starts the batch's two worker threads.
    std::unique_ptr<DataViewerFrame> window;

    void addFile(const QString &name, const QByteArray &bytes)
    {
        FileServiceResponder::RemoteFile file;
        file.name = name;
        file.bytes = bytes;
        file.time = quint32(QDateTime(QDate(2026, 2, 1), QTime(8, 0), Qt::UTC).toSecsSinceEpoch());
        files->files.insert(name, file);
    }

    // The dialogs of "Daten vom Gerät": the simulation chosen, then the
    // rows given selected and the button pressed in the file selection.
    void queueDeviceDialogs(DialogAnswerer &answerer, const QList<int> &rows, const char *button)
    {
        answerer.leaveAlone("ProgressDialog");
        answerer.queueDialog([](QDialog *dialog) {
            auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("comboDevice"));
            combo->setCurrentIndex(combo->findText(QStringLiteral("Simulation")));
            return int(QDialog::Accepted);
        });
        answerer.queueDialog([rows, button](QDialog *dialog) {
            auto *table = dialog->findChild<TableWidget *>(QStringLiteral("tableWidget"));
            for (int row : rows)
                table->selectionModel()->select(table->model()->index(row, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
            dialog->findChild<QPushButton *>(QLatin1String(button))->click();
            return int(QDialog::Rejected);
        });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(settings.setUp());
        QVERIFY2(useViewerFont(), "DejaVu Sans (fonts-dejavu-core) is not installed");
        device.setFileService([this](const QByteArray &pdu) { return files->answerPdu(pdu); });
        for (int i = 0; log1.size() < 3000; ++i)
            log1 += QStringLiteral("01.02.2026 08:%1:%2;%3,5;%4\r\n")
                        .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                        .arg(i % 60, 2, 10, QLatin1Char('0'))
                        .arg(i % 30)
                        .arg(i % 2)
                        .toLatin1();
        log1.prepend("Zeit;Temperatur;Pumpe\r\n");
        window.reset(new DataViewerFrame);
        window->show();
    }

    void cleanupTestCase() { window.reset(); }

    void init()
    {
        settings.clear();
        files.reset(new FileServiceResponder(DeviceCredentials::valueRecorderUser(),
                                             DeviceCredentials::valueRecorderPassword()));
        addFile("LOG1.CSV", log1);
        // The device refuses to send a file without content.
        addFile("EMPTY.CSV", QByteArray());
        server.reset(new ModbusTestServer(0, [this](const QByteArray &request) { return device(request); }));
        QVERIFY(server->isListening());
        QoxLocalPorts::publish(502, server->port());
        LastCsvDir::store(folder.path());
    }

    void cleanup()
    {
        server.reset();
        QoxLocalPorts::publish(502, 0);
        DataViewer::installTranslator("de");
    }

    void emptyListing()
    {
        files->files.clear();
        DialogAnswerer answerer;
        queueDeviceDialogs(answerer, {}, "buttonExit");
        action(*window, "actionDataFromDevice")->trigger();
        QCOMPARE(answerer.dialogs(), QStringList{"CommunicationDialog"});
        QCOMPARE(answerer.boxes(), QStringList{"Verzeichnis lesen|Es wurden keine Dateien gefunden"});
    }

    // A device file: opened through the temporary copy, saved elsewhere; a
    // failed copy later keeps what is shown.
    void openSaveAndFailedCopy()
    {
        auto *values = window->findChild<ValueTable *>(QStringLiteral("valueTable"));
        DialogAnswerer answerer;
        // Listed in the device's order: EMPTY.CSV, LOG1.CSV.
        queueDeviceDialogs(answerer, {1}, "buttonOpen");
        action(*window, "actionDataFromDevice")->trigger();
        QCOMPARE(answerer.dialogs(), (QStringList{"CommunicationDialog", "FileSelectDialog"}));
        QCOMPARE(window->windowTitle(), QCoreApplication::applicationName() + " - LOG1.CSV");
        QTRY_VERIFY(action(*window, "actionFileSave")->isEnabled());
        QCOMPARE(values->rowCount(), 2);

        // Save proposes the device file's name in the last CSV folder and
        // replaces a file of that name.
        const QString target = folder.filePath("LOG1.CSV");
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        answerer.queueFile(target);
        // The file dialog's own question before it replaces a file.
        answerer.queueButton(QMessageBox::Yes);
        action(*window, "actionFileSave")->trigger();
        QCOMPARE(answerer.fileProposals().last(), target);
        QCOMPARE(readAll(target), log1);
        QCOMPARE(LastCsvDir::value(QString()), folder.path());

        // A target that cannot be replaced (a kernel file, even for root)
        // stays as it was, and a warning says so.
        const QByteArray version = readAll("/proc/version");
        answerer.clear();
        answerer.leaveAlone("ProgressDialog");
        answerer.queueFile("/proc/version");
        answerer.queueButton(QMessageBox::Yes);
        action(*window, "actionFileSave")->trigger();
        QCOMPARE(answerer.boxes().size(), 2);
        QVERIFY2(answerer.boxes().last().startsWith("Speichern|Es ist ein Fehler aufgetreten.\n\n/proc/version: "),
                 qPrintable(answerer.boxes().last()));
        QCOMPARE(readAll("/proc/version"), version);

        // EMPTY.CSV cannot be copied: file, title and Save stay.
        FailureAcknowledger acknowledger;
        queueDeviceDialogs(answerer, {0}, "buttonOpen");
        action(*window, "actionDataFromDevice")->trigger();
        QCOMPARE(window->windowTitle(), QCoreApplication::applicationName() + " - LOG1.CSV");
        QVERIFY(action(*window, "actionFileSave")->isEnabled());
        QCOMPARE(values->rowCount(), 2);
        answerer.queueFile(folder.filePath("again.csv"));
        action(*window, "actionFileSave")->trigger();
        QCOMPARE(readAll(folder.filePath("again.csv")), log1);
    }

    // The copy's boxes are titled "Kopieren" in every language.
    void copyBoxes_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("box");
        QTest::newRow("German") << "de" << 1 << "Kopieren|Die Dateien wurden erfolgreich kopiert.";
        QTest::newRow("English") << "en" << 1 << "Kopieren|The files are copied successfully.";
        QTest::newRow("German failure") << "de" << 0 << "Kopieren|Es ist ein Fehler aufgetreten.";
        QTest::newRow("English failure") << "en" << 0 << "Kopieren|An error occured.";
    }

    void copyBoxes()
    {
        QFETCH(QString, language);
        QFETCH(int, row);
        QFETCH(QString, box);
        DataViewer::installTranslator(language);
        QTemporaryDir target;
        DialogAnswerer answerer;
        FailureAcknowledger acknowledger;
        queueDeviceDialogs(answerer, {row}, "buttonCopy");
        answerer.queueFile(target.path());
        action(*window, "actionDataFromDevice")->trigger();
        QCOMPARE(answerer.boxes(), QStringList{box});
        if (row == 1)
            QCOMPARE(readAll(target.filePath("LOG1.CSV")), log1);
    }

    void removeAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("removed");
        QTest::newRow("no") << int(QMessageBox::No) << QStringList{};
        QTest::newRow("yes") << int(QMessageBox::Yes) << QStringList{"EMPTY.CSV", "LOG1.CSV"};
    }

    void removeAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, removed);
        DialogAnswerer answerer;
        queueDeviceDialogs(answerer, {0, 1}, "buttonRemove");
        answerer.queueButton(QMessageBox::StandardButton(answer));
        action(*window, "actionDataFromDevice")->trigger();
        QCOMPARE(answerer.boxes(), QStringList{QString::fromUtf8("Löschen|Sollen die Dateien wirklich gelöscht werden?")});
        QCOMPARE(answerer.boxDefaults(), QList<QMessageBox::StandardButton>{QMessageBox::No});
        QCOMPARE(files->removed, removed);
    }
};

ZEB_TEST_CLASS(TestDataViewerDevice)
#include "tst_dataviewerdevice.moc"
