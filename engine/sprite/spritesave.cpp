/*
 * Carries a sprite's state through a byte stream by running one piece of code for both directions,
 * so the order of the calls is itself the stored format. SaveLoad runs the player, picture and
 * sprite records, lets the behaviour react to the pass, then handles the behaviour's own record.
 * References travel as integer keys: the prepare pass must run before writing so the keys are
 * current, and the fix-up pass must run after reading to turn them back into pointers. Animations,
 * sets, sounds and handlers travel as names that are looked up again on reading.
 */
#include "engine/sprite/spritesave.h"

#include <cstring>
#include <string>

#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/sound/soundsets.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"

namespace {

constexpr DWORD kNameField = 128;
// A logic's buffer read back from a stream is bounded: it comes from outside.
constexpr DWORD kMaxLogicBuffer = 1u << 20;

// Reads or writes the same record: each call either puts its value or takes it.
class CRecord {
 public:
  CRecord(CKilnStream* p, bool bWrite) : m_p(p), m_bWrite(bWrite) {}
  bool Ok() const { return m_bOk; }
  // Low byte first whatever the host's byte order: 300 is stored as 2C 01 00 00. A failed read
  // leaves n as it was.
  void Word(int& n) {
    BYTE b[4];
    if (m_bWrite) {
      for (int i = 0; i < 4; ++i) b[i] = static_cast<BYTE>(static_cast<DWORD>(n) >> (8 * i));
      Put(b, 4);
    } else if (Take(b, 4)) {
      n = static_cast<int>(static_cast<DWORD>(b[0]) | static_cast<DWORD>(b[1]) << 8 | static_cast<DWORD>(b[2]) << 16 |
                           static_cast<DWORD>(b[3]) << 24);
    }
  }
  void Word(DWORD& dw) {
    int n = static_cast<int>(dw);
    Word(n);
    dw = static_cast<DWORD>(n);
  }
  void Flag(bool& b) {
    int n = b ? 1 : 0;
    Word(n);
    b = n != 0;
  }
  // Moves the bit pattern through an integer, so the float comes back exactly and no rounding
  // takes place.
  void Float(float& f) {
    int n;
    std::memcpy(&n, &f, 4);
    Word(n);
    std::memcpy(&f, &n, 4);
  }
  void Rect(RECT& rc) {
    Word(rc.left);
    Word(rc.top);
    Word(rc.right);
    Word(rc.bottom);
  }
  void Drawn(CDrawnRecord& d) {
    Word(d.nLeft);
    Word(d.nTop);
    Rect(d.rc);
    Word(d.nWidth);
    Word(d.nHeight);
    Word(d.nDrawn);
  }
  void Name(std::string& s) {
    char buf[kNameField] = {};
    if (m_bWrite) {
      // Copies at most 127 characters, so a longer name is cut and the zeroed buffer still ends
      // it.
      std::strncpy(buf, s.c_str(), kNameField - 1);
      Put(buf, kNameField);
    } else if (Take(buf, kNameField)) {
      // Bytes from a stream need not hold a terminator, so one is forced before the text is used.
      buf[kNameField - 1] = '\0';
      s = buf;
    }
  }
  void Bytes(BYTE* p, DWORD n) {
    if (m_bWrite) Put(p, n);
    else Take(p, n);
  }

 private:
  // The first failure is remembered and turns later calls into no-ops, which lets callers run a
  // whole record and test Ok once at the end.
  void Put(const void* p, DWORD n) { m_bOk = m_bOk && m_p->Write(p, n); }
  bool Take(void* p, DWORD n) {
    m_bOk = m_bOk && m_p->Read(p, n);
    return m_bOk;
  }
  CKilnStream* m_p;
  bool m_bWrite;
  bool m_bOk = true;
};

// Key 0 stands for no reference; a missing engine or manager also yields null.
CSprite* ResolveKey(CSprite* pSprite, int nKey) {
  CKilnGame* pEngine = pSprite->GetEngine();
  return nKey && pEngine && pEngine->GetSpriteMgr() ? pEngine->GetSpriteMgr()->FindInFull(nKey) : nullptr;
}

}  // namespace

bool CKilnMemStream::Read(void* pBuffer, DWORD dwSize) {
  // Compares with what is left, so a large size cannot overflow a sum. A short read copies nothing
  // and leaves the position unmoved.
  if (dwSize > m_data.size() - m_nPos) return false;
  std::memcpy(pBuffer, m_data.data() + m_nPos, dwSize);
  m_nPos += dwSize;
  return true;
}

bool CKilnMemStream::Write(const void* pBuffer, DWORD dwSize) {
  const BYTE* p = static_cast<const BYTE*>(pBuffer);
  // Appends at the end wherever the read position stands; writing does not move that position.
  m_data.insert(m_data.end(), p, p + dwSize);
  return true;
}

