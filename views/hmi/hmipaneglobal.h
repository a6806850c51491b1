#pragma once
// HmiPane is built with hidden visibility: what the application shell
// constructs or wires is marked with this.

#define HMIPANE_EXPORT __attribute__((visibility("default")))
