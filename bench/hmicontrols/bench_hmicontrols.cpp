// A user screen of ControlsBasic's value displays as the device runs it: n
// controls (60 % displays, 40 % four-state displays) built by showScreen
// from a screen in memory, their inputs linked after the build, then 1000
// cycles of updateScreen with changing values, each followed by a render of
// the screen into a picture. Mean and p99 per cycle at n and 10 n, beside
// the display's cycle and a floor of the same run: plain widgets filling
// the same rectangles and drawing the same texts, rendered the same way.
// "update ms" is the part of the mean spent in updateScreen.

#include "hmicontrolclass.h"
#include "hmicontrollibrary.h"
#include "hmirecords.h"
#include "hmiuserwidget.h"
#include "runtimes.h"

#include <QApplication>
#include <QImage>
#include <QLibrary>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <functional>

using namespace HmiLib2;

namespace {

constexpr int DisplayType = 708;
constexpr int Display2Type = 713;
constexpr int Cycles = 1000;
constexpr double DisplayCycleMs = 100;

// Texts: the font, the templates of the looks.
const char *const Texts[] = {"DejaVu Sans,12,-1,5,50,0,0,0,0,0", "%.1f", "%.2f V", "ein", "aus %.0f"};

bool isDisplay(int e)
{
    return e % 5 < 3;
}

QRect placeOf(int e)
{
    return QRect((e * 37) % 256, (e * 23) % 208, 64, 32);
}

// One screen of n controls: the HMI file's values of each, no links.
void makeScreen(int n)
{
    const quint32 codes[3] = {1, 2, 3};
    hmiElementCreateTable(n + 1, 0, codes);
    hmiElementSet(0, 700, n);
    QList<QList<int>> elements;
    for (int e = 1; e <= n; ++e) {
        const QRect r = placeOf(e);
        QList<int> words{r.x(), r.y(), r.width(), r.height(), 0, 1 + e % 3};
        const QList<int> black{0xFF00, 0x0000};
        const QList<int> white{0xFFFF, 0xFFFF};
        const QList<int> grey{0xFFA0, 0xA0A0};
        if (isDisplay(e)) {
            words << 1 << black << white << black << 2 << black << grey << black;
            words << -1 << 0 << -1 << 0 << -1 << 0;
        } else {
            for (int look = 0; look < 4; ++look)
                words << 1 + look << black << (look ? grey : white) << black << 0;
            words << 0 << 0;
            for (int k = 0; k < 6; ++k)
                words << -1 << 0;
        }
        elements << words;
        hmiElementSet(e, isDisplay(e) ? DisplayType : Display2Type, 2 * words.size());
    }
    hmiElementCreateData();
    hmiElementSetValue(0, 0, 0xFF80);
    hmiElementSetValue(0, 1, 0x8080);
    for (int e = 1; e <= n; ++e) {
        for (int c = 0; c < elements.at(e - 1).size(); ++c)
            hmiElementSetValue(e, c, elements.at(e - 1).at(c));
    }
    const int count = int(sizeof Texts / sizeof Texts[0]);
    hmiTextCreateTable(1, count);
    hmiTextCreatePool(256);
    for (int i = 0; i < count; ++i)
        hmiTextAdd(0, i, Texts[i]);
}

// Links every input of the built controls to a slot of the cycle's values:
// the slots of each control, in its row order.
int linkInputs(const QList<HmiControlClass *> &controls)
{
    int slot = 0;
    for (HmiControlClass *control : controls) {
        for (int row = 0; row < control->model.rowCount(); ++row) {
            const int type = control->propertyData(row, HmiControlClass::TypeRole).toInt();
            if (type == HmiControlClass::AInput || type == HmiControlClass::DInput)
                control->setPropertyData(row, slot++, HmiControlClass::InputRole);
        }
    }
    return slot;
}

// The values of cycle k: hide and lock 0, the state changing every few
// cycles, the shown value every cycle.
QList<QVariant> cycleValues(int n, int k)
{
    QList<QVariant> values;
    for (int e = 0; e < n; ++e) {
        const float value = float(e) + 0.1f * float(k);
        if (isDisplay(e + 1))
            values << 0.0f << float((k / 10 + e) % 2) << value;
        else
            values << 0.0f << 0.0f << float((k / 10 + e) % 4) << value;
    }
    return values;
}

// The floor: a plain widget filling and framing its rectangle and drawing
// its text, as a display does without rows, looks or callbacks.
class PlainDisplay : public QWidget
{
public:
    using QWidget::QWidget;
    QString text;
    QColor back;
    QFont font{QStringLiteral("DejaVu Sans")};

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(Qt::black);
        painter.setBrush(back);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.setFont(font);
        painter.drawText(rect().adjusted(0, 0, -1, -1), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
};

struct Figures
{
    double mean = 0;
    double p99 = 0;
    // Of the mean: the part spent in updateScreen (or setting the texts).
    double update = 0;
};

// Cycle k: update(k), then the screen rendered into the picture.
Figures measure(QWidget &screen, QImage &picture, const std::function<void(int)> &update)
{
    int k = 0;
    double updating = 0;
    const std::vector<double> times = runTimes<std::milli>(Cycles, [&] {
        const auto start = std::chrono::steady_clock::now();
        update(k++);
        updating += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        screen.render(&picture);
        return true;
    });
    return {meanOf(times), p99Of(times), updating / Cycles};
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLibrary plugin(QStringLiteral(ZEB_PLUGIN_DIR "/libControlsBasic.so"));
    const auto typeList = reinterpret_cast<HmiTypeListFunction>(plugin.resolve("typeList"));
    const auto create = reinterpret_cast<HmiCreateControlFunction>(plugin.resolve("createControl"));
    if (!typeList || !create) {
        std::fprintf(stderr, "ControlsBasic: %s\n", qPrintable(plugin.errorString()));
        return 1;
    }
    HmiControlLibrary::instance()->addLibrary(typeList, create);

    QWidget screen;
    screen.resize(320, 240);
    screen.show();
    QImage picture(screen.size(), QImage::Format_ARGB32_Premultiplied);
    std::printf("user screen of value displays (60 %% displays, 40 %% four-state displays), %d cycles of "
                "updateScreen + render into a picture\n",
                Cycles);
    std::printf("%8s %10s %10s %10s %12s %12s %16s\n", "n", "mean ms", "p99 ms", "update ms", "floor mean",
                "floor p99", "display cycle ms");
    for (int n : {100, 1000}) {
        makeScreen(n);
        Figures controls{};
        {
            HmiUserWidget user(&screen);
            user.show();
            if (user.showScreen(1) != 1 || user.controls().size() != n) {
                std::fprintf(stderr, "the screen of %d controls was not built\n", n);
                return 1;
            }
            if (linkInputs(user.controls()) != cycleValues(n, 0).size()) {
                std::fprintf(stderr, "the inputs of %d controls were not linked\n", n);
                return 1;
            }
            controls = measure(screen, picture, [&](int k) { user.updateScreen(cycleValues(n, k)); });
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        Figures floor{};
        {
            QWidget parent(&screen);
            parent.resize(screen.size());
            parent.show();
            QList<PlainDisplay *> plain;
            for (int e = 1; e <= n; ++e) {
                auto *widget = new PlainDisplay(&parent);
                widget->setGeometry(placeOf(e));
                widget->font.setPixelSize(15);
                widget->show();
                plain << widget;
            }
            floor = measure(screen, picture, [&](int k) {
                for (int e = 0; e < plain.size(); ++e) {
                    plain.at(e)->text = QString::number(double(float(e) + 0.1f * float(k)), 'f', 1);
                    plain.at(e)->back = (k / 10 + e) % 2 ? QColor(160, 160, 160) : Qt::white;
                    plain.at(e)->update();
                }
            });
        }
        std::printf("%8d %10.3f %10.3f %10.3f %12.3f %12.3f %16.0f\n", n, controls.mean, controls.p99,
                    controls.update, floor.mean, floor.p99, DisplayCycleMs);
    }
    return 0;
}
