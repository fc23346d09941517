/*
 * Fills a name-to-entry map from archive folders and plays the entries through the sound manager.
 * AddDirectory walks a folder tree, CreateSound picks the loader by item type, and the entry turns
 * the data into a manager buffer on which the play calls start voices. Entries read the volume,
 * clock and screen width from their sets through a back pointer, so they cannot outlive them.
 * Start must supply a running manager and decoders must be registered before folders are added,
 * because items of an unknown type are skipped.
 */
#include "engine/sound/soundsets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/rez/rezmgr.h"
#include "platform/sys/wintime.h"

namespace {
constexpr int kNameBuffer = 256;
// Folders nested deeper than this below the starting one are skipped, which bounds the recursion.
constexpr int kMaxDepth = 128;

// An empty or null prefix drops the separator too. Prefix "A", separator "_" and name "B" give
// "A_B". Results are cut at 255 characters, so two long names can end up as the same key.
void JoinName(char (&szOut)[kNameBuffer], const char* pszPrefix, const char* pszSeparator, const char* pszName) {
  if (pszPrefix && *pszPrefix)
    std::snprintf(szOut, sizeof(szOut), "%s%s%s", pszPrefix, pszSeparator ? pszSeparator : "", pszName);
  else
    std::snprintf(szOut, sizeof(szOut), "%s", pszName);
}
}  // namespace

CKilnSoundDecoder::CKilnSoundDecoder(DWORD dwType, const char* pszExt) : m_dwType(dwType) {
  if (pszExt) std::snprintf(m_szExt, sizeof(m_szExt), "%s", pszExt);
}

// ---- CSoundEntry ----

void CSoundEntry::Reset() {
  // Without a manager there is nobody to take the buffer back and the pointer is only dropped.
  // Clearing it lets the destructor run this again harmlessly.
  if (m_pBuffer && m_pSets->GetMgr()) m_pSets->GetMgr()->DeleteBuffer(m_pBuffer);
  m_pBuffer = nullptr;
  m_dwGroup = 0;
}

void CSoundEntry::TakeBufferFrom(CSoundEntry& other) {
  if (m_pBuffer && m_pSets->GetMgr()) m_pSets->GetMgr()->DeleteBuffer(m_pBuffer);
  m_pBuffer = other.m_pBuffer;
  // The other entry must forget the buffer, or its destructor would delete the one now in use
  // here.
  other.m_pBuffer = nullptr;
}

bool CSoundEntry::PassesInterval() {
  // The unsigned difference survives a clock wrap: last play 0xFFFFFFFB and now 5 give 10.
  const DWORD dwNow = m_pSets->GetFrameClock();
  // A sound that never played is not held back by the clock's starting value.
  if (m_bPlayed && dwNow - m_dwLastPlay < m_dwMinInterval) return false;
  // The time is stamped before the voice starts, so a play that then fails still holds back the
  // next one.
  m_dwLastPlay = dwNow;
  m_bPlayed = true;
  return true;
}

bool CSoundEntry::PlayThrottled() {
  // The interval test comes last because it records a play; a disabled or empty entry must not use
  // up its interval.
  if (!m_pSets->AreSoundsEnabled() || !m_pBuffer || !PassesInterval()) return false;
  return m_pBuffer->PlayVoice(m_pSets->GetEffectsVolume(), 0, 0, false);
}

// Does not apply the minimum interval. With a width of 1024 the defaults are centre 512, far 4096
// and near 341: x 600 is 88 off centre and pans 25, while x 1000 is 488 off, is held to 341 and
// pans 100.
bool CSoundEntry::PlayAt(int nX, int nCentre, int nFar, int nNear) {
  if (!m_pSets->AreSoundsEnabled() || !m_pBuffer) return false;
  const int nWidth = m_pSets->GetScreenWidth();
  if (nCentre <= 0) nCentre = m_pSets->GetDefaultCentre();
  if (nFar <= 0) nFar = 4 * nWidth;
  if (nNear <= 0) nNear = nWidth / 3;
  int nPan = 0;
  // The default near distance is 0 for widths under 3; the pan then stays central instead of
  // dividing by zero.
  if (nNear > 0) {
    int64_t d = static_cast<int64_t>(nX) - nCentre;
    // When far is the smaller distance it caps the pan below full: far 100 and near 200 stop at
    // 50.
    const int64_t nLimit = std::min(nFar, nNear);
    if (std::llabs(d) >= nFar || std::llabs(d) >= nNear) d = d < 0 ? -nLimit : nLimit;
    nPan = static_cast<int>(d * 100 / nNear);
  }
  return m_pBuffer->PlayVoice(m_pSets->GetEffectsVolume(), nPan, 0, false);
}

