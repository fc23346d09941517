/*
 * Reads talk files into a fixed block of files, topics and lines, and hands the lines out by key.
 * LoadTalks has AddFile read a path into a temporary info object, whose sections AddTopics and
 * LoadFromSection copy into topics. GetNextLine then walks the files by kSearchOrder, and the
 * topic it finds moves its own position on. Save writes positions, seeds and a few display
 * settings but no text, so Load needs the same files to have been loaded first.
 */
#include "ui/talk/talkmgr.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <random>

#include "engine/util/feninfo.h"
#include "engine/util/fenutil.h"
#include "game/text/gametext.h"
#include "game/town/saveword.h"

namespace {

bool ReadFromGame(CFenInfo& info, const char* pszPath, bool bPlain) {
  return bPlain ? info.Load(pszPath, nullptr, nullptr) : LoadInfoFile(info, pszPath);
}

// The reader and the plain flag belong to the program, not to one CTalkMgr, so setting them
// affects every later AddFile.
CTalkMgr::ReadFn g_pfnRead = ReadFromGame;
bool g_bPlainFiles = false;

// Cuts text that is too long and still ends it with a zero; a null input becomes an empty string.
void CopyCut(char* pszOut, size_t nSize, const char* pszIn) {
  snprintf(pszOut, nSize, "%s", pszIn ? pszIn : "");
}

// Ignores case. A null matches nothing, not even another null.
bool SameKey(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }

int IndexOf(const char* pszValue, const char* const* names, int nCount, int nDefault) {
  for (int i = 0; i < nCount; ++i) {
    if (SameKey(pszValue, names[i])) return i;
  }
  return nDefault;
}

// The files in the order a key is looked up.
const char* const kSearchOrder[] = {"Level", "Person", "Hood", "Worker", "Glober", "General"};

}  // namespace

// The line texts and the order table keep their old contents; a line count of 0 is what puts them
// out of GetLine's reach.
void CTalkTopic::Reset() {
  m_szName[0] = 0;
  m_nLineCount = 0;
  m_nCurrentLine = 0;
  m_bLoop = m_bChain = false;
  m_nMood = m_nSeed = m_nBubbleKind = m_nFontColor = 0;
}

bool CTalkTopic::LoadFromSection(const char* pszName, const CFenInfoSection& section) {
  Reset();
  CopyCut(m_szName, sizeof m_szName, pszName);
  // Keys count from text1 and the first gap ends the topic: text1, text2 and text4 give two lines.
  for (int i = 1; i <= kMaxLines; ++i) {
    char key[16];
    snprintf(key, sizeof key, "FontAdj%i", i);
    const int nAdj = section.GetInt(key, 0);
    snprintf(key, sizeof key, "text%i", i);
    const char* pszText = section.GetString(key, nullptr);
    if (!pszText) break;
    CTalkLine& line = m_aLines[m_nLineCount];
    CopyCut(line.m_szText, sizeof line.m_szText, pszText);
    line.m_nFontAdj = nAdj;
    m_aOrder[m_nLineCount] = static_cast<uint8_t>(m_nLineCount);
    ++m_nLineCount;
  }
  if (m_nLineCount == 0) return false;
  static const char* const kMoods[] = {"normal", "looking", "happy", "concerned"};
  m_nMood = IndexOf(section.GetString("Mood", ""), kMoods, 4, 0);
  static const char* const kBubbles[] = {"default", "small", "large", "worker", "glober"};
  // Maps the place in kBubbles to the kind, since "default" and "small" share kind 0: "worker" is
  // at place 3 and gives 2. A missing or unknown name falls back to place 0, so the index stays in
  // range.
  static const int kBubbleKinds[] = {0, 0, 1, 2, 3};
  m_nBubbleKind = kBubbleKinds[IndexOf(section.GetString("BubbleSize", ""), kBubbles, 5, 0)];
  m_nFontColor = SameKey(section.GetString("FontColor", ""), "red") ? 1 : 0;
  m_bLoop = section.GetBool("Loop", false);
  m_bChain = section.GetBool("Chain", false);
  // Must follow the reading of the lines, because Shuffle works on m_nLineCount.
  if (section.GetBool("Randomize", false)) Shuffle(RandomRange(1000, 9999));
  return true;
}

