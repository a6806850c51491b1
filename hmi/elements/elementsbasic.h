#pragma once
// The element library's entry points. The project model loads the library
// by name and calls these unmangled functions: the offered element types,
// an element by type code, the language of the captions.

#define ELEMENTS_EXPORT __attribute__((visibility("default")))

class IHmiElement;

// Exported for the project model; it has no members and does nothing.
class ELEMENTS_EXPORT ElementsBasic
{
public:
    ElementsBasic();
};

extern "C" {
// A new element of `type` (701 to 714), not yet attached; null for any other
// type. The caller ends it with release().
ELEMENTS_EXPORT IHmiElement *CreateElement(int type);
// The number of offered types.
ELEMENTS_EXPORT int ElementCount();
// The offered type of `index` and its name in the chosen language; 0 for an
// index of the list, -1 (type 0, empty name) for any other. `name` holds at
// least 80 characters.
ELEMENTS_EXPORT int ElementInfo(int index, int *type, wchar_t *name);
// "DE" (any case) or none: German captions; anything else: English.
ELEMENTS_EXPORT int SetLanguage(const wchar_t *language);
}
