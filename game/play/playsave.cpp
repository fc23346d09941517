// The play state's save chain: every world object's record in a fixed order, ended by the block
// of the program-wide values. Every word is little-endian; every count, index, sub-state and text
// read back is checked, and a chain cut or damaged at any step leaves a reset world.
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "engine/util/fenlog.h"
#include "game/core/debugkeys.h"
#include "game/core/gameglobals.h"
#include "game/core/startup.h"
#include "game/goals/goalmgr.h"
#include "game/levels/levelmgr.h"
#include "game/play/playhooks.h"
#include "game/play/playhosts.h"
#include "game/play/playstate.h"
#include "game/play/playvalues.h"
#include "game/play/playworld.h"
#include "game/player/playerres.h"
#include "game/profile/options.h"
#include "game/town/plotmgr.h"
#include "game/town/radiussel.h"
#include "game/town/saveword.h"
#include "game/town/sprites/houseart.h"
#include "game/town/sprites/townmap.h"
#include "game/util/gameutil.h"
#include "game/util/soundcues.h"
#include "ui/bar/bottombar.h"
#include "ui/signs/signmgr.h"
#include "ui/talk/person.h"
#include "ui/talk/talkmgr.h"
#include "ui/topbar/topbar.h"

CDebugKeys& GetPlayDebugKeys();

namespace {

constexpr size_t kWord = 4;
constexpr size_t kGlobalsBytes = kPlayGlobalsWords * kWord;
// The click block is never longer than this; a saved one reaching further is dropped.
constexpr uint32_t kMaxClickBlockMs = 10000;

// Hands back the position after the word, or null when fewer than four bytes are left or p is
// already null. Null passes straight through, so calls can be chained and tested once at the end.
uint8_t* PutWord(uint8_t* p, const uint8_t* pEnd, uint32_t v) {
  if (!p || pEnd - p < static_cast<ptrdiff_t>(kWord)) return nullptr;
  return PutSaveWord(p, v);
}

// The reading twin of PutWord. On failure v is left untouched, so callers need a starting value in
// it.
const uint8_t* GetWord(const uint8_t* p, const uint8_t* pEnd, uint32_t& v) {
  if (!p || pEnd - p < static_cast<ptrdiff_t>(kWord)) return nullptr;
  v = GetSaveWord(p);
  return p + kWord;
}

// Everything a failed load may have half filled goes back to its start.
void ResetWorld() {
  // Covers the world objects but not the clocks or the globals block, since LoadData writes those
  // after the last check has passed.
  g_PlotMgr.Term();
  g_PlayerRes.Reset();
  g_GoalMgr.Clear();
  g_Mayor.Term();
  g_Worker.Term();
  g_BottomBar.Term();
  GetPlayTopBar().Term();
  GetTalkMgr().Clear();
  g_RadiusSelection.Clear();
  g_LevelCounters.Reset();
  g_GameCounters.Reset();
  g_LevelMgr.Reset();
  GetPlayTutorial()->Clear();
  playworld::TermEvents();
  playworld::ResetMusicChannel();
  playworld::TermMail();
}

}  // namespace