// The same seed and line count give the same order again, which lets Load rebuild it from the
// saved seed alone. The current position is left untouched.
void CTalkTopic::Shuffle(int nSeed) {
  // Starting from file order makes the result independent of an earlier shuffle, and it is the
  // final order when the return below is taken.
  for (int i = 0; i < m_nLineCount; ++i) m_aOrder[i] = static_cast<uint8_t>(i);
  m_nSeed = nSeed > 0 ? nSeed : 0;
  if (m_nLineCount < 2 || m_nSeed == 0) return;
  // A private generator: reseeding the shared one would repeat the town's later draws.
  std::mt19937 gen(static_cast<uint32_t>(m_nSeed));
  uint8_t left[kMaxLines];
  int nLeft = m_nLineCount;
  for (int i = 0; i < nLeft; ++i) left[i] = static_cast<uint8_t>(i);
  for (int i = 0; i < m_nLineCount; ++i) {
    const int k = static_cast<int>(gen() % static_cast<uint32_t>(nLeft));
    m_aOrder[i] = left[k];
    left[k] = left[--nLeft];
  }
}

const CTalkLine* CTalkTopic::GetLine(int nIndex) const {
  if (nIndex < 0 || nIndex >= m_nLineCount) return nullptr;
  return &m_aLines[m_aOrder[nIndex]];
}

const CTalkLine* CTalkTopic::NextLine() {
  if (m_nCurrentLine < 0 || m_nCurrentLine >= m_nLineCount) return nullptr;
  const int i = m_nCurrentLine;
  // With three lines the position runs 0, 1, 2 and then returns to 0 for a looping topic;
  // otherwise it rests at 3, where the check above gives null.
  m_nCurrentLine = (m_bLoop && i + 1 >= m_nLineCount) ? 0 : i + 1;
  return GetLine(i);
}

void CTalkFile::Reset() {
  m_szName[0] = 0;
  m_nTopicCount = 0;
}

// LoadFromSection fills the next free slot, and the slot is counted only on success, so a section
// without text is overwritten by the following one. Sections of one type become separate topics
// with the same name.
void CTalkFile::AddTopics(const CFenInfo& info) {
  for (CFenInfoType* t = info.GetFirstType(); t; t = t->GetNext()) {
    for (CFenInfoSection* s = t->GetFirstInstance(); s; s = s->GetNext()) {
      if (m_nTopicCount >= kMaxTopics) return;
      if (m_aTopics[m_nTopicCount].LoadFromSection(t->GetName(), *s)) ++m_nTopicCount;
    }
  }
}

// With duplicate names the earliest topic in the file wins.
CTalkTopic* CTalkFile::FindTopic(const char* pszKey) {
  for (int i = 0; i < m_nTopicCount; ++i) {
    if (SameKey(m_aTopics[i].m_szName, pszKey)) return &m_aTopics[i];
  }
  return nullptr;
}

// The new array starts with indeterminate counts and names, so Reset has to run before anything
// reads them.
CTalkMgr::CTalkMgr() : m_pFiles(new CTalkFile[kMaxFiles]) { Reset(); }

CTalkMgr& GetTalkMgr() {
  static CTalkMgr* s_pMgr = new CTalkMgr;
  return *s_pMgr;
}

void CTalkMgr::SetReader(ReadFn fn) { g_pfnRead = fn ? fn : ReadFromGame; }
void CTalkMgr::SetPlainFiles(bool bPlain) { g_bPlainFiles = bPlain; }

// Topics stay in memory behind a count of 0. Topic and line pointers handed out earlier still
// point into the block, but the next load overwrites what they show.
void CTalkMgr::Reset() {
  m_nFileCount = 0;
  for (int i = 0; i < kMaxFiles; ++i) m_pFiles[i].Reset();
}

void CTalkMgr::Clear() { Reset(); }

