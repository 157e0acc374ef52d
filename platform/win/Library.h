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