// Writes into the caller's buffer and returns the position after the last byte. A null from one
// step falls through to the single test before the globals block. The steps carry no tags here, so
// LoadData must read them in the same order, and a step added in one must be added in the other.
uint8_t* CPlayState::SaveData(uint8_t* pOut, size_t nCapacity) {
  if (!pOut) return nullptr;
  const uint8_t* pEnd = pOut + nCapacity;
  uint8_t* p = PutWord(pOut, pEnd, g_dwGameClock);
  p = PutWord(p, pEnd, g_dwPlayTime);
  p = p ? g_LevelMgr.Save(p, pEnd) : nullptr;
  // The key state's Save is given no end pointer, so the room for a word is checked here; the top
  // bar below is treated the same way.
  p = p && pEnd - p >= static_cast<ptrdiff_t>(kWord) ? GetPlayDebugKeys().Save(p) : nullptr;
  p = p ? g_GameCounters.Save(p, pEnd) : nullptr;
  p = p ? g_LevelCounters.Save(p, pEnd) : nullptr;
  p = p ? g_PlotMgr.Save(p, pEnd) : nullptr;
  p = p ? GetPlayTownMap().SaveState(p, pEnd) : nullptr;
  p = p ? g_PlayerRes.Save(p, pEnd) : nullptr;
  p = p ? g_Mayor.Save(p, pEnd) : nullptr;
  p = p ? g_Worker.Save(p, pEnd) : nullptr;
  p = p ? g_BottomBar.Save(p, pEnd) : nullptr;
  if (p && pEnd - p >= static_cast<ptrdiff_t>(kWord)) {
    GetPlayTopBar().Save(p);
    p += kWord;
  } else {
    p = nullptr;
  }
  p = p ? playworld::SaveEvents(p, pEnd) : nullptr;
  p = p ? g_GoalMgr.Save(p, pEnd) : nullptr;
  p = p ? GetTalkMgr().Save(p, pEnd) : nullptr;
  p = p ? GetPlayTutorial()->Save(p, pEnd) : nullptr;
  p = p ? playworld::SaveMusicChannel(p, pEnd) : nullptr;
  p = p ? playworld::SaveMail(p, pEnd) : nullptr;
  p = p ? g_RadiusSelection.Save(p, pEnd) : nullptr;
  p = p ? g_HouseArt.SaveState(p, pEnd) : nullptr;
  // From here on put() writes without checking, which holds because this test covers the whole
  // block. On failure pOut keeps what was already written, so the caller must go by the null.
  if (!p || pEnd - p < static_cast<ptrdiff_t>(kGlobalsBytes)) {
    g_Log.Print("CPlayState::SaveData() - the game does not fit its %u bytes\n", static_cast<unsigned>(nCapacity));
    return nullptr;
  }
  auto put = [&p](uint32_t v) { p = PutSaveWord(p, v); };
  // The order of these calls gives the values their word numbers in LoadGlobals: the level is word
  // 0, the start level word 3, and so on to the popup's y at word 54. Inserting a value shifts
  // those after it, so both sides must change together.
  put(static_cast<uint32_t>(g_nLevel));
  put(static_cast<uint32_t>(g_nSpareCounter));
  put(static_cast<uint32_t>(g_nReservedWord));
  put(static_cast<uint32_t>(g_nStartLevel));
  put(static_cast<uint32_t>(g_nLevelStarted));
  put(g_dwLevelStartClock);
  put(g_bCheated);
  put(g_bDevMode);
  put(g_bNoAutoSave);
  put(g_bPlayEntered);
  put(g_bClicked);
  put(g_bRightClicked);
  put(g_bKeyPressed);
  put(g_bLevelEnding);
  put(g_dwTownClickBlockUntil);
  put(g_bDevSavedFlag);
  put(g_bTravel);
  put(static_cast<uint32_t>(static_cast<uint64_t>(g_i64GameStart)));
  put(static_cast<uint32_t>(static_cast<uint64_t>(g_i64GameStart) >> 32));
  // At most 63 bytes of text go into a zeroed buffer, so the record has the terminator LoadGlobals
  // insists on. Its 64 bytes fill words 19 to 34, and the next put() is word 35.
  char szGuid[64] = {};
  std::memcpy(szGuid, g_szGameGuid, strnlen(g_szGameGuid, sizeof szGuid - 1));
  std::memcpy(p, szGuid, sizeof szGuid);
  p += sizeof szGuid;
  put(g_dwLevelRemaining);
  put(g_dwLevelElapsed);
  put(static_cast<uint32_t>(GetMusicNumber()));
  put(static_cast<uint32_t>(g_nTownAppeal));
  // A constant that keeps word 39 in place; LoadGlobals does not read it.
  put(0);
  put(g_bHasBlacksmith);
  put(static_cast<uint32_t>(m_nSub));
  put(m_dwSubTime);
  put(static_cast<uint32_t>(m_nPendingSub));
  put(m_dwPendingSubAt);
  put(static_cast<uint32_t>(m_nPendingCmd));
  put(m_dwPendingCmdAt);
  put(static_cast<uint32_t>(m_nClickSub));
  put(static_cast<uint32_t>(m_nClickCmd));
  put(static_cast<uint32_t>(m_nClickParam));
  for (int v : {m_nPopupKind, m_nPopupNum, m_nPopupDir, m_nPopupX, m_nPopupY}) put(static_cast<uint32_t>(v));
  return p;
}

