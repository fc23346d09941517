/*
 * Shows numbers as rows of picture digits. A Create function resets a new display, stores its
 * value and passes it to Finish, which binds the image set and behaviours, adds hidden digit
 * sprites and hands the display to the sprite manager. After that the parent behaviour calls
 * Layout on its idle runs: the virtual FormatText turns the value into characters, GlyphFrame
 * turns each character into a frame, and the digits are placed around the parent's position.
 * SetValue needs no redraw call, as the next idle run picks up the new value.
 */
#include "ui/numbers/spritenum.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/kiln/imageframe.h"
#include "engine/kiln/imageset.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/sprite/logicreg.h"
#include "engine/sprite/spritemgr.h"
#include "game/core/kilnseam.h"
#include "game/text/textformat.h"

namespace {

constexpr size_t kTextSize = 32;

int NumParentLogic(CSprite* pSprite) {
  CSpriteLogic* l = pSprite ? pSprite->GetLogic() : nullptr;
  if (!l) return 1;
  // A new display goes idle and is laid out in the same run; in any other state the digits are
  // left as they are.
  if (l->m_nState == kStateFirst) l->m_nState = kStateIdle;
  if (l->m_nState != kStateIdle) return 1;
  if (auto* pNum = dynamic_cast<CSpriteNumBase*>(pSprite)) {
    pNum->Layout();
    pNum->RunChildLogics();
  }
  return 1;
}

// The parent places the digits, so they need no work of their own; this gives AddChildByLogicName
// a registered name to use.
int NumDigitLogic(CSprite*) { return 1; }

// Each variant's names are registered on the first display made with the engine's registry.
bool EnsureLogics(CLogicRegistry* pReg, const char* pszParent, const char* pszDigit) {
  if (!pReg) return false;
  if (!pReg->Lookup(pszParent) && !pReg->Register(NumParentLogic, pszParent, 0)) return false;
  if (!pReg->Lookup(pszDigit) && !pReg->Register(NumDigitLogic, pszDigit, 0)) return false;
  return true;
}

CKilnGame* NumEngine() {
  CKilnGame* engine = g_KilnSeam.GetEngine();
  return engine && engine->IsValid() ? engine : nullptr;
}

// "%*i" with the width when it is at least 1, else "%i"; thousands separators come first.
void FormatInteger(char* pszText, size_t nSize, int64_t v, DWORD dwFlags, int nWidth) {
  char buf[256];
  if (dwFlags & kNumThousands) {
    FormatThousands64(buf, v, ",");
  } else if ((dwFlags & kNumFixedWidth) && nWidth >= 1) {
    // The padding is spaces, which GlyphFrame maps to the picture of 0: 42 in a width of 5 shows
    // as 00042.
    std::snprintf(buf, sizeof buf, "%*" PRId64, nWidth > 64 ? 64 : nWidth, v);
  } else {
    std::snprintf(buf, sizeof buf, "%" PRId64, v);
  }
  // P and S are placeholders that GlyphFrame maps to the prefix and suffix pictures. Text longer
  // than nSize - 1 characters loses its end.
  std::snprintf(pszText, nSize, "%s%s%s", (dwFlags & kNumPrefix) ? "P" : "", buf, (dwFlags & kNumSuffix) ? "S" : "");
}

}  // namespace

void CSpriteNumBase::Reset() {
  CParentSprite::Reset();
  RestoreDefaults();
}

void CSpriteNumBase::RestoreDefaults() {
  m_dwNumFlags = 0;
  m_nFieldWidth = 0;
  m_nSpacing = 0;
  m_nSuffixFrame = 10;
  m_nCommaFrame = 11;
  m_nPrefixFrame = 12;
  m_nMinusFrame = 13;
  m_nColonFrame = kNoGlyph;
}

int CSpriteNumBase::GlyphFrame(char c) const {
  if (c >= '0' && c <= '9') return c - '0';
  switch (c) {
    case ' ': return 0;
    case 'S': return m_nSuffixFrame;
    case ',': return m_nCommaFrame;
    case 'P': return m_nPrefixFrame;
    case '-': return m_nMinusFrame;
    case ':': return m_nColonFrame;
    default: return kNoGlyph;
  }
}

int CSpriteNumBase::GlyphWidth(char c) const {
  int nFrame = GlyphFrame(c);
  // A character without a picture is measured as a 0, so it leaves a gap instead of closing up the
  // row.
  if (nFrame == kNoGlyph) nFrame = 0;
  CImageSet* pSet = GetImageSet();
  CImageFrame* pFrame = pSet ? pSet->GetFrame(nFrame) : nullptr;
  return (pFrame ? pFrame->GetWidth() : 0) + m_nSpacing;
}

