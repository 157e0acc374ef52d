/*
 * Wraps the dynamic loader in two styles: free functions that answer failure with a null pointer,
 * and a base class that throws instead.
 */
#include "Library.h"
#include "SysUtils.h"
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
    // Pointers found in the module must not be used once its last reference is closed.
    if (module) ::dlclose(module);
}

LoadedLibrary::LoadedLibrary(const char* soname) : soname_(soname), module_(::dlopen(soname, RTLD_NOW | RTLD_LOCAL))
{
    // Throwing from the constructor leaves a function-local static uninitialised, so the next use
    // tries again.
    if (!module_)
        throw Exception(QStringLiteral("The system library %1 cannot be loaded: %2")
                            .arg(QString::fromLatin1(soname), QString::fromLocal8Bit(::dlerror())));
}

void* LoadedLibrary::function(const char* name) const
{
    void* found = ::dlsym(module_, name);
    if (!found)
        throw Exception(QStringLiteral("The system library %1 has no function %2")
                            .arg(QString::fromLatin1(soname_), QString::fromLatin1(name)));
    return found;
}
