// Sprite sets from info lists.
#include "game/util/spriteset.h"

#include <vector>

#include "engine/util/feninfo.h"
#include "game/core/gamestatics.h"
#include "engine/kiln/imageset.h"
#include "engine/kiln/kilngame.h"
#include "engine/sprite/logicreg.h"
#include "engine/kiln/ressets.h"
#include "engine/rez/rezmgr.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"

namespace {

// Shared by all sprite sets; null falls back to the game's archives.
CRezMgr* g_pSpriteSetArchives = nullptr;
CRezMgr* Archives() { return g_pSpriteSetArchives ? g_pSpriteSetArchives : &g_RezMgr; }

int DoNothingLogic(CSprite*) { return 1; }

// Marks every sprite of the group for removal; with bNow they go at once.
void RemoveGroup(CKilnGame* pEngine, int nGroup, bool bNow) {
  CSpriteMgr* pMgr = pEngine ? pEngine->GetSpriteMgr() : nullptr;
  if (!pMgr) return;
  // No kind is filtered out here, so any sprite with the group id is marked.
  for (CSprite* p = pMgr->GetHead(); p; p = p->m_pNext)
    if (p->GetId() == nGroup) p->AddFlags(kSprRemove);
  if (bNow) pMgr->DeleteMarked();
}

}  // namespace

void CSpriteSet::SetArchives(CRezMgr* pArchives) { g_pSpriteSetArchives = pArchives; }

bool CSpriteSet::RegisterLogics(CLogicRegistry* pRegistry) {
  return pRegistry && pRegistry->Register(DoNothingLogic, "DoNothing", 0) != nullptr;
}

CSpriteSet::~CSpriteSet() {
  // Without m_bRemoveOnEnd the sprites stay in the engine's list. With it, the engine must still
  // exist when a loaded set is destroyed.
  if (m_bLoaded) Clear(m_bRemoveOnEnd);
}

bool CSpriteSet::Show(const char* pszDirPath, const char* pszItem, const char* pszImageSet, const char* pszFolder,
                      int nDepth, int nGroup, const char* pszBehaviour, bool bCreateNow) {
  // The old list's sprites go before the new ones are made.
  Clear(true);
  // The group may change only after Clear, which finds the old sprites by the old number.
  m_nDepth = nDepth;
  m_nGroup = nGroup;
  m_sBehaviour = pszBehaviour ? pszBehaviour : "DoNothing";
  if (pszDirPath && pszItem && Load(pszDirPath, pszItem, pszImageSet, pszFolder) && bCreateNow) CreateSprites();
  // Set even when no list could be read, so the next Clear does its work. The result is true in
  // that case as well.
  m_bLoaded = true;
  return true;
}

bool CSpriteSet::Load(const char* pszDirPath, const char* pszItem, const char* pszImageSet, const char* pszFolder) {
  CRezDir* pDir = pszDirPath ? Archives()->GetDirByPath(pszDirPath) : nullptr;
  CRezItem* pItem = pDir && pszItem ? pDir->FindItem(pszItem, RezExtToType("FIF")) : nullptr;
  if (!pItem || pItem->GetSize() == 0) return false;
  std::vector<char> text(pItem->GetSize());
  // A short read is treated as a failure, so a partial list is never parsed.
  if (pItem->Read(text.data(), pItem->GetSize(), 0) != pItem->GetSize()) return false;
  CFenInfo info;
  if (!info.Load(text.data(), static_cast<int>(text.size()), nullptr)) return false;
  CFenInfoType* pType = info.FindType("SPRITE");
  if (!pType) return false;
  for (CFenInfoSection* s = pType->GetFirstInstance(); s; s = s->GetNext()) {
    Entry e;
    e.sImageSet = pszImageSet ? pszImageSet : "";
    e.sFolder = pszFolder ? pszFolder : "";
    e.nFrame = s->GetInt("imagenum", 0);
    e.x = s->GetInt("xstart", 0);
    e.y = s->GetInt("ystart", 0);
    // Entries are added to those already present; Show empties the list beforehand, but a direct
    // call to Load does not.
    m_entries.push_back(std::move(e));
  }
  return true;
}

void CSpriteSet::CreateSprites() {
  CSpriteMgr* pMgr = m_pEngine ? m_pEngine->GetSpriteMgr() : nullptr;
  CResourceSets* pSets = m_pEngine ? m_pEngine->GetImageSets() : nullptr;
  if (!pMgr) return;
  for (Entry& e : m_entries) {
    CSprite* p = pMgr->AddSpriteByLogicName(m_nGroup, e.x, e.y, m_nDepth, m_sBehaviour.c_str(), 0);
    // A failed creation leaves null in the entry, and the remaining entries are still tried.
    e.pSprite = p;
    if (!p) continue;
    if (pSets && !e.sImageSet.empty()) {
      // The image set is loaded only when the frame cannot be found. The first entry that needs it
      // adds the set under its name, and later entries find it there; a set that exists but lacks
      // the frame is not added twice.
      if (!pSets->GetImage(e.sImageSet.c_str(), e.nFrame) && !e.sFolder.empty()) {
        if (CRezDir* pDir = Archives()->GetDirByPath(e.sFolder.c_str())) {
          if (!pSets->Find(e.sImageSet.c_str())) pSets->AddSet(pDir, e.sImageSet.c_str());
        }
      }
      p->SetImageSet(e.sImageSet.c_str(), e.nFrame);
    }
  }
}

// Works by group id and not by the entries, so other sprites sharing the id go too.
void CSpriteSet::RemoveSprites(bool bDeleteNow) { RemoveGroup(m_pEngine, m_nGroup, bDeleteNow); }

void CSpriteSet::Clear(bool bRemoveSprites) {
  if (!m_bLoaded) return;
  // The sprites are only marked here and leave the list at a later DeleteMarked. The entries with
  // their sprite pointers are dropped at once, and m_bLoaded stays true.
  if (bRemoveSprites) RemoveSprites(false);
  m_entries.clear();
}
