#pragma once
// MenuPane is built with hidden visibility: what the application shell
// constructs or wires is marked with this.

#define MENUPANE_EXPORT __attribute__((visibility("default")))
