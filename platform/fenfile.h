// Whole-file helpers the stand-ins share: bounded reads and atomic replacement.
#pragma once

#include <cstddef>
#include <string>

namespace fenplat {

// Writes the data to a temporary file beside the path, syncs it and renames it over the path, so
// that a crash at any moment leaves either the old or the new file. False on any failure (the old
// file is then untouched).
bool WriteFileAtomic(const char* pszPath, const void* pData, size_t nSize);
// Reads a whole file of at most nMaxSize bytes. False when it is missing, unreadable or larger.
bool ReadWholeFile(const char* pszPath, std::string& out, size_t nMaxSize);

}  // namespace fenplat
