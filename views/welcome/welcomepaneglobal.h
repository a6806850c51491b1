#pragma once
// WelcomePane is built with hidden visibility: what the application shell
// constructs or wires is marked with this.

#define WELCOMEPANE_EXPORT __attribute__((visibility("default")))
