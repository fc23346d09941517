// The roots of the engine's objects: the plain root object (anything a holder may own through a
// base pointer), the engine object base with id, word and engine, and the weak link by which one
// object refers to another that may be deleted first.
#pragma once

#include <memory>

#include "platform/win/windef.h"

class CKilnGame;
class CKilnStream;

// The root object class: owned through a base pointer (behaviour slots, attached objects).
class CKilnObject {
 public:
  CKilnObject() = default;
  virtual ~CKilnObject() = default;
  CKilnObject(const CKilnObject&) = delete;
  CKilnObject& operator=(const CKilnObject&) = delete;
  // One save or load pass over the object's own state (the sprite passes: 3 prepare, 4 write,
  // 7 read, 8 fix up); an object with nothing to keep passes.
  virtual bool SaveLoad(CKilnStream* /*pStream*/, int /*nPass*/) { return true; }
};

// Any object held where the engine keeps a root object (a behaviour's object slots): a motion
// path, for instance, owned by the slot and deleted with it.
template <class T>
class TKilnHeld : public CKilnObject {
 public:
  explicit TKilnHeld(std::unique_ptr<T> p) : m_p(std::move(p)) {}
  T* Get() const { return m_p.get(); }

 private:
  std::unique_ptr<T> m_p;
};

// Kind numbers of the engine's objects.
enum {
  kKindBase = 0,
  kKindSprite = 5,
  kKindImageStamp = 8,
  kKindLogic = 9,
  kKindImageFrame = 10,
  kKindPixelStamp = 11,
  kKindImageSet = 14,
  kKindDisplay = 15,
  kKindSpriteMgr = 16,
  kKindObjectList = 17,
  kKindResourceSets = 18,
  kKindLogicRegistry = 19,
  kKindPaletteSets = 20,
  kKindPalette = 21,
  kKindParentSprite = 27,
};

class CKilnBase : public CKilnObject {
 public:
  explicit CKilnBase(CKilnGame* pEngine = nullptr) : m_pEngine(pEngine) {}

  virtual bool IsValid() const { return m_pEngine && m_nId != -1; }
  virtual bool IsReady() { return true; }
  virtual void Reset() {}
  virtual int GetKind() const { return kKindBase; }

  int GetId() const { return m_nId; }
  void SetId(int nId) { m_nId = nId; }
  DWORD GetWord() const { return m_dwWord; }
  CKilnGame* GetEngine() const { return m_pEngine; }
  void SetEngine(CKilnGame* pEngine) { m_pEngine = pEngine; }

 protected:
  int m_nId = -1;
  DWORD m_dwWord = 0;
  CKilnGame* m_pEngine;
};

// Weak links. An object that others refer to without owning it (an image set, a frame, an
// animation, a sprite) derives from CKilnTracked; a holder keeps a TKilnLink instead of a plain
// pointer. When the target is deleted every link to it becomes null, so a holder that outlives
// its target (a sprite whose set was removed at the end of a state, a sprite that remembers its
// last hitter) reads null instead of freed memory. Window thread only.
class CKilnLinkBase;

class CKilnTracked {
 public:
  CKilnTracked() = default;
  ~CKilnTracked();
  CKilnTracked(const CKilnTracked&) = delete;
  CKilnTracked& operator=(const CKilnTracked&) = delete;

 private:
  friend class CKilnLinkBase;
  CKilnLinkBase* m_pLinks = nullptr;
};

class CKilnLinkBase {
 public:
  CKilnLinkBase() = default;
  ~CKilnLinkBase() { Attach(nullptr); }
  CKilnLinkBase(const CKilnLinkBase& other) { Attach(other.m_pTarget); }
  CKilnLinkBase& operator=(const CKilnLinkBase& other) {
    if (this != &other) Attach(other.m_pTarget);
    return *this;
  }

 protected:
  void Attach(CKilnTracked* pTarget);
  CKilnTracked* m_pTarget = nullptr;

 private:
  friend class CKilnTracked;
  CKilnLinkBase* m_pPrev = nullptr;
  CKilnLinkBase* m_pNext = nullptr;
};

template <class T>
class TKilnLink : public CKilnLinkBase {
 public:
  TKilnLink() = default;
  explicit TKilnLink(T* p) { Set(p); }
  TKilnLink(const TKilnLink& other) : CKilnLinkBase(other), m_pObject(other.m_pObject) {}
  TKilnLink& operator=(const TKilnLink& other) {
    CKilnLinkBase::operator=(other);
    m_pObject = other.m_pObject;
    return *this;
  }
  void Set(T* p) {
    Attach(p);
    m_pObject = p;
  }
  // Valid while the target lives: the target's destructor clears m_pTarget.
  T* Get() const { return m_pTarget ? m_pObject : nullptr; }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return m_pTarget != nullptr; }
  TKilnLink& operator=(T* p) {
    Set(p);
    return *this;
  }

 private:
  T* m_pObject = nullptr;
};