bool CSoundEntry::LoadWav(const BYTE* pImage, DWORD dwSize) {
  CDSndMgr* pMgr = m_pSets->GetMgr();
  if (!pMgr) return false;
  // The old buffer goes first, so a failed load leaves the entry with no sound.
  if (m_pBuffer) pMgr->DeleteBuffer(m_pBuffer);
  m_pBuffer = pMgr->CreateBufferFromWav(pImage, dwSize, kBufferFlags, 0);
  return m_pBuffer != nullptr;
}

bool CSoundEntry::LoadDecoded(const BYTE* pData, DWORD dwSize, CKilnSoundDecoder* pDecoder) {
  if (!pDecoder) return LoadWav(pData, dwSize);
  CDSndMgr* pMgr = m_pSets->GetMgr();
  if (!pMgr || !pData) return false;
  std::unique_ptr<WAVEFORMATEX> pFormat;
  std::unique_ptr<BYTE[]> pPcm;
  DWORD dwPcmSize = 0;
  if (!pDecoder->Decode(pData, dwSize, &pFormat, &pPcm, &dwPcmSize) || !pFormat || !pPcm) return false;
  // Reached only after decoding has succeeded, so undecodable data leaves the old buffer playing.
  if (m_pBuffer) pMgr->DeleteBuffer(m_pBuffer);
  m_pBuffer = pMgr->CreateBufferFromFormat(pFormat.get(), pPcm.get(), dwPcmSize, kBufferFlags, 0);
  return m_pBuffer != nullptr;
}

bool CSoundEntry::LoadItem(CRezItem* pItem) { return LoadItemDecoded(pItem, nullptr); }

bool CSoundEntry::LoadItemDecoded(CRezItem* pItem, CKilnSoundDecoder* pDecoder) {
  if (!pItem) return false;
  const bool bWasLoaded = pItem->IsLoaded();
  BYTE* pData = pItem->Load();
  if (!pData) return false;
  bool bOk = LoadDecoded(pData, pItem->GetSize(), pDecoder);
  // Undoes only a load made here, since an item that was already loaded may be in use elsewhere.
  // It has to wait until the data has been decoded.
  if (!bWasLoaded) pItem->Unload();
  return bOk;
}

// ---- CSoundSets ----

CSoundSets::~CSoundSets() { m_entries.clear(); }

bool CSoundSets::Start(CDSndMgr* pMgr, bool bAllowSilent) {
  // A manager that is not running counts as none and is never stored, so later code need only test
  // for null.
  if (pMgr && !pMgr->IsInitialised()) pMgr = nullptr;
  if (!pMgr && !bAllowSilent) return false;
  m_pMgr = pMgr;
  m_bSoundOff = pMgr == nullptr;
  m_nEffectsVolume = 100;
  return true;
}

void CSoundSets::Reset() {
  // Entries hand their buffers back through the manager pointer, so they must go before the
  // manager is released and forgotten.
  RemoveAll();
  if (m_pMgr) m_pMgr->ReleaseAll();
  m_pMgr = nullptr;
}

DWORD CSoundSets::GetFrameClock() const { return m_pdwFrameClock ? *m_pdwFrameClock : timeGetTime(); }

int CSoundSets::GetDefaultCentre() const {
  int nX = 0;
  if (m_fnCentre && m_fnCentre(&nX)) return nX;
  return m_nScreenWidth / 2;
}

CKilnSoundDecoder* CSoundSets::DecoderFor(DWORD dwType) const {
  for (CKilnSoundDecoder* p : m_decoders) {
    // Registration fills the slots from the front, so the first null ends the list. Of two
    // decoders with the same type, the earlier one is used.
    if (!p) break;
    if (p->GetType() == dwType) return p;
  }
  return nullptr;
}

bool CSoundSets::RegisterSoundDecoder(CKilnSoundDecoder* pDecoder) {
  if (!pDecoder) return false;
  for (int i = 0; i < kDecoderSlots; ++i) {
    if (m_decoders[i]) continue;
    m_decoders[i] = pDecoder;
    if (i + 1 < kDecoderSlots) m_decoders[i + 1] = nullptr;
    return true;
  }
  return false;
}

