/*
 * Checks what GraphScene::print() puts on paper. Most tests print on a device whose paint engine
 * stores texts, their positions and the covered area instead of showing them, while printerNewPage
 * fills a list of announced sheets; both records are then compared with the expected layout.
 * PrintFixture::print() has to run first, since it fills these records and sets the line height L.
 * Besides that, one table checks the model's value texts without printing, and the last test
 * writes a real PDF that external command line tools read back.
 */
#include "zebtest.h"
#include "viewfonts.h"

#include "graphscene.h"
#include "graphtestproject.h"

#include "description.h"
#include "descriptionentry.h"
#include "graphmodel.h"
#include "graphmodelblock.h"
#include "modelbuilder.h"

#include <QLocale>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextItem>

namespace {

// Remembers what is drawn: texts with their top left, and rendered pixmaps
// or rectangles as the area they cover.
class RecordingEngine : public QPaintEngine
{
public:
    // Claiming every feature makes QPainter pass transforms and primitives on as they are, without
    // emulating anything; in return updateState() has to follow the transform itself.
    RecordingEngine()
        : QPaintEngine(AllFeatures)
    {
    }
    // QPainter does not become active when begin() reports false, so success is reported although
    // nothing has to be opened.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &state) override
    {
        // state() is a set of flags for what changed since the last call. The clip is not
        // followed, so anything drawn outside it is still recorded and a test can notice it.
        if (state.state() & DirtyTransform)
            transform = state.transform();
    }
    void drawPixmap(const QRectF &r, const QPixmap &, const QRectF &) override { grow(r); }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        // p is in the painter's logical coordinates. Mapping it to device coordinates lets texts
        // drawn under different transforms be compared.
        texts << qMakePair(transform.map(p), item.text());
    }
    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            grow(rects[i]);
    }
    void drawLines(const QLineF *lines, int count) override
    {
        // A line running left or up gives a negative width or height. From (10, 5) to (2, 9) the
        // rectangle has width -8; normalized() makes it x 2, y 5, width 8, height 4.
        for (int i = 0; i < count; ++i)
            grow(QRectF(lines[i].p1(), lines[i].p2()).normalized());
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode) override
    {
        grow(QPolygonF(QVector<QPointF>(points, points + count)).boundingRect());
    }
    void drawPath(const QPainterPath &path) override { grow(path.boundingRect()); }
    Type type() const override { return User; }

    // Uniting skips a null rectangle, so the initial empty area does not pull the origin in. A
    // horizontal line still counts: a rectangle is null only if width and height are both 0.
    void grow(const QRectF &r) { drawn |= transform.mapRect(r); }

    QTransform transform;
    // Texts and area add up for as long as the engine lives; a second painter on the same device
    // appends to the record of the first.
    QList<QPair<QPointF, QString>> texts;
    QRectF drawn;
};

class RecordingDevice : public QPaintDevice
{
public:
    QPaintEngine *paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        // The sheet is larger than the clips used in the tests, so the clip and not the device
        // limits the layout.
        case PdmWidth: return 2000;
        case PdmHeight: return 3000;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 72;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        // Qt divides this metric by the same factor to get a fractional ratio, so returning the
        // factor means exactly 1.0. A plain 1 would read as a ratio close to zero.
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 1;
        }
    }
    // mutable because paintEngine() is const, yet has to hand out an engine that the painter can
    // change.
    mutable RecordingEngine engine;
};

// Stands in for the printer: starts a sheet on every announcement.
struct SheetCounter : QObject
{
    QList<QVariantMap> sheets;
    // Data that holds no map gives an empty one: the sheet still counts, but its BlockPath then
    // reads as an empty string.
    void newPage(const QVariant &data) { sheets << data.toMap(); }
};

// The tool text doubles as the ident, so the name a test looks for in the printout is also the key
// under which PrintFixture::block() files the entry.
DescriptionEntry entry(const QString &toolText, const QString &dataType, const QVariant &value,
                       bool visible = true, const QString &aux = QString(), const QString &range = QString())
{
    DescriptionEntry e;
    e.ident = toolText;
    e.toolText = toolText;
    e.dataType = dataType;
    e.value = value;
    e.visible = visible;
    e.databaseAux = aux;
    e.range = range;
    return e;
}