// Loads straight into the live objects, so when a later step fails the earlier ones already hold
// saved values; that is why failure ends in ResetWorld. A null pIn returns before the world is
// touched.
const uint8_t* CPlayState::LoadData(const uint8_t* pIn, size_t nLength) {
  if (!pIn) return nullptr;
  const uint8_t* pEnd = pIn + nLength;
  uint32_t dwClock = 0, dwPlay = 0;
  const uint8_t* p = GetWord(pIn, pEnd, dwClock);
  p = GetWord(p, pEnd, dwPlay);
  p = p ? g_LevelMgr.Load(p, pEnd) : nullptr;
  p = p && pEnd - p >= static_cast<ptrdiff_t>(kWord) ? GetPlayDebugKeys().Load(p) : nullptr;
  p = p ? g_GameCounters.Load(p, pEnd) : nullptr;
  p = p ? g_LevelCounters.Load(p, pEnd) : nullptr;
  // The town level is set before the plot records are read, and it comes from the level manager,
  // so g_LevelMgr must have been loaded first.
  if (p) g_PlotMgr.SetLevel(CPlotMgr::GetTownLevel(g_LevelMgr));
  p = p ? g_PlotMgr.Load(p, pEnd) : nullptr;
  // The town's backdrop: its map and house style shown again (a run without a display has none).
  if (p && pEnd - p >= static_cast<ptrdiff_t>(CTownMap::kSaveBytes)) {
    // The two names are fixed-size fields side by side. They are copied out and cut at their last
    // byte, so text without a terminator cannot run past its buffer in the compares below.
    char szMap[CTownMap::kNameSize], szStyle[CTownMap::kNameSize];
    std::memcpy(szMap, p, sizeof szMap);
    std::memcpy(szStyle, p + CTownMap::kNameSize, sizeof szStyle);
    szMap[sizeof szMap - 1] = szStyle[sizeof szStyle - 1] = 0;
    // The map picture is decoded again only for another map or style than the one shown.
    CTownMap& map = GetPlayTownMap();
    const bool bShown = strcasecmp(map.GetMapName(), szMap) == 0 && strcasecmp(map.GetHouseStyle(), szStyle) == 0 &&
                        map.GetFrame(0) != nullptr;
    if (!bShown && !map.Load(szMap, szStyle)) DebugTrace("The saved town map %s could not be shown\n", szMap);
    p += CTownMap::kSaveBytes;
  } else {
    p = nullptr;
  }
  p = p ? g_PlayerRes.Load(p, pEnd) : nullptr;
  p = p ? g_Mayor.Load(p, pEnd) : nullptr;
  p = p ? g_Worker.Load(p, pEnd) : nullptr;
  p = p ? g_BottomBar.Load(p, pEnd) : nullptr;
  if (p && !GetPlayTopBar().Load(p, pEnd)) p = nullptr;
  p = p ? playworld::LoadEvents(p, pEnd) : nullptr;
  p = p ? g_GoalMgr.Load(p, pEnd) : nullptr;
  if (p) {
    // The level's talks are loaded first and the saved talk state is read over them, both relying
    // on the level manager loaded earlier.
    const CLevelData& d = g_LevelMgr.GetData();
    GetTalkMgr().LoadTalks(g_LevelMgr.GetTrack(), g_LevelMgr.GetLevel(), d[CLevelData::kHood], d[CLevelData::kPerson]);
    p = GetTalkMgr().Load(p, pEnd);
  }
  p = p ? GetPlayTutorial()->Load(p, pEnd) : nullptr;
  p = p ? playworld::LoadMusicChannel(p, pEnd) : nullptr;
  p = p ? playworld::LoadMailState(p, pEnd) : nullptr;
  p = p ? g_RadiusSelection.Load(p, pEnd) : nullptr;
  p = p ? g_HouseArt.LoadState(p, pEnd) : nullptr;
  if (!p || pEnd - p < static_cast<ptrdiff_t>(kGlobalsBytes) || !LoadGlobals(p)) {
    g_Log.Print("CPlayState::LoadData() - the saved game is cut or damaged\n");
    ResetWorld();
    return nullptr;
  }
  // The game clock must be set before the click block is judged, because the block is an absolute
  // time on that clock. At clock 50000, a block until 58000 is 8000 ms away and stays; one until
  // 70000 is 20000 away and becomes 0. A time already past gives a negative difference and stays.
  g_dwGameClock = dwClock;
  g_dwPlayTime = dwPlay;
  // A click block that reaches further than any block lasts came from a damaged record.
  if (g_dwTownClickBlockUntil != 0 && static_cast<int32_t>(g_dwTownClickBlockUntil - g_dwGameClock) > static_cast<int32_t>(kMaxClickBlockMs))
    g_dwTownClickBlockUntil = 0;
  g_nPlaySub = m_nSub;
  LoadSignPictures(true);
  return p + kGlobalsBytes;
}

