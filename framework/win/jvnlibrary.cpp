#include "jvnlibrary.h"

#include <climits>
#include <cstdio>
#include <dlfcn.h>

namespace {

// Builds the path into a fixed buffer, as the loader of the system does, and
// refuses it when it does not fit instead of cutting or overrunning it.
void *loadFormatted(const char *format, const char *directory, const char *name)
{
    char path[PATH_MAX];
    const int n = std::snprintf(path, sizeof path, format, directory, name, name);
    if (n < 0 || n >= int(sizeof path))
        return nullptr;
    return JvnLibrary::load(path);
}

} // namespace

void *JvnLibrary::load(const char *path)
{
    if (!path || !*path)
        return nullptr;
    char buffer[PATH_MAX];
    const int n = std::snprintf(buffer, sizeof buffer, "%s", path);
    if (n < 0 || n >= int(sizeof buffer))
        return nullptr;
    return dlopen(buffer, RTLD_NOW | RTLD_LOCAL);
}

void *JvnLibrary::load(const char *directory, const char *name)
{
    if (!directory || !name || !*name)
        return nullptr;
    if (void *module = loadFormatted("%s/lib%s.so", directory, name))
        return module;
    return loadFormatted("%s/../../%s/release/lib%s.so", directory, name);
}

int JvnLibrary::free(void *module)
{
    return module && dlclose(module) == 0 ? 1 : 0;
}

void *JvnLibrary::proc(void *module, const char *function)
{
    if (!module || !function)
        return nullptr;
    return dlsym(module, function);
}
