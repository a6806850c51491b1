#pragma once
// The display's own user screen as the host of ControlsBasic's controls in
// tests: a screen of one element is written into the display's tables in
// memory and built by HmiUserWidget as on the device, so the rows are filled
// from the element's values, fonts sized, callbacks set and signals
// connected by the display itself. Without a runtime the display registers
// no links: link() binds a row to a slot of the values that cycle() hands
// over.

#include "displayscreen.h"
#include "hmicontrollibrary.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QStringList>
#include <QVariant>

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
    // What is wrong with `image` as a box filled with `back`, framed in
    // `frame` on its border, its text centred: empty when nothing is.
    static QString centredInFrame(const QImage &image, const QColor &frame, const QColor &back);
    // The two words of a colour among an element's values.
    static QList<int> colorWords(const QColor &color);
    // The two words of a float among an element's values: its bits, the low
    // word first.
    static QList<int> floatWords(float value);

    // Shows a screen whose one element is of `type` with these 16-bit
    // values; texts[i] is text i of the one language. The control, or null
    // when the library made none. The control shown before goes.
    HmiControlClass *show(int type, const QList<int> &values, const QStringList &texts = {});
    // Links the row keyed `key` to slot `index` of the values of cycle()
    // (role 37, and role 38 of an output row); false without such a row.
    bool link(const QString &key, int index);
    // show(), then the rows keyed `keys` linked to the slots 0, 1, ... in
    // that order; null when no control was made or a key has no row.
    HmiControlClass *showLinked(int type, const QList<int> &values, const QStringList &texts,
                                const QStringList &keys);
    // One cycle of the display: the linked rows take their values, then
    // every control's updateState.
    void cycle(const QList<QVariant> &values);

    HmiControlClass *control() const;
    HmiLib2::HmiUserWidget *screen() const;
    // The 320 x 240 display the screen covers.
    QWidget *display();
    // The part of its screen that `control` covers, as the screen shows it.
    static QImage onScreen(HmiControlClass *control);
    // A picture of `size` all in `color`: what a control shows that is
    // filled by one colour.
    static QImage filled(const QSize &size, const QColor &color);

private:
    DisplayScreen m_screen;
};
