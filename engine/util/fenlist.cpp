/*
 * Holds the non-template parts of the lists: storing copied names, and the comparison behind
 * FindNamedNode.
 */
#include "engine/util/fenlist.h"

#include <strings.h>

#include <cstring>
#include <new>

bool CNameList::Add(const char* pszName) {
  if (!pszName) return false;
  size_t nLength = std::strlen(pszName);
  std::unique_ptr<CNameNode> pNode(new (std::nothrow) CNameNode);
  if (!pNode) return false;
  pNode->m_pszName.reset(new (std::nothrow) char[nLength + 1]);
  if (!pNode->m_pszName) return false;
  std::memcpy(pNode->m_pszName.get(), pszName, nLength + 1);
  // The list owns the node from here; until then pNode frees it on failure.
  AddHead(pNode.release());
  return true;
}

bool NamesEqualNoCase(const char* pszA, const char* pszB) { return strcasecmp(pszA, pszB) == 0; }
