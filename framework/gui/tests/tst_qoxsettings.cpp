/*
 * Checks where the settings file lies and that stores share it, then which language installs a
 * translation and which resources are built in. The settings tests depend on initTestCase(), which
 * sends user settings to a temporary directory under an organisation name of their own.
 */
#include "zebtest.h"

#include "qoxgui.h"
#include "qoxsettings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

class TestQoxSettings : public QObject
{
    Q_OBJECT

private:
    // Removed with its contents when the test object goes, so no settings file is left behind.
    QTemporaryDir m_config;
    QString m_organisation;

private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        // Works only for settings objects created afterwards, so it has to run before the first
        // QoxSettings.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_config.path());
        // The name is global to the process; it is kept here for cleanupTestCase() to restore.
        m_organisation = QCoreApplication::organizationName();
        QCoreApplication::setOrganizationName(QStringLiteral("ZebTestOrg"));
    }

    void cleanupTestCase() { QCoreApplication::setOrganizationName(m_organisation); }

    void fileIsUnderOrganisationAndApplication()
    {
        QoxSettings settings;
        QCOMPARE(settings.format(), QSettings::IniFormat);
        QCOMPARE(settings.scope(), QSettings::UserScope);
        // The file is named after the executable, while the directory above it takes the
        // application name.
        const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        QCOMPARE(settings.fileName(),
                 QStringLiteral("%1/ZebTestOrg/%2/%3.ini")
                     .arg(m_config.path(), QCoreApplication::applicationName(), program));
    }

    void twoStoresShareOneFile()
    {
        {
            // The inner block destroys this store, which writes its values out before the second
            // one reads.
            QoxSettings first;
            first.beginGroup(QStringLiteral("Settings"));
            first.setValue(QStringLiteral("Language"), QStringLiteral("en"));
        }
        QoxSettings second;
        // A slash in the key stands for the group that the first store opened with beginGroup().
        QCOMPARE(second.value(QStringLiteral("Settings/Language")).toString(), QStringLiteral("en"));
        QVERIFY(QFileInfo::exists(second.fileName()));
    }

    // Once "en" is installed it stays installed, so the cases run in order.
    void installTranslatorOnlyForExactlyEn()
    {
        const char *context = "QoxFileMenuHandler";
        // "EN" and "de" also report success but install nothing, so the German source text comes
        // back unchanged.
        QVERIFY(QoxGui::installTranslator(QStringLiteral("EN")));
        QVERIFY(QoxGui::installTranslator(QStringLiteral("de")));
        QCOMPARE(QCoreApplication::translate(context, "Öffnen"), QStringLiteral("Öffnen"));

        QVERIFY(QoxGui::installTranslator(QStringLiteral("en")));
        QCOMPARE(QCoreApplication::translate(context, "Öffnen"), QStringLiteral("Open"));
        // The translation must keep %1, or the document name would have no place to go.
        QCOMPARE(QCoreApplication::translate(context, "Das Dokument \"%1\" wurde geändert."),
                 QStringLiteral("The document \"%1\" has been modified."));
    }

    void resourcesAreCompiledIn()
    {
        // Paths starting with ":/" are looked up in the program itself, so this fails if the
        // resources were not linked in.
        QVERIFY(QFileInfo::exists(QStringLiteral(":/QoxGui/data/res/qt_de.qm")));
        for (const char *icon : {"document-new", "document-open", "document-save", "document-save-as",
                                 "edit-cut", "edit-copy", "edit-copy-dark", "edit-paste",
                                 "system-log-out", "language-german", "language-english"})
            QVERIFY2(QFileInfo::exists(QStringLiteral(":/QoxGui/icons/res/%1.png").arg(icon)), icon);
    }
};

ZEB_TEST_CLASS(TestQoxSettings)
#include "tst_qoxsettings.moc"
