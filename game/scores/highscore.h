// High-score tables: one board's results, best first, kept in the settings file between runs and
// exchanged with the online leader boards. The game holds 24 places: the eight local tables of the
// endless maps, then eight daily and eight all-time online tables (the first six of each in use).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class CFenLeaderBoard;
class CFenServerPost;

class CHighScoreEntry {
 public:
  static constexpr int kKindResult = 1;
  static constexpr size_t kGuidSize = 64;
  static constexpr size_t kNameSize = 32;

  CHighScoreEntry() { Clear(); }
  virtual ~CHighScoreEntry() = default;
  CHighScoreEntry(const CHighScoreEntry&) = default;
  CHighScoreEntry& operator=(const CHighScoreEntry&) = default;

  // Every field zero or empty, the demo flag set.
  void Clear();
  // Same kind, completion time, workers, materials and name (farmers are not compared).
  virtual bool IsSameEntry(const CHighScoreEntry& other) const;
  // Completion time first, then fewer workers, then fewer materials.
  bool IsBetterThan(const CHighScoreEntry& other) const;

  int m_nKind = kKindResult;
  char m_szGameGuid[kGuidSize];
  char m_szInstallGuid[kGuidSize];
  int64_t m_nProgStart;
  int64_t m_nGameStart;
  int64_t m_nGameEnd;
  bool m_bDemo;
  int m_nDailyPosts;
  int m_nAllTimePosts;
  char m_szName[kNameSize];
  int m_nTime;  // ms
  int m_nWorkers;
  int m_nFarmers;
  int m_nMaterials;
};

// Percent-encodes a form value (letters, digits and "-._~" stay, "@" too with bKeepAt), appended at
// nPos of the buffer; false (the buffer cut at nPos) when it does not fit.
bool AppendFormValue(char* pszOut, size_t nSize, size_t& nPos, const char* pszValue, bool bKeepAt);

// Cuts a UTF-8 text to fit nSize bytes with its terminator, never inside a character.
void CopyUtf8Cut(char* pszOut, size_t nSize, const char* pszText);

// The online service as the build names it.
struct CHighScoreServer {
  const char* pszHost = nullptr;
  const char* pszVersion = "1.0";
  const char* pszLanguage = "english";
  const char* pszRegion = "northamerica";
  const char* pszPartnerId = nullptr;
  const char* pszChannelId = nullptr;
};

class CHighScoreMgr {
 public:
  static constexpr int kMaxRows = 25;
  static constexpr int kTrimFrom = 20;  // rows from the 21st on may make room
  static constexpr int64_t kDayUnits = 864000000000LL;
  static constexpr const char* kSection = "Scores";
  static constexpr const char* kPath = "/FenLeaderBoard1Servlet/FenLeaderBoard1Servlet";

  CHighScoreMgr();
  virtual ~CHighScoreMgr();
  CHighScoreMgr(const CHighScoreMgr&) = delete;
  CHighScoreMgr& operator=(const CHighScoreMgr&) = delete;

  // The local store works on every table; the online requests only where a worker and a host are
  // given (a table without them never posts nor fetches).
  bool Init(const char* pszBoard, int nCapacity, CFenServerPost* pPost = nullptr,
            const CHighScoreServer* pServer = nullptr);
  void Term();
  bool IsInitialised() const { return m_bInit; }
  bool IsOnline() const { return m_pDaily != nullptr; }

  bool AddEntry(const char* pszName, int nTime, int nWorkers, int nFarmers, int nMaterials, const char* pszGameGuid,
                const char* pszInstallGuid, int64_t nProgStart, int64_t nGameStart, int64_t nGameEnd, bool bDemo,
                int nDailyPosts, int nAllTimePosts);
  virtual bool AddReceivedEntry(const CHighScoreEntry& entry);
  void ClearEntries();
  void Sort();
  // Makes room in a full table by dropping the most posted row from the 21st on; true when it did.
  bool TrimTable();
  // A full table takes a new result that is better than its worst row by dropping that row.
  bool MakeRoomFor(const CHighScoreEntry& candidate);

