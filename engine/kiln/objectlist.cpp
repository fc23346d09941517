/*
 * Queues single pixels and images and draws them into the work page and the back page. The public
 * adders all end in Add, which places the stamp and so sets its life count to 2. DrawAll then
 * draws the queue from head to tail, so a later stamp covers an earlier one, and drops the stamps
 * that are done. The pointers handed out belong to the list and are dead once DrawAll or DeleteAll
 * has dropped the stamp.
 */
#include "engine/kiln/objectlist.h"

#include <cstring>

#include "engine/libs/DDrawMgr/dirsurf.h"
#include "engine/kiln/imageframe.h"
#include "engine/kiln/imageset.h"
#include "engine/kiln/kilndisplay.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"

// The whole pixel value is written: a byte alone would give the wrong colour at 16 and 32 bits.
static void WritePixel(CDisplayPage* pPage, int x, int y, DWORD dwValue) {
  CDirSurf* pSurf = pPage ? pPage->GetSurface() : nullptr;
  if (!pSurf || x < 0 || y < 0 || x >= pSurf->GetWidth() || y >= pSurf->GetHeight()) return;
  const int nBpp = pSurf->GetBytesPerPixel();
  // Both surfaces of the page get the pixel; one that is absent or cannot be locked is skipped
  // without holding up the other.
  for (IDirectDrawSurface3* s : {pSurf->GetSurface(), pSurf->GetSecondary()}) {
    if (!s) continue;
    BYTE* pBits = pSurf->LockSurface(s, nullptr);
    if (!pBits) continue;
    // Rows are a pitch apart, which can be more than width times pixel size. At 2 bytes a pixel
    // and a pitch of 1280, x 10 and y 3 lie at 3840 + 20 = 3860.
    std::memcpy(pBits + static_cast<size_t>(y) * static_cast<size_t>(pSurf->GetLockPitch()) +
                    static_cast<size_t>(x) * static_cast<size_t>(nBpp),
                &dwValue, static_cast<size_t>(nBpp));
    s->Unlock(nullptr);
  }
}

void CPixelStamp::DrawStamp(CDisplayPage* pWork, CDisplayPage* pBack) {
  WritePixel(pWork, m_nX, m_nY, m_dwValue);
  WritePixel(pBack, m_nX, m_nY, m_dwValue);
}

CImageStamp::CImageStamp(CKilnGame* pEngine, CImageFrame* pFrame) : CStamp(pEngine) { m_frame.Set(pFrame); }

void CImageStamp::DrawStamp(CDisplayPage* pWork, CDisplayPage* pBack) {
  CImageFrame* pFrame = m_frame.Get();
  if (!pFrame) return;
  pFrame->Draw(this, pWork);
  if (pBack && pBack->GetSurface()) pFrame->Draw(this, pBack);
}

CStamp* CObjectList::Add(std::unique_ptr<CStamp> pStamp, int x, int y, DWORD dwOptions) {
  pStamp->Place(x, y);
  CStamp* p = pStamp.get();
  if (dwOptions & kAtHead) m_stamps.push_front(std::move(pStamp));
  else m_stamps.push_back(std::move(pStamp));
  return p;
}

CStamp* CObjectList::AddPixel(int x, int y, DWORD dwValue) {
  return Add(std::make_unique<CPixelStamp>(m_pEngine, dwValue), x, y, 0);
}

CStamp* CObjectList::AddImage(int x, int y, CImageFrame* pFrame, DWORD dwOptions) {
  // The other image adders pass through here, so a set that yields no frame queues nothing and
  // gives null.
  if (!pFrame) return nullptr;
  return Add(std::make_unique<CImageStamp>(m_pEngine, pFrame), x, y, dwOptions);
}

CStamp* CObjectList::AddImageFromSet(int x, int y, CImageSet* pSet, int nIndex, DWORD dwOptions) {
  return pSet ? AddImage(x, y, pSet->GetFrame(nIndex), dwOptions) : nullptr;
}

CStamp* CObjectList::AddImageByName(int x, int y, const char* pszSetName, int nIndex, DWORD dwOptions) {
  CResourceSets* pSets = m_pEngine ? m_pEngine->GetImageSets() : nullptr;
  return pSets ? AddImageFromSet(x, y, pSets->Find(pszSetName), nIndex, dwOptions) : nullptr;
}

// Without a back surface a stamp goes from 2 to 1 in the first pass and stays, then from 1 to 0 in
// the second and is erased.
void CObjectList::DrawAll(CDisplayPage* pWork, CDisplayPage* pBack) {
  const bool bKept = pBack && pBack->GetSurface();
  for (auto it = m_stamps.begin(); it != m_stamps.end();) {
    (*it)->DrawStamp(pWork, pBack);
    // With a kept background the picture lives on there; otherwise it was drawn into both
    // buffers of the flip chain once its life count is used up.
    if (bKept || --(*it)->m_nDepth <= 0) it = m_stamps.erase(it);
    else ++it;
  }
}