void CSpriteNumBase::Layout() {
  const auto& digits = GetChildren();
  // Hiding all digits first clears those left over when the new text is shorter than the last.
  for (const auto& p : digits) p->m_dwDrawFlags |= kDrawHidden;
  char text[kTextSize];
  FormatText(text, sizeof text);
  const int n = static_cast<int>(std::strlen(text));
  if (n == 0) return;
  int nTotal = 0;
  for (int i = 0; i < n; ++i) nTotal += GlyphWidth(text[i]);
  int x = m_nX;
  // The steps treat x as the middle of a digit. With three digits 10 wide and the anchor at 100,
  // centred text starts at 100 + 5 - 15 = 90 and runs 90, 100, 110; right-aligned text starts at
  // 100 - 30 + 10 = 80 and ends with its last digit on the anchor. Centring wins when both flags
  // are set.
  if (m_dwNumFlags & kNumCentred) {
    x += GlyphWidth(text[0]) / 2 - nTotal / 2;
  } else if (m_dwNumFlags & kNumRight) {
    x = m_nX - nTotal + GlyphWidth(text[n - 1]);
  }
  bool bLeadingZeros = true;
  // Leading zeros are hidden but keep their place in the row: a text of 05:30 would show 5:30
  // without moving left. A zero value keeps its zeros, or nothing would be seen.
  const bool bHideZeros = !(m_dwNumFlags & kNumFixedWidth) && !IsZero();
  CImageSet* pSet = GetImageSet();
  for (int i = 0; i < n && i < static_cast<int>(digits.size()); ++i) {
    CSprite* d = digits[static_cast<size_t>(i)].get();
    const char c = text[i];
    // Not SetPosition: that clears the draw flags the owner set (translucency).
    d->m_nX = x;
    d->m_nY = m_nY;
    d->SetDepth(m_nDepth);
    d->m_rcClip = m_rcClip;
    const int nFrame = GlyphFrame(c);
    bLeadingZeros = bLeadingZeros && c == '0';
    // A sign this variant has no picture for stays hidden rather than showing some other glyph.
    if (nFrame != kNoGlyph) {
      d->SetImageSetPtr(pSet, nFrame);
      if (!(bLeadingZeros && bHideZeros) && !(m_dwNumFlags & kNumHidden)) d->m_dwDrawFlags &= ~kDrawHidden;
    }
    if (i + 1 < n) x += GlyphWidth(c) / 2 + GlyphWidth(text[i + 1]) / 2;
  }
}

void CSpriteNumBase::SetDigitsTranslucent(bool bOn, int nTransparency) {
  for (const auto& p : GetChildren()) {
    if (bOn) {
      p->m_dwDrawFlags |= kDrawTranslucent;
      p->m_bTransparency = static_cast<BYTE>(nTransparency < 0 ? 0 : nTransparency > 255 ? 255 : nTransparency);
    } else {
      p->m_dwDrawFlags &= ~kDrawTranslucent;
    }
  }
}

CSpriteNumBase* CSpriteNumBase::Finish(CSpriteNumBase* pNum, const char* pszParentLogic, const char* pszDigitLogic,
                                       const char* pszImageSet, int x, int y, int nDepth, int nWidth, int nSpacing,
                                       DWORD dwFlags) {
  // Finish owns the display from here on, so every early return deletes it and the caller must not
  // use its own pointer after a null.
  std::unique_ptr<CSpriteNumBase> p(pNum);
  CKilnGame* engine = NumEngine();
  if (!engine || !engine->GetSpriteMgr()) return nullptr;
  p->m_nFieldWidth = nWidth;
  p->m_nSpacing = nSpacing;
  p->m_dwNumFlags = dwFlags;
  CLogicRegistry* pReg = engine->GetLogicRegistry();
  if (!EnsureLogics(pReg, pszParentLogic, pszDigitLogic)) return nullptr;
  CResourceSets* pSets = engine->GetImageSets();
  CImageSet* pSet = pSets && pszImageSet ? pSets->Find(pszImageSet) : nullptr;
  if (!pSet) return nullptr;
  if (!p->Setup(x, y, nDepth, pReg->Lookup(pszParentLogic))) return nullptr;
  p->SetImageSetPtr(pSet, pSet->GetFirst());
  for (int i = 0; i < kNumDigitSprites; ++i) {
    CSprite* d = p->AddChildByLogicName(kNumDigitGroup, x, y, nDepth, pszDigitLogic, 0);
    if (!d) return nullptr;
    d->m_dwDrawFlags |= kDrawHidden;
  }
  // The sprite list takes over only if the insertion succeeds; after the release a refusal needs
  // the explicit delete.
  CSpriteNumBase* pRaw = p.release();
  if (!engine->GetSpriteMgr()->InsertSprite(pRaw)) {
    delete pRaw;
    return nullptr;
  }
  // Placing the digits now avoids an empty display until the parent behaviour first runs.
  pRaw->Layout();
  return pRaw;
}

