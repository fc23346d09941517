// The talk library: every line the people say, grouped into topics by key, from up to ten talk
// files (general, worker, the track's globe file, and the optional level, hood and person files).
// A level's own file answers first and the general lines follow once its lines are spent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class CFenInfo;
class CFenInfoSection;

struct CTalkLine {
  static constexpr int kTextSize = 512;
  char m_szText[kTextSize];
  int32_t m_nFontAdj;
  void Clear() {
    m_szText[0] = 0;
    m_nFontAdj = 0;
  }
};

class CTalkTopic {
 public:
  static constexpr int kMaxLines = 20;
  static constexpr int kNameSize = 64;

  void Reset();
  // False when the section has no first line (it is then no topic).
  bool LoadFromSection(const char* pszName, const CFenInfoSection& section);
  // Puts the lines into the order the seed gives from their file order; seed 0 is file order.
  void Shuffle(int nSeed);
  // The current line, advancing; null once a topic without Loop is used up.
  const CTalkLine* NextLine();
  const CTalkLine* GetFirstLine() const { return m_nLineCount > 0 ? GetLine(0) : nullptr; }
  // The line at a speaking position (after any shuffle).
  const CTalkLine* GetLine(int nIndex) const;
  const char* GetName() const { return m_szName; }
  int GetLineCount() const { return m_nLineCount; }

  char m_szName[kNameSize];
  int32_t m_nLineCount;
  int32_t m_nCurrentLine;
  bool m_bLoop;
  bool m_bChain;
  int32_t m_nMood;        // 0 normal, 1 looking, 2 happy, 3 concerned
  int32_t m_nSeed;        // 0 file order, else 1000..9999
  int32_t m_nBubbleKind;  // 0 small, 1 large, 2 worker, 3 global
  int32_t m_nFontColor;   // 0 dark, 1 red

 private:
  // Lines stay in file order; the speaking order maps onto them, so a shuffle can be redone from
  // its seed after a load.
  CTalkLine m_aLines[kMaxLines];
  uint8_t m_aOrder[kMaxLines];
};

class CTalkFile {
 public:
  static constexpr int kMaxTopics = 260;
  static constexpr int kNameSize = 64;

  void Reset();
  // Every section in file order becomes a topic, up to the capacity.
  void AddTopics(const CFenInfo& info);
  CTalkTopic* FindTopic(const char* pszKey);
  const char* GetName() const { return m_szName; }
  int GetTopicCount() const { return m_nTopicCount; }
  CTalkTopic* GetTopic(int n) { return n >= 0 && n < m_nTopicCount ? &m_aTopics[n] : nullptr; }

  char m_szName[kNameSize];
  int32_t m_nTopicCount;

 private:
  friend class CTalkMgr;
  CTalkTopic m_aTopics[kMaxTopics];
};

class CTalkMgr {
 public:
  static constexpr int kMaxFiles = 10;
  // Shortest and longest time a line stays up.
  static constexpr int kMinDisplayMs = 5000;
  static constexpr int kMaxDisplayMs = 15000;

  // Reads a talk file into the info object; bPlain reads it from the disk rather than the archives.
  using ReadFn = bool (*)(CFenInfo& info, const char* pszPath, bool bPlain);

  CTalkMgr();
  CTalkMgr(const CTalkMgr&) = delete;
  CTalkMgr& operator=(const CTalkMgr&) = delete;

  // Empties the library and loads the six files; false when a needed one fails (what was added
  // before it stays).
  bool LoadTalks(int nTrack, int nLevel, int nHood, int nPerson);
  void Clear();
  void Reset();
  bool AddFile(const char* pszName, const char* pszPath);
  CTalkFile* FindFile(const char* pszName);
  CTalkTopic* FindTopicIn(const char* pszFile, const char* pszKey);
  const CTalkLine* NextLineIn(const char* pszFile, const char* pszKey);
  // The first topic of the key in the search order, used up or not.
  CTalkTopic* FindTopic(const char* pszKey);
  // The next unspoken line of the key, falling through used-up topics to the next file.
  const CTalkLine* GetNextLine(const char* pszKey);
  static int GetDisplayTime(const CTalkLine* pLine);

  // The record of the save chain; null for a null position or when it does not fit. Load refuses
  // a record whose counts differ from the files and topics LoadTalks just built.
  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd);

  int GetFileCount() const { return m_nFileCount; }
  CTalkFile* GetFile(int n) { return n >= 0 && n < m_nFileCount ? &m_pFiles[n] : nullptr; }

  // Where files come from (tests read from memory); null restores the game's loader.
  static void SetReader(ReadFn fn);
  // While the talk test menu is open, files are read from the disk so that edits show at once.
  static void SetPlainFiles(bool bPlain);

 private:
  // The whole block is some 27 MB, far too much for the stack or a static the program always
  // carries: it lives on the heap, and its pages are only touched as lines are loaded.
  std::unique_ptr<CTalkFile[]> m_pFiles;
  int32_t m_nFileCount = 0;
};

// The game's one library, made on first use.
CTalkMgr& GetTalkMgr();
