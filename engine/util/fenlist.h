// Doubly linked lists whose nodes carry their own links. The list neither allocates nor frees
// nodes; a node type derives from CFenListLink<itself>.
#pragma once

#include <memory>

template <class T>
struct CFenListLink {
  T* m_pNext = nullptr;
  T* m_pPrev = nullptr;
};

template <class T>
class CIntrusiveList {
 public:
  CIntrusiveList() = default;
  CIntrusiveList(const CIntrusiveList&) = delete;
  CIntrusiveList& operator=(const CIntrusiveList&) = delete;

  T* GetHead() const { return m_pHead; }
  T* GetTail() const { return m_pTail; }
  bool IsEmpty() const { return m_pHead == nullptr; }

  void AddHead(T* pNode) {
    if (!pNode) return;
    pNode->m_pPrev = nullptr;
    pNode->m_pNext = m_pHead;
    if (m_pHead) m_pHead->m_pPrev = pNode;
    else m_pTail = pNode;
    m_pHead = pNode;
  }

  void AddTail(T* pNode) {
    if (!pNode) return;
    pNode->m_pNext = nullptr;
    pNode->m_pPrev = m_pTail;
    if (m_pTail) m_pTail->m_pNext = pNode;
    else m_pHead = pNode;
    m_pTail = pNode;
  }

  // Links pNew right after pNode; a null pNode puts pNew at the head.
  void InsertAfter(T* pNode, T* pNew) {
    if (!pNew) return;
    if (!pNode) {
      AddHead(pNew);
      return;
    }
    pNew->m_pPrev = pNode;
    pNew->m_pNext = pNode->m_pNext;
    if (pNode->m_pNext) pNode->m_pNext->m_pPrev = pNew;
    else m_pTail = pNew;
    pNode->m_pNext = pNew;
  }

  // Unlinks the node. Its own links stay as they were, so a walk may go on from a removed node.
  void Remove(T* pNode) {
    if (!pNode) return;
    if (pNode->m_pPrev) pNode->m_pPrev->m_pNext = pNode->m_pNext;
    else if (m_pHead == pNode) m_pHead = pNode->m_pNext;
    if (pNode->m_pNext) pNode->m_pNext->m_pPrev = pNode->m_pPrev;
    else if (m_pTail == pNode) m_pTail = pNode->m_pPrev;
  }

  // Forgets all nodes without touching them.
  void Detach() { m_pHead = m_pTail = nullptr; }

  // Deletes every node (for lists that own nodes made with new).
  void DeleteAll() {
    T* pNode = m_pHead;
    m_pHead = m_pTail = nullptr;
    while (pNode) {
      T* pNext = pNode->m_pNext;
      delete pNode;
      pNode = pNext;
    }
  }

 private:
  T* m_pHead = nullptr;
  T* m_pTail = nullptr;
};

struct CNameNode : CFenListLink<CNameNode> {
  std::unique_ptr<char[]> m_pszName;
  const char* GetName() const { return m_pszName.get(); }
};

// A list of texts; it owns its nodes and their texts.
class CNameList : public CIntrusiveList<CNameNode> {
 public:
  CNameList() = default;
  ~CNameList() { DeleteAll(); }

  // Adds a copy of the text at the head. False for a null text or when memory runs out.
  bool Add(const char* pszName);
};

// The first node from the head whose name is set and equals pszName ignoring case; null when none.
// Works for every node type with a GetName().
bool NamesEqualNoCase(const char* pszA, const char* pszB);
template <class T>
T* FindNamedNode(const CIntrusiveList<T>& list, const char* pszName) {
  if (!pszName) return nullptr;
  for (T* pNode = list.GetHead(); pNode; pNode = pNode->m_pNext) {
    const char* pszNode = pNode->GetName();
    if (pszNode && NamesEqualNoCase(pszNode, pszName)) return pNode;
  }
  return nullptr;
}