// 32-bit numbers.

void CSpriteNum::RestoreDefaults() {
  CSpriteNumBase::RestoreDefaults();
  m_nValue = 0;
}

void CSpriteNum::FormatText(char* pszText, size_t nSize) const {
  int64_t v = m_nValue;
  // The value is already 64 bits wide, so negating -2147483648 gives 2147483648 without overflow.
  if ((m_dwNumFlags & kNumAbsolute) && v < 0) v = -v;
  FormatInteger(pszText, nSize, v, m_dwNumFlags, m_nFieldWidth);
}

CSpriteNum* CSpriteNum::Create(int nGroup, int nValue, const char* pszImageSet, int x, int y, int nDepth, int nWidth,
                               int nSpacing, DWORD dwFlags) {
  CKilnGame* engine = NumEngine();
  if (!engine) return nullptr;
  auto* p = new CSpriteNum(engine, nGroup);
  // RestoreDefaults sets the value to 0, so it must come before the value is stored. Finish later
  // replaces the flags, width and spacing but keeps the sign frames.
  p->RestoreDefaults();
  p->m_nValue = nValue;
  return static_cast<CSpriteNum*>(Finish(p, "SpriteNumParentLogic", "SpriteNumDigitLogic", pszImageSet, x, y, nDepth,
                                         nWidth, nSpacing, dwFlags));
}

// Times.

void CSpriteTimeNum::RestoreDefaults() {
  CSpriteNum::RestoreDefaults();
  m_nCommaFrame = kNoGlyph;
  m_nMinusFrame = kNoGlyph;
  // Frame 13, the minus in the shared defaults, is the colon for a time.
  m_nColonFrame = 13;
}

void CSpriteTimeNum::FormatText(char* pszText, size_t nSize) const {
  char buf[kTextSize];
  // A negative time has not begun yet.
  FormatTime(buf, m_nValue > 0 ? static_cast<uint32_t>(m_nValue) : 0u);
  // The width and kNumThousands do not change a time's text; kNumFixedWidth still makes Layout
  // keep its leading zeros.
  std::snprintf(pszText, nSize, "%s%s%s", (m_dwNumFlags & kNumPrefix) ? "P" : "", buf,
                (m_dwNumFlags & kNumSuffix) ? "S" : "");
}

CSpriteTimeNum* CSpriteTimeNum::Create(int nGroup, int nMilliseconds, const char* pszImageSet, int x, int y,
                                       int nDepth, int nWidth, int nSpacing, DWORD dwFlags) {
  CKilnGame* engine = NumEngine();
  if (!engine) return nullptr;
  auto* p = new CSpriteTimeNum(engine, nGroup);
  p->RestoreDefaults();
  p->m_nValue = nMilliseconds;
  return static_cast<CSpriteTimeNum*>(Finish(p, "SpriteTimeNumParentLogic", "SpriteTimeNumDigitLogic", pszImageSet,
                                             x, y, nDepth, nWidth, nSpacing, dwFlags));
}

// 64-bit numbers.

// Negative earnings keep the '-' picture of the shared defaults.
void CSpriteNum64::RestoreDefaults() {
  CSpriteNumBase::RestoreDefaults();
  m_nValue = 0;
}

void CSpriteNum64::FormatText(char* pszText, size_t nSize) const {
  // kNumAbsolute is not applied here, so a negative value keeps its sign.
  FormatInteger(pszText, nSize, m_nValue, m_dwNumFlags, m_nFieldWidth);
}

CSpriteNum64* CSpriteNum64::Create(int nGroup, int64_t nValue, const char* pszImageSet, int x, int y, int nDepth,
                                   int nWidth, int nSpacing, DWORD dwFlags) {
  CKilnGame* engine = NumEngine();
  if (!engine) return nullptr;
  auto* p = new CSpriteNum64(engine, nGroup);
  p->RestoreDefaults();
  p->m_nValue = nValue;
  return static_cast<CSpriteNum64*>(Finish(p, "SpriteNum64ParentLogic", "SpriteNum64DigitLogic", pszImageSet, x, y,
                                           nDepth, nWidth, nSpacing, dwFlags));
}
