/*
 * Keeps behaviour callbacks under names and prepares the logic records that hold them. Register
 * builds a prototype, runs Init on it and hands it to the map; Lookup finds it by name, and
 * GetName goes the other way, by callback.
 */
#include "engine/sprite/logicreg.h"

#include "engine/sprite/sprite.h"

void CSpriteLogic::Reset() {
  m_pfnCallback = nullptr;
  m_pBuffer.reset();
  m_dwBufferSize = 0;
  m_pAttached.reset();
}

bool CSpriteLogic::Init(KilnLogicProc pfnCallback, DWORD dwFlags) {
  // A null callback is refused before anything changes, so the record keeps what it held.
  if (!pfnCallback) return false;
  m_pfnCallback = pfnCallback;
  m_dwFlags = dwFlags;
  m_pBuffer.reset();
  m_dwBufferSize = 0;
  m_pAttached.reset();
  m_nSleep = 0;
  m_nSkip = 0;
  for (int i = 0; i < 5; ++i) m_anWords[i] = 0;
  m_pSlots[0].reset();
  m_pSlots[1].reset();
  return true;
}

CSpriteLogic* CLogicRegistry::Register(KilnLogicProc pfnCallback, const char* pszName, DWORD dwFlags) {
  if (!pszName) return nullptr;
  auto p = std::make_unique<CSpriteLogic>(m_pEngine);
  if (!p->Init(pfnCallback, dwFlags)) return nullptr;
  p->SetId(static_cast<int>(m_map.size()));
  CSpriteLogic* pLogic = p.get();
  // Sprites copy a prototype's callback and flags, so replacing one leaves no sprite pointing at it.
  m_map[pszName] = std::move(p);
  return pLogic;
}

CSpriteLogic* CLogicRegistry::Lookup(const char* pszName) const {
  if (!pszName) return nullptr;
  auto it = m_map.find(pszName);
  return it == m_map.end() ? nullptr : it->second.get();
}

const char* CLogicRegistry::GetName(const CSpriteLogic* pLogic) const {
  if (!pLogic || !pLogic->GetCallback()) return "";
  // The map is walked in name order, so a callback registered as both walk and run answers run.
  for (const auto& [name, p] : m_map)
    if (p->GetCallback() == pLogic->GetCallback()) return name.c_str();
  return "";
}
