// Resources built into the program. Nothing is linked into the executable the way the original
// platform does it; instead each built-in blob registers itself in a table at start-up and the
// usual lookup calls search that table.
#pragma once

#include <cstddef>

#include "platform/win/windef.h"

namespace fenplat {
// Adds or replaces the resource `name` of `type` (both compared without regard to case). The data
// is not copied and must stay alive while the table may be asked for it. False on null arguments.
bool RegisterResource(const char* type, const char* name, const void* data, size_t size);
// Removes one entry; false when it was not there.
bool UnregisterResource(const char* type, const char* name);
}  // namespace fenplat

// The resource types the stand-in names by text where the system numbers them.
#define RT_BITMAP "BITMAP"

// The program's own module handle (never null); null names the program too.
HMODULE GetModuleHandleA(LPCSTR lpModuleName);

// The program's module has all resources; any other module has none.
HRSRC FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType);
DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);
HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
LPCVOID LockResource(HGLOBAL hResData);
BOOL FreeResource(HGLOBAL hResData);
