/*
 * Checks the viewer window with files of the PC: its form, the menus of standalone mode, and
 * opening recordings below and above the 3 MiB limit. The two recordings are generated once by
 * Python and shared by the cases, each of which builds its own window. File URLs go to a recorder
 * instead of the desktop, so a case can see which manual was opened. Application properties, the
 * global language pointer and the queued file answers have to be in place before the window is
 * built or the action triggered, and init() resets the properties between cases.
 */
#include "zebtest.h"

#include "dataviewerframe.h"
#include "dialoganswerer.h"
#include "goldenpicture.h"
#include "lastcsvdir.h"
#include "language.h"
#include "plotcontainerwidget.h"
#include "qoxsettings.h"
#include "trendtable.h"
#include "valuetable.h"
#include "viewertestsupport.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolBar>

namespace {

QString lastCsvDir()
{
    return LastCsvDir::value(QString());
}

QAction *action(QWidget &window, const char *name)
{
    return window.findChild<QAction *>(QLatin1String(name));
}

// A data-logger recording of about the size asked for, written by python3:
// three channels, one of them a switch, one line per second.
QString writeRecording(const QString &path, qint64 size)
{
    // Lines are added until the size is reached, so the file runs over by less than one line. For
    // n = 8 the line reads "01.02.2026 00:00:08.000;21,5;8;0". All characters are ASCII, so the
    // count in characters equals bytes, and newline='' keeps Python from changing the CR LF
    // endings.
    const QString script = QStringLiteral(
        "import sys, datetime\n"
        "path, size = sys.argv[1], int(sys.argv[2])\n"
        "lines = ['Zeit;Temperatur;Druck;Pumpe\\r\\n']\n"
        "total, n = len(lines[0]), 0\n"
        "while total < size:\n"
        "    t = datetime.datetime(2026, 2, 1) + datetime.timedelta(seconds=n)\n"
        "    line = '%s.000;%d,5;%d;%d\\r\\n' % (t.strftime('%d.%m.%Y %H:%M:%S'), 20 + n % 7, n % 100, n % 2)\n"
        "    lines.append(line)\n"
        "    total += len(line)\n"
        "    n += 1\n"
        "open(path, 'w', newline='').write(''.join(lines))\n");
    QProcess python;
    python.start(ZebTest::systemPython(), {"-c", script, path, QString::number(size)});
    // waitForFinished() is also false if Python could not be started. The null string returned
    // then makes initTestCase() fail before a case uses the file.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return QString();
    return path;
}

// Records whether a widget of the object name was shown.
class ShowWatcher : public QObject
{
public:
    explicit ShowWatcher(const QString &name)
        : m_name(name)
    {
        // A filter on the application sees the events of all its widgets, so even a dialog that
        // has opened and closed again by itself is noticed.
        qApp->installEventFilter(this);
    }
    ~ShowWatcher() override { qApp->removeEventFilter(this); }
    bool shown = false;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Show && object->objectName() == m_name)
            shown = true;
        // False passes the event on, so watching does not change how the widget behaves.
        return false;
    }

private:
    QString m_name;
};

} // namespace

// Opens the desktop's handler for local files in the tests: records them.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    // QDesktopServices calls this by the name given to setUrlHandler(), so it has to remain a slot
    // with one QUrl parameter.
    void open(const QUrl &url) { urls.append(url); }
};

