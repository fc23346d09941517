/*
 * Keeps tables of level results sorted best first, loads and saves them as text, and exchanges
 * them with online boards. Each manager owns its rows, a store board that only handles the text
 * form and, when a host is given, two server boards for the daily and all-time lists. A finished
 * game enters through SetScoreResult, then AddLocalScore, which picks the level's table, makes
 * room and inserts the row. Server work is started by a Begin call and moved on by PollServer; one
 * manager runs either a put or a get, not both at once.
 */
#include "game/scores/highscore.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include <string>

#include "engine/net/fenleaderboard.h"
#include "engine/net/fenserverpost.h"
#include "engine/util/fenutil.h"
#include "game/profile/options.h"
#include "game/util/gameutil.h"

// The local tables sit at level minus one; the online ones start at kDailyFirst and kAllTimeFirst.
CHighScoreMgr g_aHighScores[kHighScoreTables];
// Points at a row inside a local table, not at a copy. Sorting moves rows between slots, so
// AddLocalScore looks the row up again after inserting.
const CHighScoreEntry* g_pNewScore = nullptr;
int g_nScoreNumRuns = 0, g_nScoreSubmits = 0;
bool g_bWorldRecordsForcedOff = true;
// The submits get the addresses of these two, for the row marked as new.
int g_nNewDailyRank = 0, g_nNewAllTimeRank = 0;

namespace {

CScoreResult s_Result;

// Null becomes empty text and long text is cut at a byte, so player names go through CopyUtf8Cut
// instead.
void CopyText(char* pszOut, size_t nSize, const char* pszText) {
  std::snprintf(pszOut, nSize, "%s", pszText ? pszText : "");
}

// The ids the engine appends to every request as they stand: percent-encoded here so that no
// setting can add a field of its own to the form.
void PercentEncode(char* pszOut, size_t nSize, const char* pszText) {
  size_t n = 0;
  if (nSize) pszOut[0] = 0;
  // A value that does not fit ends up empty, not cut, because AppendFormValue goes back to where
  // it started.
  AppendFormValue(pszOut, nSize, n, pszText, false);
}

// The store needs no network: its worker is never started, its board only scrambles forms.
CFenServerPost& IdlePost() {
  static CFenServerPost s_Post;
  return s_Post;
}

// A decimal integer and nothing else, so that a damaged row is told from a row of zeros.
bool ReadInt64(CFenLeaderBoard& b, int nRow, const char* pszName, int64_t nMin, int64_t nMax, int64_t* pOut) {
  char text[64];
  if (!b.GetResultString(nRow, pszName, text, sizeof text)) return false;
  char* end = nullptr;
  // strtoll stops at the first character that is no digit, so "12x" leaves end on the x and is
  // refused. Empty text would read as 0 and needs its own test.
  const long long v = std::strtoll(text, &end, 10);
  // On failure the output keeps the caller's default, which the loaders rely on for optional
  // fields.
  if (!text[0] || *end || v < nMin || v > nMax) return false;
  *pOut = v;
  return true;
}

}  // namespace

// Appends the whole value or nothing, and moves nPos on so that calls can be chained. For example
// "a&b" becomes "a%26b", which needs 6 bytes with the terminator; with 5 the text is put back as
// it was and the result is false.
bool AppendFormValue(char* pszOut, size_t nSize, size_t& nPos, const char* pszValue, bool bKeepAt) {
  static const char kHex[] = "0123456789ABCDEF";
  if (!pszOut || nPos >= nSize) return false;
  const size_t start = nPos;
  // Unsigned bytes are needed: isalnum is undefined for negative values, and the shift below must
  // give a table index of 0 to 15.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(pszValue ? pszValue : ""); *p; ++p) {
    const bool bPlain = std::isalnum(*p) || *p == '-' || *p == '.' || *p == '_' || *p == '~' || (bKeepAt && *p == '@');
    // The comparison is >= so that one byte always remains for the terminator.
    if (nPos + (bPlain ? 1 : 3) >= nSize) {
      pszOut[nPos = start] = 0;
      return false;
    }
    if (bPlain) {
      pszOut[nPos++] = static_cast<char>(*p);
    } else {
      pszOut[nPos++] = '%';
      pszOut[nPos++] = kHex[*p >> 4];
      pszOut[nPos++] = kHex[*p & 15];
    }
  }
  pszOut[nPos] = 0;
  return true;
}

