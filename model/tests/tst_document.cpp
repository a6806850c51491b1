/*
 * Writes projects to files, reads them back into a second model and compares the two, and gives
 * read() handmade XML that it must accept or refuse. buildSample() supplies the project,
 * compareBlocks() walks both block trees side by side, and withoutModified() makes two written
 * files comparable byte by byte. read() and write() return 0 on success. A refused file must leave
 * the model empty and invalid but with an error text, whatever the model held before.
 */
#include "zebtest.h"

#include "graphmodelvariable.h"
#include "infomodel.h"
#include "modelbuilder.h"
#include "testcatalog.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// A project with pages, blocks, lines, a user block and variables.
void buildSample(ProjectModel &model)
{
    // Clearing first lets the sample be built in a model that was used before. The callers install
    // the test catalogue beforehand; without it Description has no default parameters for type
    // 135.
    model.clear();
    model.create();
    model.infoModel()->name = QStringLiteral("Anlage \"Süd\" <1>");
    model.infoModel()->version = QStringLiteral("1.2");
    model.infoModel()->description = QStringLiteral("Zeile 1\nZeile 2 & mehr");
    GraphModelBlock *root = model.rootBlock();
    // Fractions such as 2000.5, 1.25 and -20.5 are exact in binary, so a difference after reading
    // comes from the file and not from rounding in the sample.
    root->workArea = QRectF(-100, -50, 2000.5, 1000);
    root->viewScale = 1.25;
    root->viewScrollPos = QPointF(10, -20.5);

    GraphModelBlock *c1 = addTestBlock(model, root, 135, "c1", 10, 20);
    c1->parameter.value("value").value = QStringLiteral("2.5");
    c1->parameter.value("value").auxValue = QStringLiteral("p#value");
    GraphModelBlock *add = addTestBlock(model, root, 200, "add", 100, 20.25);
    // Each end of a line is a block, a pin kind and an index counted from 0. The output end has
    // kind 4 and the input end kind 3, so this line runs from c1 to the second input of add.
    addTestLine(c1, 4, 0, add, 3, 1);

    GraphModelBlock *page = addTestBlock(model, root, 10000, "Unterseite", 300, 0);
    page->hidden = true;
    GraphModelBlock *in = addTestBlock(model, page, 901, "ein", 0, 0);
    GraphModelBlock *out = addTestBlock(model, page, 903, "aus", 200, 0);
    addTestLine(in, 4, 0, out, 3, 0);
    addTestBlock(model, page, 135, "c2", 50, 50);
    addTestLine(add, 4, 0, page, 3, 0);

    GraphModelBlock *source = addTestBlock(model, root, 905, "Temp", 0, 200);
    GraphModelBlock *sink = addTestBlock(model, page, 907, "???", 0, 100);
    sink->uuidSource = source->uuid;

    auto definition = new GraphModelBlock;
    definition->uuid = QUuid::createUuid();
    // addLibrary() returns the type number under which the definition can be placed; the instance
    // below is created with it. The tests find the definition under libraryRootBlock().
    const int userType = model.graphModel()->addLibrary(definition);
    addTestBlock(model, definition, 901, "u_in");
    addTestBlock(model, definition, 903, "u_out");
    auto p = new GraphModelBlock::UserParameter;
    p->id = QUuid::createUuid();
    p->blockType = 135;
    p->blockId = c1->uuid;
    p->ident = "value";
    p->text = "Wert";
    p->name = "Sollwert";
    p->value = "4";
    definition->userParameterList.append(p);
    GraphModelBlock *instance = addTestBlock(model, root, userType, definition->text, 400, 300);
    // The instance must exist by now, and its parameter list must be filled before first() is
    // called on it. Its value 7 differs from the 4 given to the definition, so mixing up the two
    // on reading would show.
    model.graphModel()->updateUserParameter(definition);
    instance->userParameterList.first()->value = "7";
    model.graphModel()->updateVariables(nullptr);
}

