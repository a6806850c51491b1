#pragma once
// InterfacePane is built with hidden visibility: what the application shell
// constructs or wires is marked with this.

#define INTERFACEPANE_EXPORT __attribute__((visibility("default")))