void CopyUtf8Cut(char* pszOut, size_t nSize, const char* pszText) {
  if (!pszOut || nSize == 0) return;
  size_t n = pszText ? std::strlen(pszText) : 0;
  if (n >= nSize) {
    // Example with room for 4 bytes and the text "ab" followed by the two bytes C3 A9 and a "d": n
    // starts at 3, on the continuation byte A9, and steps back to 2, so "ab" is kept and no half
    // character is stored.
    n = nSize - 1;
    // Back to the start of the character that does not fit whole.
    while (n > 0 && (static_cast<unsigned char>(pszText[n]) & 0xC0) == 0x80) --n;
  }
  if (n) std::memcpy(pszOut, pszText, n);
  pszOut[n] = 0;
}

// Kind 0 marks an empty slot; AddReceivedEntry takes nothing but kKindResult.
void CHighScoreEntry::Clear() {
  m_nKind = 0;
  m_szGameGuid[0] = m_szInstallGuid[0] = m_szName[0] = 0;
  m_nProgStart = m_nGameStart = m_nGameEnd = 0;
  m_bDemo = true;
  m_nDailyPosts = m_nAllTimePosts = 0;
  m_nTime = m_nWorkers = m_nFarmers = m_nMaterials = 0;
}

// Farmers, GUIDs and dates are not compared, so equal results of two separate games under one name
// count as the same.
bool CHighScoreEntry::IsSameEntry(const CHighScoreEntry& o) const {
  return m_nKind == o.m_nKind && m_nTime == o.m_nTime && m_nWorkers == o.m_nWorkers &&
         m_nMaterials == o.m_nMaterials && std::strcmp(m_szName, o.m_szName) == 0;
}

// Less is better: time first, then workers, then materials; farmers play no part. At equal times,
// 3 workers beat 4 whatever the materials. Full ties are false both ways, so Sort does not swap
// two equal rows with each other.
bool CHighScoreEntry::IsBetterThan(const CHighScoreEntry& o) const {
  if (m_nTime != o.m_nTime) return m_nTime < o.m_nTime;
  if (m_nWorkers != o.m_nWorkers) return m_nWorkers < o.m_nWorkers;
  return m_nMaterials < o.m_nMaterials;
}

CHighScoreMgr::CHighScoreMgr() = default;
CHighScoreMgr::~CHighScoreMgr() { Term(); }

// Without a host the table is local only and the result is still true. When a server board fails
// the result is false, but the store stays, so loading and saving still work.
bool CHighScoreMgr::Init(const char* pszBoard, int nCapacity, CFenServerPost* pPost, const CHighScoreServer* pServer) {
  Term();
  CopyText(m_szBoard, sizeof m_szBoard, pszBoard);
  // The loops over rows run up to this capacity, so it must not pass kMaxRows.
  m_nCapacity = nCapacity < 0 ? 0 : nCapacity > kMaxRows ? kMaxRows : nCapacity;
  m_nCount = 0;
  m_pStore = std::make_unique<CFenLeaderBoard>();
  if (!m_pStore->Init(&IdlePost(), "local", kPath, "gst5", "1.0", nullptr, nullptr, 0, nullptr, nullptr)) {
    m_pStore.reset();
    return false;
  }
  m_bInit = true;
  if (!pPost || !pServer || !pServer->pszHost || !*pServer->pszHost) return true;
  char version[128], language[128], region[128], partner[128], channel[128];
  PercentEncode(version, sizeof version, pServer->pszVersion);
  PercentEncode(language, sizeof language, pServer->pszLanguage);
  PercentEncode(region, sizeof region, pServer->pszRegion);
  PercentEncode(partner, sizeof partner, pServer->pszPartnerId);
  PercentEncode(channel, sizeof channel, pServer->pszChannelId);
  m_pDaily = std::make_unique<CFenLeaderBoard>();
  m_pAllTime = std::make_unique<CFenLeaderBoard>();
  for (auto* b : {m_pDaily.get(), m_pAllTime.get()}) {
    if (!b->Init(pPost, pServer->pszHost, kPath, "gst5", version, language, region, 0, partner, channel)) {
      // Both server boards exist or neither does, which is why the Begin calls test only m_pDaily.
      m_pDaily.reset();
      m_pAllTime.reset();
      return false;
    }
  }
  return true;
}

// Requests are cancelled first, while the boards that run them still exist. Changes not yet saved
// are dropped with the rows.
void CHighScoreMgr::Term() {
  CancelServer();
  for (CHighScoreEntry& e : m_aRows) e.Clear();
  m_nCount = 0;
  m_pDaily.reset();
  m_pAllTime.reset();
  m_pStore.reset();
  m_bInit = false;
  m_bChanged = false;
}