void compareBlocks(const GraphModelBlock *a, const GraphModelBlock *b)
{
    // A failed QCOMPARE returns from this call only: the calling loop goes on with the next child,
    // and the test still counts as failed. For the same reason the size and key list checks guard
    // the loops after them, which use the index of a for both sides.
    QCOMPARE(b->type, a->type);
    QCOMPARE(b->uuid, a->uuid);
    QCOMPARE(b->uuidSource, a->uuidSource);
    QCOMPARE(b->hidden, a->hidden);
    QCOMPARE(b->text, a->text);
    QCOMPARE(b->typeText, a->typeText);
    QCOMPARE(b->sequence, a->sequence);
    QCOMPARE(b->posX, a->posX);
    QCOMPARE(b->posY, a->posY);
    QCOMPARE(b->workArea, a->workArea);
    QCOMPARE(b->viewScale, a->viewScale);
    QCOMPARE(b->viewScrollPos, a->viewScrollPos);
    QCOMPARE(b->errorMessage, a->errorMessage);
    QCOMPARE(b->parameter.keyList, a->parameter.keyList);
    for (int i = 0; i < a->parameter.count(); ++i) {
        QCOMPARE(b->parameter.value(i).value.toString(), a->parameter.value(i).value.toString());
        QCOMPARE(b->parameter.value(i).auxValue.toString(), a->parameter.value(i).auxValue.toString());
        QCOMPARE(b->parameter.value(i).toolText, a->parameter.value(i).toolText);
    }
    QCOMPARE(b->userParameterList.size(), a->userParameterList.size());
    for (int i = 0; i < a->userParameterList.size(); ++i) {
        const auto *p = a->userParameterList.at(i);
        const auto *q = b->userParameterList.at(i);
        QCOMPARE(q->id, p->id);
        QCOMPARE(q->blockType, p->blockType);
        QCOMPARE(q->blockId, p->blockId);
        QCOMPARE(q->ident, p->ident);
        QCOMPARE(q->text, p->text);
        QCOMPARE(q->name, p->name);
        QCOMPARE(q->value.toString(), p->value.toString());
    }
    QCOMPARE(b->children.size(), a->children.size());
    for (int i = 0; i < a->children.size(); ++i) {
        // The two models have their own block objects. Pointers are therefore compared within the
        // tree of b alone, while the ends of lines are matched by uuid.
        QCOMPARE(b->children.at(i)->parent, b);
        compareBlocks(a->children.at(i), b->children.at(i));
    }
    QCOMPARE(b->pageLines.size(), a->pageLines.size());
    for (int i = 0; i < a->pageLines.size(); ++i) {
        const GraphModelLine *l = a->pageLines.at(i);
        const GraphModelLine *m = b->pageLines.at(i);
        QCOMPARE(m->blockOutput->uuid, l->blockOutput->uuid);
        QCOMPARE(m->blockInput->uuid, l->blockInput->uuid);
        QCOMPARE(m->typeOutput, l->typeOutput);
        QCOMPARE(m->indexOutput, l->indexOutput);
        QCOMPARE(m->typeInput, l->typeInput);
        QCOMPARE(m->indexInput, l->indexInput);
        // A line is held by its page and also listed at both of its blocks. The const_cast only
        // fits the pointer to the element type of the list; nothing is changed.
        QVERIFY(m->blockOutput->lines.contains(const_cast<GraphModelLine *>(m)));
        QVERIFY(m->blockInput->lines.contains(const_cast<GraphModelLine *>(m)));
    }
}

QByteArray withoutModified(QByteArray data)
{
    // The modified attribute may differ between two writes of the same project. The pattern takes
    // the blank before it and stops at the next quote, so created="1" modified="2" keeps
    // created="1".
    return QString::fromUtf8(data).remove(QRegularExpression(" modified=\"[^\"]*\"")).toUtf8();
}

// %1 takes the contents of the root page. The entity row below relies on the length of the XML
// declaration at the start, so the two must be changed together.
const char *kMinimal = "<?xml version=\"1.0\"?><qtf version=\"1\"><graph><block type=\"10000\" "
                       "uuid=\"{11111111-1111-1111-1111-111111111111}\">%1</block></graph></qtf>";

} // namespace

