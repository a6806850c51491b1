#pragma once
// ParameterSelectPane is built with hidden visibility: what the diagram
// editor constructs is marked with this.

#define PARAMETERSELECTPANE_EXPORT __attribute__((visibility("default")))
