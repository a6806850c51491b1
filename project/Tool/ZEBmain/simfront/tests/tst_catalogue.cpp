/*
 * Checks a handful of German source texts against the English catalogue compiled into the
 * resources. Qt Test calls english() once per row of english_data(), and each call loads the
 * catalogue afresh.
 */
#include "zebtest.h"

#include <QTranslator>

// The library's English catalogue, as the application installs it.
class TestSimFrontCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void english_data();
    void english();
};

void TestSimFrontCatalogue::english_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("english");

    QTest::newRow("rectangle") << "SimFrontModel" << "Rechteck" << "Rectangle";
    QTest::newRow("colour") << "SimFrontModel" << "Farbe" << "Colour";
    QTest::newRow("type") << "SimFrontModel" << "Typ" << "Type";
    QTest::newRow("modifier") << "SimFrontModel" << "Modifizierer" << "Modifier";
    QTest::newRow("key") << "SimFrontModel" << "Taste" << "Key";
    QTest::newRow("name") << "SimFrontModel" << "Name" << "Name";
    QTest::newRow("button") << "SimFrontModel" << "Button" << "Button";
}

void TestSimFrontCatalogue::english()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, english);

    QTranslator translator;
    QVERIFY(translator.load(":/SimFront/data/res/SimFront_en.qm"));
    // Asks the translator directly, which returns an empty string for a missing entry. tr() would
    // fall back on the source text, so "Name" and "Button" would pass even without a translation.
    QCOMPARE(translator.translate(qPrintable(context), source.toUtf8().constData()), english);
}

ZEB_TEST_CLASS(TestSimFrontCatalogue)
#include "tst_catalogue.moc"