// The viewer window on files of the PC and of devices.
class TestDataViewerFrame : public QObject
{
    Q_OBJECT

private:
    SettingsSandbox settings;
    QTemporaryDir files;
    UrlRecorder urls;
    QString small;
    QString large;

private slots:
    void initTestCase()
    {
        QVERIFY(settings.setUp());
        QVERIFY2(useViewerFont(), "DejaVu Sans (fonts-dejavu-core) is not installed");
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &urls, "open");
        small = writeRecording(files.filePath("small.csv"), 2 * 1000 * 1000);
        large = writeRecording(files.filePath("large.csv"), 5 * 1000 * 1000);
        QVERIFY(!small.isEmpty() && !large.isEmpty());
        // 3145728 is 3 * 1024 * 1024. The 2,000,000 and 5,000,000 bytes asked for lie clearly on
        // either side, so the one line of overrun does not matter.
        QVERIFY(QFileInfo(small).size() < 3145728 && QFileInfo(large).size() > 3145728);
    }

    // Takes the handler back while urls, the object it points to, still exists.
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    void init()
    {
        settings.clear();
        // An invalid QVariant removes a dynamic property. standaloneMode() leaves these set, and
        // form() expects the menus as they are without them.
        qApp->setProperty("oemToolIdent", QVariant());
        qApp->setProperty("oemHelpManualFile", QVariant());
        qApp->setProperty("oemHelpManualFileEnglish", QVariant());
        urls.urls.clear();
    }

    void form()
    {
        DataViewerFrame window;
        QCOMPARE(window.objectName(), QStringLiteral("DataViewerFrame"));
        QCOMPARE(window.size(), QSize(1024, 600));
        QCOMPARE(window.windowTitle(), QStringLiteral("Data-Logger"));
        struct Row
        {
            const char *name;
            const char *text;
            const char *toolTip;
            bool icon;
        };
        const Row rows[] = {
            {"actionFileOpen", "Öffnen", "Öffnet eine lokal gespeicherte CSV-Datei", true},
            {"actionFileSave", "Speichern", nullptr, true},
            {"actionFileExit", "Beenden", nullptr, false},
            {"actionDataFromDevice", "Daten vom Gerät", "Liest Daten von einem angeschlossenen Gerät", true},
            {"actionZoomBack", "Zoom zurück", nullptr, true},
            {"actionLanguageGerman", "Deutsch", nullptr, true},
            {"actionLanguageEnglish", "English", nullptr, true},
            {"actionInfo", "Info über...", nullptr, false},
            {"actionOperatingManual", "Bedienungsanleitung", nullptr, false},
        };
        for (const Row &row : rows) {
            QAction *a = action(window, row.name);
            QVERIFY2(a, row.name);
            QCOMPARE(a->text(), QString::fromUtf8(row.text));
            // A null tool tip means it is not compared, as Qt then derives one from the text. The
            // icon is checked both ways: a false entry must have none.
            if (row.toolTip)
                QCOMPARE(a->toolTip(), QString::fromUtf8(row.toolTip));
            QCOMPARE(!a->icon().isNull(), row.icon);
        }
        QVERIFY(action(window, "actionLanguageGerman")->isCheckable());
        QVERIFY(!action(window, "actionFileSave")->isEnabled());

        auto *trend = window.findChild<TrendTable *>(QStringLiteral("trendTable"));
        QVERIFY(trend);
        QCOMPARE(trend->minimumHeight(), 100);
        QCOMPARE(trend->maximumHeight(), 140);
        QCOMPARE(trend->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        auto *outer = window.findChild<QSplitter *>(QStringLiteral("splitter_2"));
        QVERIFY(outer);
        QCOMPARE(outer->orientation(), Qt::Horizontal);
        // A splitter lays out its widgets in index order, so this puts the plot to the right of
        // whatever comes first.
        QCOMPARE(outer->widget(1)->objectName(), QStringLiteral("plotContainer"));
        auto *inner = window.findChild<QSplitter *>(QStringLiteral("splitter"));
        QCOMPARE(inner->widget(0)->objectName(), QStringLiteral("valueTable"));
        QCOMPARE(inner->widget(1)->objectName(), QStringLiteral("trendTable"));

        QStringList menus;
        // The window is never shown here. isVisible() on the action tells whether the menu is
        // meant to be seen, so it works all the same.
        for (QAction *entry : window.menuBar()->actions())
            menus << entry->text() + (entry->isVisible() ? "" : " (hidden)");
        QCOMPARE(menus, (QStringList{"Datei", QString::fromUtf8("Gerät"), "Ansicht", "Extras (hidden)", "Hilfe (hidden)"}));
        auto *toolBar = window.findChild<QToolBar *>(QStringLiteral("mainToolBar"));
        QCOMPARE(toolBar->iconSize(), QSize(24, 24));
        QCOMPARE(toolBar->toolButtonStyle(), Qt::ToolButtonIconOnly);
        // The whole list is compared, so an added action fails the check, and a separator would
        // turn up as an empty name.
        QStringList tools;
        for (QAction *entry : toolBar->actions())
            tools << entry->objectName();
        QCOMPARE(tools, (QStringList{"actionFileOpen", "actionFileSave", "actionDataFromDevice", "actionZoomBack"}));
    }

    // Standalone, the language and help menus show; the manual's action
    // needs its file.
    void standaloneMode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("manual");
        QTest::newRow("German, no manual") << "de" << false;
        QTest::newRow("English with manual") << "en" << true;
        // A language with no menu entry: neither German nor English may be checked, and the manual
        // comes from the German property.
        QTest::newRow("French") << "fr" << true;
    }

    void standaloneMode()
    {
        QFETCH(QString, code);
        QFETCH(bool, manual);
        qApp->setProperty("oemToolIdent", "ZEB-DataViewer");
        // The property is set in either case, so without a manual it is the absent file that has
        // to disable the action. Removing it keeps a row independent of files left by others.
        const QString manualFile = files.filePath(code == "en" ? "manual_en.pdf" : "manual_de.pdf");
        if (manual)
            QFile(manualFile).open(QIODevice::WriteOnly);
        else
            QFile::remove(manualFile);
        qApp->setProperty(code == "en" ? "oemHelpManualFileEnglish" : "oemHelpManualFile", manualFile);
        // The chosen language sets the program's default locale.
        DefaultLocaleGuard locale;
        Language chooser;
        chooser.init(code);
        language = &chooser;
        DataViewerFrame window;
        // The window has to take the language while it is constructed. Resetting the pointer at
        // once means it cannot outlive chooser, even if a check below returns early.
        language = nullptr;
        QCOMPARE(action(window, "actionLanguageGerman")->isChecked(), code == "de");
        QCOMPARE(action(window, "actionLanguageEnglish")->isChecked(), code == "en");
        QVERIFY(window.findChild<QMenu *>(QStringLiteral("menuExtras"))->menuAction()->isVisible());
        QVERIFY(window.findChild<QMenu *>(QStringLiteral("menuHelp"))->menuAction()->isVisible());
        QCOMPARE(action(window, "actionOperatingManual")->isEnabled(), manual);
        if (manual) {
            action(window, "actionOperatingManual")->trigger();
            QCOMPARE(urls.urls, QList<QUrl>{QUrl::fromLocalFile(manualFile)});
        }
    }

    // Up to 3 MiB the window stays usable while the worker reads; above, the
    // progress dialog blocks it and closes by itself.
    void openLocalFile_data()
    {
        QTest::addColumn<bool>("large");
        QTest::newRow("2 MB") << false;
        QTest::newRow("5 MB") << true;
    }

    void openLocalFile()
    {
        QFETCH(bool, large);
        DataViewerFrame window;
        window.show();
        auto *values = window.findChild<ValueTable *>(QStringLiteral("valueTable"));
        DialogAnswerer answerer;
        // The answerer must not touch the progress dialog, which is to close by itself.
        answerer.leaveAlone("ProgressDialog");
        ShowWatcher progress("ProgressDialog");
        // The fetched bool hides the member of the same name, hence this->large for the path.
        answerer.queueFile(large ? this->large : small);
        action(window, "actionFileOpen")->trigger();
        // For the large file the dialog must have appeared by the time trigger() returns; for the
        // small one it must not.
        QCOMPARE(progress.shown, large);
        if (!large) {
            // While the worker reads, nothing starts another import.
            QVERIFY(!action(window, "actionFileOpen")->isEnabled());
            QVERIFY(!action(window, "actionDataFromDevice")->isEnabled());
            QCOMPARE(values->rowCount(), 0);
        }
        // Lets events run for up to 20 seconds. The open action coming back marks the end of the
        // import, so the table is looked at only after it.
        QTRY_VERIFY_WITH_TIMEOUT(action(window, "actionFileOpen")->isEnabled(), 20000);
        // One row for each channel: Temperatur, Druck and Pumpe. The time column does not count.
        QCOMPARE(values->rowCount(), 3);
        QVERIFY(action(window, "actionDataFromDevice")->isEnabled());
        QCOMPARE(window.windowTitle(),
                 QCoreApplication::applicationName() + (large ? " - large.csv" : " - small.csv"));
        QVERIFY(!action(window, "actionFileSave")->isEnabled());
        QCOMPARE(lastCsvDir(), files.path());
    }

    void cancelledOpenChangesNothing()
    {
        QTemporaryDir earlier;
        LastCsvDir::store(earlier.path());
        DataViewerFrame window;
        DialogAnswerer answerer;
        action(window, "actionFileOpen")->trigger();
        // No file was queued, so the dialog ends without a choice. The one proposal proves that it
        // did open, as the other checks would also pass if the action did nothing.
        QCOMPARE(answerer.fileProposals().size(), 1);
        QCOMPARE(lastCsvDir(), earlier.path());
        QCOMPARE(window.windowTitle(), QStringLiteral("Data-Logger"));
    }
};

ZEB_TEST_CLASS(TestDataViewerFrame)
#include "tst_dataviewerframe.moc"
