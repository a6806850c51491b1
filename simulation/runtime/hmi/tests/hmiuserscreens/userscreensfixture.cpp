#include "userscreensfixture.h"

namespace UserTest {

// Bindings: code = kind << 12 | number, instance 5.
QList<Screen> testScreens()
{
    return {
        // 1: every row type, an element no library makes, a second text
        // control and a momentary button leading to screen 2.
        Screen{{0xFF10, 0x2030, 1},
               {Element{703, {10, 10, 100, 30, 0, 2, 1, 2, 0xFF11, 0x2233, 3, 1, 1, 2, 0x0000, 0x3F80, 5,
                              5, 0x3001, 5, 0x0002, 5, 0x4003, 77}},
                Element{999, {1, 2, 3}},
                Element{703, {10, 50, 100, 30, 5, 1, 6, 0x8000, 0x0000, 4, 7, -1, -2, 0x0000, 0xC000, 9,
                              -1, 3, 5, -1, 5, 0x1004, 88}},
                Element{705, {10, 90, 60, 40, 0, 0, 5, 0x2005, 5, 0x4006, 700, 2}}}},
        // 2: the controls that answer a release.
        Screen{{0xFFFF, 0xFFFF, 0},
               {Element{706, {0, 0, 60, 40, 0, 0, 5, 0x2005, 5, 0x4007, 0, -1}},
                Element{705, {70, 0, 60, 40, 2, 0, -1, 0, -1, 0, 700, 3}},
                Element{709, {140, 0, 60, 40, 0, 5, 0x4008}},
                Element{715, {200, 0, 60, 40, 0, 5, 0x4009}},
                Element{710, {0, 50, 60, 40, 2, 5, 6, 5, 0x400A}},
                Element{714, {70, 50, 60, 40}},
                Element{705, {140, 50, 60, 40, 0, 2, -1, 0, 5, 0x400B, 0, 7}},
                Element{705, {200, 50, 60, 40, 0, 0, -1, 0, -1, 0, 0, 6}},
                // A block screen (type 100, instance 9) and the menu at root 2.
                Element{705, {0, 100, 60, 40, 0, 0, -1, 0, -1, 0, 100, 9}},
                Element{705, {70, 100, 60, 40, 0, 0, -1, 0, -1, 0, 0, 3}}}},
        // 3: the system element stops the build after the first control.
        Screen{{0xFF00, 0x00FF, 0},
               {Element{703, {0, 0, 50, 20}},
                Element{799, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                Element{705, {0, 30, 50, 20}}}},
    };
}

int systemElementIndex()
{
    return 18;
}

} // namespace UserTest
