/*
 * Triggers the curve designer command with a small shell script in the program's place. The script
 * creates a marker file, so the marker proves a start; a refusal must show one message box and
 * leave no marker. Each data row varies the file mode or the form of the path and runs with a
 * fresh temporary folder.
 */
#include "apptest.h"
#include "dialoganswerer.h"
#include "mainapp.h"
#include "mainwindowui.h"
#include "qoxsettings.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// The curve designer's program path comes from a setting: the tool starts
// only an absolute path to an executable that no other user can change, and
// tells the user why it starts nothing else.
class TestCurveDesigner : public QObject
{
    Q_OBJECT

private slots:
    void startsOnlyAProgramNoOneElseCanChange_data()
    {
        QTest::addColumn<bool>("relative");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("started");
        // Modes are octal: 0775 adds group write to 0755, 0757 adds write for others, and 0644 has
        // no execute bit.
        QTest::newRow("own program") << false << 0755 << true;
        QTest::newRow("group may change it") << false << 0775 << false;
        QTest::newRow("anyone may change it") << false << 0757 << false;
        QTest::newRow("not executable") << false << 0644 << false;
        QTest::newRow("relative folder, program in the current folder") << true << 0755 << false;
    }

    void startsOnlyAProgramNoOneElseCanChange()
    {
        QFETCH(bool, relative);
        QFETCH(int, mode);
        QFETCH(bool, started);
        auto *app = qobject_cast<MainApp *>(qApp);
        QVERIFY(app && app->mainWindowUI());
        QAction *action = app->mainWindowUI()->findChild<QAction *>(QStringLiteral("actionCurveDesigner"));
        QVERIFY(action);

        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("tools"));
        QVERIFY(QDir().mkpath(folder));
        const QString marker = dir.filePath(QStringLiteral("started"));
        const QString program = folder + QLatin1String("/ZEB-CurveDesigner");
        {
            // The block closes the file, so the script is completely written before it can be
            // started.
            QFile file(program);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\ntouch '" + QFile::encodeName(marker) + "'\n");
        }
        // Set explicitly, since the umask would mask the write bits of a mode given at creation.
        QCOMPARE(::chmod(QFile::encodeName(program).constData(), mode_t(mode)), 0);
        const QString old = QDir::currentPath();
        // From here "tools" does lead to the script, so the refusal comes from the relative path
        // and not from a missing file.
        if (relative)
            QVERIFY(QDir::setCurrent(dir.path()));
        QoxSettings().setValue(QStringLiteral("CurveDesigner/InstallPath"),
                               relative ? QStringLiteral("tools") : folder);

        DialogAnswerer answerer;
        action->trigger();
        if (started) {
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);
            QVERIFY(answerer.boxes().isEmpty());
        } else {
            QTRY_COMPARE(answerer.boxes().size(), 1);
            QVERIFY2(answerer.boxes().first().startsWith(QLatin1String("ZEB-CurveDesigner|")),
                     qPrintable(answerer.boxes().first()));
            // A script started in spite of the box would need a moment to create its marker.
            QTest::qWait(300);
            QVERIFY(!QFile::exists(marker));
        }
        QoxSettings().remove(QStringLiteral("CurveDesigner"));
        // The current folder belongs to the whole process and must leave the temporary folder
        // before that is deleted.
        QDir::setCurrent(old);
    }
};

APP_TEST_CLASS(TestCurveDesigner)
#include "tst_curvedesigner.moc"