CSoundEntry* CSoundSets::CreateSound(const char* pszName, CRezItem* pItem) {
  if (!pszName || !pItem || m_bSoundOff || !m_pMgr) return nullptr;
  // Loading into a fresh entry keeps an existing sound of the same name untouched when the load
  // fails.
  auto pEntry = std::make_unique<CSoundEntry>(this);
  bool bLoaded;
  if (pItem->GetType() == RezExtToType("WAV")) {
    bLoaded = pEntry->LoadItem(pItem);
  } else {
    CKilnSoundDecoder* pDecoder = DecoderFor(pItem->GetType());
    bLoaded = pDecoder && pEntry->LoadItemDecoded(pItem, pDecoder);
  }
  if (!bLoaded) return nullptr;
  auto it = m_entries.find(pszName);
  if (it != m_entries.end()) {
    // The old entry object stays, so whoever holds it now plays the new sound.
    it->second->TakeBufferFrom(*pEntry);
    it->second->SetGroup(m_dwNewGroup);
    return it->second.get();
  }
  pEntry->SetGroup(m_dwNewGroup);
  CSoundEntry* p = pEntry.get();
  m_entries.emplace(pszName, std::move(pEntry));
  return p;
}

int CSoundSets::AddDirectory(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator) {
  return AddDirectoryAt(pDir, pszPrefix, pszSeparator, 0);
}

int CSoundSets::AddDirectoryAt(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator, int nDepth) {
  if (!pDir || m_bSoundOff || !m_pMgr || nDepth > kMaxDepth) return 0;
  int nCount = 0;
  char szName[kNameBuffer];
  // Subfolders come before the folder's own items, so on a name clash the subfolder's sound is
  // kept: with separator "_", item "B" in folder "A" beats an item named "A_B" beside that folder.
  for (CRezDir* pSub = pDir->GetFirstSubDir(); pSub; pSub = pDir->GetNextSubDir(pSub)) {
    JoinName(szName, pszPrefix, pszSeparator, pSub->GetName());
    std::string sPrefix = szName;
    nCount += AddDirectoryAt(pSub, sPrefix.c_str(), pszSeparator, nDepth + 1);
  }
  const DWORD dwWav = RezExtToType("WAV");
  for (CRezType* pType = pDir->GetFirstType(); pType; pType = pDir->GetNextType(pType)) {
    if (pType->GetType() != dwWav && !DecoderFor(pType->GetType())) continue;
    for (CRezItem* pItem = pDir->GetFirstItem(pType); pItem; pItem = pDir->GetNextItem(pItem)) {
      JoinName(szName, pszPrefix, pszSeparator, pItem->GetName());
      // Names already in the map are not loaded again, unlike a direct CreateSound call, which
      // replaces the sound.
      if (m_entries.count(szName)) continue;
      if (!CreateSound(szName, pItem)) continue;
      ++nCount;
      if (m_fnProgress) m_fnProgress(pItem);
    }
  }
  return nCount;
}

int CSoundSets::CountDirectoryItems(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator) const {
  // Collects the names counted so far across all folders, standing in for the entries AddDirectory
  // would have made. Nothing is loaded, so items that later fail to load are still counted.
  std::set<std::string> names;
  return CountDirectoryAt(pDir, pszPrefix, pszSeparator, 0, names);
}

int CSoundSets::CountDirectoryAt(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator, int nDepth,
                                 std::set<std::string>& names) const {
  if (!pDir || m_bSoundOff || !m_pMgr || nDepth > kMaxDepth) return 0;
  int nCount = 0;
  char szName[kNameBuffer];
  for (CRezDir* pSub = pDir->GetFirstSubDir(); pSub; pSub = pDir->GetNextSubDir(pSub)) {
    JoinName(szName, pszPrefix, pszSeparator, pSub->GetName());
    const std::string sPrefix = szName;
    nCount += CountDirectoryAt(pSub, sPrefix.c_str(), pszSeparator, nDepth + 1, names);
  }
  const DWORD dwWav = RezExtToType("WAV");
  for (CRezType* pType = pDir->GetFirstType(); pType; pType = pDir->GetNextType(pType)) {
    if (pType->GetType() != dwWav && !DecoderFor(pType->GetType())) continue;
    for (CRezItem* pItem = pDir->GetFirstItem(pType); pItem; pItem = pDir->GetNextItem(pItem)) {
      JoinName(szName, pszPrefix, pszSeparator, pItem->GetName());
      if (!m_entries.count(szName) && names.insert(szName).second) ++nCount;
    }
  }
  return nCount;
}

void CSoundSets::RemoveEntry(std::map<std::string, std::unique_ptr<CSoundEntry>>::iterator it) {
  it->second->Reset();
  m_entries.erase(it);
}

