// Named sprite behaviours: the registry of prototype logics by name, and the logic record every
// sprite owns (callback, state, sleep, skip, behaviour words, owned objects).
//
// Ownership: the registry owns its prototypes; a sprite owns its logic; a logic owns its buffer,
// its attached object and its two object slots (a behaviour may free them at state 29; whatever
// is left goes with the logic). The linked sprite is a weak link.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/kiln/kilnbase.h"

class CSprite;

using KilnLogicProc = int (*)(CSprite* pSprite);

// States the engine writes.
enum { kStateFirst = 0, kStateIdle = 15, kStateHitPointsGone = 28, kStateRemove = 29 };

class CSpriteLogic : public CKilnBase {
 public:
  static constexpr int kWords = 80;

  explicit CSpriteLogic(CKilnGame* pEngine = nullptr) : CKilnBase(pEngine) {}
  bool IsValid() const override { return m_pfnCallback != nullptr; }
  void Reset() override;
  int GetKind() const override { return kKindLogic; }
  bool Init(KilnLogicProc pfnCallback, DWORD dwFlags);

  // Keeps an object of any class (a motion path) in slot 0 or 1; the previous one is deleted.
  template <class T>
  T* HoldInSlot(int nSlot, std::unique_ptr<T> p) {
    T* pRaw = p.get();
    m_pSlots[nSlot & 1] = std::make_unique<TKilnHeld<T>>(std::move(p));
    return pRaw;
  }
  // The object held in a slot when it is of that class, else null.
  template <class T>
  T* HeldInSlot(int nSlot) const {
    auto* pHeld = dynamic_cast<TKilnHeld<T>*>(m_pSlots[nSlot & 1].get());
    return pHeld ? pHeld->Get() : nullptr;
  }

  KilnLogicProc GetCallback() const { return m_pfnCallback; }
  DWORD GetFlags() const { return m_dwFlags; }

  int m_nState = 0;
  int m_nSleep = 0;
  int m_nSkip = 0;
  int m_anWords[kWords] = {};
  std::unique_ptr<CKilnObject> m_pSlots[2];
  std::unique_ptr<CKilnObject> m_pAttached;
  std::unique_ptr<BYTE[]> m_pBuffer;
  DWORD m_dwBufferSize = 0;
  TKilnLink<CSprite> m_linked;
  int m_nLinkedKey = 0;  // the save form of m_linked

 private:
  friend class CLogicRegistry;
  KilnLogicProc m_pfnCallback = nullptr;
  DWORD m_dwFlags = 0;
};

class CLogicRegistry : public CKilnBase {
 public:
  explicit CLogicRegistry(CKilnGame* pEngine) : CKilnBase(pEngine) {}
  void Reset() override { m_map.clear(); }
  int GetKind() const override { return kKindLogicRegistry; }

  // A second registration of a name replaces the first; null for a null callback or name.
  CSpriteLogic* Register(KilnLogicProc pfnCallback, const char* pszName, DWORD dwFlags);
  CSpriteLogic* Lookup(const char* pszName) const;
  // The name of the first entry with the same callback ("" when none).
  const char* GetName(const CSpriteLogic* pLogic) const;
  size_t GetCount() const { return m_map.size(); }

 private:
  std::map<std::string, std::unique_ptr<CSpriteLogic>> m_map;
};
