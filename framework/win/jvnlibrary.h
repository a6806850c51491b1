#pragma once

// Loads shared libraries by path or by name (dlopen).
class JvnLibrary
{
public:
    // Null for a missing, unloadable or over-long path (PATH_MAX).
    static void *load(const char *path);
    // Tries "<directory>/lib<name>.so", then the development place
    // "<directory>/../../<name>/release/lib<name>.so".
    static void *load(const char *directory, const char *name);
    // Non-zero when the library was unloaded.
    static int free(void *module);
    static void *proc(void *module, const char *function);
};
