/*
 * Maintains each tracked object's doubly linked list of weak links: Attach moves a link from one
 * target's list to another's, and the target's destructor nulls the links still on it.
 */
#include "engine/kiln/kilnbase.h"

CKilnTracked::~CKilnTracked() {
  while (m_pLinks) {
    CKilnLinkBase* p = m_pLinks;
    m_pLinks = p->m_pNext;
    p->m_pTarget = nullptr;
    p->m_pPrev = p->m_pNext = nullptr;
  }
}

void CKilnLinkBase::Attach(CKilnTracked* pTarget) {
  if (pTarget == m_pTarget) return;
  if (m_pTarget) {
    // A link without a predecessor is the list head, so the target's own pointer moves on.
    if (m_pPrev) m_pPrev->m_pNext = m_pNext;
    else m_pTarget->m_pLinks = m_pNext;
    if (m_pNext) m_pNext->m_pPrev = m_pPrev;
    m_pPrev = m_pNext = nullptr;
  }
  m_pTarget = pTarget;
  if (pTarget) {
    m_pNext = pTarget->m_pLinks;
    if (m_pNext) m_pNext->m_pPrev = this;
    pTarget->m_pLinks = this;
  }
}
