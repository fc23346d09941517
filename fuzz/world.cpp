// Fuzz target: world records through the loader, then the loaded world is scrolled, mapped and
// scanned. The first byte picks the form: 0 the input as a record; 1 the input XORed over a good
// record; 2 the same, compressed afterwards; 3 the input as the compressed body of a good header.
#include "engine/world/world.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/worldkit.h"
#include "platform/sys/fenbackend.h"
#include "engine/kiln/imageframe.h"
#include "engine/kiln/kilngame.h"
#include "engine/sprite/logicreg.h"
#include "engine/kiln/ressets.h"
#include "engine/sprite/spritemgr.h"

namespace {

int Idle(CSprite*) { return 1; }

CKilnGame* Engine() {
  static CKilnGame* pEngine = [] {
    fenplat::SetBackend(fenplat::Backend::Null);
    auto* p = new CKilnGame;
    if (!p->Init(reinterpret_cast<HWND>(uintptr_t(0x1000)), 640, 480, 32, kKilnWindowed | kKilnNoSound))
      return p;
    p->GetLogicRegistry()->Register(Idle, "ThingLogic", 0);
    p->GetLogicRegistry()->Register(Idle, "ListLogic", 1);
    p->GetImageSets()->CreateEmptyFrame(4, 4, "GAME_TREE", 2, false);
    return p;
  }();
  return pEngine;
}

void Probe(CWorld& world) {
  for (double v : {-100000.0, -1.0, 0.0, 333.5, 1e9}) world.SetView(v, -v);
  int x = 17, y = -3;
  world.ToScreen(x, y);
  for (size_t i = 0; i < world.GetGeomCount(); ++i) {
    CPlaneGeom* g = world.GetGeom(i);
    int nPos, nValue;
    for (int p : {-1, 0, 3, 1000}) {
      g->GetValueAt(p, p);
      g->ScanLeft(p, 1, nPos, nValue);
      g->ScanRight(p, 1, nPos, nValue);
      g->ScanUp(1, p, nPos, nValue);
      g->ScanDown(1, p, nPos, nValue);
      g->ScanRightFor(p, 1, 0, nPos);
      g->ScanDownFor(1, p, 1, nPos);
    }
  }
  for (size_t i = 0; i < world.GetPlaneCount(); ++i) {
    CPlane* p = world.GetPlane(i);
    p->GetTile(p->GetColumns() - 1, p->GetRows() - 1);
    for (size_t n = 0; n < p->GetImageSetCount(); ++n) p->GetImageSet(n);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize < 1) return 0;
  CKilnGame* pEngine = Engine();
  CWorld* pWorld = pEngine->GetWorld();
  if (!pWorld) return 0;
  const uint8_t nMode = pData[0] % 4;
  const worldrec::Bytes in(pData + 1, pData + nSize);
  worldrec::Bytes rec;
  if (nMode == 0) {
    rec = in;
  } else if (nMode == 3) {
    const worldrec::Bytes packed = worldrec::Compress(worldkit::Template());
    rec.assign(packed.begin(), packed.begin() + kWorldHeaderMax);
    rec.insert(rec.end(), in.begin(), in.end());
  } else {
    rec = worldkit::Template();
    for (size_t i = 0; i < in.size(); ++i) rec[i % rec.size()] ^= in[i];
    // The compressor needs a header that holds its fields.
    const size_t nHeader = worldrec::Get32(rec, kWorldHeaderSize);
    if (nMode == 2 && nHeader >= kWorldHeaderFields && nHeader <= rec.size()) rec = worldrec::Compress(rec);
  }
  // An exact-size copy, so that a read past its end is caught.
  std::vector<uint8_t> copy(rec.begin(), rec.end());
  if (pWorld->Load(copy.data(), copy.size())) Probe(*pWorld);
  pWorld->ClearPlanes();
  pEngine->GetSpriteMgr()->RemoveAll();
  return 0;
}
