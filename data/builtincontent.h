// The content compiled into the program.
#pragma once

#include <cstddef>

// Registers the built-in archive as the resource "MAIN" of type "REZFILE" and the window icon (a
// PNG) as "GABLESTONE5" of type "ICON". Call it once at start-up,
// before the archive manager opens its archives; calling it again does no harm.
void RegisterBuiltInContent();

// The built-in archive's bytes.
const void* GetBuiltInArchive(size_t* pnSize);
