#include "hmilibrary.h"

#include "hmcbutton.h"
#include "hmcdisplay.h"
#include "hmcdisplay2.h"
#include "hmcswitch.h"
#include "hmctext.h"

#include <memory>

#define CONTROLS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Lives from the library's load to its unload.
HmiLibrary g_library;

using Factory = HmiControlClass *(*)(QWidget *parent);

template <class Control>
HmiControlClass *make(QWidget *parent)
{
    return new Control(parent);
}

struct ControlType
{
    const char *caption;
    int type;
    Factory create;
};

// In the order of typeList. Every type is announced; one whose control is
// not built yet has no factory, and the display leaves its elements out.
const ControlType Types[] = {
    {QT_TRANSLATE_NOOP("HmiLibrary", "Text"), 703, &make<HmcText>},
    {QT_TRANSLATE_NOOP("HmiLibrary", "Auswahl"), 710, nullptr},
    {QT_TRANSLATE_NOOP("HmiLibrary", "Button"), 705, &make<HmcButton>},
    {QT_TRANSLATE_NOOP("HmiLibrary", "Switch"), 706, &make<HmcSwitch>},
    {QT_TRANSLATE_NOOP("HmiLibrary", "Bargraph"), 707, nullptr},
    {QT_TRANSLATE_NOOP("HmiLibrary", "Display"), 708, &make<HmcDisplay>},
    {QT_TRANSLATE_NOOP("HmiLibrary", "Display2"), 713, &make<HmcDisplay2>},
    {QT_TRANSLATE_NOOP("HmiLibrary", "Editor"), 709, nullptr},
    {QT_TRANSLATE_NOOP("HmiLibrary", "Form"), 711, nullptr},
    {QT_TRANSLATE_NOOP("HmiLibrary", "Language"), 714, nullptr},
    {QT_TRANSLATE_NOOP("HmiLibrary", "Picture"), 712, nullptr},
};

} // namespace

QStringList HmiLibrary::typeList()
{
    QStringList list;
    for (const ControlType &entry : Types)
        list.append(tr(entry.caption) + QLatin1Char('~') + QString::number(entry.type));
    return list;
}

HmiControlClass *HmiLibrary::createControl(int type, QWidget *parent)
{
    for (const ControlType &entry : Types) {
        if (entry.type != type)
            continue;
        if (!entry.create)
            return nullptr;
        // A control whose set-up throws is freed before the exception
        // reaches the caller.
        std::unique_ptr<HmiControlClass> control(entry.create(parent));
        control->buildProperties();
        control->initialize();
        control->applyGeometry();
        return control.release();
    }
    return nullptr;
}

CONTROLS_EXPORT QStringList typeList()
{
    return HmiLibrary::typeList();
}

CONTROLS_EXPORT HmiControlClass *createControl(int type, QWidget *parent)
{
    return HmiLibrary::createControl(type, parent);
}
