#pragma once
// OnlinePane is built with hidden visibility: what the application shell
// constructs or wires is marked with this.

#define ONLINEPANE_EXPORT __attribute__((visibility("default")))