bool CSprite::SaveLoadPlayer(CKilnStream* pStream, int nPass) {
  if (nPass != kPassWrite && nPass != kPassRead) return true;
  CRecord r(pStream, nPass == kPassWrite);
  CAniPlayer& pl = m_player;
  // Works on copies, so a read that fails or names an unknown animation leaves the player as it
  // was.
  int nStep = pl.m_nStep, nWait = pl.m_nWaitLeft;
  bool bTime = pl.m_bWaitTime, bFinished = pl.m_bFinished, bOnce = pl.m_bReportOnce;
  int nPending = pl.m_nPending, nCurrent = pl.m_nCurrent;
  float fSpeed = pl.m_fSpeed;
  CAniSets* pAnis = m_pEngine ? m_pEngine->GetAniSets() : nullptr;
  std::string sName = pl.GetAnimation() && pAnis ? pAnis->GetName(pl.GetAnimation()) : "";
  r.Word(nStep);
  r.Word(nWait);
  r.Flag(bTime);
  r.Flag(bFinished);
  r.Flag(bOnce);
  r.Word(nPending);
  r.Word(nCurrent);
  r.Float(fSpeed);
  r.Name(sName);
  if (!r.Ok()) return false;
  if (nPass == kPassRead) {
    CRezAnim* pAnim = pAnis && !sName.empty() ? pAnis->Find(sName.c_str()) : nullptr;
    if (pAnim) {
      pl.SetAnimation(pAnim);
      // The remaining fields are assigned after these two calls so that the saved values have the
      // last word.
      pl.GoToStep(nStep);
      pl.m_bFinished = bFinished;
      pl.m_bReportOnce = bOnce;
      pl.m_nPending = nPending;
      pl.m_nCurrent = nCurrent;
      pl.m_fSpeed = fSpeed;
    }
  }
  return true;
}

bool CSprite::SaveLoadPicture(CKilnStream* pStream, int nPass) {
  if (nPass != kPassWrite && nPass != kPassRead) return true;
  CRecord r(pStream, nPass == kPassWrite);
  bool bHasFrame = m_frame.Get() != nullptr;
  std::string sSet = m_set ? m_set->GetName() : "";
  std::string sSound = m_sSound;
  int nFrame = m_nFrame;
  r.Word(m_nFrame2);
  r.Word(nFrame);
  r.Flag(bHasFrame);
  r.Name(sSet);
  r.Name(sSound);
  if (!r.Ok()) return false;
  if (nPass == kPassRead) {
    CResourceSets* pSets = m_pEngine ? m_pEngine->GetImageSets() : nullptr;
    // The set is replaced before FrameAt is asked for the frame. A name that is empty or not found
    // leaves no set.
    m_set.Set(pSets && !sSet.empty() ? pSets->Find(sSet.c_str()) : nullptr);
    CSoundSets* pSounds = m_pEngine ? m_pEngine->GetSoundSets() : nullptr;
    // A sound name survives only if the sound sets still know it.
    m_sSound = pSounds && !sSound.empty() && pSounds->Find(sSound.c_str()) ? sSound : "";
    m_nFrame = nFrame;
    m_frame.Set(bHasFrame ? FrameAt(nFrame) : nullptr);
  }
  return true;
}

