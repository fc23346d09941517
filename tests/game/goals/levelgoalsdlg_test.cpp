/*
 * Drives the level goals dialog against fakes and checks what it leaves in g_GoalMgr, in the level
 * record and in the level file on disk. A test fills the goal manager, opens the dialog on
 * map-backed controls, changes a control's stored value and then sends the command that makes the
 * dialog look at it. The value goes in first because the fake sends no notices of its own. Tests
 * of cancel and dump call TakeSnapshot before any edit and pass OnCommand's result on to Finish.
 * The last test runs the same dialog through DoModal on the null backend.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/util/feninfo.h"
#include "game/core/gameglobals.h"
#include "game/goals/goalkinds.h"
#include "game/goals/levelgoalsdlg.h"
#include "platform/sys/fenbackend.h"
#include "platform/ui/windlg.h"
#include "tests/game/goals/goalfakes.h"

namespace {

// The dialog's controls as plain values.
struct CFakeControls : CGoalEditControls {
  // Reading an id that was never set creates it as zero, false or empty, so a false `shown` means
  // either hidden or never touched.
  std::map<int, std::string> text;
  std::map<int, int> number;
  std::map<int, CGoalChoices> lists;
  std::map<int, int> sel;  // index, -1 none
  std::map<int, bool> shown, enabled, checked;
  std::string caption;
  void SetText(int id, const char* s) override { text[id] = s; }
  void SetNumber(int id, int v, bool) override { number[id] = v; }
  int GetNumber(int id, bool) override { return number[id]; }
  // Selects the first entry holding the value and leaves -1 when none does. With values {1, 6, 7}
  // and v = 6 the index is 1.
  void FillList(int id, const CGoalChoices& l, int v) override {
    lists[id] = l;
    sel[id] = -1;
    for (size_t i = 0; i < l.size(); ++i)
      if (l[i].nValue == v && sel[id] < 0) sel[id] = static_cast<int>(i);
  }
  // No selection reads as 0. The list must have been filled first, since the index goes straight
  // into `lists[id]`.
  int GetListValue(int id) override { return sel[id] < 0 ? 0 : lists[id][sel[id]].nValue; }
  void Show(int id, bool b) override { shown[id] = b; }
  void Enable(int id, bool b) override { enabled[id] = b; }
  void SetCheck(int id, bool b) override { checked[id] = b; }
  bool GetCheck(int id) override { return checked[id]; }
  void SetCaption(const char* s) override { caption = s; }
  // Stands for the user's pick. It only moves the index, so the test must send CBN_SELCHANGE
  // afterwards, and a value not in the list leaves the old selection.
  void Select(int id, int value) {
    for (size_t i = 0; i < lists[id].size(); ++i)
      if (lists[id][i].nValue == value) sel[id] = static_cast<int>(i);
  }
};

class LevelGoalsDlg : public ::testing::Test {
 protected:
  // Resets the globals that the dialog works on. `dlg` is a reference to g_LevelGoalsDlg, so
  // assigning a new object here also gives each test a fresh `dlg`.
  void SetUp() override {
    // Each test writes into a folder of its own: the tests may run side by side.
    dir = std::string(FEN_BINARY_DIR) + "/levelgoals-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fenplat::SetBackend(fenplat::Backend::Null);
    std::snprintf(g_szDataFolder, sizeof g_szDataFolder, "%s/", dir.c_str());
    // Leftovers of an earlier run would upset the checks on the file's existence and size.
    std::filesystem::remove_all(dir);
    // 125 seconds splits into 2 minutes and 5 seconds, with neither part zero, so a mix-up of the
    // two fields shows.
    w.level.anFields[CLevelInfo::kLevelTimeSecs] = 125;
    w.level.anFields[CLevelInfo::kPlayerStartMoney] = 25000;
    g_LevelGoalsDlg = CLevelGoalsDlg();
    // Captures the fixture, not the value, so a test can change `answer` between two commands.
    g_LevelGoalsDlg.m_fnAsk = [this](const char*, const char*) { return answer; };
  }
  // The data folder and the backend are process-wide and would carry over into tests that run
  // later in the same program.
  void TearDown() override {
    g_szDataFolder[0] = 0;
    fenplat::SetBackend(fenplat::Backend::Sdl);
  }
  std::string dir;
  CGoalWorld w;
  CFakeControls c;
  bool answer = true;
  CLevelGoalsDlg& dlg = g_LevelGoalsDlg;
};

// 125 shows as 2 and 5. With the seconds set to 7, OK reads both fields back as 2 * 60 + 7 = 127.
TEST_F(LevelGoalsDlg, TimesSplitIntoMinutesAndSecondsAndReadBack) {
  dlg.Open(&c);
  EXPECT_EQ(c.number[kLgLevelMinutes], 2);
  EXPECT_EQ(c.number[kLgLevelSeconds], 5);
  EXPECT_EQ(c.number[kLgMoney], 25000);
  EXPECT_EQ(c.caption, "Goals & Info - Level 4, Track 2");
  c.number[kLgLevelSeconds] = 7;
  EXPECT_EQ(dlg.OnCommand(kLgOkContinue, BN_CLICKED), kLgOkContinue);
  EXPECT_EQ(w.level.anFields[CLevelInfo::kLevelTimeSecs], 127);
}

// Boxes count from 1 and goals from 0. Two goals fill boxes 1 and 2, so box 3 is the first free
// one and shows Add without a type list, while box 4 shows nothing yet. Adding in box 3 makes goal
// index 2 and moves the offer on to box 4.
TEST_F(LevelGoalsDlg, AddIsOfferedFromLeftToRight) {
  g_GoalMgr.AddGoal(1, 500, 0, 0, 0);
  g_GoalMgr.AddGoal(7, 2, 0, 0, 0);
  dlg.Open(&c);
  EXPECT_FALSE(c.shown[LevelGoalsBoxId(2, kLgAdd)]);
  EXPECT_TRUE(c.shown[LevelGoalsBoxId(2, kLgRemove)]);
  EXPECT_TRUE(c.shown[LevelGoalsBoxId(3, kLgAdd)]);
  EXPECT_FALSE(c.shown[LevelGoalsBoxId(3, kLgType)]);
  EXPECT_FALSE(c.shown[LevelGoalsBoxId(4, kLgAdd)]);
  EXPECT_EQ(c.text[LevelGoalsCtrlId(2, 2104, false)], "Houses to sell:");
  EXPECT_EQ(c.number[LevelGoalsCtrlId(2, 2103, false)], 2);
  dlg.OnCommand(LevelGoalsBoxId(3, kLgAdd), BN_CLICKED);
  ASSERT_EQ(g_GoalMgr.GetCount(), 3);
  // A goal added by the button starts as type 1.
  EXPECT_EQ(g_GoalMgr.GetGoal(2)->GetType(), 1);
  EXPECT_TRUE(c.shown[LevelGoalsBoxId(4, kLgAdd)]);
}

TEST_F(LevelGoalsDlg, TriggersTypeChangesAndRemove) {
  g_GoalMgr.AddGoal(7, 2, 0, 0, 0);
  g_GoalMgr.AddGoal(6, 3, 0, 0, 0);
  dlg.Open(&c);
  c.checked[LevelGoalsBoxId(1, kLgHasTrigger)] = true;
  dlg.OnCommand(LevelGoalsBoxId(1, kLgHasTrigger), BN_CLICKED);
  CGoalBase* g = g_GoalMgr.GetGoal(0);
  // Ticking the box creates a trigger of type 1 with 10000 as its first word and hides the goal
  // until the trigger is met.
  ASSERT_EQ(g->GetTriggerType(), 1);
  EXPECT_TRUE(g->m_bHidden);
  EXPECT_EQ(g->GetTrigger()->GetWord(0), 10000);
  EXPECT_TRUE(c.shown[LevelGoalsBoxId(1, kLgRevealDelay)]);
  EXPECT_EQ(c.text[LevelGoalsCtrlId(1, 2104, true)], "Money Required:");
  // A type change keeps the trigger and gives the new kind's defaults.
  c.Select(LevelGoalsBoxId(1, kLgType), 9);
  dlg.OnCommand(LevelGoalsBoxId(1, kLgType), CBN_SELCHANGE);
  // Fetched again because the pointer from before the type change is not relied on to survive it.
  g = g_GoalMgr.GetGoal(0);
  EXPECT_EQ(g->GetType(), 9);
  EXPECT_EQ(g->GetWord(0), 5000);
  EXPECT_EQ(g->GetTriggerType(), 1);
  c.checked[LevelGoalsBoxId(1, kLgHasTrigger)] = false;
  dlg.OnCommand(LevelGoalsBoxId(1, kLgHasTrigger), BN_CLICKED);
  EXPECT_EQ(g_GoalMgr.GetGoal(0)->GetTrigger(), nullptr);
  EXPECT_FALSE(g_GoalMgr.GetGoal(0)->m_bHidden);
  // The question is answered with no first, so both goals must still be there. After the yes, the
  // goal of type 6 moves from index 1 to index 0.
  answer = false;
  dlg.OnCommand(LevelGoalsBoxId(1, kLgRemove), BN_CLICKED);
  EXPECT_EQ(g_GoalMgr.GetCount(), 2);
  answer = true;
  dlg.OnCommand(LevelGoalsBoxId(1, kLgRemove), BN_CLICKED);
  ASSERT_EQ(g_GoalMgr.GetCount(), 1);
  EXPECT_EQ(g_GoalMgr.GetGoal(0)->GetType(), 6);
}

// Changes the time, the delay, the trigger and the number of goals, then expects Cancel to undo
// them all.
TEST_F(LevelGoalsDlg, CancelRestoresGoalsTriggersDelaysAndTheLevelRecord) {
  g_GoalMgr.AddGoal(7, 2, 0, 0, 0);
  g_GoalMgr.SetTriggerGoal(0, 19);
  g_GoalMgr.GetGoal(0)->m_nRevealTimer = 3000;
  // Must come before the edits, since this is the state that Finish goes back to on Cancel.
  dlg.TakeSnapshot();
  dlg.Open(&c);
  c.number[kLgLevelMinutes] = 9;
  c.number[LevelGoalsBoxId(1, kLgRevealDelay)] = 10;
  c.checked[LevelGoalsBoxId(1, kLgHasTrigger)] = false;
  dlg.OnCommand(LevelGoalsBoxId(1, kLgHasTrigger), BN_CLICKED);
  dlg.OnCommand(LevelGoalsBoxId(2, kLgAdd), BN_CLICKED);
  // The record already holds 9 * 60 + 5 = 545 before any OK, so Cancel has to put the old 125 back
  // and cannot just skip the saving.
  EXPECT_EQ(w.level.anFields[CLevelInfo::kLevelTimeSecs], 545);
  EXPECT_EQ(dlg.Finish(dlg.OnCommand(kLgCancel, BN_CLICKED)), kLgCancel);
  ASSERT_EQ(g_GoalMgr.GetCount(), 1);
  EXPECT_EQ(g_GoalMgr.GetGoal(0)->GetTriggerType(), 19);
  EXPECT_EQ(g_GoalMgr.GetGoal(0)->m_nRevealTimer, 3000);
  EXPECT_EQ(w.level.anFields[CLevelInfo::kLevelTimeSecs], 125);
}

// The written file reads back into the same goals and triggers, for every kind.
TEST_F(LevelGoalsDlg, LevelFileReadsBackIntoTheSameGoalsForEveryKind) {
  // Each row is a goal type followed by its four data values. Types 22 and 27 carry negative
  // amounts to prove that the sign survives the file.
  const int defs[][5] = {{1, 700, 0, 0, 0},    {2, 3, 2, 0, 0},    {3, 4, 0, 0, 0},    {4, 7, 0, 0, 0},
                         {6, 2, 0, 0, 0},      {7, 2, 0, 0, 0},    {8, 2, 0, 0, 0},    {9, 900, 0, 0, 0},
                         {10, 2, 0, 0, 0},     {11, 2, 0, 0, 0},   {12, 2, 0, 0, 0},   {13, 5, 2, 0, 0},
                         {14, 2, 0, 0, 0},     {15, 2, 3, 1, 4},   {104, 2, 0, 5, 0},  {16, 2, 0, 0, 0},
                         {17, 0, 0, 0, 0},     {18, 3, 0, 0, 0},   {19, 4, 0, 0, 0},   {20, 2, 0, 0, 0},
                         {21, 2, 0, 0, 0},     {22, -20, 0, 0, 0}, {23, 2, 3, 4, 0},   {206, 2, 1, 0, 0},
                         {24, 2, 3, 1, 0},     {25, 0, 0, 0, 0},   {26, 3, 30, 0, 0},  {304, 3, 30, 0, 0},
                         {27, -4, 0, 0, 0},    {28, 2, 3, 2, 0},   {29, 2, 0, 0, 0},   {30, 0, 0, 0, 0},
                         {31, 3, 5, 0, 0},     {33, 2, 0, 0, 0},   {34, 2, 0, 0, 0},   {35, 2, 43, 7, 0}};
  for (const auto& d : defs) {
    g_GoalMgr.Clear();
    ASSERT_TRUE(g_GoalMgr.AddGoal(d[0], d[1], d[2], d[3], d[4])) << d[0];
    ASSERT_TRUE(g_GoalMgr.AddGoal(6, 1, 0, 0, 0));
    // Each kind also as the trigger of the second goal.
    CGoalBase* trigger = CGoalMgr::CreateGoal(d[0]);
    ASSERT_TRUE(CGoalMgr::SetGoalData(trigger, d[0], d[1], d[0] == 26 ? d[2] : d[2], d[3], d[4]));
    g_GoalMgr.GetGoal(1)->SetTrigger(trigger);
    g_GoalMgr.GetGoal(1)->m_bHidden = true;
    g_GoalMgr.GetGoal(1)->m_nRevealTimer = 1500;
    // The words are copied now because the goals are cleared before the comparison.
    std::vector<int> before, beforeTrigger;
    for (int i = 0; i < 4; ++i) {
      before.push_back(g_GoalMgr.GetGoal(0)->GetWord(i));
      beforeTrigger.push_back(trigger->GetWord(i));
    }
    ASSERT_TRUE(dlg.SaveLevelFif());
    char path[MAX_PATH];
    // Track 2 and level 4 are what the fake world reports, as the caption in the first test shows.
    ASSERT_TRUE(GetDevLevelFilePath(path, sizeof path, 2, 4));
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    CFenInfo info;
    ASSERT_TRUE(info.Load(text.data(), static_cast<int>(text.size()), nullptr));
    CFenInfoSection* goals = info.FindInstance("Goals", nullptr, nullptr, true);
    ASSERT_NE(goals, nullptr);
    // An unused slot is written out as type 0 with an empty name. The defaults -1 and "missing"
    // would give away a key that was left out.
    EXPECT_EQ(goals->GetInt("Goal3_Type", -1), 0);
    EXPECT_STREQ(goals->GetString("Goal3_Name", "missing"), "");
    EXPECT_EQ(goals->GetInt("LevelTimeSecs", 0), 125);
    CGoalMgr& m = g_GoalMgr;
    m.Clear();
    for (int n = 1; n <= 4; ++n) {
      char key[32];
      auto get = [&](const char* suffix) {
        std::snprintf(key, sizeof key, "Goal%i_%s", n, suffix);
        return goals->GetInt(key, 0);
      };
      // Slots 3 and 4 have type 0. AddGoal accepts them without adding a goal, which is why four
      // calls succeed and the count is still 2.
      ASSERT_TRUE(m.AddGoal(get("Type"), get("Data1"), get("Data2"), get("Data3"), get("Data4")));
    }
    ASSERT_EQ(m.GetCount(), 2) << d[0];
    // The first goal was saved without a trigger, so there is nothing to load for it. The second
    // gets back both its trigger and its reveal delay.
    EXPECT_FALSE(m.LoadTrigger(info, 0));
    ASSERT_TRUE(m.LoadTrigger(info, 1)) << d[0];
    EXPECT_EQ(m.GetGoal(1)->m_nRevealTimer, 1500);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(m.GetGoal(0)->GetWord(i), before[i]) << "type " << d[0] << " word " << i;
      EXPECT_EQ(m.GetGoal(1)->GetTrigger()->GetWord(i), beforeTrigger[i]) << "trigger " << d[0] << " word " << i;
    }
  }
}

TEST_F(LevelGoalsDlg, DumpWalksTheTrackAndLeavesTheLevelFileAlone) {
  // The level record holds type 6 while the goal manager holds type 7, so the two sources differ.
  w.level.anGoals[0][0] = 6, w.level.anGoals[0][1] = 2;
  g_GoalMgr.AddGoal(7, 2, 0, 0, 0);
  dlg.TakeSnapshot();
  ASSERT_TRUE(dlg.CheckFile());
  // The dump closes the dialog with the restart code, not with its own id.
  EXPECT_EQ(dlg.Finish(dlg.OnCommand(kLgDumpAll, BN_CLICKED)), kLgOkRestart);
  EXPECT_EQ(w.level.selected, (std::vector<int>{1, 2, 3, 4}));  // three levels, then the one played
  EXPECT_EQ(w.level.nLevel, 4);
  const std::string& d = dlg.GetDump();
  EXPECT_NE(d.find("Level 03\r\n"), std::string::npos);
  // No line of the dump may end in a tab.
  EXPECT_EQ(d.find("\t\n"), std::string::npos);
  EXPECT_NE(d.find("\r\nGoal #1: "), std::string::npos);
  EXPECT_EQ(w.level.nDevReloads, 1);
  EXPECT_TRUE(g_GoalMgr.m_bDevReload);
  char path[MAX_PATH];
  GetDevLevelFilePath(path, sizeof path, 2, 4);
  EXPECT_EQ(std::filesystem::file_size(path), 0u);  // made by the write check, never written
}

TEST_F(LevelGoalsDlg, TheRealDialogEditsAGoal) {
  g_GoalMgr.AddGoal(22, 5, 0, 0, 0);
  // The hook acts as the user while DoModal runs, and its click on OK ends the dialog.
  fenplat::SetDialogHook([](HWND h, const char* name) {
    EXPECT_STREQ(name, "LEVEL_GOALS");
    const int field = LevelGoalsCtrlId(1, 2103, false);
    EXPECT_TRUE(IsDlgItemVisible(h, field));
    EXPECT_FALSE(IsDlgItemVisible(h, LevelGoalsBoxId(1, kLgAdd)));
    // The cast wraps -20 into an unsigned value and TRUE marks it as signed, so the field shows
    // -20 and not a huge number.
    SetDlgItemInt(h, field, static_cast<UINT>(-20), TRUE);
    EXPECT_TRUE(fenplat::DialogClick(h, kLgOkContinue));
  });
  EXPECT_EQ(dlg.DoModal(), kLgOkContinue);
  // The hook is global and would otherwise also answer dialogs of later tests.
  fenplat::SetDialogHook(nullptr);
  EXPECT_EQ(g_GoalMgr.GetGoal(0)->GetWord(0), -20);
  char path[MAX_PATH];
  GetDevLevelFilePath(path, sizeof path, 2, 4);
  EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