bool CHighScoreMgr::AddEntry(const char* pszName, int nTime, int nWorkers, int nFarmers, int nMaterials,
                             const char* pszGameGuid, const char* pszInstallGuid, int64_t nProgStart,
                             int64_t nGameStart, int64_t nGameEnd, bool bDemo, int nDailyPosts, int nAllTimePosts) {
  // Does not push a row out: a full table refuses, so callers wanting a place use MakeRoomFor
  // first. A time of 0 is accepted.
  if (!pszName || !*pszName || nTime < 0 || IsFull()) return false;
  CHighScoreEntry& e = m_aRows[m_nCount];
  e.Clear();
  e.m_nKind = CHighScoreEntry::kKindResult;
  CopyUtf8Cut(e.m_szName, sizeof e.m_szName, pszName);
  CopyText(e.m_szGameGuid, sizeof e.m_szGameGuid, pszGameGuid);
  CopyText(e.m_szInstallGuid, sizeof e.m_szInstallGuid, pszInstallGuid);
  e.m_nTime = nTime;
  e.m_nWorkers = nWorkers;
  e.m_nFarmers = nFarmers;
  e.m_nMaterials = nMaterials;
  e.m_nProgStart = nProgStart;
  e.m_nGameStart = nGameStart;
  e.m_nGameEnd = nGameEnd;
  e.m_bDemo = bDemo;
  e.m_nDailyPosts = nDailyPosts;
  e.m_nAllTimePosts = nAllTimePosts;
  ++m_nCount;
  m_bChanged = true;
  // Sorting can move the new row, so e may refer to another result from here on.
  Sort();
  return true;
}

// Takes the row over unaltered, post counts included.
bool CHighScoreMgr::AddReceivedEntry(const CHighScoreEntry& entry) {
  if (IsFull() || entry.m_nKind != CHighScoreEntry::kKindResult) return false;
  m_aRows[m_nCount++] = entry;
  m_bChanged = true;
  Sort();
  return true;
}

void CHighScoreMgr::ClearEntries() {
  for (int i = 0; i < m_nCapacity; ++i) m_aRows[i].Clear();
  m_nCount = 0;
  // Marks the now empty table as touched, so that the next save writes it instead of leaving the
  // old rows in the file.
  m_bChanged = true;
}

void CHighScoreMgr::Sort() {
  // Swaps whole rows in place. Equal rows may change their order: times 5, 5 and 3 become 3, 5, 5
  // with the two fives reversed, because the 3 trades places with the first.
  for (int i = 0; i < m_nCount; ++i)
    for (int j = i + 1; j < m_nCount; ++j)
      if (m_aRows[j].IsBetterThan(m_aRows[i])) std::swap(m_aRows[i], m_aRows[j]);
}

// Gives up one row that has been posted at least once. The first kTrimFrom rows, the best ones,
// are never touched, and small tables are not trimmed.
bool CHighScoreMgr::TrimTable() {
  if (m_nCapacity < kTrimFrom || m_nCount <= kTrimFrom) return false;
  int pick = -1, best = 0;
  for (int i = kTrimFrom; i < m_nCount; ++i) {
    // Posted rows have been seen on the boards; of those, the row nearest to being posted its
    // three times to each board goes first (the first of equals).
    const int posts = m_aRows[i].m_nDailyPosts + m_aRows[i].m_nAllTimePosts;
    if (posts <= 0) continue;
    // Totals of 1 or 2 rate 0, 3 to 5 rate 1 and 6 rates 2. With totals 2, 4 and 5 the row with 4
    // goes, since 5 rates no higher.
    if (pick < 0 || posts / 3 > best) best = posts / 3, pick = i;
  }
  if (pick < 0) return false;
  // Moving the chosen row to the end keeps the used rows together; the sort below then repairs the
  // order.
  std::swap(m_aRows[pick], m_aRows[m_nCount - 1]);
  m_aRows[--m_nCount].Clear();
  m_bChanged = true;
  Sort();
  return true;
}

// Tries the cheapest loss first: a free slot, then a posted row, then the worst row if the
// candidate beats it. After a trim the candidate is not compared at all. False means that nothing
// was changed.
bool CHighScoreMgr::MakeRoomFor(const CHighScoreEntry& candidate) {
  if (!IsFull()) return true;
  if (TrimTable()) return true;
  // The last row is the worst only because the table is kept sorted. The test for 0 protects the
  // index in a table of capacity 0.
  if (m_nCount == 0 || !candidate.IsBetterThan(m_aRows[m_nCount - 1])) return false;
  m_aRows[--m_nCount].Clear();
  m_bChanged = true;
  return true;
}

