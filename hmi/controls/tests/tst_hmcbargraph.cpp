// The bar graph on the display's own user screen (the fixture host): its
// grabs against a python3 working of the bar's geometry apart from Qt
// (peers/bargraph_peer.py, PIL reading the grabs), the start clamped into
// the range without losing its parameter, hostile numbers from the device,
// lock, hide and a refused access level; goldens.

#include "controlhost.h"
#include "guardtest.h"
#include "hmiuserwidget.h"
#include "looktestsupport.h"
#include "zebtest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <limits>

using namespace HmiLib2;

namespace {

const QColor White(255, 255, 255);
const QColor Blue(0, 0, 255);
const QColor Red(255, 0, 0);
const QColor Green(0, 160, 0);

enum Row { StartInputRow = 21 };

// The values of a cycle: hide, lock, value, minimum, maximum, start.
enum Slot { HideSlot, LockSlot, ValueSlot, MinimumSlot, MaximumSlot, StartSlot };

struct Graph
{
    QRect geometry{0, 0, 64, 32};
    int orientation = 1;
    bool frame = true;
    float minimum = 0.0f;
    float maximum = 100.0f;
    float start = 0.0f;
    int level2 = 0;
};

// The element's twenty values, as the HMI file holds them; no links. Bar
// blue, background white, outline red, marker green.
QList<int> values(const Graph &graph)
{
    QList<int> words{graph.geometry.x(), graph.geometry.y(), graph.geometry.width(), graph.geometry.height(),
                     graph.orientation};
    for (const QColor &c : {Blue, White, QColor(255, 0, 0, graph.frame ? 255 : 0), Green})
        words << ControlHost::colorWords(c);
    for (float f : {graph.minimum, graph.maximum, graph.start})
        words << ControlHost::floatWords(f);
    for (int link = 0; link < 7; ++link)
        words << -1 << 0;
    return words << graph.level2;
}

// The graph with every input linked to its slot of the cycle.
HmiControlClass *showLinked(ControlHost &host, const Graph &graph = Graph())
{
    return host.showLinked(707, values(graph), {},
                           {"inpHide", "inpLock", "inpValue", "inpMinimum", "inpMaximum", "inpStartValue"});
}

QList<QVariant> inputs(float value, float minimum, float maximum, float start)
{
    return {0.0f, 0.0f, value, minimum, maximum, start};
}

// One grab for the peer: the picture and the numbers it was drawn with.
struct Grab
{
    QString name;
    QImage image;
    float minimum;
    float maximum;
    float start;
    float value;
    bool vertical;
    bool frame;
};

// The peer's verdict on each grab, in order; empty when it failed.
QStringList verdicts(const QList<Grab> &grabs)
{
    QTemporaryDir dir;
    QJsonArray cases;
    for (int i = 0; i < grabs.size(); ++i) {
        const Grab &g = grabs.at(i);
        const QString png = dir.filePath(QStringLiteral("%1.png").arg(i));
        if (!g.image.save(png))
            return {};
        cases.append(QJsonObject{{QStringLiteral("png"), png},
                                 {QStringLiteral("width"), g.image.width()},
                                 {QStringLiteral("height"), g.image.height()},
                                 {QStringLiteral("minimum"), double(g.minimum)},
                                 {QStringLiteral("maximum"), double(g.maximum)},
                                 {QStringLiteral("start"), double(g.start)},
                                 {QStringLiteral("value"), double(g.value)},
                                 {QStringLiteral("vertical"), g.vertical},
                                 {QStringLiteral("frame"), g.frame}});
    }
    QFile file(dir.filePath(QStringLiteral("cases.json")));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(cases).toJson()) < 0)
        return {};
    file.close();
    QProcess peer;
    peer.start(ZebTest::systemPython(), {QStringLiteral(ZEB_TEST_DIR "/peers/bargraph_peer.py"), file.fileName()});
    if (!peer.waitForFinished(120000) || peer.exitCode() != 0) {
        qWarning().noquote() << peer.readAllStandardError();
        return {};
    }
    return QString::fromUtf8(peer.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TestHmcBargraph : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(ControlHost::createControl());
    }

    // The examples and more, horizontal and vertical, framed or
    // not, through the inputs as the display writes them: every pixel as
    // the peer works it out.
    void geometryAsThePeerWorksItOut()
    {
        struct Case
        {
            const char *name;
            QSize size;
            int orientation;
            bool frame;
            float minimum, maximum, start, value;
        };
        const Case cases[] = {
            {"defaults", {64, 32}, 1, true, 0, 100, 0, 0},
            {"value 50", {64, 32}, 1, true, 0, 100, 0, 50},
            {"start 50, above", {64, 32}, 1, true, 0, 100, 50, 75},
            {"start 50, below", {64, 32}, 1, true, 0, 100, 50, 20},
            {"start 150 drawn as 100", {64, 32}, 1, true, 0, 100, 150, 50},
            {"start -20 drawn as 0", {64, 32}, 1, true, 0, 100, -20, 30},
            {"value 120 to the edge", {64, 32}, 1, true, 0, 100, 0, 120},
            {"value -50 to the edge", {64, 32}, 1, true, 0, 100, 80, -50},
            {"no outline", {64, 32}, 1, false, 0, 100, 0, 50},
            {"no outline, marker", {64, 32}, 1, false, 0, 100, 40, 90},
            {"orientation 0", {64, 32}, 0, true, 0, 100, 0, 50},
            {"orientation 3", {64, 32}, 3, true, 0, 100, 30, 10},
            {"vertical", {32, 64}, 2, true, 0, 100, 0, 50},
            {"vertical, start 50, above", {32, 64}, 2, true, 0, 100, 50, 80},
            {"vertical, start 50, below", {32, 64}, 2, true, 0, 100, 50, 10},
            {"vertical, value 120", {32, 64}, 2, true, 0, 100, 0, 120},
            {"vertical, no outline", {20, 50}, 2, false, -10, 90, 25.5f, 33.3f},
            {"odd size and range", {50, 20}, 1, true, -10, 90, 25.5f, 33.3f},
            {"negative range", {70, 24}, 1, true, -100, -20, -60, -30},
            {"empty range", {64, 32}, 1, true, 100, 0, 0, 50},
            {"start at minimum, value below", {64, 32}, 1, true, 0, 100, 0, -20},
            {"start at maximum, value above", {64, 32}, 1, true, 0, 100, 100, 120},
            {"value at start", {64, 32}, 1, true, 0, 100, 40, 40},
        };
        ControlHost host;
        QList<Grab> grabs;
        for (const Case &c : cases) {
            Graph graph;
            graph.geometry = QRect(QPoint(0, 0), c.size);
            graph.orientation = c.orientation;
            graph.frame = c.frame;
            HmiControlClass *control = showLinked(host, graph);
            QVERIFY(control);
            host.cycle(inputs(c.value, c.minimum, c.maximum, c.start));
            grabs.append({QString::fromLatin1(c.name), HmiLookTest::picture(control), c.minimum, c.maximum, c.start,
                          c.value, c.orientation == 2, c.frame});
        }
        const QStringList results = verdicts(grabs);
        QCOMPARE(results.size(), grabs.size());
        for (int i = 0; i < grabs.size(); ++i)
            QVERIFY2(results.at(i) == QLatin1String("ok"), qPrintable(grabs.at(i).name + ": " + results.at(i)));

        // The first example in columns: the bar from 1 to 32.
        const QList<QColor> row = HmiLookTest::probeRow(grabs.at(1).image, 16);
        QCOMPARE(row.mid(0, 2), (QList<QColor>{Red, Blue}));
        QCOMPARE(row.mid(32, 2), (QList<QColor>{Blue, White}));
        QCOMPARE(row.count(Blue), 32);
        QVERIFY(!row.contains(Green));
    }

    // The clamped start is drawn, not stored: an unlinked start parameter
    // of 150 shows at 100 while the linked maximum reads 100 and at 150
    // once it reads 200.
    void startParameterSurvivesTheClamp()
    {
        ControlHost host;
        Graph graph;
        graph.start = 150.0f;
        HmiControlClass *control = host.show(707, values(graph), {});
        QVERIFY(control);
        QVERIFY(host.link(QStringLiteral("inpValue"), 0));
        QVERIFY(host.link(QStringLiteral("inpMaximum"), 1));
        host.cycle({50.0f, 100.0f});
        const QImage narrow = HmiLookTest::picture(control);
        QCOMPARE(control->propertyData(StartInputRow, HmiControlClass::CurrentRole), QVariant(150.0f));
        host.cycle({50.0f, 200.0f});
        const QImage wide = HmiLookTest::picture(control);
        QCOMPARE(control->propertyData(StartInputRow, HmiControlClass::CurrentRole), QVariant(150.0f));
        QCOMPARE(verdicts({{"maximum 100", narrow, 0, 100, 150, 50, false, true},
                           {"maximum 200", wide, 0, 200, 150, 50, false, true}}),
                 (QStringList{"ok", "ok"}));
        QVERIFY(HmiLookTest::probeRow(wide, 16).contains(Green));
    }

    // What the device may send: nothing drawn beyond the control, and no
    // bar where a number is not finite once the start is clamped.
    void hostileNumbers_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<float>("number");
        const float inf = std::numeric_limits<float>::infinity();
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const char *const names[] = {"value", "minimum", "maximum", "start"};
        for (int slot = ValueSlot; slot <= StartSlot; ++slot) {
            for (float number : {nan, inf, -inf, 1e30f, -1e30f, std::numeric_limits<float>::max()})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(names[slot - ValueSlot]))
                                             .arg(double(number))))
                    << slot << number;
        }
    }

    void hostileNumbers()
    {
        QFETCH(int, slot);
        QFETCH(float, number);
        for (int orientation : {1, 2}) {
            ControlHost host;
            Graph graph;
            graph.geometry = QRect(20, 20, 60, 40);
            graph.orientation = orientation;
            HmiControlClass *control = showLinked(host, graph);
            QVERIFY(control);
            QList<QVariant> cycle = inputs(60.0f, 0.0f, 100.0f, 30.0f);
            cycle[slot] = number;
            host.cycle(cycle);
            const QImage screen = HmiLookTest::picture(host.screen());
            for (int y = 0; y < screen.height(); ++y) {
                for (int x = 0; x < screen.width(); ++x) {
                    if (!graph.geometry.contains(x, y))
                        QVERIFY2(screen.pixelColor(x, y) == ControlHost::background(),
                                 qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                }
            }
            // A start beyond the range is drawn at its end, however far.
            const bool clamped = slot == StartSlot && std::isinf(number);
            if (!std::isfinite(number) && !clamped) {
                for (int y = graph.geometry.top(); y <= graph.geometry.bottom(); ++y) {
                    for (int x = graph.geometry.left(); x <= graph.geometry.right(); ++x)
                        QVERIFY2(screen.pixelColor(x, y) != Blue, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                }
            }
        }
    }

    void looks_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QString>("golden");
        QTest::newRow("horizontal") << 1 << "bargraph-horizontal";
        QTest::newRow("vertical") << 2 << "bargraph-vertical";
    }

    void looks()
    {
        QFETCH(int, orientation);
        QFETCH(QString, golden);
        ControlHost host;
        Graph graph;
        graph.geometry = orientation == 2 ? QRect(0, 0, 24, 80) : QRect(0, 0, 80, 24);
        graph.orientation = orientation;
        HmiControlClass *control = showLinked(host, graph);
        QVERIFY(control);
        host.cycle(inputs(70.0f, 0.0f, 100.0f, 40.0f));
        QString message;
        QVERIFY2(HmiLookTest::matchesGolden(HmiLookTest::picture(control), golden, &message), qPrintable(message));
    }

    // Rows, lock, hide and login level; a lock ends a held press.
    void guarded()
    {
        ControlHost host;
        Graph graph;
        graph.level2 = 2;
        HmiControlClass *control = showLinked(host, graph);
        GuardTest::guarded(
            control, 2,
            [&host](bool hidden, bool locked) {
                host.cycle({float(hidden), float(locked), 0.0f, 0.0f, 100.0f, 0.0f});
            },
            GuardTest::EndsPress);
    }
};

ZEB_TEST_CLASS(TestHmcBargraph)

#include "tst_hmcbargraph.moc"
