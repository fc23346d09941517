// The archive reader on arbitrary bytes: as the main archive, and layered over a good one.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/rez/rezfileloader.h"
#include "engine/rez/rezmgr.h"

namespace {

void Walk(CRezDir* pDir, int nDepth) {
  if (!pDir || nDepth > CRezMgr::kMaxTreeDepth + 1) return;
  for (CRezType* t = pDir->GetFirstType(); t; t = pDir->GetNextType(t)) {
    for (CRezItem* i = pDir->GetFirstItem(t); i; i = pDir->GetNextItem(i)) {
      char buf[64];
      i->Read(buf, sizeof(buf), 1);
      i->Read(buf, sizeof(buf), -1);
      i->Load();
      i->Unload();
    }
  }
  for (CRezDir* d = pDir->GetFirstSubDir(); d; d = pDir->GetNextSubDir(d)) Walk(d, nDepth + 1);
}

void Probe(CRezMgr& mgr) {
  Walk(mgr.GetRootDir(), 0);
  CFenRezFileLoader loader(&mgr);
  for (const char* name : {"INFO\\BUILD.FIF", "INFO/*.FIF", "GAME_ICON.PNG", "A\\?"}) {
    void* data = nullptr;
    int size = -1;
    if (loader.LoadFile(name, &data, &size, nullptr, nullptr)) CFenRezFileLoader::FreeData(data);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  // A copy of exactly the input, so that any read past its end is caught.
  std::vector<uint8_t> image(pData, pData + nSize);
  {
    CRezMgr mgr;
    if (mgr.OpenMemory(image.data(), image.size())) Probe(mgr);
  }
  {
    // A main archive holding only a root block; the input is layered over it.
    static const std::vector<uint8_t> kEmpty = [] {
      std::vector<uint8_t> a(168, ' ');
      a[0] = 13, a[1] = 10, a[62] = 13, a[63] = 10, a[124] = 13, a[125] = 10, a[126] = 0x1A;
      for (int i = 127; i < 168; ++i) a[i] = 0;
      a[127] = 1;
      return a;
    }();
    CRezMgr mgr;
    if (mgr.OpenMemory(kEmpty.data(), kEmpty.size())) {
      mgr.OpenAdditionalMemory(image.data(), image.size(), true);
      Probe(mgr);
    }
  }
  return 0;
}
