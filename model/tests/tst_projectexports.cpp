#include "zebtest.h"

#include "containerfile.h"
#include "description.h"
#include "enummodel.h"
#include "infomodel.h"
#include "modelbuilder.h"
#include "testcatalog.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>

namespace {

const int kImportedType = 4711;

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// The catalog tool's container of the test library BlocksImp (type 4711).
QString importedContainer(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("BlocksImp.bin"));
    if (!QFileInfo::exists(path)) {
        QProcess tool;
        tool.start(QStringLiteral(ZEB_BIN_DIR "/BlocksTextCatalog"),
                   {QStringLiteral("--container"), QStringLiteral(ZEB_TEST_DIR "/data/BlocksImp.catalog"), path});
        tool.waitForFinished(60000);
        if (tool.exitCode() != 0)
            qWarning().noquote() << tool.readAllStandardError();
    }
    return path;
}

QHash<QString, QByteArray> elements(const QString &path)
{
    QHash<QString, QByteArray> out;
    ContainerFile container(path);
    if (!container.open(QIODevice::ReadOnly))
        return out;
    for (int i = 0; i < container.elementCount(); ++i) {
        container.openElement(i);
        out.insert(container.elementName(i), container.readElement());
        container.closeElement();
    }
    return out;
}

QByteArray container(const QList<QPair<QString, QByteArray>> &list, const QString &path)
{
    QFile::remove(path);
    {
        ContainerFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QByteArray();
        for (const auto &element : list) {
            file.openElement(element.first);
            file.writeElement(element.second);
            file.closeElement();
        }
        file.close();
    }
    return readAll(path);
}

QList<QPair<QString, QByteArray>> ordered(const QHash<QString, QByteArray> &map)
{
    QList<QPair<QString, QByteArray>> list;
    for (const char *name : {"Library", "Map", "Database", "TextsGerman", "TextsEnglish", "ListGerman", "ListEnglish"})
        list.append({QLatin1String(name), map.value(QLatin1String(name))});
    return list;
}

// A map whose block list claims far more entries than it holds.
QByteArray mapWithHugeCount()
{
    QVariantMap top;
    top.insert(QStringLiteral("list"), QVariantList{QVariantMap{{QStringLiteral("Type"), kImportedType}}});
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_8);
    stream << top;
    // After the key "list": the variant's type (9, a list), its null flag
    // and the list's count.
    const int at = bytes.indexOf(QByteArray::fromHex("00000009"), 4);
    if (at >= 0)
        bytes.replace(at + 5, 4, QByteArray::fromHex("fffffff0"));
    return qCompress(bytes);
}

} // namespace

// A library's catalog imported from the catalog tool's container: kept in
// the project, read before its blocks, and refused whole when damaged.
class TestCatalogImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void toolWritesBothLanguages();
    void importedCatalogSurvivesSaveAndOpen();
    void reloadAndClear();
    void importTwiceFails();
    void damagedContainers_data();
    void damagedContainers();
    void damagedProjectCatalogs_data();
    void damagedProjectCatalogs();

private:
    QTemporaryDir dir;
    QString good;
};

void TestCatalogImport::initTestCase()
{
    good = importedContainer(dir);
    QVERIFY(QFileInfo(good).size() > 0);
}

void TestCatalogImport::toolWritesBothLanguages()
{
    const QHash<QString, QByteArray> parts = elements(good);
    QCOMPARE(QString::fromUtf8(parts.value(QStringLiteral("Library"))), QStringLiteral("BlocksImp"));
    QVERIFY(parts.value(QStringLiteral("Database")).startsWith("SQLite format 3"));
    QVERIFY(parts.value(QStringLiteral("TextsGerman")).contains("Verst\xc3\xa4rkung"));
    QVERIFY(parts.value(QStringLiteral("TextsEnglish")).contains("\"Gain\""));
    QVERIFY(parts.value(QStringLiteral("ListGerman")).contains("Importierter Block"));
    QVERIFY(parts.value(QStringLiteral("ListEnglish")).contains("Imported block"));
}

