// One-shot drawing objects (stamps): drawn into the work and back pages and then dropped. A stamp
// uses the sprite base's depth as its life count.
//
// Ownership: the list owns its stamps; an image stamp refers to its frame by weak link, so a frame
// removed before the stamp is drawn draws nothing.
#pragma once

#include <list>
#include <memory>

#include "engine/kiln/kilnbase.h"
#include "engine/sprite/sprite.h"

class CImageFrame;
class CImageSet;
class CDisplayPage;

class CStamp : public CSpriteBase {
 public:
  explicit CStamp(CKilnGame* pEngine) : CSpriteBase(pEngine, 0, 0) {}
  void Place(int x, int y) {
    SetPosition(x, y);
    m_nDepth = 2;
  }
  virtual void DrawStamp(CDisplayPage* pWork, CDisplayPage* pBack) = 0;
};

class CPixelStamp : public CStamp {
 public:
  CPixelStamp(CKilnGame* pEngine, DWORD dwValue) : CStamp(pEngine), m_dwValue(dwValue) {}
  int GetKind() const override { return kKindPixelStamp; }
  void DrawStamp(CDisplayPage* pWork, CDisplayPage* pBack) override;

 private:
  DWORD m_dwValue;
};

class CImageStamp : public CStamp {
 public:
  CImageStamp(CKilnGame* pEngine, CImageFrame* pFrame);
  int GetKind() const override { return kKindImageStamp; }
  void DrawStamp(CDisplayPage* pWork, CDisplayPage* pBack) override;

 private:
  TKilnLink<CImageFrame> m_frame;
};

class CObjectList : public CKilnBase {
 public:
  // Option bit 1: the stamp goes to the head of the list.
  static constexpr DWORD kAtHead = 1;

  explicit CObjectList(CKilnGame* pEngine) : CKilnBase(pEngine) {}
  int GetKind() const override { return kKindObjectList; }
  void Reset() override { DeleteAll(); }

  CStamp* AddPixel(int x, int y, DWORD dwValue);
  CStamp* AddImage(int x, int y, CImageFrame* pFrame, DWORD dwOptions);
  CStamp* AddImageFromSet(int x, int y, CImageSet* pSet, int nIndex, DWORD dwOptions);
  CStamp* AddImageByName(int x, int y, const char* pszSetName, int nIndex, DWORD dwOptions);
  void DrawAll(CDisplayPage* pWork, CDisplayPage* pBack);
  void DeleteAll() { m_stamps.clear(); }
  size_t GetCount() const { return m_stamps.size(); }

 private:
  CStamp* Add(std::unique_ptr<CStamp> pStamp, int x, int y, DWORD dwOptions);
  std::list<std::unique_ptr<CStamp>> m_stamps;
};