// There is one cursor per manager, so two walks over the same table cannot be nested, and adding
// or removing rows during a walk shifts what comes next.
const CHighScoreEntry* CHighScoreMgr::GetFirst() {
  m_nIter = 0;
  return GetNext();
}

const CHighScoreEntry* CHighScoreMgr::GetNext() { return m_nIter < m_nCount ? &m_aRows[m_nIter++] : nullptr; }

const CHighScoreEntry* CHighScoreMgr::GetEntry(int nIndex) const {
  return nIndex >= 0 && nIndex < m_nCount ? &m_aRows[nIndex] : nullptr;
}

CHighScoreEntry* CHighScoreMgr::GetEntry(int nIndex) {
  return nIndex >= 0 && nIndex < m_nCount ? &m_aRows[nIndex] : nullptr;
}

// Row numbers k start at 1. The chain stops at the first field that fails, so after false the row
// may be partly in the form.
bool CHighScoreMgr::AddFormRow(CFenLeaderBoard& b, int k, const CHighScoreEntry& e, int nSubmits) {
  bool ok = b.AddField(k, "name", e.m_szName) && b.AddInt(k, "completiontime", e.m_nTime) &&
            b.AddInt(k, "workersemployed", e.m_nWorkers) && b.AddInt(k, "farmersemployed", e.m_nFarmers) &&
            b.AddInt(k, "materialsused", e.m_nMaterials) && b.AddField(k, "gameguid", e.m_szGameGuid) &&
            b.AddField(k, "installguid", e.m_szInstallGuid) && b.AddInt64(k, "progstart", e.m_nProgStart) &&
            b.AddInt64(k, "gamestart", e.m_nGameStart) && b.AddInt64(k, "gameend", e.m_nGameEnd) &&
            b.AddBool(k, "demo", e.m_bDemo);
  // A submit number of 0 or more builds a row for posting; a negative one builds a row for the
  // file, which keeps the post counts instead.
  if (nSubmits >= 0)
    ok = ok && b.AddInt(k, "numruns", g_nScoreNumRuns) &&
         b.AddInt(k, "numscoresubmits", nSubmits);
  else
    ok = ok && b.AddInt(k, "successfulpostsdaily", e.m_nDailyPosts) &&
         b.AddInt(k, "successfulpostsalltime", e.m_nAllTimePosts);
  return ok;
}

int CHighScoreMgr::SaveToText(const char* pszIniPath) {
  if (!m_pStore || !pszIniPath) return 0;
  // An empty table nobody touched leaves the file alone: a first run writes no empty tables, and a
  // value this version cannot read is kept rather than wiped.
  if (m_nCount == 0 && !m_bChanged) return 0;
  // A row with time 0 is left out but its number is not given to the next one; LoadFromText tries
  // every number up to the capacity and passes over gaps.
  for (int i = 0; i < m_nCount; ++i)
    if (m_aRows[i].m_nTime > 0 && !AddFormRow(*m_pStore, i + 1, m_aRows[i], -1)) return 0;
  // A table without a name is stored as "scores"; LoadFromText must use the same fallback to find
  // it.
  return m_pStore->SaveScores(m_szBoard[0] ? m_szBoard : "scores", pszIniPath, kSection) ? m_nCount : 0;
}