bool CSprite::SaveLoadAnimSprite(CKilnStream* pStream, int nPass) {
  if (nPass == kPassPrepare) {
    // This key is what the write pass stores, so skipping this pass would save an outdated one.
    m_nLinkedKey = m_linked ? m_linked->GetKey() : 0;
    return true;
  }
  if (nPass == kPassFixUp) {
    m_linked.Set(ResolveKey(this, m_nLinkedKey));
    return true;
  }
  if (nPass != kPassWrite && nPass != kPassRead) return true;
  CRecord r(pStream, nPass == kPassWrite);
  CLogicRegistry* pReg = m_pEngine ? m_pEngine->GetLogicRegistry() : nullptr;
  int* w = m_anWords;
  r.Drawn(m_prevDrawn);
  r.Name(m_sName);
  r.Word(w[0]);
  r.Word(m_dwTypeBits);
  r.Word(m_dwHurtBy);
  r.Word(m_dwTouchMask);
  // The twenty generic words are interleaved with named fields. Moving a call changes the format
  // and breaks data already written.
  for (int i = 1; i <= 4; ++i) r.Word(w[i]);
  r.Word(m_nSetupX);
  r.Word(m_nSetupY);
  r.Word(m_nSetupDepth);
  for (int i = 5; i <= 8; ++i) r.Word(w[i]);
  r.Word(m_nDamage);
  r.Word(w[9]);
  r.Word(m_nHitPoints);
  r.Word(w[10]);
  r.Word(w[11]);
  for (RECT& rc : m_rcCollide) r.Rect(rc);
  for (int i = 12; i < 20; ++i) r.Word(w[i]);
  r.Word(m_nOffsetX);
  r.Word(m_nOffsetY);
  r.Drawn(m_drawn);
  r.Word(m_dwDrawFlags);
  r.Word(m_nBlinkCountdown);
  r.Word(m_nBlinkPeriod);
  r.Word(m_nRleMode);
  r.Word(m_nRleLevel);
  r.Word(m_nRleUse);
  r.Rect(m_rcClip);
  r.Word(m_nId);
  r.Word(m_dwWord);
  r.Word(m_nLinkedKey);
  std::unique_ptr<CSpriteLogic>* slots[3] = {&m_pHitLogic, &m_pTouchLogic, &m_pSpareLogic};
  std::string names[3];
  for (int i = 0; i < 3; ++i) {
    // Without a registry the name stays empty, and an empty name clears the slot on reading.
    if (*slots[i] && pReg) names[i] = pReg->GetName(slots[i]->get());
    r.Name(names[i]);
  }
  if (!r.Ok()) return false;
  if (nPass == kPassRead) {
    for (int i = 0; i < 3; ++i) {
      if (names[i].empty()) {
        slots[i]->reset();
      } else if (!SetHandler(*slots[i], names[i].c_str())) {
        return false;
      }
    }
  }
  return true;
}

bool CSprite::SaveLoadLogic(CKilnStream* pStream, int nPass) {
  CSpriteLogic* l = m_pLogic.get();
  // Nothing in the stream marks a missing behaviour, so the reading sprite must already have one
  // exactly when the writing sprite did.
  if (!l) return true;
  if (!SaveLoadLogicRecord(pStream, nPass)) return false;
  // The object attached to the behaviour follows with the same pass.
  return !l->m_pAttached || l->m_pAttached->SaveLoad(pStream, nPass);
}

bool CSprite::SaveLoadLogicRecord(CKilnStream* pStream, int nPass) {
  // The caller has already checked that the behaviour exists.
  CSpriteLogic* l = m_pLogic.get();
  if (nPass == kPassPrepare) {
    l->m_nLinkedKey = l->m_linked ? l->m_linked->GetKey() : 0;
    return true;
  }
  if (nPass == kPassFixUp) {
    l->m_linked.Set(ResolveKey(this, l->m_nLinkedKey));
    return true;
  }
  if (nPass != kPassWrite && nPass != kPassRead) return true;
  CRecord r(pStream, nPass == kPassWrite);
  r.Word(l->m_nState);
  r.Word(l->m_nSleep);
  r.Word(l->m_nSkip);
  for (int& n : l->m_anWords) r.Word(n);
  r.Word(l->m_nLinkedKey);
  DWORD dwSize = l->m_pBuffer ? l->m_dwBufferSize : 0;
  r.Word(dwSize);
  if (!r.Ok()) return false;
  if (nPass == kPassRead) {
    // The size is checked before the allocation, so a damaged count cannot request more than
    // 1048576 bytes.
    if (dwSize > kMaxLogicBuffer) return false;
    l->m_pBuffer.reset(dwSize ? new BYTE[dwSize] : nullptr);
    l->m_dwBufferSize = dwSize;
  }
  if (dwSize) r.Bytes(l->m_pBuffer.get(), dwSize);
  return r.Ok();
}

bool CSprite::SaveLoad(CKilnStream* pStream, int nPass) {
  if (!pStream) return false;
  if (!SaveLoadPlayer(pStream, nPass) || !SaveLoadPicture(pStream, nPass)) return false;
  if (!SaveLoadAnimSprite(pStream, nPass)) return false;
  // Indexed by pass: 3, 4, 7 and 8 give states 80, 81, 82 and 83, and a zero means no call.
  static const int kStates[9] = {0, 0, 0, 80, 81, 0, 0, 82, 83};
  if (m_pLogic && nPass >= 0 && nPass < 9 && kStates[nPass]) {
    const int nOld = m_pLogic->m_nState;
    m_pLogic->m_nState = kStates[nPass];
    CallLogic();
    // The old state returns unless the behaviour chose another during the call. This precedes
    // SaveLoadLogic, so the write pass stores the real state and not 81.
    if (m_pLogic->m_nState == kStates[nPass]) m_pLogic->m_nState = nOld;
  }
  return SaveLoadLogic(pStream, nPass);
}

bool SaveLoadSprite(CSprite* pSprite, CKilnStream* pStream, int nPass) {
  return pSprite && pSprite->SaveLoad(pStream, nPass);
}
