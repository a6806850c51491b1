#pragma once
// InfoPane is built with hidden visibility: what the application shell
// constructs or wires is marked with this.

#define INFOPANE_EXPORT __attribute__((visibility("default")))
