#pragma once
// The screens of the user-screen tests, made of the fixture control
// library's types.

#include "usertestsupport.h"

namespace UserTest {

// The three screens of the tests (see the .cpp for their elements).
QList<Screen> testScreens();
// Element-table index of screen 3's system element.
int systemElementIndex();

} // namespace UserTest
