#pragma once
// The display's own user screen as the host of ControlsBasic's controls in
// tests: a screen of one element is written into the display's tables in
// memory and built by HmiUserWidget as on the device, so the rows are filled
// from the element's values, fonts sized, callbacks set and signals
// connected by the display itself. Without a runtime the display registers
// no links: link() binds a row to a slot of the values that cycle() hands
// over.

#include "hmicontrollibrary.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QStringList>
#include <QVariant>
#include <QWidget>

namespace HmiLib2 {
class HmiUserWidget;
}

class ControlHost
{
public:
    ControlHost();
    ~ControlHost();
    ControlHost(const ControlHost &) = delete;
    ControlHost &operator=(const ControlHost &) = delete;

    // ControlsBasic's exports, from the plug-in loaded once and registered
    // with the display's registry at that time; null when it fails to load.
    static HmiLib2::HmiTypeListFunction typeList();
    static HmiLib2::HmiCreateControlFunction createControl();
    // ControlsBasic's English catalogue, installed for the whole program.
    static bool installEnglish();
    static void removeEnglish();
    // The colour of the host's screen around the control.
    static QColor background();
    // A picture made by ImageMagick's convert from these arguments (all but
    // the output); a null picture when convert fails.
    static QPixmap convert(const QStringList &arguments);
    // The picture `control` draws when the template in `textRow` is `text`
    // and no callback formats it: what a value display shows for `text`.
    // The control is left as it was.
    static QImage pictureOfText(HmiControlClass *control, int textRow, const QString &text);
    // The two words of a colour among an element's values.
    static QList<int> colorWords(const QColor &color);

    // Shows a screen whose one element is of `type` with these 16-bit
    // values; texts[i] is text i of the one language. The control, or null
    // when the library made none. The control shown before goes.
    HmiControlClass *show(int type, const QList<int> &values, const QStringList &texts = {});
    // Links the row keyed `key` to slot `index` of the values of cycle()
    // (role 37, and role 38 of an output row); false without such a row.
    bool link(const QString &key, int index);
    // One cycle of the display: the linked rows take their values, then
    // every control's updateState.
    void cycle(const QList<QVariant> &values);

    HmiControlClass *control() const;
    HmiLib2::HmiUserWidget *screen() const;
    // The 320 x 240 display the screen covers.
    QWidget *display();

private:
    QWidget m_display;
    HmiLib2::HmiUserWidget *m_screen;
};
