// The sprite manager: the sprites of one engine object in a list ordered by depth (insertion
// order within a depth), their behaviours run once a frame, drawing, removal and look-ups.
//
// Ownership and removal rules:
// - The manager owns every sprite in its list and every sprite of its full map; nothing else
//   deletes a listed sprite. Behaviours remove sprites only by setting kSprRemove.
// - While Update (or a removal pass) walks the list, nothing is unlinked or deleted:
//   DeleteMarked and RemoveAll called from a behaviour only mark, and the marked sprites go at the
//   end of the walk. The walk takes the next node after the callback, so a sprite a behaviour
//   inserts right after the current one runs in the same pass.
// - A removal call (state 29) runs before its sprite is unlinked; sprites it adds are kept in the
//   list, except during RemoveAll, which repeats until the list is empty (the last round without
//   calls).
// - Other sprites, players and frames refer to a sprite by weak link, so nothing reads a deleted
//   sprite as hitter, toucher or linked sprite.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/util/fenlist.h"
#include "engine/kiln/kilnbase.h"
#include "engine/sprite/sprite.h"

class CDisplayPage;

class CSpriteMgr : public CKilnBase {
 public:
  explicit CSpriteMgr(CKilnGame* pEngine) : CKilnBase(pEngine) {}
  ~CSpriteMgr() override;
  void Reset() override { RemoveAll(); }
  int GetKind() const override { return kKindSpriteMgr; }

  CSprite* AddSprite(int nId, int x, int y, int nDepth, const CSpriteLogic* pPrototype, DWORD dwFlags);
  CSprite* AddSpriteByLogicName(int nId, int x, int y, int nDepth, const char* pszLogic, DWORD dwFlags);
  // Takes ownership of an already made sprite (also on failure, when it is deleted).
  bool InsertSprite(CSprite* pSprite);

  void Update(bool bMeasure);
  void Draw(CDisplayPage* pPage);
  void EraseAll(CDisplayPage* pPage, CDisplayPage* pSource);
  void RestoreDirtyAll(CDisplayPage* pPage, CDisplayPage* pSource, CDisplayPage* pExtra);
  void PresentDirtyAll(CDisplayPage* pPage, CDisplayPage* pSource, CDisplayPage* pExtra);
  void ForgetPrevious();
  void RemoveAll();
  void DeleteMarked();
  void CheckCollisions();

  CSprite* FindById(int nId) const;
  CSprite* FindByKey(int nKey) const;
  // Any sprite the manager knows by key, also one only the world holds (the load fix-up).
  CSprite* FindInFull(int nKey) const;
  void RegisterFull(CSprite* pSprite);
  int PurgeUnlisted();

  CSprite* GetHead() const { return m_list.GetHead(); }
  size_t GetCount() const { return m_listed.size(); }
  bool IsWalking() const { return m_nWalking > 0; }

  // The sleep and skip check of a behaviour for a frame of nElapsed ms: true when it runs.
  static bool SleepCheck(CSpriteLogic* pLogic, int nElapsed, bool bCapAt100);

 private:
  void Link(CSprite* pSprite, bool bRegister);
  void Unlink(CSprite* pSprite);
  void DeleteMarkedNow(bool bCallValidOnly);
  void Hit(CSprite* pVictim, CSprite* pOther);
  bool Ready() const;

  CIntrusiveList<CSprite> m_list;
  std::map<int, CSprite*> m_listed;
  // key -> sprite, also sprites only the world holds; the manager deletes those in PurgeUnlisted.
  std::map<int, CSprite*> m_full;
  int m_nWalking = 0;
  bool m_bRemoveAllPending = false;
};