void TestCatalogImport::importedCatalogSurvivesSaveAndOpen()
{
    const QString project = dir.filePath(QStringLiteral("imported.qtf"));
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        model.create();
        const int libraries = model.description()->libraryCount();
        QCOMPARE(model.description()->importFile(good), 0);
        QCOMPARE(model.description()->libraryCount(), libraries + 1);
        QVERIFY(model.description()->knowsType(kImportedType));
        GraphModelBlock *block = addTestBlock(model, model.rootBlock(), kImportedType, QStringLiteral("imp"));
        QCOMPARE(block->parameter.value(QStringLiteral("gain")).value.toString(), QStringLiteral("2.5"));
        block->parameter.value(QStringLiteral("gain")).value = QStringLiteral("12.5");
        QCOMPARE(model.write(project), 0);
    }
    const QByteArray saved = readAll(project);
    QVERIFY(saved.indexOf("<catalogs>") > 0);
    QVERIFY(saved.indexOf("<catalogs>") < saved.indexOf("<graph>"));

    // Another run, which knows the type only from the project.
    ProjectModel model(static_cast<Simulation *>(nullptr));
    TestCatalog::install(model);
    QVERIFY(!model.description()->knowsType(kImportedType));
    QCOMPARE(model.read(project), 0);
    QVERIFY(model.description()->knowsType(kImportedType));
    GraphModelBlock *block = model.rootBlock()->children.value(0);
    QVERIFY(block);
    QCOMPARE(block->type, kImportedType);
    QVERIFY2(block->errorMessage.isEmpty(), qPrintable(block->errorMessage));
    QCOMPARE(block->parameter.value(QStringLiteral("gain")).value.toString(), QStringLiteral("12.5"));
    QCOMPARE(block->parameter.value(QStringLiteral("gain")).toolText, QStringLiteral("Verstärkung"));
    QCOMPARE(model.description()->importedCatalogs().size(), 1);
    // Undo snapshots carry the same catalog and read again.
    model.graphModel()->saveTemp();
    QVERIFY(model.graphModel()->loadTemp());
    QCOMPARE(model.description()->importedCatalogs().size(), 1);
}

void TestCatalogImport::reloadAndClear()
{
    ProjectModel model(static_cast<Simulation *>(nullptr));
    model.create();
    QCOMPARE(model.description()->importFile(good), 0);
    // Reloading the libraries' catalogs keeps the project's.
    model.loadDescriptions();
    QVERIFY(model.description()->knowsType(kImportedType));
    // Another project does not inherit it.
    model.clear();
    QVERIFY(!model.description()->knowsType(kImportedType));
    QVERIFY(model.description()->importedCatalogs().isEmpty());
}

void TestCatalogImport::importTwiceFails()
{
    ProjectModel model(static_cast<Simulation *>(nullptr));
    model.create();
    QCOMPARE(model.description()->importFile(good), 0);
    const int libraries = model.description()->libraryCount();
    QVERIFY(model.description()->importFile(good) != 0);
    QVERIFY(!model.description()->errorString().isEmpty());
    // A copy under another name repeats the type just as well.
    const QString copy = dir.filePath(QStringLiteral("copy.bin"));
    QFile::remove(copy);
    QVERIFY(QFile::copy(good, copy));
    QVERIFY(model.description()->importFile(copy) != 0);
    QCOMPARE(model.description()->libraryCount(), libraries);
    QCOMPARE(model.description()->importedCatalogs().size(), 1);
}

