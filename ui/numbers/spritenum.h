// Number displays: a parent sprite with 18 digit sprites that shows a number with the pictures of
// an image set (one frame per digit and sign), aligned on an anchor and laid out again every
// frame from the current value. The sprite list owns a display; its creator keeps the pointer
// only to set values, until the display's group is removed.
#pragma once

#include <cstdint>

#include "engine/sprite/sprite.h"

class CLogicRegistry;

enum : DWORD {
  kNumRight = 0x2,
  kNumHidden = 0x4,
  kNumCentred = 0x8,
  kNumFixedWidth = 0x10,
  kNumThousands = 0x20,
  kNumSuffix = 0x40,
  kNumPrefix = 0x80,
  kNumAbsolute = 0x100,
};

constexpr int kNumDigitSprites = 18;
constexpr int kNumDigitGroup = 89654;
// A sign without a picture in a variant.
constexpr int kNoGlyph = -1;

// What the three variants share: the flags, the field width and spacing, the sign pictures and
// the layout.
class CSpriteNumBase : public CParentSprite {
 public:
  void Reset() override;
  void SetDigitsTranslucent(bool bOn, int nTransparency);
  // Places the digits now for the current value.
  void Layout();
  // The characters the display shows now (at most 31).
  virtual void FormatText(char* pszText, size_t nSize) const = 0;

  DWORD m_dwNumFlags = 0;
  int m_nFieldWidth = 0;
  int m_nSpacing = 0;
  int m_nSuffixFrame = 10;
  int m_nCommaFrame = 11;
  int m_nPrefixFrame = 12;
  int m_nMinusFrame = 13;
  int m_nColonFrame = kNoGlyph;

 protected:
  CSpriteNumBase(CKilnGame* pEngine, int nId) : CParentSprite(pEngine, nId, 0) {}
  virtual void RestoreDefaults();
  virtual bool IsZero() const = 0;
  // The rest of Create once the value is stored: null when the set or a behaviour is missing
  // (the display is then deleted).
  static CSpriteNumBase* Finish(CSpriteNumBase* pNum, const char* pszParentLogic, const char* pszDigitLogic,
                                const char* pszImageSet, int x, int y, int nDepth, int nWidth, int nSpacing,
                                DWORD dwFlags);
  int GlyphFrame(char c) const;
  int GlyphWidth(char c) const;
};

class CSpriteNum : public CSpriteNumBase {
 public:
  static CSpriteNum* Create(int nGroup, int nValue, const char* pszImageSet, int x, int y, int nDepth, int nWidth,
                            int nSpacing, DWORD dwFlags);
  void SetValue(int nValue) { m_nValue = nValue; }
  int GetValue() const { return m_nValue; }
  void FormatText(char* pszText, size_t nSize) const override;

 protected:
  explicit CSpriteNum(CKilnGame* pEngine, int nId) : CSpriteNumBase(pEngine, nId) {}
  void RestoreDefaults() override;
  bool IsZero() const override { return m_nValue == 0; }
  int m_nValue = 0;
};

// Milliseconds shown as minutes and seconds (hours from one hour up).
class CSpriteTimeNum : public CSpriteNum {
 public:
  static CSpriteTimeNum* Create(int nGroup, int nMilliseconds, const char* pszImageSet, int x, int y, int nDepth,
                                int nWidth, int nSpacing, DWORD dwFlags);
  void FormatText(char* pszText, size_t nSize) const override;

 protected:
  explicit CSpriteTimeNum(CKilnGame* pEngine, int nId) : CSpriteNum(pEngine, nId) {}
  void RestoreDefaults() override;
};

class CSpriteNum64 : public CSpriteNumBase {
 public:
  static CSpriteNum64* Create(int nGroup, int64_t nValue, const char* pszImageSet, int x, int y, int nDepth,
                              int nWidth, int nSpacing, DWORD dwFlags);
  void SetValue(int64_t nValue) { m_nValue = nValue; }
  int64_t GetValue() const { return m_nValue; }
  void FormatText(char* pszText, size_t nSize) const override;

 protected:
  explicit CSpriteNum64(CKilnGame* pEngine, int nId) : CSpriteNumBase(pEngine, nId) {}
  void RestoreDefaults() override;
  bool IsZero() const override { return m_nValue == 0; }
  int64_t m_nValue = 0;
};