int CHighScoreMgr::LoadFromText(const char* pszIniPath) {
  ClearEntries();
  // Reset here so that a failed load leaves the table untouched in the eyes of SaveToText, which
  // then keeps the file as it is.
  m_bChanged = false;
  if (!m_pStore || !pszIniPath || !m_pStore->LoadSaved(m_szBoard[0] ? m_szBoard : "scores", pszIniPath, kSection))
    return 0;
  CFenLeaderBoard& b = *m_pStore;
  for (int i = 1; i <= m_nCapacity; ++i) {
    // The name buffer is larger than the field so that a long name is cut by AddEntry, on a
    // character boundary.
    char name[CHighScoreEntry::kNameSize * 4], game[CHighScoreEntry::kGuidSize], install[CHighScoreEntry::kGuidSize];
    // The first four need no default because a row lacking any of them is skipped; the others keep
    // 0 when missing or damaged.
    int64_t time, workers, farmers, materials, prog = 0, start = 0, end = 0, daily = 0, alltime = 0;
    // A row with a field that is not a number, or out of range, is damaged and left out.
    if (!b.GetResultString(i, "name", name, sizeof name) ||
        !ReadInt64(b, i, "completiontime", 0, INT32_MAX, &time) ||
        !ReadInt64(b, i, "workersemployed", INT32_MIN, INT32_MAX, &workers) ||
        !ReadInt64(b, i, "farmersemployed", INT32_MIN, INT32_MAX, &farmers) ||
        !ReadInt64(b, i, "materialsused", INT32_MIN, INT32_MAX, &materials))
      continue;
    if (!b.GetResultString(i, "gameguid", game, sizeof game)) game[0] = 0;
    if (!b.GetResultString(i, "installguid", install, sizeof install)) install[0] = 0;
    ReadInt64(b, i, "progstart", INT64_MIN, INT64_MAX, &prog);
    ReadInt64(b, i, "gamestart", INT64_MIN, INT64_MAX, &start);
    ReadInt64(b, i, "gameend", INT64_MIN, INT64_MAX, &end);
    // A count outside 0 to 3 leaves 0, so the row is treated as not yet posted.
    ReadInt64(b, i, "successfulpostsdaily", 0, 3, &daily);
    ReadInt64(b, i, "successfulpostsalltime", 0, 3, &alltime);
    AddEntry(name, static_cast<int>(time), static_cast<int>(workers), static_cast<int>(farmers),
             static_cast<int>(materials), game, install, prog, start, end, b.GetResultBool(i, "demo", true),
             static_cast<int>(daily), static_cast<int>(alltime));
  }
  // AddEntry set the flag for each row, though the table now only mirrors the file.
  m_bChanged = false;
  return m_nCount;
}

// Rows under this name, in upper or lower case, are kept in the table but left out of both posts.
bool CHighScoreMgr::IsStaff(const CHighScoreEntry& e) const { return strcasecmp(e.m_szName, "Fenmoor") == 0; }

// The form copied before the last submit to that board. A put with no rows for a board leaves its
// older text in place.
const char* CHighScoreMgr::GetLastForm(bool bDaily) const { return m_szText[bDaily ? 0 : 1]; }

// True also when no row was due; then nothing is running and PollServer returns 0.
bool CHighScoreMgr::BeginPutEntriesToServer() {
  if (!m_pDaily || m_bPutRunning || m_bGetRunning) return false;
  DebugLog("CHighScoreMgr::BeginPutEntriesToServer : m_sBoard = %s\n", m_szBoard);
  const int64_t now = static_cast<int64_t>(GetSystemFileTime());
  // Numbers are handed out from a copy, and the global grows only in EndPut. From 10, two daily
  // rows and one all-time row get 10, 11 and 12.
  int submits = g_nScoreSubmits;
  int dailyRows = 0, allTimeRows = 0;
  m_nNewDailyIndex = m_nNewAllTimeIndex = 0;
  for (int i = 0; i < m_nCount; ++i) {
    CHighScoreEntry& e = m_aRows[i];
    // A day old, the row is out of the daily board for good; counting it brings it nearer the trim.
    if (now - e.m_nGameEnd > kDayUnits) {
      // Rises by one with each put. With three all-time posts as well the total reaches 6, the top
      // rating in TrimTable. The row can still go to the all-time board below.
      if (e.m_nDailyPosts < 3) ++e.m_nDailyPosts;
      continue;
    }
    if (e.m_nDailyPosts >= 3 || IsStaff(e)) continue;
    if (!AddFormRow(*m_pDaily, ++dailyRows, e, submits++)) return false;
    // Marks the form row, counted from 1, that holds the newest result on its first post; 0 means
    // there is none. The GUID is compared because the row may have moved.
    if (e.m_nDailyPosts == 0 && g_pNewScore && std::strcmp(e.m_szGameGuid, g_pNewScore->m_szGameGuid) == 0)
      m_nNewDailyIndex = dailyRows;
  }
  for (int i = 0; i < m_nCount; ++i) {
    const CHighScoreEntry& e = m_aRows[i];
    if (e.m_nTime <= 0 || e.m_nAllTimePosts >= 3 || IsStaff(e)) continue;
    if (!AddFormRow(*m_pAllTime, ++allTimeRows, e, submits++)) return false;
    if (e.m_nAllTimePosts == 0 && g_pNewScore && std::strcmp(e.m_szGameGuid, g_pNewScore->m_szGameGuid) == 0)
      m_nNewAllTimeIndex = allTimeRows;
  }
  char board[80];
  m_bDailySent = m_bAllTimeSent = false;
  if (dailyRows) {
    // "casual_3" gives "casual_3_daily", the name under which InitOnlineScoreTables sets up the
    // table that reads this board.
    std::snprintf(board, sizeof board, "%s%s", m_szBoard, m_szBoard[0] ? "_daily" : "daily");
    CopyText(m_szText[0], sizeof m_szText[0], m_pDaily->GetForm());
    if (m_pDaily->SubmitScores(board, nullptr, 0, m_nNewDailyIndex, &g_nNewDailyRank, 0, nullptr) != FENLB_STARTED)
      return false;
    m_bDailySent = true;
  }
  if (allTimeRows) {
    std::snprintf(board, sizeof board, "%s%s", m_szBoard, m_szBoard[0] ? "_alltime" : "alltime");
    CopyText(m_szText[1], sizeof m_szText[1], m_pAllTime->GetForm());
    if (m_pAllTime->SubmitScores(board, nullptr, 0, m_nNewAllTimeIndex, &g_nNewAllTimeRank, 0, nullptr) !=
        FENLB_STARTED) {
      // A put starts as a whole or not at all, so a daily post already under way is called off.
      if (m_bDailySent) m_pDaily->Cancel();
      m_bDailySent = false;
      return false;
    }
    m_bAllTimeSent = true;
  }
  m_bPutRunning = m_bDailySent || m_bAllTimeSent;
  return true;
}