void TestCatalogImport::damagedContainers_data()
{
    QTest::addColumn<QString>("path");
    const QHash<QString, QByteArray> parts = elements(good);
    const QByteArray bytes = readAll(good);
    auto variant = [&](const QString &name, const std::function<void(QHash<QString, QByteArray> &)> &change) {
        QHash<QString, QByteArray> copy = parts;
        change(copy);
        const QString path = dir.filePath(name);
        container(ordered(copy), path);
        return path;
    };
    auto raw = [&](const QString &name, const QByteArray &content) {
        const QString path = dir.filePath(name);
        writeFile(path, content);
        return path;
    };
    QTest::newRow("missing file") << dir.filePath(QStringLiteral("none.bin"));
    QTest::newRow("folder") << dir.path();
    QTest::newRow("empty") << raw(QStringLiteral("empty.bin"), QByteArray());
    QTest::newRow("text file") << raw(QStringLiteral("text.bin"), "no container at all\n");
    for (int cut : {3, 10, bytes.size() / 2, bytes.size() - 1})
        QTest::newRow(qPrintable(QStringLiteral("cut at %1").arg(cut)))
            << raw(QStringLiteral("cut%1.bin").arg(cut), bytes.left(cut));
    {
        const QString path = dir.filePath(QStringLiteral("huge.bin"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.resize(65 * 1024 * 1024);
        QTest::newRow("huge") << path;
    }
    {
        QList<QPair<QString, QByteArray>> list = ordered(parts);
        list.append({QStringLiteral("Map"), parts.value(QStringLiteral("Map"))});
        const QString path = dir.filePath(QStringLiteral("twice.bin"));
        container(list, path);
        QTest::newRow("element twice") << path;
    }
    QTest::newRow("no database") << variant(QStringLiteral("nodb.bin"), [](auto &m) { m.remove(QStringLiteral("Database")); });
    QTest::newRow("library as path") << variant(QStringLiteral("path.bin"), [](auto &m) {
        m.insert(QStringLiteral("Library"), "../../etc/BlocksImp");
    });
    QTest::newRow("library empty") << variant(QStringLiteral("noname.bin"), [](auto &m) {
        m.insert(QStringLiteral("Library"), QByteArray());
    });
    QTest::newRow("known library") << variant(QStringLiteral("known.bin"), [](auto &m) {
        m.insert(QStringLiteral("Library"), "BlocksTest");
    });
    QTest::newRow("texts not json") << variant(QStringLiteral("texts.bin"), [](auto &m) {
        m.insert(QStringLiteral("TextsGerman"), "[\"NULL\", ");
    });
    QTest::newRow("texts not strings") << variant(QStringLiteral("numbers.bin"), [](auto &m) {
        m.insert(QStringLiteral("ListEnglish"), "[1, 2, 3]");
    });
    QTest::newRow("texts an object") << variant(QStringLiteral("object.bin"), [](auto &m) {
        m.insert(QStringLiteral("TextsEnglish"), "{\"a\": \"b\"}");
    });
    QTest::newRow("map garbage") << variant(QStringLiteral("map.bin"), [](auto &m) {
        m.insert(QStringLiteral("Map"), "garbage");
    });
    QTest::newRow("map cut") << variant(QStringLiteral("mapcut.bin"), [](auto &m) {
        m.insert(QStringLiteral("Map"), qCompress(qUncompress(m.value(QStringLiteral("Map"))).left(40)));
    });
    QTest::newRow("map huge count") << variant(QStringLiteral("mapcount.bin"), [](auto &m) {
        m.insert(QStringLiteral("Map"), mapWithHugeCount());
    });
    QTest::newRow("database garbage") << variant(QStringLiteral("db.bin"), [](auto &m) {
        m.insert(QStringLiteral("Database"), QByteArray(4096, 'x'));
    });
    QTest::newRow("known type") << variant(QStringLiteral("type.bin"), [](auto &m) {
        QVariantMap top;
        top.insert(QStringLiteral("list"), QVariantList{QVariantMap{{QStringLiteral("Type"), 135}}});
        QByteArray plain;
        QDataStream stream(&plain, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_4_8);
        stream << top;
        m.insert(QStringLiteral("Map"), qCompress(plain));
    });
    QTest::newRow("debug type") << variant(QStringLiteral("debugtype.bin"), [](auto &m) {
        QVariantMap top;
        top.insert(QStringLiteral("list"), QVariantList{QVariantMap{{QStringLiteral("Type"), 953}}});
        QByteArray plain;
        QDataStream stream(&plain, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_4_8);
        stream << top;
        m.insert(QStringLiteral("Map"), qCompress(plain));
    });
}

void TestCatalogImport::damagedContainers()
{
    QFETCH(QString, path);
    ProjectModel model(static_cast<Simulation *>(nullptr));
    TestCatalog::install(model);
    model.create();
    const int libraries = model.description()->libraryCount();
    const QList<int> types = model.description()->types();
    QVERIFY(model.description()->importFile(path) != 0);
    QVERIFY(!model.description()->errorString().isEmpty());
    QCOMPARE(model.description()->libraryCount(), libraries);
    QCOMPARE(model.description()->types(), types);
    QVERIFY(model.description()->importedCatalogs().isEmpty());
}

void TestCatalogImport::damagedProjectCatalogs_data()
{
    QTest::addColumn<QByteArray>("catalogs");
    QTest::newRow("not base64") << QByteArray("<catalog>!!!*</catalog>");
    QTest::newRow("empty") << QByteArray("<catalog></catalog>");
    QTest::newRow("no container") << QByteArray("<catalog>") + QByteArray("plain text").toBase64() + "</catalog>";
    QTest::newRow("twice") << QByteArray("<catalog>") + readAll(good).toBase64() + "</catalog><catalog>"
            + readAll(good).toBase64() + "</catalog>";
}

void TestCatalogImport::damagedProjectCatalogs()
{
    QFETCH(QByteArray, catalogs);
    const QByteArray file = "<?xml version=\"1.0\"?>\n<qtf version=\"1\">\n<catalogs>" + catalogs
        + "</catalogs>\n<graph><block type=\"10000\" uuid=\"" + QUuid::createUuid().toByteArray()
        + "\" text=\"Programm\"/></graph></qtf>\n";
    const QString path = dir.filePath(QStringLiteral("damaged.qtf"));
    writeFile(path, file);
    ProjectModel model(static_cast<Simulation *>(nullptr));
    TestCatalog::install(model);
    const bool identicalTwice = QByteArray(QTest::currentDataTag()) == "twice";
    const int result = model.read(path);
    if (identicalTwice) {
        // The same catalog twice is the one catalog.
        QCOMPARE(result, 0);
        QCOMPARE(model.description()->importedCatalogs().size(), 1);
        return;
    }
    QVERIFY(result != 0);
    QVERIFY2(model.errorString().contains(QStringLiteral("catalog")), qPrintable(model.errorString()));
    QVERIFY(!model.isValid());
    QVERIFY(model.description()->importedCatalogs().isEmpty());
    QVERIFY(!model.description()->knowsType(kImportedType));
}

ZEB_TEST_CLASS(TestCatalogImport)

// The text and parameter exports, the enumeration table and the project
// information sheet.
class TestProjectExports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exportText();
    void exportParameter();
    void exportToUnwritablePlace();
    void enumTable();
    void informationSheet();

private:
    void build(ProjectModel &model);
    QTemporaryDir dir;
    QString catalog;
};

void TestProjectExports::initTestCase()
{
    catalog = importedContainer(dir);
}

void TestProjectExports::build(ProjectModel &model)
{
    TestCatalog::install(model);
    model.create();
    QCOMPARE(model.description()->importFile(catalog), 0);
    model.infoModel()->name = QStringLiteral("Kessel\t3");
    model.infoModel()->version = QStringLiteral("1.4");
    GraphModelBlock *root = model.rootBlock();
    GraphModelBlock *first = addTestBlock(model, root, kImportedType, QStringLiteral("Regler\tA"));
    first->parameter.value(QStringLiteral("gain")).value = QStringLiteral("12.5");
    addTestBlock(model, root, 135, QStringLiteral("konstant"));
    GraphModelBlock *sub = addTestBlock(model, root, 10000, QStringLiteral("Unterseite"));
    GraphModelBlock *second = addTestBlock(model, sub, kImportedType, QStringLiteral("Regler B"));
    second->parameter.value(QStringLiteral("mode")).value = QStringLiteral("0");
}

void TestProjectExports::exportText()
{
    ProjectModel model(static_cast<Simulation *>(nullptr));
    build(model);
    const QString path = dir.filePath(QStringLiteral("text.txt"));
    QCOMPARE(model.exportText(path), 0);
    const QString text = QString::fromUtf8(readAll(path));
    const QStringList lines = text.split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), QStringLiteral("Kessel 3"));
    QCOMPARE(lines.value(1), QStringLiteral("Version 1.4"));
    const int page = text.indexOf(QStringLiteral("\nProgramm\n"));
    const int a = text.indexOf(QStringLiteral("\n  Regler A\n"));
    const int sub = text.indexOf(QStringLiteral("\nProgramm\\Unterseite\n"));
    const int b = text.indexOf(QStringLiteral("\n  Regler B\n"));
    QVERIFY2(page > 0 && a > page && sub > a && b > sub, qPrintable(text));
    // Values as printed: decimal comma in German, enumeration texts.
    QVERIFY(text.indexOf(QStringLiteral("    Verstärkung = 12,5\n"), a) < sub);
    QVERIFY(text.indexOf(QStringLiteral("    Betriebsart = ein\n"), a) < sub);
    QVERIFY(text.indexOf(QStringLiteral("    Betriebsart = aus\n"), b) > b);
    // The constants show their values on the page.
    QVERIFY(!text.contains(QStringLiteral("konstant")));
}

