// Fuzz target: info files. The input is read as a plain file, as the block its first "[[name]]"
// marker names, as a file with a meta file (the input both) from the disk and through the
// archive loader, as the game's localised data file, and as startup.fif.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/util/feninfo.h"
#include "fuzz/fuzzkit.h"
#include "game/core/gameglobals.h"
#include "game/core/startup.h"
#include "game/text/gametext.h"
#include "tools/rezwriter/rezwriter.h"

namespace {

// Reads every value of every instance in each of the ways the game asks for them.
void Walk(const CFenInfo& info) {
  int nPairs = 0;
  for (CFenInfoType* t = info.GetFirstType(); t; t = t->GetNext()) {
    for (CFenInfoSection* s = t->GetFirstInstance(); s; s = s->GetNext()) {
      for (CFenInfoPair* p = s->GetFirstPair(); p && nPairs < 256; p = p->m_pNext, ++nPairs) {
        s->GetInt(p->GetKey(), 5);
        s->GetBool(p->GetKey(), true);
        if (s->FindKey(p->GetKey()) == nullptr) abort();  // a key read from the file is found again
        info.GetStringWhere(t->GetName(), p->GetKey(), p->GetValue(), p->GetKey(), "", true);
        info.GetIntWhere(t->GetName(), p->GetKey(), p->GetValue(), "id", 0, false);
      }
    }
  }
}

std::string BlockName(const std::string& text) {
  const size_t nOpen = text.find("[[");
  if (nOpen == std::string::npos) return "FUZZ";
  const size_t nClose = text.find(']', nOpen + 2);
  if (nClose == std::string::npos || nClose - nOpen - 2 > 200) return "FUZZ";
  return text.substr(nOpen + 2, nClose - nOpen - 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize > 65536) return 0;
  const std::string text(reinterpret_cast<const char*>(pData), nSize);
  const std::string sBlock = BlockName(text);
  {
    CFenInfo info;
    info.Load(text.data(), static_cast<int>(text.size()), nullptr);
    Walk(info);
    info.ReplaceChars(nullptr, nullptr, '_', "abc");
    Walk(info);
    CFenInfo block;
    block.Load(text.data(), static_cast<int>(text.size()), sBlock.c_str());
    block.Load(text.data(), static_cast<int>(text.size()), "");
    Walk(block);
  }

  // The same text as a file on the disk and in an archive, read through its meta file.
  const std::string sDisk = FuzzFolder() + "meta.fif";
  if (!FuzzWriteFile(sDisk, pData, nSize) || !FuzzWriteFile(FuzzFolder() + "startup.fif", pData, nSize)) abort();
  {
    CFenInfo info;
    info.Load(sBlock.c_str(), nullptr, sDisk.c_str());
    Walk(info);
  }
  {
    CRezWriter writer;
    writer.AddItem("INFO\\META.FIF", std::vector<BYTE>(pData, pData + nSize));
    writer.AddItem("INFO\\PLAIN.FIF", std::vector<BYTE>(pData, pData + nSize));
    const std::vector<BYTE> archive = writer.Build();
    CRezMgr mgr;
    if (!mgr.OpenMemory(archive.data(), archive.size())) abort();
    CFenRezFileLoader loader(&mgr);
    CFenInfo info;
    info.Load(sBlock.c_str(), &loader, "info\\meta.fif");
    info.Load("info\\plain.fif", &loader, nullptr);
    Walk(info);
  }
  {
    // The localised data file with its block from the loose meta file.
    g_LanguageMeta.bActive = true;
    g_LanguageMeta.bLoose = true;
    std::snprintf(g_LanguageMeta.szMetaFile, sizeof g_LanguageMeta.szMetaFile, "%s", sDisk.c_str());
    CFenInfo info;
    LoadInfoFileAs(info, sBlock.c_str(), sDisk.c_str());
    Walk(info);
  }
  {
    // startup.fif is read from the current folder; the fuzzer's own paths are relative to the
    // one it started in.
    static const std::string sStart = std::filesystem::current_path().string();
    if (chdir(FuzzFolder().c_str()) != 0) abort();
    CFenInfo info;
    if (LoadStartupInfo(info, nullptr)) ApplyStartupInfo(info);
    if (chdir(sStart.c_str()) != 0) abort();
    if (!IsSafeDataPathSubName(g_szDataPathSubName)) abort();
  }
  return 0;
}
