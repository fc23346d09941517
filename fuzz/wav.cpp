// Fuzz target: WAVE images (RIFF chunks, PCM and ADPCM formats) through the sound manager.
#include <cstddef>
#include <cstdint>

#include "engine/libs/DSndMgr/dsndmgr.h"
#include "platform/sys/fenbackend.h"
#include "engine/libs/DSndMgr/riffwave.h"

// Parses each input directly, then twice through the manager, with and without the 8-bit option,
// and plays and renders whatever buffer comes back. The manager lives across runs, so each buffer
// is deleted before the next one is made.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  static CDSndMgr* pMgr = [] {
    fenplat::SetBackend(fenplat::Backend::Null);
    auto* p = new CDSndMgr;
    p->Init(nullptr, DSSCL_PRIORITY, 0);
    return p;
  }();
  // This cap also keeps the casts of nSize to DWORD lossless.
  if (nSize > 0xFFFFFFu) return 0;
  CRiffWave wave;
  ParseRiffWave(pData, static_cast<DWORD>(nSize), &wave);
  for (DWORD dwOptions : {0u, static_cast<unsigned>(CDSndMgr::kOption8Bit)}) {
    CDSndBuffer* pBuffer = pMgr->CreateBufferFromWav(pData, static_cast<DWORD>(nSize), 0x100EA, dwOptions);
    if (!pBuffer) continue;
    pBuffer->PlayVoice(100, 0, 0, false);
    int16_t out[256];
    fenplat::DsRender(pMgr->GetDevice(), out, 128);
    pMgr->DeleteBuffer(pBuffer);
  }
  return 0;
}