// Finds the posted rows again by the same conditions that chose them, so it depends on the table
// being the same as at the start. A row counted for both boards adds 2 to g_nScoreSubmits.
void CHighScoreMgr::EndPut(bool bDailyOk, bool bAllTimeOk) {
  DebugLog("CHighScoreMgr::EndPutEntriesToServer : m_sBoard = %s\n", m_szBoard);
  const int64_t now = static_cast<int64_t>(GetSystemFileTime());
  // Only a post the board answered counts: a failed one is sent again next time.
  for (int i = 0; i < m_nCount; ++i) {
    CHighScoreEntry& e = m_aRows[i];
    if (IsStaff(e)) continue;
    if (bDailyOk && now - e.m_nGameEnd <= kDayUnits && e.m_nDailyPosts < 3) ++e.m_nDailyPosts, ++g_nScoreSubmits;
    if (bAllTimeOk && e.m_nTime > 0 && e.m_nAllTimePosts < 3) ++e.m_nAllTimePosts, ++g_nScoreSubmits;
  }
  m_bPutRunning = false;
}

bool CHighScoreMgr::BeginGetEntriesFromServer() {
  if (!m_pDaily || m_bPutRunning || m_bGetRunning) return false;
  DebugLog("CHighScoreMgr::BeginGetEntriesFromServer : m_sBoard = %s\n", m_szBoard);
  // The daily board carries the request for whatever table this is; the name goes out without a
  // suffix because the online tables already have it in theirs.
  if (m_pDaily->GetScores(m_szBoard, 1, 20, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0) != FENLB_STARTED) {
    DebugLog("CHighScoreMgr::BeginGetEntriesFromServer : BeginGetFromServer failed!\n");
    return false;
  }
  m_bGetRunning = true;
  return true;
}

void CHighScoreMgr::EndGet() {
  DebugLog("CHighScoreMgr::EndGetEntriesFromServer : m_sBoard = %s\n", m_szBoard);
  // The old rows go even when the get has failed, since PollServer calls this in both cases.
  ClearEntries();
  CFenLeaderBoard& b = *m_pDaily;
  for (int i = 1; i <= m_nCapacity; ++i) {
    char name[CHighScoreEntry::kNameSize * 4], game[CHighScoreEntry::kGuidSize], install[CHighScoreEntry::kGuidSize];
    int64_t time = -1, workers = 0, farmers = 0, materials = 0, prog = 0, start = 0, end = 0;
    if (!b.GetResultString(i, "name", name, sizeof name)) continue;
    // Only name and time are required here; unlike in the file, a missing worker, farmer or
    // material count becomes 0.
    if (!ReadInt64(b, i, "completiontime", 0, INT32_MAX, &time)) continue;
    ReadInt64(b, i, "workersemployed", INT32_MIN, INT32_MAX, &workers);
    ReadInt64(b, i, "farmersemployed", INT32_MIN, INT32_MAX, &farmers);
    ReadInt64(b, i, "materialsused", INT32_MIN, INT32_MAX, &materials);
    if (!b.GetResultString(i, "gameguid", game, sizeof game)) game[0] = 0;
    if (!b.GetResultString(i, "installguid", install, sizeof install)) install[0] = 0;
    ReadInt64(b, i, "progstart", INT64_MIN, INT64_MAX, &prog);
    ReadInt64(b, i, "gamestart", INT64_MIN, INT64_MAX, &start);
    ReadInt64(b, i, "gameend", INT64_MIN, INT64_MAX, &end);
    AddEntry(name, static_cast<int>(time), static_cast<int>(workers), static_cast<int>(farmers),
             static_cast<int>(materials), game, install, prog, start, end, b.GetResultBool(i, "demo", true), 0, 0);
  }
  m_bGetRunning = false;
}

