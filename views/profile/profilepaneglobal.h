#pragma once
// ProfilePane is built with hidden visibility: what the application shell
// constructs or wires is marked with this. Its rename dialog shares its
// class name with GraphicsPane's and HmiPane's and stays inside.

#define PROFILEPANE_EXPORT __attribute__((visibility("default")))