void TestProjectExports::exportParameter()
{
    ProjectModel model(static_cast<Simulation *>(nullptr));
    build(model);
    const QString path = dir.filePath(QStringLiteral("ExportZEB_x.txt"));
    QCOMPARE(model.exportParameter(path), 0);
    const QStringList lines = QString::fromUtf8(readAll(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.value(0), QStringLiteral("BlockPath\tName\tUuid\tIdent\tType\tValue\tRange"));
    for (const QString &line : lines)
        QCOMPARE(line.count(QLatin1Char('\t')), 6);
    GraphModelBlock *first = model.rootBlock()->children.at(0);
    QVERIFY(lines.contains(QStringLiteral("Programm\tRegler A\t%1\tgain\tfloat\t12.5\t-100;100")
                               .arg(first->uuid.toString())));
    QVERIFY(lines.filter(QStringLiteral("\tkonstant\t")).size() >= 1);
    QCOMPARE(lines.filter(QStringLiteral("Programm\\Unterseite\tRegler B\t")).size(), 2);
}

void TestProjectExports::exportToUnwritablePlace()
{
    ProjectModel model(static_cast<Simulation *>(nullptr));
    build(model);
    QVERIFY(model.exportText(dir.filePath(QStringLiteral("missing/text.txt"))) != 0);
    QVERIFY(model.exportParameter(dir.path()) != 0);
    ProjectModel empty(static_cast<Simulation *>(nullptr));
    QVERIFY(empty.exportText(dir.filePath(QStringLiteral("empty.txt"))) != 0);
}

void TestProjectExports::enumTable()
{
    ProjectModel model(static_cast<Simulation *>(nullptr));
    build(model);
    QCOMPARE(model.graphModel()->allTargetTypes(), (QList<int>{135, kImportedType}));
    model.enumModel()->buildTable(model.graphModel()->allTargetTypes());
    QStringList rows;
    for (const EnumModel::Row &row : model.enumModel()->table())
        rows.append(QStringLiteral("%1 %2 %3=%4").arg(row.type).arg(row.ident, row.value, row.text));
    QCOMPARE(rows, (QStringList{"135 mode 0=aus", "135 mode 1=ein", "4711 mode 0=aus", "4711 mode 1=ein"}));
    model.enumModel()->buildTable({});
    QVERIFY(model.enumModel()->table().isEmpty());
}

void TestProjectExports::informationSheet()
{
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    InfoModel info;
    info.name = QStringLiteral("Kessel 3");
    info.version = QStringLiteral("1.4");
    info.description = QStringLiteral("Zeile eins\nZeile zwei");
    info.created = QDateTime(QDate(2024, 3, 1), QTime(8, 5, 9));
    info.modified = QDateTime(QDate(2024, 3, 2), QTime(17, 0, 0));
    QSignalSpy sheets(&info, &InfoModel::printerNewPage);
    const QString path = dir.filePath(QStringLiteral("info.pdf"));
    {
        QPdfWriter writer(path);
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        painter.setClipRect(QRect(0, 0, writer.width(), writer.height()));
        info.print(&painter);
        info.print(nullptr);
    }
    QCOMPARE(sheets.size(), 1);
    const QVariantMap data = sheets.at(0).at(0).toMap();
    QVERIFY(data.contains(QStringLiteral("BlockName")) && data.value(QStringLiteral("BlockName")).toString().isEmpty());
    QVERIFY(data.contains(QStringLiteral("BlockPath")) && data.value(QStringLiteral("BlockPath")).toString().isEmpty());
    const QString text = ZebTest::peerOutput(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    int at = 0;
    for (const QString &expected : {QStringLiteral("Name"), QStringLiteral("Kessel 3"), QStringLiteral("Version"),
                                    QStringLiteral("1.4"), QStringLiteral("Erzeugungsdatum"),
                                    QStringLiteral("01.03.2024 08:05:09"), QStringLiteral("Änderungsdatum"),
                                    QStringLiteral("02.03.2024 17:00:00"), QStringLiteral("Beschreibung"),
                                    QStringLiteral("Zeile eins"), QStringLiteral("Zeile zwei")}) {
        const int found = text.indexOf(expected, at);
        QVERIFY2(found >= at, qPrintable(expected + QLatin1String(" in ") + text));
        at = found + expected.size();
    }
}

ZEB_TEST_CLASS(TestProjectExports)

#include "tst_projectexports.moc"
