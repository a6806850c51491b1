/*
 * Checks how ParameterHelp turns an ident such as "69;1" into a help page, and how it treats
 * idents that lead nowhere. The tests call the slots directly and look at the browser's plain
 * text. Where a result could agree with itself by mistake, a separate program gives the second
 * opinion: sqlite3 for names in the catalogs, xmllint for the generated markup.
 */
#include "zebtest.h"

#include "help.h"
#include "paramfixture.h"
#include "parameterhelp.h"
#include "peerprocess.h"

#include "description.h"
#include "simulation.h"

#include <QRegularExpression>

#include <QFile>
#include <QTemporaryDir>

namespace {

// The block name of a type as sqlite3 reads it from the catalog that
// describes it.
QString catalogName(int type)
{
    Simulation *host = ParamProject::host();
    static QTemporaryDir dir;
    for (int library = 0; library < host->databaseCount(); ++library) {
        const QString file = dir.filePath(QStringLiteral("%1.sqlite").arg(library));
        // The directory is static, so each catalog is written once per run and later calls reuse
        // the file. The inner scope closes it before sqlite3 opens it, which puts all the data on
        // disk.
        if (!QFile::exists(file)) {
            QFile out(file);
            if (!out.open(QIODevice::WriteOnly))
                return "<cannot write>";
            out.write(host->database(library));
        }
        const QString name =
            ZebTest::peerOutput(ZebTest::requireProgram("sqlite3"),
                                {"-batch", file, QStringLiteral("SELECT name FROM TableFunctionblock WHERE Type = %1").arg(type)})
                .trimmed();
        // No output means that this catalog does not describe the type, so the search moves on;
        // the first catalog with a name wins.
        if (!name.isEmpty())
            return name;
    }
    return QString();
}

} // namespace

class TestParameterHelp : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and data row, so a test that switches to English
    // doesn't affect the next one.
    void cleanup() { Help::installTranslator("de"); }

    void searchPaths()
    {
        ParameterHelp help;
        const QString base = Help::basePath();
        QCOMPARE(help.searchPaths(), QStringList({base, base + "/de", base + "/en"}));
    }

    void requests_data()
    {
        QTest::addColumn<QString>("ident");
        QTest::addColumn<QString>("shows"); // "" for an empty browser
        QTest::newRow("type only") << "69" << "Zeitgeber-Seite";
        QTest::newRow("a parameter's row") << "69;1" << "Zeitgeber-Seite";
        QTest::newRow("row -1") << "69;-1" << "Zeitgeber-Seite";
        QTest::newRow("row past the end") << "69;99" << "Zeitgeber-Seite";
        QTest::newRow("type without parameters") << "11" << "e-Funktion-Seite";
        // The same type with and without a row differs here: "11" shows its page, "11;0" empties
        // the browser. For type 69 even a row out of range, -1 or 99, still shows the page.
        QTest::newRow("row of a type without parameters") << "11;0" << "";
        QTest::newRow("type without catalogue row") << "4242" << "";
        QTest::newRow("no number") << "abc;x" << "";
    }
    void requests()
    {
        QFETCH(QString, ident);
        QFETCH(QString, shows);
        ParamProject p;
        ParameterHelp help;
        help.slotSetModel(p.model.get());
        // Old text goes in first, so an empty browser afterwards proves that the slot cleared it.
        help.setHtml("<p>vorher</p>");
        help.slotSetHelp(ident);
        // The empty case needs its own comparison, since contains("") holds for any text.
        if (shows.isEmpty())
            QCOMPARE(help.toPlainText(), QString());
        else
            QVERIFY2(help.toPlainText().contains(shows), qPrintable(help.toPlainText()));
    }

    // The name handed to the help library is the catalogue's, as sqlite3
    // reads it; the page is that name's, in the language.
    void nameFromTheCatalog()
    {
        ParamProject p;
        // The literal pins the sqlite3 result first; otherwise two empty names would pass the next
        // comparison as equal.
        QCOMPARE(catalogName(69), QString("TIME1"));
        QCOMPARE(p.model->description()
                     ->infoValue("TableFunctionBlock", "name", "Type", 69)
                     .toString(),
                 catalogName(69));
        Help::installTranslator("en");
        ParameterHelp help;
        help.slotSetModel(p.model.get());
        help.slotSetHelp("69;0");
        QVERIFY2(help.toPlainText().contains("Timer page"), qPrintable(help.toPlainText()));
    }

    void noModelNoChange()
    {
        ParameterHelp help;
        help.setHtml("<p>vorher</p>");
        help.slotSetHelp("69");
        help.slotSetParentNode("x");
        QCOMPARE(help.toPlainText(), QString("vorher"));
    }

    // A parameter's name is text: xmllint finds no element of its own.
    void parameterNameIsText()
    {
        ParameterHelp help;
        help.slotSetParameter("<img src=x>");
        // The name has to appear literally in both the heading and the sentence; read as markup,
        // it would be missing from the plain text.
        QCOMPARE(help.toPlainText(), QString("<img src=x>\nHier entseht die Hilfe für den Parameter <img src=x>."));
        QByteArray out;
        const int code = PeerProcess::run(ZebTest::requireProgram("xmllint"),
                                          {"--html", "--xpath", "//body//*", "-"},
                                          ParameterHelp::parameterText("<img src=x>").toUtf8(), &out);
        QCOMPARE(code, 0);
        QStringList elements;
        // Matches opening tags alone: in "</h1>" a slash follows the bracket, and an escaped
        // "&lt;img" has no bracket at all.
        static const QRegularExpression tag("<([a-z0-9]+)[ />]");
        for (auto it = tag.globalMatch(QString::fromUtf8(out)); it.hasNext();)
            elements << it.next().captured(1);
        // The XPath also selects nested elements, which are then printed again inside their
        // parents, so repeats are dropped and the order is fixed before comparing.
        elements.removeDuplicates();
        elements.sort();
        QCOMPARE(elements, QStringList({"h1", "i"}));
    }
};

ZEB_TEST_CLASS(TestParameterHelp)
#include "tst_parameterhelp.moc"
