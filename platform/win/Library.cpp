#include "Library.h"
#include <QFile>
#include <dlfcn.h>

HMODULE LoadLibrary(const QString& path)
{
    // RTLD_NOW: an export whose dependencies are missing fails here, not at its first call.
    return ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
}

void* GetProcAddress(HMODULE module, const char* name)
{
    if (!module) return nullptr;
    return ::dlsym(module, name);
}

void FreeLibrary(HMODULE module)
{
    if (module) ::dlclose(module);
}
