/*
 * Checks that fieldbus interface rows survive a save and a reopen, that a project without rows
 * gets no trace of them, and that malformed rows make the whole file fail. Round trips build
 * records in the model, turn them into text lines with rows() and compare those lines before and
 * after. The refusal cases wrap raw <value> lines with withInterface(), whose fixed line layout
 * lets each case name the line expected in the German error message. Each test sets up its own
 * ProjectModel and installs the test catalog before it creates or reads a project.
 */
#include "zebtest.h"

#include "graphmodel.h"
#include "graphmodelblock.h"
#include "interfacerecord.h"
#include "projectmodel.h"
#include "testcatalog.h"
#include "testfiles.h"

#include <QFile>
#include <QTemporaryDir>

// The fieldbus interface rows in the model and in the project file.
class TestInterfaceList : public QObject
{
    Q_OBJECT

private slots:
    void saveAndReopenKeepTheRows();
    void projectWithoutRowsKeepsItsBytes();
    // Qt Test pairs the two by name: refused() runs once for each row that refused_data() adds.
    void refused_data();
    void refused();
};

namespace {

const char *const kRoot = "{11111111-1111-1111-1111-111111111111}";

// A project whose <interface> holds `values`, from line 4 on.
QByteArray withInterface(const QStringList &values)
{
    return (QStringLiteral("<?xml version=\"1.0\"?>\n<qtf version=\"1\"><graph><block type=\"10000\" uuid=\"%1\">"
                           "</block></graph>\n<interface>\n")
                .arg(QLatin1String(kRoot))
            + values.join(QLatin1Char('\n')) + QStringLiteral("\n</interface></qtf>"))
        .toUtf8();
}

// Returns a heap object that the test puts into the model's list and doesn't delete itself.
InterfaceRecord *record(const QString &ident, const QString &name, int address, const QString &type)
{
    auto r = new InterfaceRecord;
    r->ident = ident;
    r->name = name;
    r->address = address;
    r->dataType = type;
    return r;
}

// Copies the rows to text, such as "old|n|1|int", so that they can still be compared after clear()
// has emptied the list.
QStringList rows(ProjectModel &model)
{
    QStringList lines;
    for (const InterfaceRecord *r : model.interfaceList())
        lines << QStringLiteral("%1|%2|%3|%4").arg(r->ident, r->name).arg(r->address).arg(r->dataType);
    return lines;
}

} // namespace

// Order, duplicates, any whole address and markup in the texts come back.
void TestInterfaceList::saveAndReopenKeepTheRows()
{
    QTemporaryDir dir;
    ProjectModel model(static_cast<Simulation *>(nullptr));
    TestCatalog::install(model);
    model.create();
    // The first two rows share an ident, so a list keyed by ident would lose one. The addresses -1
    // and 70000 lie outside 16 unsigned bits, and the first name has blanks at both ends.
    model.interfaceList() << record("{a}.p#k.k", " a <&> \"b\" ", 16000, "float")
                          << record("{a}.p#k.k", "same again", -1, "int")
                          << record("{b}.o#x.x", "", 70000, "int");
    const QStringList before = rows(model);
    const QString path = dir.filePath("p.qtf");
    QCOMPARE(model.write(path), 0);
    // Emptied first, so that the rows found after read() can only come from the file.
    QCOMPARE(model.clear(), 0);
    QVERIFY(model.interfaceList().isEmpty());
    QVERIFY2(model.read(path) == 0, qPrintable(model.errorString()));
    QCOMPARE(rows(model), before);
    // The element follows <menu> in the file.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    QVERIFY(data.contains("<interface>"));
    QVERIFY(data.indexOf("<interface>") > data.indexOf("</library>"));
}

void TestInterfaceList::projectWithoutRowsKeepsItsBytes()
{
    ProjectModel model(static_cast<Simulation *>(nullptr));
    TestCatalog::install(model);
    model.create();
    const QByteArray plain = model.graphModel()->snapshot();
    QVERIFY(!plain.contains("interface"));
    // Null and empty arguments have to give the same bytes as leaving them out.
    QCOMPARE(model.graphModel()->snapshot(nullptr, {}, {}, nullptr, {}, {}), plain);
}

void TestInterfaceList::refused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("where");
    const QString good = "<value ident=\"{a}.p#k.k\" name=\"n\" address=\"1\" dataType=\"int\"/>";
    QTest::newRow("address x") << withInterface({good, "<value address=\"x\" dataType=\"int\"/>"})
                               << "Zeile 5, Element <value>";
    // Valid as a floating-point number, yet an address has to be written as a whole number.
    QTest::newRow("address 1e3") << withInterface({"<value address=\"1e3\" dataType=\"int\"/>"})
                                 << "Zeile 4, Element <value>";
    // Well above 2147483647, the largest 32-bit int; it has to be refused, not wrapped or clipped.
    QTest::newRow("address beyond int") << withInterface({"<value address=\"99999999999\" dataType=\"float\"/>"})
                                        << "Zeile 4, Element <value>";
    QTest::newRow("address 1.5") << withInterface({"<value address=\"1.5\" dataType=\"float\"/>"})
                                 << "Zeile 4, Element <value>";
    // A missing address is an error and doesn't fall back to 0.
    QTest::newRow("no address") << withInterface({"<value dataType=\"float\"/>"}) << "Zeile 4, Element <value>";
    QTest::newRow("type double") << withInterface({good, good, "<value address=\"2\" dataType=\"double\"/>"})
                                 << "Zeile 6, Element <value>";
    QTest::newRow("type missing") << withInterface({"<value address=\"2\"/>"}) << "Zeile 4, Element <value>";
    // The type is compared with regard to case: "int" passes, "Int" doesn't.
    QTest::newRow("type Int") << withInterface({"<value address=\"2\" dataType=\"Int\"/>"})
                              << "Zeile 4, Element <value>";
    // </interface> arrives while <value> is still open, so the XML itself is broken and the
    // message names no element.
    QTest::newRow("unclosed value") << withInterface({"<value address=\"2\" dataType=\"int\">"}) << "fehlerhaft";
}

// Nothing of a refused file gets in, and nothing of the project before stays.
void TestInterfaceList::refused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, where);
    QTemporaryDir dir;
    ProjectModel model(static_cast<Simulation *>(nullptr));
    TestCatalog::install(model);
    const QString good = "<value ident=\"old\" name=\"n\" address=\"1\" dataType=\"int\"/>";
    // This read has to succeed first: it shows that the wrapper is accepted, so a later refusal is
    // due to the row under test.
    QCOMPARE(model.read(writeTestFile(dir, "good.qtf", withInterface({good}))), 0);
    QCOMPARE(rows(model), QStringList{"old|n|1|int"});

    QVERIFY(model.read(writeTestFile(dir, "x.qtf", content)) != 0);
    QVERIFY2(model.errorString().contains(where), qPrintable(model.errorString()));
    // Covers the old row as well as sound rows ahead of the bad one, such as the two in "type
    // double".
    QVERIFY(model.interfaceList().isEmpty());
}

ZEB_TEST_CLASS(TestInterfaceList)
#include "tst_interfacelist.moc"
