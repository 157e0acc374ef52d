#pragma once
// Loading a shared library at run time and finding its exports.
#include <QString>

using HMODULE = void*;

// The library at `path`, or nullptr when it cannot be loaded (missing file, missing
// dependency, wrong format).
HMODULE LoadLibrary(const QString& path);
// The export named `name`, or nullptr when the library has none.
void* GetProcAddress(HMODULE module, const char* name);
void FreeLibrary(HMODULE module);

// A system library that only some of the work needs, opened on its first use instead of
// at start: linked into the program, it and everything it depends on would be loaded and
// bound before the first window could paint. A stand-in declares the functions it calls
// as a table deriving from this, one member per function:
//     struct Zlib : LoadedLibrary {
//         Zlib() : LoadedLibrary("libz.so.1") {}
//         TESS_LIBRARY_FUNCTION(deflate)
//     };
// and reaches them through one instance made on first use (a function-local static).
// A library or function that cannot be found throws an Exception naming it.
class LoadedLibrary {
protected:
    // `soname` is the name the library was linked under, with its interface version.
    explicit LoadedLibrary(const char* soname);
    ~LoadedLibrary() = default;  // stays loaded for the process's life
    void* function(const char* name) const;

private:
    const char* soname_;
    HMODULE module_;
};

// A member named as the library's function, of the function's own type.
#define TESS_LIBRARY_FUNCTION(name) \
    const decltype(&::name) name = reinterpret_cast<decltype(&::name)>(function(#name));