struct PrintFixture
{
    PrintFixture()
    {
        scene.slotSetModel(&project.model);
        // Connecting by member pointer works without Q_OBJECT in SheetCounter, which therefore
        // needs no moc run of its own.
        QObject::connect(&scene, &GraphScene::printerNewPage, &sheets, &SheetCounter::newPage);
        project.root->text = QStringLiteral("Main");
    }
    GraphModelBlock *block(GraphModelBlock *page, const QString &name, const QList<DescriptionEntry> &parameters)
    {
        GraphModelBlock *b = addTestBlock(project.model, page, 135, name);
        // The fresh map drops whatever parameters the new block came with, so a listing shows
        // nothing but the entries the test passed.
        b->parameter = Qox_Map<DescriptionEntry>();
        for (const DescriptionEntry &e : parameters)
            b->parameter.insert(e.ident, e);
        return b;
    }
    // Prints on the recording device with a clip of clip.
    void print(const QList<GraphModelBlock *> &pages, const QList<GraphModelBlock *> &parameters,
               const QRectF &clip)
    {
        // print() takes no page size: the layout follows the painter's clip. The value column of
        // the listing, for instance, sits at 42 % of a clip 600 wide. The font is sized in pixels
        // to keep the expected positions independent of the resolution.
        QPainter painter(&device);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(10);
        painter.setFont(font);
        painter.setClipRect(clip);
        // The height of an umlaut with a descender plus 10 %, in whole numbers. A box 12 high
        // gives 12 * 110 / 100 = 13; dividing first would lose the 10 %, as 110 / 100 is 1.
        L = painter.fontMetrics().boundingRect(QStringLiteral("Äy")).height() * 110 / 100;
        scene.print(&painter, pages, parameters);
    }
    QStringList texts() const
    {
        QStringList list;
        for (const auto &t : device.engine.texts)
            list << t.second;
        return list;
    }
    QPointF at(const QString &text) const
    {
        // The first match wins, so a position means something just for a text that occurs once.
        // "--" appears several times in listing() and could not be told apart here. A text never
        // drawn gives (-1, -1).
        for (const auto &t : device.engine.texts)
            if (t.second == text)
                return t.first;
        return QPointF(-1, -1);
    }

    // Members are destroyed from the bottom up: the scene goes while the project it shows still
    // exists, and the sheet list, being a QObject, drops its connection before the scene goes.
    GraphTestProject project;
    GraphScene scene;
    SheetCounter sheets;
    RecordingDevice device;
    int L = 0;
};

} // namespace

class TestPagePrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Positions depend on the font's metrics, and pdfPeers() looks for this font by name in
        // the PDF. A substitute font would break both.
        QVERIFY(loadDejaVuSans());
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void emptyLists()
    {
        PrintFixture f;
        f.print({}, {}, QRectF(0, 0, 500, 700));
        // These lists are not empty but hold nothing except null entries, which must not start a
        // sheet either. As the records add up, the checks below cover both calls.
        f.print({nullptr}, {nullptr, nullptr}, QRectF(0, 0, 500, 700));
        QVERIFY(f.sheets.sheets.isEmpty());
        QVERIFY(f.texts().isEmpty());
    }

    void diagramScale_data()
    {
        QTest::addColumn<QRectF>("clip");
        QTest::addColumn<bool>("scaledDown");
        QTest::newRow("small page at scale 1") << QRectF(0, 0, 1500, 2500) << false;
        QTest::newRow("large page scaled down") << QRectF(0, 0, 200, 300) << true;
    }
    void diagramScale()
    {
        QFETCH(QRectF, clip);
        QFETCH(bool, scaledDown);
        PrintFixture f;
        GraphModelBlock *page = addTestBlock(f.project.model, f.project.root, 10000, "Pump");
        f.block(page, "a", {});
        // Moving b far to the right makes the diagram wide, so that in the narrow clip the width
        // and not the height decides the scale.
        f.block(page, "b", {})->posX = 400;
        GraphModelBlock *empty = addTestBlock(f.project.model, f.project.root, 10000, "Empty");

        GraphScene reference;
        reference.slotSetModel(&f.project.model);
        reference.itemsToScene(page);
        const QRectF source = reference.itemsBoundingRect();
        RecordingDevice unscaled;
        {
            QPainter painter(&unscaled);
            // Source and target have the same size, so render() paints at scale 1. The recorded
            // extent is the yardstick for the printed one: comparing two recordings avoids mixing
            // painted extent with the items' bounding rectangle.
            reference.render(&painter, QRectF(QPointF(0, 0), source.size()), source);
        }
        const QRectF natural = unscaled.engine.drawn;

        f.print({page, nullptr, empty}, {}, clip);
        QCOMPARE(f.sheets.sheets.size(), 2);  // the empty page starts its sheet, draws nothing
        QCOMPARE(f.sheets.sheets.at(0).value("BlockPath").toString(), QStringLiteral("Main\\Pump"));
        QCOMPARE(f.sheets.sheets.at(0).value("BlockName").toString(), QStringLiteral("Pump"));
        QCOMPARE(f.sheets.sheets.at(1).value("BlockPath").toString(), QStringLiteral("Main\\Empty"));

        const QRectF drawn = f.device.engine.drawn;
        // The topmost L of the clip must stay free of the diagram. Shrinking the drawn area by 1
        // on each side below tolerates a small overhang.
        const QRectF area = clip.adjusted(0, f.L, 0, 0);
        QVERIFY(area.contains(drawn.adjusted(1, 1, -1, -1)));
        // Centred in the area.
        QVERIFY(qAbs(drawn.center().x() - area.center().x()) < 4);
        QVERIFY(qAbs(drawn.center().y() - area.center().y()) < 4);
        // Measured from the recordings, not asked from the scene. If the diagram were 500 wide, a
        // clip of 200 should give 200 / 500 = 0.4.
        const double scale = drawn.width() / natural.width();
        // The width limits a wide page; a small one keeps scale 1.
        const double expected = scaledDown ? area.width() / source.width() : 1.0;
        QVERIFY2(qAbs(scale - expected) < 0.02 * expected, qPrintable(QString::number(scale)));
        // The height must shrink by the same factor as the width, or the diagram would be
        // distorted.
        QVERIFY(qAbs(drawn.height() / natural.height() - expected) < 0.05 * expected);
        QCOMPARE(scaledDown, scale < 0.6);
    }

    void listing()
    {
        PrintFixture f;
        GraphModelBlock *pump = addTestBlock(f.project.model, f.project.root, 10000, "Pump");
        GraphModelBlock *valve = addTestBlock(f.project.model, pump, 10000, "Valve");
        GraphModelBlock *target = f.block(pump, "Motor", {});
        GraphModelBlock *hidden = f.block(f.project.root, "Hidden", {entry("secret", "float", 1, false)});
        GraphModelBlock *next = f.block(f.project.root, "Next", {});
        GraphModelBlock *a = f.block(pump, "A", {entry("Limits", "header", QVariant()), entry("gain", "float", "2.5"),
                                                 entry("source", "int", target->uuid.toString(), true, "BlockNo"),
                                                 entry("gone", "int", QUuid::createUuid().toString(), true, "BlockNo"),
                                                 entry("para", "int", "p#12", true, "ParaId"),
                                                 entry("nopara", "int", "0", true, "ParaId"),
                                                 entry("unset", "int", -32000),
                                                 entry("mode", "enum", "1", true, QString(), "0=off;1=on=x"),
                                                 entry("odd", "enum", "7", true, QString(), "0=off;1=on")});
        // Valve has no blocks of its own in the list: no sheet.
        f.print({}, {f.project.root, hidden, next, pump, valve, nullptr, a, nullptr, nullptr}, QRectF(0, 0, 600, 800));

        // The list is nested: a structure block opens a level and nullptr closes it. Root, Pump
        // and Valve open three levels; the first null closes Valve, so A belongs to Pump, and the
        // last two close Pump and the root. Hidden and Next share the root's sheet.
        QCOMPARE(f.sheets.sheets.size(), 2);
        QCOMPARE(f.sheets.sheets.at(0).value("BlockPath").toString(), QStringLiteral("Main"));
        QCOMPARE(f.sheets.sheets.at(1).value("BlockPath").toString(), QStringLiteral("Main\\Pump"));
        QCOMPARE(f.sheets.sheets.at(1).value("BlockName").toString(), QStringLiteral("Pump"));
        // Names and values alternate. An unknown block, parameter 0 and -32000 print "--"; the
        // range entry is split at its first "=" only, so 1 gives "on=x"; 7 has no entry and prints
        // as it is.
        QCOMPARE(f.texts(), (QStringList{"Hidden", "Next", "A", "<<< Limits >>>", "gain", "2,5", "source", "Motor",
                                         "gone", "--", "para", "12", "nopara", "--", "unset", "--", "mode", "on=x",
                                         "odd", "7"}));
        const int L = f.L;
        // Invisible parameters: the name, then a blank line before the next block.
        QCOMPARE(f.at("Next").y() - f.at("Hidden").y(), double(2 * L));
        QCOMPARE(f.at("<<< Limits >>>").x(), double(L));
        QCOMPARE(f.at("gain").y() - f.at("<<< Limits >>>").y(), double(L));
        // The value column: 42 % of a page higher than wide.
        QVERIFY(qAbs(f.at("2,5").x() - 0.42 * 600) < 0.5);
    }

    void pageBreaks()
    {
        PrintFixture f;
        QList<DescriptionEntry> many;
        for (int i = 0; i < 8; ++i)
            many << entry(QStringLiteral("p%1").arg(i), "int", i);
        GraphModelBlock *a = f.block(f.project.root, "A", many);
        GraphModelBlock *b = f.block(f.project.root, "B", {entry("q", "int", 77)});
        // Room for the name and four parameters below the first line.
        QPainter probe(&f.device);
        // The clip is derived from the line height before print() has set L, so font and formula
        // are repeated here and must stay the same as there.
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(10);
        probe.setFont(font);
        const int L = probe.fontMetrics().boundingRect(QStringLiteral("Äy")).height() * 110 / 100;
        // A device accepts one active painter at a time; without end() the painter in print()
        // could not begin.
        probe.end();
        // 6.5 lines: one stays free, A and p0 to p3 take five, and the half line left is too
        // little for p4. On the next sheet p4 to p7 fill four lines, leaving less than the three
        // that B needs after its blank line.
        const QRectF clip(0, 0, 900, 6 * L + L / 2);
        f.print({}, {f.project.root, a, b, nullptr}, clip);
        // Root sheet, then the parameter that found less than one line, then B
        // with less than three lines left.
        QCOMPARE(f.sheets.sheets.size(), 3);
        // The parameter's sheet starts at the very top of the clip.
        QVERIFY(f.at("p4").y() < f.at("p3").y());
        QVERIFY(f.at("p4").y() < L);
        QVERIFY(f.at("B").y() >= L);
        QVERIFY(f.at("B").y() < f.at("p7").y());
        // The value column: 30 % of a page wider than high.
        QVERIFY(qAbs(f.at("77").x() - 0.30 * 900) < 0.5);
    }

    void valueTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("dataType");
        QTest::addColumn<QString>("aux");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("text");
        QTest::newRow("float de") << "de" << "float" << "" << QVariant("2.5") << "" << "2,5";
        QTest::newRow("float en") << "en" << "float" << "" << QVariant("2.5") << "" << "2.5";
        QTest::newRow("int unchanged in de") << "de" << "int" << "" << QVariant("2.5") << "" << "2.5";
        // The marker -32000 wins over the data type; otherwise the float branch would print it as
        // a number.
        QTest::newRow("-32000 before float") << "de" << "float" << "" << QVariant(-32000) << "" << "--";
        QTest::newRow("ParaId p#") << "de" << "int" << "ParaId" << QVariant("p#12") << "" << "12";
        QTest::newRow("ParaId 0") << "de" << "int" << "ParaId" << QVariant("0") << "" << "--";
        QTest::newRow("ParaId other") << "de" << "int" << "ParaId" << QVariant("s#3") << "" << "s#3";
        QTest::newRow("BlockNo junk") << "de" << "int" << "BlockNo" << QVariant("not a uuid") << "" << "--";
        QTest::newRow("enum match") << "de" << "enum" << "" << QVariant(1) << "0=aus;1=ein" << "ein";
        QTest::newRow("enum unmatched") << "de" << "enum" << "" << QVariant(3) << "0=aus;1=ein" << "3";
        QTest::newRow("enum empty range") << "de" << "enum" << "" << QVariant(0) << "" << "0";
    }
    void valueTexts()
    {
        QFETCH(QString, language);
        QFETCH(QString, dataType);
        QFETCH(QString, aux);
        QFETCH(QVariant, value);
        QFETCH(QString, range);
        QFETCH(QString, text);
        GraphTestProject project;
        const QString before = project.model.language();
        ProjectModel::installTranslator(language);
        const QString result = project.model.parameterValueText(entry("x", dataType, value, true, aux, range));
        // The translator serves the whole application, so the language is put back before the
        // comparison: a failing QCOMPARE leaves the function at once and the next rows would run
        // in the wrong language.
        ProjectModel::installTranslator(before);
        QCOMPARE(result, text);
    }

    // The PDF tools read what the scene prints.
    void pdfPeers()
    {
        PrintFixture f;
        GraphModelBlock *pump = addTestBlock(f.project.model, f.project.root, 10000, "Pump");
        f.block(pump, "Motor", {});
        GraphModelBlock *a = f.block(pump, "Heater", {entry("Limits", "header", QVariant()), entry("gain", "float", "2.5"),
                                                      entry("nopara", "int", "0", true, "ParaId")});
        QTemporaryDir dir;
        const QString file = dir.filePath("print.pdf");
        {
            // Painter and writer end with this block, which completes the file before the tools
            // open it.
            QPdfWriter writer(file);
            writer.setResolution(300);
            QPainter painter(&writer);
            QFont font(QStringLiteral("DejaVu Sans"));
            // A size in points scales with the 300 dpi of the writer; 10 pixels would be just 2.4
            // points high.
            font.setPointSize(10);
            painter.setFont(font);
            painter.setClipRect(QRect(0, 0, writer.width(), writer.height()));
            int started = 0;
            QObject::connect(&f.scene, &GraphScene::printerNewPage, [&](const QVariant &) {
                // The writer already stands on its first page, so the first announcement adds
                // none. Two announcements, the diagram of Pump and its listing, make the two pages
                // pdfinfo must report; the root has no listed blocks directly below it and gets no
                // sheet. The lambda uses locals of this block, so the scene must not print after
                // it.
                if (started++)
                    writer.newPage();
            });
            f.scene.print(&painter, {pump}, {f.project.root, pump, a, nullptr, nullptr});
        }
        auto run = [](const QString &program, const QStringList &args) {
            QProcess p;
            p.start(program, args);
            // A tool that is not installed, takes over 30 seconds or exits with an error yields a
            // text starting with "FAILED", which none of the checks below accepts.
            if (!p.waitForFinished(30000) || p.exitCode() != 0)
                return QString("FAILED: ") + QString::fromUtf8(p.readAllStandardError());
            return QString::fromUtf8(p.readAllStandardOutput());
        };
        const QString text = run("pdftotext", {"-layout", file, "-"});
        for (const QString &word : QStringList{"ACONST", "Heater", "<<< Limits >>>", "2,5", "--"})
            QVERIFY2(text.contains(word), qPrintable(word + " missing in: " + text));
        QVERIFY(run("pdffonts", {file}).contains("DejaVuSans"));
        QVERIFY(!run("qpdf", {"--check", file}).startsWith("FAILED"));
        QCOMPARE(run("pdfinfo", {file}).contains(QRegularExpression("Pages:\\s+2")), true);
    }
};

// The moc file is included because a class with Q_OBJECT is defined in this source file and not in
// a header.
ZEB_TEST_CLASS(TestPagePrint)
#include "tst_pageprint.moc"