  const CHighScoreEntry* GetFirst();
  const CHighScoreEntry* GetNext();
  const CHighScoreEntry* GetEntry(int nIndex) const;
  CHighScoreEntry* GetEntry(int nIndex);
  int GetCount() const { return m_nCount; }
  int GetCapacity() const { return m_nCapacity; }
  bool IsFull() const { return m_nCount >= m_nCapacity; }
  const char* GetBoard() const { return m_szBoard; }

  // The rows as a scrambled form under [Scores] board of the settings file; the row count, 0
  // when the write fails.
  int SaveToText(const char* pszIniPath);
  // The rows read back (damaged or nameless rows are left out); the count, 0 when missing.
  int LoadFromText(const char* pszIniPath);

  virtual bool BeginPutEntriesToServer();
  virtual bool BeginGetEntriesFromServer();
  // 0 idle, 1 running, 2 finished well, 3 failed.
  virtual int PollServer();
  virtual void CancelServer();

  // The form the last put sent, for the daily and all-time boards.
  const char* GetLastForm(bool bDaily) const;

 private:
  bool AddFormRow(CFenLeaderBoard& board, int k, const CHighScoreEntry& e, int nSubmits);
  void EndPut(bool bDailyOk, bool bAllTimeOk);
  void EndGet();
  bool IsStaff(const CHighScoreEntry& e) const;

  std::unique_ptr<CFenLeaderBoard> m_pDaily, m_pAllTime, m_pStore;
  bool m_bPutRunning = false, m_bGetRunning = false;
  bool m_bDailySent = false, m_bAllTimeSent = false;
  bool m_bInit = false;
  bool m_bChanged = false;  // rows added or cleared since the last load
  char m_szBoard[66] = {};
  int m_nCount = 0;
  int m_nCapacity = 0;
  CHighScoreEntry m_aRows[kMaxRows];
  int m_nIter = 0;
  int m_nNewDailyIndex = 0, m_nNewAllTimeIndex = 0;
  char m_szText[2][4096] = {};
};

constexpr int kHighScoreTables = 24;
constexpr int kLocalTables = 8;
constexpr int kDailyFirst = 8, kAllTimeFirst = 16, kOnlineMaps = 6;
extern CHighScoreMgr g_aHighScores[kHighScoreTables];

// The newest result and its online ranks (0 until a reply gives them).
extern const CHighScoreEntry* g_pNewScore;
extern int g_nNewDailyRank, g_nNewAllTimeRank;
// The world records stay off whatever the options say while this is set (the shipping builds).
extern bool g_bWorldRecordsForcedOff;
// [Misc] NumRuns and NumScoreSubmits, which every posted row carries.
extern int g_nScoreNumRuns, g_nScoreSubmits;
void ClearNewScore();

// What a finished level tells the tables.
struct CScoreResult {
  int nLevel = 0;  // the endless map, 1..8
  int nTimeMs = 0;
  int nWorkers = 0;
  int nFarmers = 0;
  int nMaterials = 0;
  const char* pszGameGuid = "";
  const char* pszInstallGuid = "";
  int64_t nProgStart = 0;
  int64_t nGameStart = 0;
  int64_t nGameEnd = 0;  // 0: now
  bool bCheated = false;  // played with the developers' cheats: no row
};
// The play state hands the finished level's result here; the score name dialog reads it.
void SetScoreResult(const CScoreResult& result);
const CScoreResult& GetScoreResult();

// Adds the result under the name to its map's local table; false without a name or a map.
bool AddLocalScore(const char* pszName);

// The local tables set up (those set up already are kept), with the online requests when a worker
// and a server are given.
void InitLocalScoreTables(CFenServerPost* pPost = nullptr, const CHighScoreServer* pServer = nullptr);
void LoadLocalScoreTables(const char* pszIniPath);
void SaveLocalScoreTables(const char* pszIniPath);
void ClearLocalScoreTables();
// The online tables on the game's worker, with the build's host; false when they cannot start.
bool InitOnlineScoreTables(CFenServerPost* pPost, const CHighScoreServer& server);
void TermScoreTables();
// A leader-board host the build really names: not empty and not under the reserved "invalid"
// domain of the built-in placeholders.
bool IsConfiguredScoreHost(const char* pszHost);
// At start-up: the online tables on the worker; the world records stay forced off unless the
// server names a configured host.
bool StartOnlineScoreTables(CFenServerPost* pPost, const CHighScoreServer& server);
