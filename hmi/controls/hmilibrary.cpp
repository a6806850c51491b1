#include "hmilibrary.h"

#include "hmcbargraph.h"
#include "hmcbutton.h"
#include "hmcdisplay.h"
#include "hmcdisplay2.h"
#include "hmceditor.h"
#include "hmclanguage.h"
#include "hmcpicture.h"
#include "hmcselect.h"
#include "hmcshape.h"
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

// In the order of typeList.
const ControlType Types[] = {
    {QT_TRANSLATE_NOOP("HmiLibrary", "Text"), 703, &make<HmcText>},
    {QT_TRANSLATE_NOOP("HmiLibrary", "Auswahl"), 710, &make<HmcSelect>},
    {QT_TRANSLATE_NOOP("HmiLibrary", "Button"), 705, &make<HmcButton>},
    {QT_TRANSLATE_NOOP("HmiLibrary", "Switch"), 706, &make<HmcSwitch>},
    {QT_TRANSLATE_NOOP("HmiLibrary", "Bargraph"), 707, &make<HmcBargraph>},
    {QT_TRANSLATE_NOOP("HmiLibrary", "Display"), 708, &make<HmcDisplay>},
    {QT_TRANSLATE_NOOP("HmiLibrary", "Display2"), 713, &make<HmcDisplay2>},
    {QT_TRANSLATE_NOOP("HmiLibrary", "Editor"), 709, &make<HmcEditor>},
    {QT_TRANSLATE_NOOP("HmiLibrary", "Form"), 711, &make<HmcShape>},
    {QT_TRANSLATE_NOOP("HmiLibrary", "Language"), 714, &make<HmcLanguage>},
    {QT_TRANSLATE_NOOP("HmiLibrary", "Picture"), 712, &make<HmcPicture>},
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
