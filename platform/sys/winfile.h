// Opening files by the names the game uses: "\" separates folders like "/", and a name that is not
// found as written is looked up folder by folder ignoring letter case.
#pragma once

#include <cstdio>
#include <string>

namespace fenplat {
// The path with every "\" turned into "/".
std::string NativePath(const char* pszPath);
// fopen of the native path; when that finds nothing, the existing file whose path matches ignoring
// case. Null (with errno set) when neither exists.
FILE* OpenFile(const char* pszPath, const char* pszMode);
}  // namespace fenplat