// The read comes before the slot is touched and the count is raised last, so a failed read leaves
// the library as it was. A repeated name takes a second slot, which FindFile does not reach.
bool CTalkMgr::AddFile(const char* pszName, const char* pszPath) {
  if (m_nFileCount >= kMaxFiles || !pszName || !*pszName || !pszPath || !*pszPath) return false;
  CFenInfo info;
  if (!g_pfnRead(info, pszPath, g_bPlainFiles)) return false;
  CTalkFile& file = m_pFiles[m_nFileCount];
  file.Reset();
  CopyCut(file.m_szName, sizeof file.m_szName, pszName);
  file.AddTopics(info);
  ++m_nFileCount;
  return true;
}

// General, Worker and Glober are required, while the results for Level, Hood and Person are
// ignored. An absent optional file moves the later ones down a slot, and Load compares names slot
// by slot.
bool CTalkMgr::LoadTalks(int nTrack, int nLevel, int nHood, int nPerson) {
  Clear();
  if (!AddFile("General", "Talks\\General.fif") || !AddFile("Worker", "Talks\\Worker.fif")) return false;
  // The longest path, with two 11-character numbers, takes 57 characters.
  char path[96];
  snprintf(path, sizeof path, "Talks\\Tracks\\Track%i\\Glober.fif", nTrack);
  if (!AddFile("Glober", path)) return false;
  snprintf(path, sizeof path, "Talks\\Tracks\\Track%i\\Levels\\Level%i.fif", nTrack, nLevel);
  AddFile("Level", path);
  snprintf(path, sizeof path, "Talks\\Hoods\\Hood%i.fif", nHood);
  AddFile("Hood", path);
  snprintf(path, sizeof path, "Talks\\People\\Person%i.fif", nPerson);
  AddFile("Person", path);
  return true;
}

CTalkFile* CTalkMgr::FindFile(const char* pszName) {
  for (int i = 0; i < m_nFileCount; ++i) {
    if (SameKey(m_pFiles[i].m_szName, pszName)) return &m_pFiles[i];
  }
  return nullptr;
}

CTalkTopic* CTalkMgr::FindTopicIn(const char* pszFile, const char* pszKey) {
  CTalkFile* file = FindFile(pszFile);
  return file && pszKey ? file->FindTopic(pszKey) : nullptr;
}

const CTalkLine* CTalkMgr::NextLineIn(const char* pszFile, const char* pszKey) {
  CTalkTopic* topic = FindTopicIn(pszFile, pszKey);
  return topic ? topic->NextLine() : nullptr;
}

CTalkTopic* CTalkMgr::FindTopic(const char* pszKey) {
  for (const char* file : kSearchOrder) {
    if (CTalkTopic* topic = FindTopicIn(file, pszKey)) return topic;
  }
  return nullptr;
}

// A file is passed over both when it lacks the key and when its topic is used up. A looping topic
// does not run out, so it hides the same key in the files after it.
const CTalkLine* CTalkMgr::GetNextLine(const char* pszKey) {
  for (const char* file : kSearchOrder) {
    if (const CTalkLine* line = NextLineIn(file, pszKey)) return line;
  }
  return nullptr;
}

// Grows linearly between 32 and 128 characters: 80 characters give 5000 + 48 * 10000 / 96 = 10000
// ms. A null line counts as empty and gets the minimum.
int CTalkMgr::GetDisplayTime(const CTalkLine* pLine) {
  const int nLength = pLine ? static_cast<int>(strnlen(pLine->m_szText, sizeof pLine->m_szText)) : 0;
  if (nLength < 32) return kMinDisplayMs;
  if (nLength > 128) return kMaxDisplayMs;
  return kMinDisplayMs + (nLength - 32) * (kMaxDisplayMs - kMinDisplayMs) / 96;
}

namespace {
// Six words per topic: line count, position, loop, seed, bubble kind and font colour. Save and
// Load must agree on this order.
constexpr size_t kTopicRecord = 6 * 4;
constexpr size_t kFileHeader = CTalkFile::kNameSize + 4;
}  // namespace

