/*
 * Checks that choosing a language writes it to the settings, and that the restart question comes
 * for a changed language but not for the one already stored. The tests overwrite one shared
 * settings key, so its value is kept before them and written back after. Each test stores "en"
 * first and so doesn't depend on the other.
 */
#include "apptest.h"
#include "dialoganswerer.h"
#include "mainapp.h"
#include "mainwindowui.h"
#include "qoxsettings.h"

#include <QAction>
#include <QtTest>

// The language switch: stored at once, in effect at the next start.
class TestLanguage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sameLanguageAsksNothing();
    void otherLanguageAnsweredNoIsStored();

private:
    static QString stored();
    static void store(const QVariant &language);
    MainApp *app = nullptr;
    QVariant before;
};

QString TestLanguage::stored()
{
    return QoxSettings().value(QStringLiteral("Settings/Language")).toString();
}

void TestLanguage::store(const QVariant &language)
{
    QoxSettings settings;
    // An invalid QVariant means the key was absent: removing it restores that state.
    if (language.isValid())
        settings.setValue(QStringLiteral("Settings/Language"), language);
    else
        settings.remove(QStringLiteral("Settings/Language"));
}

void TestLanguage::initTestCase()
{
    app = qobject_cast<MainApp *>(qApp);
    QTRY_VERIFY(app->mainWindowUI() && app->mainWindowUI()->isStarted());
    // Kept as a QVariant because stored() would turn a missing key into an empty string.
    before = QoxSettings().value(QStringLiteral("Settings/Language"));
}

void TestLanguage::cleanupTestCase()
{
    store(before);
}

void TestLanguage::sameLanguageAsksNothing()
{
    DialogAnswerer answerer;
    store(QStringLiteral("en"));
    app->setLanguage(QStringLiteral("en"));
    QVERIFY(answerer.boxes().isEmpty());
    QCOMPARE(stored(), QStringLiteral("en"));
    QVERIFY(app->mainWindowUI()->findChild<QAction *>(QStringLiteral("actionEnglish"))->isChecked());
}

void TestLanguage::otherLanguageAnsweredNoIsStored()
{
    DialogAnswerer answerer;
    // Queued first, since the question is answered before trigger() returns.
    answerer.queueButton(QMessageBox::No);
    store(QStringLiteral("en"));
    auto *german = app->mainWindowUI()->findChild<QAction *>(QStringLiteral("actionGerman"));
    german->trigger();
    QCOMPARE(answerer.boxes().size(), 1);
    // Either wording passes: the "en" stored above doesn't decide the running tool's language.
    QVERIFY(answerer.boxes().first().endsWith(QLatin1String("|Tool neu starten?"))
            || answerer.boxes().first().endsWith(QLatin1String("|Restart the tool?")));
    QCOMPARE(stored(), QStringLiteral("de"));
    QVERIFY(german->isChecked());
    QVERIFY(app->mainWindowUI()->isVisible());
}

APP_TEST_CLASS(TestLanguage)
#include "tst_language.moc"
