/*
 * Keeps the record of one decor sprite and builds the live sprite from it. Set and Load both clear
 * the record, fill it and can go on to CreateSprite, which finds or loads the image set and adds a
 * sprite to the game's list. The created flag stops one record from making a second sprite. Save
 * writes the position and names that Load reads back, but neither the flag nor a still frame's
 * number.
 */
#include "game/town/sprites/mapsprite.h"

#include <cctype>
#include <cstring>

#include "engine/kiln/imageset.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/rez/rezmgr.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "game/core/gamestatics.h"
#include "game/town/saveword.h"
#include "game/util/spritegroups.h"

namespace {

void CopyUpper(char* pszTarget, const char* pszSource, size_t nSize) {
  size_t n = strnlen(pszSource, nSize - 1);
  for (size_t i = 0; i < n; ++i) pszTarget[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(pszSource[i])));
  std::memset(pszTarget + n, 0, nSize - n);
}

}  // namespace

// Clears the record only; a sprite already made stays in the list.
void CMapSprite::Reset() {
  m_nX = m_nY = kEmptyX;
  m_nZ = 0;
  std::memset(m_szImage, 0, sizeof m_szImage);
  std::memset(m_szAni, 0, sizeof m_szAni);
  m_bCreated = false;
}

bool CMapSprite::Set(int x, int y, int z, const char* pszImage, const char* pszAni, int nFrame) {
  if (!pszImage || !pszAni || !*pszImage) return false;
  Reset();
  m_nX = x;
  m_nY = y;
  m_nZ = z;
  CopyUpper(m_szImage, pszImage, sizeof m_szImage);
  CopyUpper(m_szAni, pszAni, sizeof m_szAni);
  // The result is not passed on: true from Set means the names were accepted, and IsCreated tells
  // whether a sprite was made.
  CreateSprite(nFrame);
  return true;
}

CSprite* CMapSprite::CreateSprite(int nFrame) {
  if (IsEmpty() || m_bCreated) return nullptr;
  CSpriteMgr* mgr = GetGameSpriteMgr();
  CResourceSets* pSets = mgr && mgr->GetEngine() ? mgr->GetEngine()->GetImageSets() : nullptr;
  if (!pSets) return nullptr;
  CImageSet* pSet = pSets->Find(m_szImage);
  if (!pSet) {
    // The image name doubles as the archive directory, so a set not yet in memory is loaded from
    // there and registered under the same name.
    CRezDir* pDir = g_RezMgr.GetDirByPath(m_szImage);
    if (!pDir || pSets->AddSet(pDir, m_szImage) <= 0) return nullptr;
    pSet = pSets->Find(m_szImage);
  }
  if (!pSet) return nullptr;
  CSprite* p = mgr->AddSpriteByLogicName(kDecorGroup, m_nX, m_nY, m_nZ, nFrame == -1 ? "AniCycle" : "DoNothing", 0);
  if (!p) return nullptr;
  if (nFrame == -1) {
    p->SetImageSetPtr(pSet, pSet->GetFirst());
    p->SetAnimation(m_szAni, false);
  } else {
    p->SetImageSetPtr(pSet, nFrame);
  }
  m_bCreated = true;
  return p;
}

uint8_t* CMapSprite::Save(uint8_t* p, const uint8_t* pEnd) const {
  // 67 words are 268 bytes: three coordinates of 4 and two names of 128. Checking the whole record
  // first leaves a short buffer untouched.
  if (!p || !pEnd || pEnd - p < kSaveWords * 4) return nullptr;
  p = PutSaveWord(p, static_cast<uint32_t>(m_nX));
  p = PutSaveWord(p, static_cast<uint32_t>(m_nY));
  p = PutSaveWord(p, static_cast<uint32_t>(m_nZ));
  std::memcpy(p, m_szImage, kNameSize);
  std::memcpy(p + kNameSize, m_szAni, kNameSize);
  return p + 2 * kNameSize;
}

const uint8_t* CMapSprite::Load(const uint8_t* p, const uint8_t* pEnd, bool bCreate) {
  if (!p || !pEnd || pEnd - p < kSaveWords * 4) return nullptr;
  Reset();
  m_nX = static_cast<int32_t>(GetSaveWord(p));
  m_nY = static_cast<int32_t>(GetSaveWord(p + 4));
  m_nZ = static_cast<int32_t>(GetSaveWord(p + 8));
  p += 12;
  std::memcpy(m_szImage, p, kNameSize);
  m_szImage[kNameSize - 1] = 0;
  std::memcpy(m_szAni, p + kNameSize, kNameSize);
  m_szAni[kNameSize - 1] = 0;
  if (bCreate) CreateSprite(-1);
  return p + 2 * kNameSize;
}