// Returns 0 when idle, 1 while a request runs, 2 when done and 3 when failed. It has to be called
// until it stops returning 1, because the post counts and received rows are applied here.
int CHighScoreMgr::PollServer() {
  if (m_bPutRunning) {
    // A board that was sent nothing is given FENLB_NOTPENDING, which counts as fine below but not
    // as a post.
    const int daily = m_bDailySent ? m_pDaily->Poll() : FENLB_NOTPENDING;
    const int alltime = m_bAllTimeSent ? m_pAllTime->Poll() : FENLB_NOTPENDING;
    // Waits for both boards, so that EndPut runs once with both outcomes.
    if (daily == FENLB_STARTED || alltime == FENLB_STARTED) return 1;
    const bool bDailyOk = daily == FENLB_SUCCEEDED || daily == FENLB_NOTPENDING;
    const bool bAllTimeOk = alltime == FENLB_SUCCEEDED || alltime == FENLB_NOTPENDING;
    // A failed post stays held by the board until it is let go.
    if (!bDailyOk) m_pDaily->Cancel();
    if (!bAllTimeOk) m_pAllTime->Cancel();
    EndPut(m_bDailySent && daily == FENLB_SUCCEEDED, m_bAllTimeSent && alltime == FENLB_SUCCEEDED);
    // With nothing for the all-time board the put counts as done whatever the daily post did.
    return (bDailyOk && bAllTimeOk) || alltime == FENLB_NOTPENDING ? 2 : 3;
  }
  if (m_bGetRunning) {
    const int get = m_pDaily->Poll();
    if (get == FENLB_STARTED) return 1;
    if (get != FENLB_SUCCEEDED && get != FENLB_NOTPENDING) m_pDaily->Cancel();
    EndGet();
    return get == FENLB_SUCCEEDED || get == FENLB_NOTPENDING ? 2 : 3;
  }
  return 0;
}

// Leaves rows and post counts alone, so what was being posted is still due at the next put.
void CHighScoreMgr::CancelServer() {
  if (m_bPutRunning) {
    if (m_bDailySent && m_pDaily) m_pDaily->Cancel();
    if (m_bAllTimeSent && m_pAllTime) m_pAllTime->Cancel();
  }
  if (m_bGetRunning && m_pDaily) m_pDaily->Cancel();
  m_bPutRunning = m_bGetRunning = m_bDailySent = m_bAllTimeSent = false;
}

void ClearNewScore() {
  g_pNewScore = nullptr;
  g_nNewDailyRank = g_nNewAllTimeRank = 0;
}

// The GUIDs in the result are plain pointers and only the pointers are copied; their text must
// live until AddLocalScore has run.
void SetScoreResult(const CScoreResult& result) { s_Result = result; }
const CScoreResult& GetScoreResult() { return s_Result; }

// False means the result was not eligible: no name, cheated, or a level without a table. True does
// not promise a place, as a result too weak for a full table also returns true.
bool AddLocalScore(const char* pszName) {
  if (!pszName || !*pszName) return false;
  const CScoreResult& r = s_Result;
  if (r.bCheated) return false;
  if (r.nLevel < 1 || r.nLevel > kLocalTables) return false;
  CHighScoreMgr& table = g_aHighScores[r.nLevel - 1];
  // The end time decides when the row leaves the daily posts, so a missing one becomes the
  // present.
  const int64_t end = r.nGameEnd ? r.nGameEnd : static_cast<int64_t>(GetSystemFileTime());
  CHighScoreEntry candidate;
  candidate.m_nKind = CHighScoreEntry::kKindResult;
  candidate.m_nTime = r.nTimeMs;
  candidate.m_nWorkers = r.nWorkers;
  candidate.m_nMaterials = r.nMaterials;
  // A full table takes a result better than its worst row instead of freezing.
  if (!table.MakeRoomFor(candidate)) return true;
  // Done before the insert, whose sort may move the row marked so far. A result turned away above
  // leaves the earlier mark standing.
  ClearNewScore();
  if (!table.AddEntry(pszName, r.nTimeMs, r.nWorkers, r.nFarmers, r.nMaterials, r.pszGameGuid, r.pszInstallGuid,
                      r.nProgStart, r.nGameStart, end, false, 0, 0))
    return true;
  // The insert sorted the table, so the new row is searched for by its game GUID.
  for (int i = 0; i < table.GetCount(); ++i)
    if (std::strcmp(table.GetEntry(i)->m_szGameGuid, r.pszGameGuid ? r.pszGameGuid : "") == 0) {
      g_pNewScore = table.GetEntry(i);
      break;
    }
  return true;
}