uint8_t* CTalkMgr::Save(uint8_t* p, const uint8_t* pEnd) const {
  if (!p || !pEnd || pEnd - p < 4) return nullptr;
  p = PutSaveWord(p, static_cast<uint32_t>(m_nFileCount));
  for (int f = 0; f < m_nFileCount; ++f) {
    const CTalkFile& file = m_pFiles[f];
    // Checks the room for the file's whole record at once, so the writes below need no checks:
    // three topics need 68 + 72 = 140 bytes. A null return can leave earlier files already
    // written.
    if (static_cast<size_t>(pEnd - p) < kFileHeader + kTopicRecord * file.m_nTopicCount) return nullptr;
    // Zeroes the bytes after the name, so the record does not depend on what the buffer held.
    memset(p, 0, CTalkFile::kNameSize);
    memcpy(p, file.m_szName, strnlen(file.m_szName, CTalkFile::kNameSize - 1));
    p = PutSaveWord(p + CTalkFile::kNameSize, static_cast<uint32_t>(file.m_nTopicCount));
    for (int t = 0; t < file.m_nTopicCount; ++t) {
      const CTalkTopic& topic = file.m_aTopics[t];
      p = PutSaveWord(p, static_cast<uint32_t>(topic.m_nLineCount));
      p = PutSaveWord(p, static_cast<uint32_t>(topic.m_nCurrentLine));
      p = PutSaveWord(p, topic.m_bLoop ? 1 : 0);
      p = PutSaveWord(p, static_cast<uint32_t>(topic.m_nSeed));
      p = PutSaveWord(p, static_cast<uint32_t>(topic.m_nBubbleKind));
      p = PutSaveWord(p, static_cast<uint32_t>(topic.m_nFontColor));
    }
  }
  return p;
}

// The record only restores the state of the files and topics LoadTalks has just built again:
// any count that differs from them (or lies beyond the capacity) means another game or a damaged
// file, and the load chain fails rather than index past what is there.
const uint8_t* CTalkMgr::Load(const uint8_t* p, const uint8_t* pEnd) {
  if (!p || !pEnd || pEnd - p < 4) return nullptr;
  const uint32_t nFiles = GetSaveWord(p);
  p += 4;
  if (nFiles > kMaxFiles || nFiles != static_cast<uint32_t>(m_nFileCount)) return nullptr;
  for (uint32_t f = 0; f < nFiles; ++f) {
    if (static_cast<size_t>(pEnd - p) < kFileHeader) return nullptr;
    CTalkFile& file = m_pFiles[f];
    char name[CTalkFile::kNameSize];
    memcpy(name, p, sizeof name);
    // Ends the name even if the record's bytes hold no zero, as the comparison below needs.
    name[sizeof name - 1] = 0;
    const uint32_t nTopics = GetSaveWord(p + CTalkFile::kNameSize);
    p += kFileHeader;
    // The topic count is capped before it is multiplied, and the room is checked for all the
    // topics together, so the loop can read its words directly.
    if (!SameKey(name, file.m_szName) || nTopics > CTalkFile::kMaxTopics ||
        nTopics != static_cast<uint32_t>(file.m_nTopicCount) ||
        static_cast<size_t>(pEnd - p) < kTopicRecord * nTopics)
      return nullptr;
    for (uint32_t t = 0; t < nTopics; ++t, p += kTopicRecord) {
      CTalkTopic& topic = file.m_aTopics[t];
      const uint32_t nLines = GetSaveWord(p);
      if (nLines > CTalkTopic::kMaxLines || nLines != static_cast<uint32_t>(topic.m_nLineCount)) return nullptr;
      const int32_t nCurrent = static_cast<int32_t>(GetSaveWord(p + 4));
      const int32_t nSeed = static_cast<int32_t>(GetSaveWord(p + 12));
      const int32_t nKind = static_cast<int32_t>(GetSaveWord(p + 16));
      // Topics are changed as they are read, so a null return further on leaves the earlier ones
      // already restored.
      topic.m_bLoop = GetSaveWord(p + 8) != 0;
      // Replaces the order LoadTalks may just have drawn at random; without it the saved position
      // would point at a different line.
      topic.Shuffle(nSeed > 0 ? nSeed : 0);
      // A used-up topic keeps its position one past the end.
      topic.m_nCurrentLine = nCurrent < 0 ? 0 : (nCurrent > topic.m_nLineCount ? topic.m_nLineCount : nCurrent);
      topic.m_nBubbleKind = nKind >= 0 && nKind <= 3 ? nKind : 0;
      topic.m_nFontColor = GetSaveWord(p + 20) == 1 ? 1 : 0;
    }
  }
  return p;
}