class TestDocument : public QObject
{
    Q_OBJECT

private slots:
    void roundTripKeepsEveryMember()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        buildSample(model);
        QTemporaryDir dir;
        const QString path = dir.filePath("sample.qtf");
        QCOMPARE(model.write(path), 0);
        QVERIFY(model.fileName().isEmpty()); // write leaves the file name alone

        ProjectModel other(static_cast<Simulation *>(nullptr));
        TestCatalog::install(other);
        QCOMPARE(other.read(path), 0);
        QVERIFY(other.isValid());
        compareBlocks(model.rootBlock(), other.rootBlock());
        QCOMPARE(other.libraryRootBlock()->children.size(), 1);
        compareBlocks(model.libraryRootBlock()->children.first(), other.libraryRootBlock()->children.first());
        QCOMPARE(other.libraryRootBlock()->children.first()->parent, other.libraryRootBlock());
        QCOMPARE(other.projectName(), model.projectName());
        QCOMPARE(other.projectVersion(), model.projectVersion());
        QCOMPARE(other.infoModel()->description, model.infoModel()->description);
        QCOMPARE(other.infoModel()->created, model.infoModel()->created);
        QCOMPARE(other.infoModel()->modified, model.infoModel()->modified);

        // The variable registry is rebuilt from what was read.
        QCOMPARE(other.variableModel()->sourceList.size(), 1);
        QCOMPARE(other.variableModel()->sinkList.size(), 1);
        QCOMPARE(other.variableModel()->sinkList.first()->text, QString("Temp"));
        QCOMPARE(other.variableModel()->sinkList.first()->source, other.variableModel()->sourceList.first());
    }

    void userLibraryRootIsNamed()
    {
        // The block library tree shows the user library under this name.
        ProjectModel model(static_cast<Simulation *>(nullptr));
        model.create();
        QCOMPARE(model.libraryRootBlock()->text, QString("Anwenderbibliothek"));
        QTemporaryDir dir;
        QCOMPARE(model.write(dir.filePath("n.qtf")), 0);
        model.clear();
        QCOMPARE(model.read(dir.filePath("n.qtf")), 0);
        QCOMPARE(model.libraryRootBlock()->text, QString("Anwenderbibliothek"));
        QCOMPARE(model.libraryRootBlock()->description, model.description());
    }

    void undoDoesNotReachBackIntoAnotherProject()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        buildSample(model);
        QTemporaryDir dir;
        const QString path = dir.filePath("s.qtf");
        QCOMPARE(model.write(path), 0);
        model.create();
        // saveTemp() stores a state that loadTemp() could bring back. read() must discard it, so
        // that loadTemp() returns false; otherwise an undo would put the page of the previous
        // project into the one just read.
        model.graphModel()->saveTemp(); // a delete in the new project
        QCOMPARE(model.read(path), 0);
        const int blocks = model.rootBlock()->children.size();
        QVERIFY(!model.graphModel()->loadTemp());
        QCOMPARE(model.rootBlock()->children.size(), blocks);
    }

    void fileIsWellFormedAndStable()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        buildSample(model);
        QTemporaryDir dir;
        const QString a = dir.filePath("a.qtf");
        const QString b = dir.filePath("b.qtf");
        QCOMPARE(model.write(a), 0);
        QCOMPARE(model.write(b), 0);
        QFile fa(a), fb(b);
        QVERIFY(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
        QCOMPARE(withoutModified(fa.readAll()), withoutModified(fb.readAll()));

        const QString xmllint = ZebTest::requireProgram("xmllint");
        // Without xmllint the test fails here and is not skipped. Its exit code 0 means that the
        // file is well-formed.
        QVERIFY(!xmllint.isEmpty());
        QProcess lint;
        lint.start(xmllint, {"--noout", a});
        QVERIFY(lint.waitForFinished());
        QCOMPARE(lint.exitCode(), 0);

        // A second read-and-write gives the same file.
        ProjectModel other(static_cast<Simulation *>(nullptr));
        TestCatalog::install(other);
        QCOMPARE(other.read(a), 0);
        const QString c = dir.filePath("c.qtf");
        QCOMPARE(other.write(c), 0);
        QFile fc(c);
        QVERIFY(fc.open(QIODevice::ReadOnly));
        // The first compare read fa to its end; without going back, readAll() would give nothing.
        fa.seek(0);
        QCOMPARE(withoutModified(fc.readAll()), withoutModified(fa.readAll()));
    }

    void textsSurviveTheFile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QString("Pumpe 1") << QString("Pumpe 1");
        // The text already holds an escaped ampersand, which must come back as those five
        // characters and not as a single one. The ]]> at the end may not stand unescaped in XML
        // text.
        QTest::newRow("markup") << QString("<a href=\"x\">&amp;</a> ]]>") << QString("<a href=\"x\">&amp;</a> ]]>");
        // An XML parser turns a bare CR or CR LF into LF, and tabs and line ends in attributes
        // into blanks. Character references keep them as they were.
        QTest::newRow("line ends") << QString("a\r\nb\rc\nd\te") << QString("a\r\nb\rc\nd\te");
        QTest::newRow("outside the BMP") << QString::fromUtf8("Wert \xF0\x9F\x98\x80") << QString::fromUtf8("Wert \xF0\x9F\x98\x80");
        // XML 1.0 does not allow U+0001, U+001B and U+FFFE even as references, so they are left
        // out and abc remains.
        QTest::newRow("control characters")
            << QString("a") + QChar(0x01) + "b" + QChar(0x1b) + "c" + QChar(0xfffe) << QString("abc");
        // The b parts the two surrogate halves, so neither encodes a character and both are
        // dropped. Side by side they would form a valid pair.
        QTest::newRow("lone surrogates")
            << QString("a") + QChar(0xd800) + "b" + QChar(0xdc00) << QString("ab");
    }

    void textsSurviveTheFile()
    {
        // Whatever a user typed or pasted: the file stays readable and keeps
        // every character XML can carry.
        QFETCH(QString, text);
        QFETCH(QString, expected);
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        buildSample(model);
        model.infoModel()->name = text;
        model.infoModel()->description = text;
        // This block is added last, so children.last() finds it after reading, provided that the
        // file keeps the order of the blocks.
        GraphModelBlock *comment = addTestBlock(model, model.rootBlock(), 991, text);
        comment->parameter.value("text").value = text;
        GraphModelBlock::UserParameter *p = model.libraryRootBlock()->children.first()->userParameterList.first();
        p->name = text;
        p->value = text;
        QTemporaryDir dir;
        const QString path = dir.filePath("t.qtf");
        QCOMPARE(model.write(path), 0);

        ProjectModel other(static_cast<Simulation *>(nullptr));
        TestCatalog::install(other);
        QCOMPARE(other.read(path), 0);
        QCOMPARE(other.projectName(), expected);
        QCOMPARE(other.infoModel()->description, expected);
        const GraphModelBlock *back = other.rootBlock()->children.last();
        QCOMPARE(back->text, expected);
        QCOMPARE(back->parameter.value("text").value.toString(), expected);
        const GraphModelBlock::UserParameter *q = other.libraryRootBlock()->children.first()->userParameterList.first();
        QCOMPARE(q->name, expected);
        QCOMPARE(q->value.toString(), expected);
    }

    void hostileFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("blocks");

        const QString good = QString::fromLatin1(kMinimal);
        const QByteArray oneBlock = good.arg("<block type=\"135\" uuid=\"{22222222-2222-2222-2222-222222222222}\"/>").toUtf8();
        QTest::newRow("valid") << oneBlock << true << 1;
        QTest::newRow("empty file") << QByteArray() << false << 0;
        QTest::newRow("not xml") << QByteArray("hello world") << false << 0;
        QTest::newRow("other document") << QByteArray("<html><body/></html>") << false << 0;
        // The closing tags are 22 characters long, so cutting 20 leaves the inner block complete.
        // The error comes after that block, which must still not stay in the model.
        QTest::newRow("truncated") << oneBlock.left(oneBlock.size() - 20) << false << 0;
        QTest::newRow("unknown version")
            << QByteArray("<qtf version=\"2\"><graph><block type=\"10000\"/></graph></qtf>") << false << 0;
        QTest::newRow("no graph") << QByteArray("<qtf version=\"1\"/>") << false << 0;
        QTest::newRow("line to a missing block")
            << good.arg("<block type=\"135\" uuid=\"{22222222-2222-2222-2222-222222222222}\"/>"
                        "<line out=\"{22222222-2222-2222-2222-222222222222}\" outKind=\"4\" outIndex=\"0\" "
                        "in=\"{33333333-3333-3333-3333-333333333333}\" inKind=\"3\" inIndex=\"0\"/>")
                   .toUtf8()
            << false << 0;
        // QString::toInt() gives 0 for x, which is a valid index, so the failed conversion itself
        // has to refuse the file.
        QTest::newRow("line with a bad index")
            << good.arg("<block type=\"135\" uuid=\"{22222222-2222-2222-2222-222222222222}\"/>"
                        "<line out=\"{22222222-2222-2222-2222-222222222222}\" outKind=\"4\" outIndex=\"x\" "
                        "in=\"{22222222-2222-2222-2222-222222222222}\" inKind=\"3\" inIndex=\"0\"/>")
                   .toUtf8()
            << false << 0;
        // The places 1 to 4 are output kind, output index, input kind and input index. The
        // accepted row has 4, 0, 3, 1; the refused ones change a kind or put an index out of
        // range.
        const QString lineRow = QStringLiteral(
            "<block type=\"135\" uuid=\"{22222222-2222-2222-2222-222222222222}\"/>"
            "<block type=\"200\" uuid=\"{33333333-3333-3333-3333-333333333333}\"/>"
            "<line out=\"{22222222-2222-2222-2222-222222222222}\" outKind=\"%1\" outIndex=\"%2\" "
            "in=\"{33333333-3333-3333-3333-333333333333}\" inKind=\"%3\" inIndex=\"%4\"/>");
        QTest::newRow("line") << good.arg(lineRow.arg("4", "0", "3", "1")).toUtf8() << true << 2;
        QTest::newRow("line from an input pin") << good.arg(lineRow.arg("1", "0", "3", "0")).toUtf8() << false << 0;
        QTest::newRow("line to an output pin") << good.arg(lineRow.arg("4", "0", "2", "0")).toUtf8() << false << 0;
        QTest::newRow("line of pin kind 0") << good.arg(lineRow.arg("0", "0", "0", "0")).toUtf8() << false << 0;
        // This is the largest int, so it parses without error and a range check has to refuse it.
        // Adding 1 to it would overflow.
        QTest::newRow("line with a huge index")
            << good.arg(lineRow.arg("4", "2147483647", "3", "0")).toUtf8() << false << 0;
        QTest::newRow("line with a negative index") << good.arg(lineRow.arg("4", "0", "3", "-1")).toUtf8() << false << 0;
        QTest::newRow("bad block type") << good.arg("<block type=\"abc\"/>").toUtf8() << false << 0;
        QTest::newRow("unknown block type kept")
            << good.arg("<block type=\"4711\" uuid=\"{22222222-2222-2222-2222-222222222222}\"/>").toUtf8() << true << 1;
        // The element future is skipped with its contents and the attribute newer is ignored, so
        // one block is counted. That block has no uuid, which read() accepts.
        QTest::newRow("unknown elements skipped")
            << good.arg("<future a=\"1\"><x/></future><block type=\"135\" newer=\"yes\"/>").toUtf8() << true << 1;
        const QString huge(1 << 20, QLatin1Char('A'));
        QTest::newRow("huge attribute")
            << good.arg(QStringLiteral("<block type=\"135\" text=\"%1\"/>").arg(huge)).toUtf8() << true << 1;
        // The nested pages are well-formed and of a known type, so the depth is the reason for the
        // refusal. Walking such a tree by recursion, as compareBlocks() does, takes stack for each
        // level.
        QString deep;
        for (int i = 0; i < 500; ++i)
            deep += QStringLiteral("<block type=\"10000\">");
        for (int i = 0; i < 500; ++i)
            deep += QStringLiteral("</block>");
        QTest::newRow("too deep") << good.arg(deep).toUtf8() << false << 0;
        QTest::newRow("junk after the document") << oneBlock + "<qtf/>" << false << 0;
        // Each entity repeats the one before it ten times: e0 has 2 characters, e1 has 20, and e9
        // would have 2,000,000,000.
        QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE qtf [<!ENTITY e0 \"ha\">";
        for (int i = 1; i < 10; ++i)
            laughs += QStringLiteral("<!ENTITY e%1 \"%2\">").arg(i).arg(QString("&e%1;").arg(i - 1).repeated(10)).toUtf8();
        // mid(21) cuts off the XML declaration, which is 21 characters long, because laughs
        // already starts with one and a second is not allowed.
        laughs += "]>" + good.arg("<block type=\"135\" text=\"&e9;\"/>").toUtf8().mid(21);
        QTest::newRow("entity expansion") << laughs << false << 0;
    }

    void hostileFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, accepted);
        QFETCH(int, blocks);
        QTemporaryDir dir;
        const QString path = dir.filePath("x.qtf");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();

        // A model with content: a failed read leaves it empty, with nothing
        // of the file in it.
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        // The model is filled first, so the checks below notice a failed read that leaves the old
        // project in place.
        buildSample(model);
        const int result = model.read(path);
        QCOMPARE(result == 0, accepted);
        if (accepted) {
            QCOMPARE(model.rootBlock()->children.size(), blocks);
        } else {
            QVERIFY(!model.errorString().isEmpty());
            QVERIFY(model.rootBlock()->children.isEmpty());
            QVERIFY(model.libraryRootBlock()->children.isEmpty());
            QVERIFY(model.projectName().isEmpty());
            QVERIFY(!model.isValid());
        }

        // After clear, a failed read leaves an empty model.
        model.clear();
        QCOMPARE(model.read(path) == 0, accepted);
        if (!accepted) {
            QVERIFY(model.rootBlock()->children.isEmpty());
            QVERIFY(!model.isValid());
        }
    }

    void unknownTypesAreKeptAndMarked()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("x.qtf");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The catalogue lacks 4711, and nothing in the file defines 10099. read() still returns 0,
        // keeps both blocks and puts a text in the errorMessage of each.
        file.write(QString::fromLatin1(kMinimal)
                       .arg("<block type=\"4711\" text=\"fremd\"><parameter ident=\"p\">5</parameter></block>"
                            "<block type=\"10099\" text=\"ohne Definition\"/>")
                       .toUtf8());
        file.close();
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        QCOMPARE(model.read(path), 0);
        const auto children = model.rootBlock()->children;
        QCOMPARE(children.size(), 2);
        QVERIFY(!children.at(0)->errorMessage.isEmpty());
        QCOMPARE(children.at(0)->parameter.value("p").value.toString(), QString("5"));
        QVERIFY(!children.at(1)->errorMessage.isEmpty());
        QVERIFY(children.at(1)->blockNames("input", "float").isEmpty());
        // Written again, nothing of it is lost.
        const QString again = dir.filePath("y.qtf");
        QCOMPARE(model.write(again), 0);
        ProjectModel other(static_cast<Simulation *>(nullptr));
        // No catalogue is installed in this model, so the value 5 and the type 10099 must come
        // from the file alone.
        QCOMPARE(other.read(again), 0);
        QCOMPARE(other.rootBlock()->children.at(0)->parameter.value("p").value.toString(), QString("5"));
        QCOMPARE(other.rootBlock()->children.at(1)->type, 10099);
    }

    void missingFileAndUnwritablePath()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        QVERIFY(model.read("/nonexistent/dir/p.qtf") != 0);
        QVERIFY(!model.errorString().isEmpty());
        // create() gives the model a project to write, so the path is what makes write() fail.
        model.create();
        QVERIFY(model.write("/nonexistent/dir/p.qtf") != 0);
    }
};

ZEB_TEST_CLASS(TestDocument)
#include "tst_document.moc"
