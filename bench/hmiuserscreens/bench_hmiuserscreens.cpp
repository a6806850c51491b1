// The user screens: building a screen of n controls (showScreen) and one
// cycle of their values (updateScreen), at n and 10 n. The floor of the same
// run makes n plain widgets with the same rows filled directly, and writes
// the same values into the rows. Median of 11 runs; no runtime link, so the
// bindings are set on the built controls before the cycles.

#include "hmicontrolclass.h"
#include "hmicontrollibrary.h"
#include "hmirecords.h"
#include "hmiuserwidget.h"
#include "mediantime.h"

#include <QApplication>
#include <QStandardItem>

#include <cstdio>

using namespace HmiLib2;

namespace {

constexpr int BenchType = 703;

class BenchControl : public HmiControlClass
{
public:
    explicit BenchControl(QWidget *parent)
        : HmiControlClass(parent)
    {
    }
    void buildProperties() override
    {
        const int types[] = {Header, String, Short, Short, Short, Short, String, Float, AInput, AOutput};
        for (int type : types) {
            auto *item = new QStandardItem;
            item->setData(type, TypeRole);
            item->setData(-1, InputRole);
            model.appendRow(item);
        }
    }
};

QStringList typeList() { return {QStringLiteral("Bench~703")}; }

HmiControlClass *createControl(int type, QWidget *parent)
{
    if (type != BenchType)
        return nullptr;
    auto *control = new BenchControl(parent);
    control->buildProperties();
    return control;
}

// One screen of n controls, each with x, y, w, h, a text, a float and two
// bindings (instance -1: none without a runtime).
void makeScreen(int n)
{
    const quint32 codes[3] = {1, 2, 3};
    hmiElementCreateTable(n + 1, 0, codes);
    hmiElementSet(0, 700, n);
    for (int e = 1; e <= n; ++e)
        hmiElementSet(e, BenchType, 2 * 11);
    hmiElementCreateData();
    hmiElementSetValue(0, 0, 0xFF80);
    for (int e = 1; e <= n; ++e) {
        const int values[] = {e % 300, e % 200, 20, 10, 0, 0, 0x3F80, -1, 0, -1, 0};
        for (int c = 0; c < 11; ++c)
            hmiElementSetValue(e, c, values[c]);
    }
    hmiTextCreateTable(1, 1);
    hmiTextCreatePool(64);
    hmiTextAdd(0, 0, "Text");
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    HmiControlLibrary::instance()->addLibrary(&typeList, &createControl);
    QWidget screen;
    screen.resize(320, 240);
    screen.show();
    std::printf("user screens\n%8s %14s %12s %14s %12s\n", "n", "showScreen ms", "floor ms", "updateScreen ms",
                "floor ms");
    for (int n : {50, 500}) {
        makeScreen(n);
        HmiUserWidget user(&screen);
        user.show();
        const double build = medianTime<std::milli>(11, [&] {
            user.showScreen(1);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
        const double buildFloor = medianTime<std::milli>(11, [&] {
            QWidget parent(&screen);
            for (int e = 0; e < n; ++e) {
                auto *control = createControl(BenchType, &parent);
                for (int row = 2; row < control->model.rowCount(); ++row)
                    control->setPropertyData(row, e, HmiControlClass::ValueRole);
                control->setGeometry(e % 300, e % 200, 20, 10);
                control->show();
            }
        });
        // Two values per control: 2 n values in the cycle.
        user.showScreen(1);
        QList<QVariant> values;
        int i = 0;
        for (HmiControlClass *control : user.controls()) {
            control->setPropertyData(8, i, HmiControlClass::InputRole);
            values.append(float(i++));
            control->setPropertyData(9, i, HmiControlClass::InputRole);
            values.append(float(i++));
        }
        const double cycle = medianTime<std::milli>(11, [&] { user.updateScreen(values); });
        const QList<HmiControlClass *> controls = user.controls();
        const double cycleFloor = medianTime<std::milli>(11, [&] {
            int k = 0;
            for (HmiControlClass *control : controls) {
                control->setPropertyData(8, values.at(k++), HmiControlClass::CurrentRole);
                control->setPropertyData(9, values.at(k++), HmiControlClass::SetRole);
            }
        });
        std::printf("%8d %14.2f %12.2f %14.3f %12.3f   (%d values)\n", n, build, buildFloor, cycle, cycleFloor,
                    int(values.size()));
    }
    return 0;
}