void InitLocalScoreTables(CFenServerPost* pPost, const CHighScoreServer* pServer) {
  for (int i = 0; i < kLocalTables; ++i) {
    char board[16];
    std::snprintf(board, sizeof board, "casual_%i", i + 1);
    // Init would wipe the rows of a table in use. It also means that a table first set up without
    // a server stays local, so StartOnlineScoreTables has to come before the first load.
    if (!g_aHighScores[i].IsInitialised()) g_aHighScores[i].Init(board, CHighScoreMgr::kMaxRows, pPost, pServer);
  }
}

void LoadLocalScoreTables(const char* pszIniPath) {
  InitLocalScoreTables();
  for (int i = 0; i < kLocalTables; ++i) g_aHighScores[i].LoadFromText(pszIniPath);
}

void SaveLocalScoreTables(const char* pszIniPath) {
  for (int i = 0; i < kLocalTables; ++i)
    if (g_aHighScores[i].IsInitialised()) g_aHighScores[i].SaveToText(pszIniPath);
}

void ClearLocalScoreTables() {
  for (int i = 0; i < kLocalTables; ++i) g_aHighScores[i].ClearEntries();
  // The marked row was just emptied, so the mark and its ranks go too.
  ClearNewScore();
}

bool InitOnlineScoreTables(CFenServerPost* pPost, const CHighScoreServer& server) {
  bool ok = true;
  for (int i = 0; i < kOnlineMaps; ++i) {
    char board[32];
    std::snprintf(board, sizeof board, "casual_%i_daily", i + 1);
    // Init stands before "&& ok" so that one failure does not keep the remaining tables from being
    // set up.
    ok = g_aHighScores[kDailyFirst + i].Init(board, 20, pPost, &server) && ok;
    std::snprintf(board, sizeof board, "casual_%i_alltime", i + 1);
    ok = g_aHighScores[kAllTimeFirst + i].Init(board, 20, pPost, &server) && ok;
  }
  return ok;
}

// Strips the port and trailing dots, then refuses names under the reserved domain "invalid". For
// example "scores.invalid.:8080" becomes "scores.invalid" and gives false.
bool IsConfiguredScoreHost(const char* pszHost) {
  if (!pszHost || !*pszHost) return false;
  std::string host = pszHost;
  const size_t colon = host.rfind(':');
  // Colons in a bracketed IPv6 address are part of the address, so such a host is left whole.
  if (colon != std::string::npos && host.find(']') == std::string::npos) host.resize(colon);
  while (!host.empty() && host.back() == '.') host.pop_back();
  if (host.empty()) return false;
  static const char kReserved[] = ".invalid";
  const size_t n = sizeof kReserved - 1;
  // Skipping the leading dot catches the bare word "invalid"; the second test catches names that
  // end in it.
  return strcasecmp(host.c_str(), kReserved + 1) != 0 &&
         !(host.size() > n && strcasecmp(host.c_str() + host.size() - n, kReserved) == 0);
}

bool StartOnlineScoreTables(CFenServerPost* pPost, const CHighScoreServer& server) {
  // Only this flag depends on the host check; the tables are set up either way.
  g_bWorldRecordsForcedOff = !IsConfiguredScoreHost(server.pszHost);
  // The local tables post their rows with the same requests; their rows are loaded later, with
  // the options.
  InitLocalScoreTables(pPost, &server);
  return InitOnlineScoreTables(pPost, server);
}

// The options read and write the local tables with the rest of the settings file.
[[maybe_unused]] const bool s_bHooked = [] {
  // Runs while the static objects are initialised, so no start-up code has to register the hooks;
  // the bool exists only for that.
  CScoreTableHooks hooks;
  hooks.pfnLoadAll = LoadLocalScoreTables;
  hooks.pfnSaveAll = SaveLocalScoreTables;
  SetScoreTableHooks(hooks);
  return true;
}();

void TermScoreTables() {
  // Comes first because Term empties the rows that the mark points into.
  ClearNewScore();
  for (CHighScoreMgr& t : g_aHighScores) t.Term();
}
