// Whole-file writes that a crash cannot tear: the data goes to a temporary file beside the
// target, is flushed to disk and then renamed over it, so readers see the old or the new file.
#pragma once

#include <cstddef>
#include <string>

namespace fenplat {

bool WriteFileAtomic(const char* pszPath, const void* pData, size_t nSize);
// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const char* pszPath, std::string& out);

namespace testing {
// Makes the next atomic write fail after nBytes of the temporary file were written (-1 = off).
void FailNextAtomicWriteAfter(long nBytes);
}  // namespace testing

}  // namespace fenplat