int CSoundSets::RemoveByPrefix(const char* pszPrefix, const char* pszSuffix) {
  // The two parts form one leading key: "A" and "_" remove "A_B" but not "AB". With both empty or
  // null, each name matches and the map is emptied.
  std::string sKey = std::string(pszPrefix ? pszPrefix : "") + (pszSuffix ? pszSuffix : "");
  int nCount = 0;
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    // Erasing invalidates the current iterator, so the next one is taken beforehand.
    auto next = std::next(it);
    if (it->first.compare(0, sKey.size(), sKey) == 0) {
      RemoveEntry(it);
      ++nCount;
    }
    it = next;
  }
  return nCount;
}

bool CSoundSets::Remove(const char* pszName) {
  auto it = pszName ? m_entries.find(pszName) : m_entries.end();
  if (it == m_entries.end()) return false;
  RemoveEntry(it);
  return true;
}

void CSoundSets::RemoveAll() {
  while (!m_entries.empty()) RemoveEntry(m_entries.begin());
}

CSoundEntry* CSoundSets::Find(const char* pszName) const {
  if (!pszName) return nullptr;
  auto it = m_entries.find(pszName);
  return it == m_entries.end() ? nullptr : it->second.get();
}

// The returned text is the map's own key and lives only as long as the entry; an unknown pointer
// gives an empty string.
const char* CSoundSets::GetName(const CSoundEntry* pEntry) const {
  for (const auto& [name, p] : m_entries)
    if (p.get() == pEntry) return name.c_str();
  return "";
}

CSoundEntry* CSoundSets::FirstEntry() const { return m_entries.empty() ? nullptr : m_entries.begin()->second.get(); }

// Searches from the start for each step, in name order. To remove entries during a walk, fetch the
// next one first, because an entry no longer in the map ends the walk.
CSoundEntry* CSoundSets::NextEntry(const CSoundEntry* pEntry) const {
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
    if (it->second.get() == pEntry) {
      ++it;
      return it == m_entries.end() ? nullptr : it->second.get();
    }
  return nullptr;
}

template <typename Fn>
bool CSoundSets::ForVoices(DWORD dwMask, bool bShared, Fn fn) {
  // A true result means the walk ran, not that a voice matched. With mask 2, group 6 shares a bit
  // and group 4 does not; bShared chooses which kind is visited.
  if (!m_pMgr || dwMask == 0 || m_pMgr->GetBufferCount() == 0) return false;
  for (const auto& [name, p] : m_entries) {
    if (!p->GetBuffer() || ((p->GetGroup() & dwMask) != 0) != bShared) continue;
    for (CDSndVoice* v : p->GetBuffer()->GetVoices()) fn(v);
  }
  return true;
}

bool CSoundSets::SetGroupVolume(DWORD dwMask, int nPercent) {
  return ForVoices(dwMask, true, [&](CDSndVoice* v) { v->SetVolumePercent(nPercent); });
}

// Sounds in group 0 share no bit with a mask and are stopped too, but a mask of 0 is refused and
// stops nothing.
bool CSoundSets::StopAllExcept(DWORD dwMask) {
  return ForVoices(dwMask, false, [](CDSndVoice* v) { v->Stop(); });
}

bool CSoundSets::MatchPrimaryFormat(bool bMakeStereo, bool bSecond) {
  CSoundEntry* pFirst = FirstEntry();
  if (!m_pMgr || !pFirst || !pFirst->GetBuffer()) return false;
  WAVEFORMATEX f{};
  if (!pFirst->GetBuffer()->GetFormat(&f, sizeof(f), nullptr)) return false;
  // The byte rate and block size must follow the channel count: 16-bit mono at 22050 Hz goes from
  // 44100 and 2 to 88200 and 4.
  if (bMakeStereo && f.nChannels == 1) {
    f.nChannels = 2;
    f.nAvgBytesPerSec *= 2;
    f.nBlockAlign = static_cast<WORD>(f.nBlockAlign * 2);
  }
  bool bOk = m_pMgr->SetPrimaryFormat(&f);
  // The primary buffer is started even when setting its format failed; the result is true only if
  // both worked.
  if (bSecond) bOk = m_pMgr->PlayPrimary() && bOk;
  return bOk;
}

bool CSoundSets::Play(const char* pszName) {
  CSoundEntry* p = m_bSoundOff ? nullptr : Find(pszName);
  return p && p->PlayThrottled();
}

bool CSoundSets::PlayEx(const char* pszName, int nVolumePercent, int nPan, int nPitchPercent, bool bLoop) {
  CSoundEntry* p = m_bSoundOff ? nullptr : Find(pszName);
  // Uses the same interval record as Play, so either call can hold back the other. The given
  // volume replaces the effects volume.
  if (!p || !m_bSoundsEnabled || !p->GetBuffer() || !p->PassesInterval()) return false;
  return p->GetBuffer()->PlayVoice(nVolumePercent, nPan, nPitchPercent, bLoop);
}
