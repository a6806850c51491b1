#include "elementsbasic.h"

#include "hmibutton.h"
#include "hmidisplay.h"
#include "hmidisplay2.h"
#include "hmiswitch.h"
#include "hmitext.h"
#include "translatetext.h"

#include <QString>

#include <algorithm>

namespace {

// An offered element type and its German name.
struct ElementInfoEntry
{
    qint32 type;
    const char *name;
};

const ElementInfoEntry ElementInfoEntries[] = {
    {708, "Anzeige"}, {713, "Anzeige 2"}, {710, "Auswahl"}, {707, "Bargraf"},
    {712, "Bild"},    {709, "Editor"},    {711, "Form"},    {706, "Schalter"},
    {714, "Sprache"}, {705, "Taster"},    {703, "Text"},
};
const int ElementInfoCount = int(sizeof ElementInfoEntries / sizeof ElementInfoEntries[0]);

// Characters of the caller's name buffer, and those cleared before the
// translated name is written.
const int NameField = 80;
const int ClearedField = 32;

using Factory = IHmiElement *(*)();

template <class Element>
IHmiElement *make()
{
    return new Element;
}

struct ElementClass
{
    int type;
    Factory create;
};

// Every type code the library answers; a class not built yet has no factory.
const ElementClass ElementClasses[] = {
    {701, nullptr},
    {702, nullptr},
    {703, &make<HmiText>},
    {704, nullptr},
    {705, &make<HmiButton>},
    {706, &make<HmiSwitch>},
    {707, nullptr},
    {708, &make<HmiDisplay>},
    {709, nullptr},
    {710, nullptr},
    {711, nullptr},
    {712, nullptr},
    {713, &make<HmiDisplay2>},
    {714, nullptr},
};

// Writes `text` as wide characters, at most `limit` of them; with
// `terminate`, a zero follows.
void writeName(wchar_t *name, const QString &text, int limit, bool terminate)
{
    const QString clipped = text.left(limit);
    const int written = clipped.toWCharArray(name);
    if (terminate)
        name[written] = L'\0';
}

} // namespace

ElementsBasic::ElementsBasic()
{
}

IHmiElement *CreateElement(int type)
{
    for (const ElementClass &entry : ElementClasses) {
        if (entry.type == type)
            return entry.create ? entry.create() : nullptr;
    }
    return nullptr;
}

int ElementCount()
{
    return ElementInfoCount;
}

int ElementInfo(int index, int *type, wchar_t *name)
{
    if (index < 0 || index >= ElementInfoCount) {
        if (type)
            *type = 0;
        if (name)
            name[0] = L'\0';
        return -1;
    }
    const ElementInfoEntry &entry = ElementInfoEntries[index];
    if (type)
        *type = entry.type;
    if (name) {
        // The German name with its zero, the first characters cleared, the
        // translated name over them: every name of the list is shorter than
        // the cleared part, so the zeros end it.
        writeName(name, QString::fromUtf8(entry.name), NameField - 1, true);
        std::fill(name, name + ClearedField, L'\0');
        writeName(name, translateText(entry.name), ClearedField - 1, false);
    }
    return 0;
}

int SetLanguage(const wchar_t *language)
{
    setTranslationLanguage(language);
    return 0;
}
