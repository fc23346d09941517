// String-table resources: the program registers its compiled-in table of (id, text) pairs and
// LoadStringA reads from it.
#pragma once

#include <cstddef>

#include "platform/win/windef.h"

namespace fenplat {
struct StringResource {
  UINT uId;
  const char* pszText;
};
// The table stays the caller's; null clears it.
void SetStringTable(const StringResource* pTable, size_t nCount);
}  // namespace fenplat

// Copies the text of the id, cut to nMax - 1 characters; returns its length, 0 when the id has no
// text (the buffer then holds an empty text).
int LoadStringA(HINSTANCE hInstance, UINT uId, char* pszBuffer, int nMax);
