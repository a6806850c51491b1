#pragma once
// printf-style debug output of the runtime and the blocks, from any thread,
// into the console view (GprintfWidget).

#ifdef __cplusplus
extern "C" {
#endif

// The formatted length (at most 1023: longer output is cut), or 0 when no
// console view exists.
int gprintf(const char *format, ...) __attribute__((format(printf, 1, 2)));

#ifdef __cplusplus
}
#endif
