/*
 * Checks the English translation and the icon resources from the outside: that the catalogue loads
 * and translates, that chosen texts have exactly the expected spelling, and that the named
 * pictures can be drawn. Each case starts by installing a language itself, so none depends on the
 * language another case left behind.
 */
#include "zebtest.h"

#include "dataviewer.h"
#include "messagelog.h"

#include <QFile>
#include <QIcon>

// The viewer's English catalogue and icons, as the tool installs them.
class TestViewerCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void englishLoadsTheCatalogue()
    {
        {
            // The block limits the log to the installation and its check, so later lookups add
            // nothing to the messages examined.
            ZebTest::MessageLog log;
            QVERIFY(DataViewer::installTranslator("en"));
            // A successful return is not enough: a loading error written to the log fails the case
            // too, and the whole log is then printed.
            QVERIFY2(log.messages().filter("error loading translator").isEmpty(),
                     qPrintable(log.messages().join('\n')));
        }
        QCOMPARE(QCoreApplication::translate("DataViewerFrame", "Daten vom Gerät"), QStringLiteral("Data from device"));
        QVERIFY(DataViewer::installTranslator("de"));
        // The source texts are German, so a lookup without a matching translation returns the text
        // itself. This also shows that English is no longer in effect.
        QCOMPARE(QCoreApplication::translate("DataViewerFrame", "Daten vom Gerät"),
                 QString::fromUtf8("Daten vom Gerät"));
    }

    // The texts as the viewer spells them, peculiarities included.
    void spelledTexts()
    {
        DataViewer::installTranslator("de");
        const QMap<QString, QString> pairs = ZebTest::cataloguePairs(":/DataViewer/data/res/DataViewer_en.qm");
        // Each key is the translation context and the source text joined by a bar. A key the
        // catalogue lacks yields an empty string, which equals none of these texts and so fails
        // the comparison.
        const QList<QPair<QString, QString>> expected{
            {"DataViewerFrame|Data-Logger", "Data logger"},
            {"DataViewerFrame|Es ist ein Fehler aufgetreten.", "An error occured."},
            {"DataViewerFrame|Sollen die Dateien wirklich gelöscht werden?", "Do you really want to remve the files?"},
            {"DataViewerFrame|CSV-Dateien (*.csv);;Alle Dateien (*.*)", "CSV files (*.csv);;All files (*.*)"},
            {"FileSelectDialog|Es exisitieren bereits eine oder mehrere Dateien im Zielverzeichnis. Sollen die "
             "Dateien überschrieben werden?",
             "There are already files in the target directory. Yould you like to override the files?"},
            {"FileSelectDialog|Größe", "Size"},
            {"CommunicationDialog|Gerät (Front)", "Device (Front)"},
            {"CommunicationDialog|Simulation (extern)", "Simulation (extern)"},
            {"Language|Restart", "Restart"},
            {"Language|Das Umschalten der Sprache erfordert einen Neustart des Tools.\n\nSoll der Neustart jetzt "
             "durchgeführt werden?",
             "To apply the new language, the tool must be restarted.\n\nWould You like to restart now?"},
        };
        for (const auto &pair : expected)
            QCOMPARE(pairs.value(pair.first), pair.second);
        // "Kopieren" is the copy boxes' title in every language.
        QVERIFY(!pairs.contains("DataViewerFrame|Kopieren"));
    }

    void icons()
    {
        DataViewer::installTranslator("de");
        for (const char *name : {"document-open", "document-save-5", "data-from-device", "zoom-back", "German",
                                 "English"}) {
            const QString path = QStringLiteral(":/DataViewer/icons/res/%1.png").arg(QLatin1String(name));
            // An icon made from a file name need not be null when the file is missing, so a pixmap
            // is requested to force the picture to load.
            QVERIFY2(!QIcon(path).pixmap(24, 24).isNull(), qPrintable(path));
        }
    }
};

ZEB_TEST_CLASS(TestViewerCatalogue)
#include "tst_viewercatalogue.moc"
