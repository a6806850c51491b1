#pragma once
// ParameterPane is built with hidden visibility: what a screen constructs
// or wires is marked with this.

#define PARAMETERPANE_EXPORT __attribute__((visibility("default")))