// Reads the globals block into locals first: nothing is taken from a block that fails a check.
bool CPlayState::LoadGlobals(const uint8_t* p) {
  uint32_t w[kPlayGlobalsWords];
  for (int i = 0; i < kPlayGlobalsWords; ++i) w[i] = GetSaveWord(p + i * kWord);
  const int nLevel = static_cast<int>(w[0]);
  const int nSub = static_cast<int>(w[41]);
  const int nPending = static_cast<int>(w[43]);
  const int nClickSub = static_cast<int>(w[47]);
  // A stored command is posted later: only the game's own command ids may come back.
  auto isCommand = [](uint32_t n) { return n == 0 || (n >= 8801 && n <= 49999); };
  if (!isCommand(w[45]) || !isCommand(w[48])) return false;
  // Zero means nothing is waiting for the two optional sub-states. A level word of 0xFFFFFFFF
  // becomes -1 and fails the lower bound.
  if (nLevel < 1 || nLevel > 999 || !IsPlaySubState(nSub) || (nPending != 0 && !IsPlaySubState(nPending)) ||
      (nClickSub != 0 && !IsPlaySubState(nClickSub)) || static_cast<int>(w[3]) < 0 || static_cast<int>(w[3]) > 999)
    return false;
  char szGuid[64];
  std::memcpy(szGuid, p + 19 * kWord, sizeof szGuid);
  if (!std::memchr(szGuid, 0, sizeof szGuid)) return false;
  g_nLevel = nLevel;
  g_nSpareCounter = static_cast<int>(w[1]);
  g_nStartLevel = static_cast<int>(w[3]);
  g_nLevelStarted = static_cast<int>(w[4]);
  g_dwLevelStartClock = w[5];
  g_bCheated = w[6] != 0;
  g_bDevMode = w[7] != 0;
  g_bNoAutoSave = w[8] != 0;
  g_bPlayEntered = w[9] != 0;
  g_bClicked = w[10] != 0;
  g_bRightClicked = w[11] != 0;
  g_bKeyPressed = w[12] != 0;
  g_bLevelEnding = w[13] != 0;
  g_dwTownClickBlockUntil = w[14];
  g_bDevSavedFlag = w[15] != 0;
  g_bTravel = w[16] != 0;
  // Joins the halves that SaveData split: a low word of 5 and a high word of 1 give 4294967301.
  g_i64GameStart = static_cast<int64_t>(static_cast<uint64_t>(w[17]) | static_cast<uint64_t>(w[18]) << 32);
  std::memcpy(g_szGameGuid, szGuid, sizeof g_szGameGuid);
  g_dwLevelRemaining = w[35];
  g_dwLevelElapsed = w[36];
  // Word 37, the music number, is not taken: the level's city music plays instead.
  g_nTownAppeal = static_cast<int>(w[38]);
  g_bHasBlacksmith = w[40] != 0;
  // Init enters this sub-state again through SetSub. The pending times below are on the saved game
  // clock, which LoadData restores right after.
  m_nSub = nSub;
  m_dwSubTime = w[42];
  m_nPendingSub = nPending;
  m_dwPendingSubAt = w[44];
  m_nPendingCmd = static_cast<int>(w[45]);
  m_dwPendingCmdAt = w[46];
  m_nClickSub = nClickSub;
  m_nClickCmd = static_cast<int>(w[48]);
  m_nClickParam = static_cast<int>(w[49]);
  m_nPopupKind = static_cast<int>(w[50]);
  m_nPopupNum = static_cast<int>(w[51]);
  m_nPopupDir = static_cast<int>(w[52]);
  m_nPopupX = static_cast<int>(w[53]);
  m_nPopupY = static_cast<int>(w[54]);
  return true;
}
