/*
 * Edits the running level's times, starting resources and goals in place, so every change acts on
 * the live goal manager and level record and Cancel has to undo it from a snapshot. A modal run
 * takes the snapshot, tests whether the development file can be written, and then lets the dialog
 * procedure pass control events on. Those handlers copy control contents into the live objects
 * before goals move and refill the controls afterwards. When the dialog ends, its result decides
 * between restoring the snapshot, writing the file and posting a restart. The logic reaches
 * controls through an abstract interface, implemented here for a dialog window.
 */
#include "game/goals/levelgoalsdlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "game/core/gameglobals.h"
#include "game/goals/goalenv.h"
#include "game/goals/goalmgr.h"
#include "game/text/textformat.h"
#include "game/levels/levelinfo.h"
#include "game/util/gameutil.h"
#include "game/util/soundcues.h"
#include "platform/sys/winprofile.h"
#include "platform/ui/windlg.h"
#include "platform/ui/winmsgbox.h"
#include "platform/win/winmsg.h"
#include "platform/win/winres.h"

CLevelGoalsDlg g_LevelGoalsDlg;

namespace {

constexpr const char* kGameTitle = "Gablestone: The Lantern Years";
// The order is shared: SaveLevelFif pairs it with its key names, the snapshot with m_anFields, and
// entries 2 to 5 with four consecutive controls that start at kLgMoney. Reordering one without the
// others would swap values silently.
constexpr CLevelInfo::Field kFields[6] = {CLevelInfo::kLevelTimeSecs,       CLevelInfo::kLevelExpertTimeSecs,
                                          CLevelInfo::kPlayerStartMoney,    CLevelInfo::kPlayerStartWorkers,
                                          CLevelInfo::kPlayerStartMaterials, CLevelInfo::kPlayerStartFarmers};

CLevelInfo* Level() { return g_GoalEnv.pLevel; }

// Without a level, reads give 0 and SetField drops the write, so the dialog code needs no null
// checks of its own.
int Field(CLevelInfo::Field f) { return Level() ? Level()->GetField(f) : 0; }

void SetField(CLevelInfo::Field f, int n) {
  if (Level()) Level()->SetField(f, n);
}

bool DevFilePath(char* pszPath, size_t nSize) {
  return Level() && GetDevLevelFilePath(pszPath, nSize, Level()->GetTrack(), Level()->GetLevel());
}

bool WriteKey(const char* pszSection, const char* pszKey, const char* pszValue, const char* pszFile) {
  return WritePrivateProfileStringA(pszSection, pszKey, pszValue, pszFile) != FALSE;
}

bool WriteInt(const char* pszSection, const char* pszKey, int n, const char* pszFile) {
  // The longest int, -2147483648, takes 11 characters and a terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%i", n);
  return WriteKey(pszSection, pszKey, text, pszFile);
}

// One goal's keys: "<stem>_Type", "_Name", "_Data1".."_Data4".
bool WriteGoalKeys(const char* pszSection, const char* pszStem, const CGoalBase* pGoal, const char* pszFile) {
  // A null goal is written as type 0, an empty name and four zeros. An unused slot thereby
  // overwrites the keys of a goal that stood there in an earlier save.
  int type = 0, data[4] = {};
  if (pGoal) pGoal->GetDefinition(&type, data);
  char key[64];
  bool ok = true;
  std::snprintf(key, sizeof key, "%s_Type", pszStem);
  // The &= form still runs the remaining writes after one has failed; only the combined result
  // turns false.
  ok &= WriteInt(pszSection, key, type, pszFile);
  std::snprintf(key, sizeof key, "%s_Name", pszStem);
  ok &= WriteKey(pszSection, key, pGoal ? GoalTypeEditorName(pGoal->GetType()) : "", pszFile);
  for (int i = 0; i < 4; ++i) {
    std::snprintf(key, sizeof key, "%s_Data%i", pszStem, i + 1);
    ok &= WriteInt(pszSection, key, data[i], pszFile);
  }
  return ok;
}

// Keeps the dump at 65535 characters or fewer, leaving room for a terminator within kDumpSize.
// With 65530 characters held, a longer text is cut to its first 5, and later calls add nothing.
void AppendBounded(std::string& s, const char* pszText) {
  if (s.size() + 1 >= CLevelGoalsDlg::kDumpSize) return;
  s.append(pszText, std::min(std::strlen(pszText), CLevelGoalsDlg::kDumpSize - 1 - s.size()));
}

}  // namespace

bool CLevelGoalsDlg::CheckFile() {
  char path[MAX_PATH];
  // Read-only is assumed first, so the early return without a level or with an overlong path
  // leaves saving switched off.
  m_bReadOnly = true;
  if (!DevFilePath(path, sizeof path)) return false;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  // Append mode creates a missing file but keeps the content of an existing one, so the probe does
  // not damage a saved level. A directory that could not be made shows up here as a failed open,
  // because the error code itself is not examined.
  std::ofstream probe(path, std::ios::app);
  m_bReadOnly = !probe.is_open();
  return !m_bReadOnly;
}

// Writes the live values, so ReadAll must have copied the controls before. All four slots are
// written whether filled or not, and the result is true only if every key was written; keys
// written before a failure stay in the file.
bool CLevelGoalsDlg::SaveLevelFif() {
  char path[MAX_PATH];
  if (!DevFilePath(path, sizeof path)) return false;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  static const char* const kNames[6] = {"LevelTimeSecs",      "LevelExpertTimeSecs",  "PlayerStartMoney",
                                        "PlayerStartWorkers", "PlayerStartMaterials", "PlayerStartFarmers"};
  bool ok = true;
  for (int i = 0; i < 6; ++i) ok &= WriteInt("Goals", kNames[i], Field(kFields[i]), path);
  char stem[32];
  for (int n = 1; n <= 4; ++n) {
    std::snprintf(stem, sizeof stem, "Goal%i", n);
    ok &= WriteGoalKeys("Goals", stem, g_GoalMgr.GetGoal(n - 1), path);
  }
  for (int n = 1; n <= 4; ++n) {
    const CGoalBase* pGoal = g_GoalMgr.GetGoal(n - 1);
    std::snprintf(stem, sizeof stem, "TriggerGoal%i", n);
    // The trigger of goal n goes under its own section with the stem TriggerGoaln. The reveal
    // delay belongs to the goal but is stored beside that trigger, for example as
    // TriggerGoal2_RevealTimer.
    ok &= WriteGoalKeys("Triggers", stem, pGoal ? pGoal->GetTrigger() : nullptr, path);
    char key[48];
    std::snprintf(key, sizeof key, "%s_RevealTimer", stem);
    ok &= WriteInt("Triggers", key, pGoal ? pGoal->m_nRevealTimer : 0, path);
  }
  return ok;
}

// Produces the texts by really selecting each level and rebuilding its goals, which replaces the
// live record and goal list along with any edits in them. The record is selected again at the end,
// but the goals stay those of the last level dumped, which is why Finish treats this result as a
// restart.
void CLevelGoalsDlg::DumpAllLevels() {
  m_sDump.clear();
  AppendBounded(m_sDump, "Level goals and resources for ");
  AppendBounded(m_sDump, kGameTitle);
  AppendBounded(m_sDump, "\r\n===========================================================================\r\n\r\n");
  CLevelInfo* pLevel = Level();
  if (pLevel) {
    // These are copied before the loop because SetLevel changes what the getters return.
    const int level = pLevel->GetLevel(), mode = pLevel->GetMode(), track = pLevel->GetTrack();
    char text[1024];
    for (int l = 1; l <= pLevel->GetNumLevels(track); ++l) {
      if (!pLevel->SetLevel(l, 0, track)) continue;
      int m = 0, s = 0, em = 0, es = 0;
      SplitSeconds(Field(CLevelInfo::kLevelTimeSecs), &m, &s);
      SplitSeconds(Field(CLevelInfo::kLevelExpertTimeSecs), &em, &es);
      std::snprintf(text, sizeof text,
                    "Level %02i\r\n---------------------------------------\r\n\r\nNormal Time:  %02i:%02i\r\n"
                    "Perfect Time: %2i:%02i\r\n\r\n",
                    l, m, s, em, es);
      AppendBounded(m_sDump, text);
      char money[256], materials[256];
      FormatThousands(money, Field(CLevelInfo::kPlayerStartMoney), nullptr);
      FormatThousands(materials, Field(CLevelInfo::kPlayerStartMaterials), nullptr);
      std::snprintf(text, sizeof text, "Money     = $%s\r\nWorkers   = %i\r\nMaterials = %s\r\nFarmers = %i\r\n", money,
                    Field(CLevelInfo::kPlayerStartWorkers), materials, Field(CLevelInfo::kPlayerStartFarmers));
      AppendBounded(m_sDump, text);
      // The goal list is emptied for each level so that goals do not pile up across the dump.
      // Triggers hang on goals, so they are loaded after the four definitions have been handed
      // over.
      g_GoalMgr.Reset();
      for (int i = 0; i < 4; ++i) {
        int t = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0;
        if (pLevel->GetGoal(i, &t, &d1, &d2, &d3, &d4)) g_GoalMgr.AddGoal(t, d1, d2, d3, d4);
      }
      g_GoalMgr.LoadTriggers();
      for (int i = 0; i < g_GoalMgr.GetCount(); ++i) {
        CGoalBase* p = g_GoalMgr.GetGoal(i);
        char goal[kGoalTextSize] = "", trigger[kGoalTextSize] = "";
        p->GetText(goal);
        std::snprintf(text, sizeof text, "\r\nGoal #%i: %s", i + 1, goal);
        AppendBounded(m_sDump, text);
        // A trigger is printed just for a goal that is still hidden; one that is already visible
        // shows its own text alone.
        if (p->m_bHidden && p->GetTrigger()) {
          p->GetTrigger()->GetText(trigger);
          std::snprintf(text, sizeof text, " (Trigger: %s)", trigger);
          AppendBounded(m_sDump, text);
        }
      }
      AppendBounded(m_sDump, "\r\n\r\n\r\n");
    }
    // The level being played is selected again, so the restart that follows restarts it.
    pLevel->SetLevel(level, mode, track);
  }
  SetClipboardText(m_sDump.c_str());
  MessageBoxA(g_hMainWnd,
              "All level times, resources and goals have been dumped to the clipboard. Current level must now be "
              "restarted.",
              kGameTitle, MB_OK);
}

// Must run before the dialog can change anything. The goals are serialized into a buffer of 2048 *
// 4 = 8192 bytes, and the returned end pointer marks how much of it RestoreSnapshot may read.
void CLevelGoalsDlg::TakeSnapshot() {
  m_pSnapshotEnd = g_GoalMgr.Save(m_aSnapshot, m_aSnapshot + sizeof m_aSnapshot);
  for (int i = 0; i < 6; ++i) m_anFields[i] = Field(kFields[i]);
}

void CLevelGoalsDlg::RestoreSnapshot() {
  // The edited goals are dropped before the saved ones are loaded, so the two sets do not mix. A
  // null end pointer skips the load.
  g_GoalMgr.Clear();
  if (m_pSnapshotEnd) g_GoalMgr.Load(m_aSnapshot, m_pSnapshotEnd);
  for (int i = 0; i < 6; ++i) SetField(kFields[i], m_anFields[i]);
}

// Reads m_bReadOnly, so CheckFile has to come first. In read-only mode the restart button is
// disabled, since a restart reloads the level and the edits could not have been saved for it;
// continuing still applies them to the running goals.
void CLevelGoalsDlg::Open(CGoalEditControls* pDlg) {
  m_pDlg = pDlg;
  FillAll();
  if (!pDlg) return;
  char caption[96];
  if (m_bReadOnly) {
    pDlg->SetCaption("Level Goals (Read Only!)");
    pDlg->Enable(kLgOkRestart, false);
    pDlg->SetText(kLgOkContinue, "OK - No Save");
  } else {
    std::snprintf(caption, sizeof caption, "Goals & Info - Level %i, Track %i", Level() ? Level()->GetLevel() : 0,
                  Level() ? Level()->GetTrack() : 0);
    pDlg->SetCaption(caption);
  }
}

void CLevelGoalsDlg::FillAll() {
  if (!m_pDlg) return;
  int m = 0, s = 0;
  SplitSeconds(Field(CLevelInfo::kLevelTimeSecs), &m, &s);
  m_pDlg->SetNumber(kLgLevelMinutes, m, false);
  m_pDlg->SetNumber(kLgLevelSeconds, s, false);
  SplitSeconds(Field(CLevelInfo::kLevelExpertTimeSecs), &m, &s);
  m_pDlg->SetNumber(kLgExpertMinutes, m, false);
  m_pDlg->SetNumber(kLgExpertSeconds, s, false);
  for (int i = 2; i < 6; ++i) m_pDlg->SetNumber(kLgMoney + i - 2, Field(kFields[i]), false);
  for (int n = 1; n <= 4; ++n) FillBox(n);
}

// Box n (1 to 4) shows goal n - 1. The box is rebuilt from the live goal, so it can be called
// after any change of type or trigger, and an empty slot leaves little more than its Add button.
void CLevelGoalsDlg::FillBox(int n) {
  CGoalEditControls* d = m_pDlg;
  if (!d || n < 1 || n > 4) return;
  CGoalBase* pGoal = g_GoalMgr.GetGoal(n - 1);
  CGoalBase* pTrigger = pGoal ? pGoal->GetTrigger() : nullptr;
  // For a missing goal or trigger, -1 is passed as the value to select, in place of a type.
  const int type = pGoal ? pGoal->GetType() : -1, triggerType = pTrigger ? pTrigger->GetType() : -1;
  d->FillList(LevelGoalsBoxId(n, kLgType), GoalTypeChoices(), type);
  d->FillList(LevelGoalsBoxId(n, kLgTriggerType), GoalTypeChoices(), triggerType);
  d->SetText(LevelGoalsBoxId(n, kLgTypeHelp), pGoal ? GoalTypeEditorHelp(type) : "");
  d->SetText(LevelGoalsBoxId(n, kLgTriggerHelp), pTrigger ? GoalTypeEditorHelp(triggerType) : "");
  // Both sets of data rows are hidden before ShowInEditor brings back those the type uses. In the
  // other order the rows just shown would vanish, and without the hiding, rows of the previous
  // type would remain.
  HideRows(d, n, false);
  HideRows(d, n, true);
  d->SetCheck(LevelGoalsBoxId(n, kLgHasTrigger), pTrigger != nullptr);
  for (int off : {kLgTriggerType, kLgTriggerHelp, kLgRevealDelay, kLgRevealLabel})
    d->Show(LevelGoalsBoxId(n, off), pTrigger != nullptr);
  d->SetNumber(LevelGoalsBoxId(n, kLgRevealDelay), pGoal ? pGoal->m_nRevealTimer : 0, false);
  if (pGoal) pGoal->ShowInEditor(d, n, false);
  if (pTrigger) pTrigger->ShowInEditor(d, n, true);
  for (int off : {kLgHasTrigger, kLgRemove, kLgType, kLgTriggerGroup, kLgTypeHelp})
    d->Show(LevelGoalsBoxId(n, off), pGoal != nullptr);
  // Goals are added from left to right.
  const bool bAdd = !pGoal && (n == 1 || g_GoalMgr.GetGoal(n - 2) != nullptr);
  d->Show(LevelGoalsBoxId(n, kLgAdd), bAdd);
}

// Copies every control into the live level and goals. It has to run while the boxes still match
// the goal order, because box n is written to goal n - 1; after a removal or replacement the texts
// could land in the wrong goal.
void CLevelGoalsDlg::ReadAll() {
  CGoalEditControls* d = m_pDlg;
  if (!d) return;
  auto number = [&](int id) { return d->GetNumber(id, false); };
  // Minutes and seconds are simply summed: 2 and 30 give 150, and 0 and 90 give 90, so the seconds
  // box may exceed 59.
  SetField(CLevelInfo::kLevelTimeSecs, number(kLgLevelMinutes) * 60 + number(kLgLevelSeconds));
  SetField(CLevelInfo::kLevelExpertTimeSecs, number(kLgExpertMinutes) * 60 + number(kLgExpertSeconds));
  for (int i = 2; i < 6; ++i) SetField(kFields[i], number(kLgMoney + i - 2));
  for (int n = 1; n <= 4; ++n) {
    CGoalBase* pGoal = g_GoalMgr.GetGoal(n - 1);
    if (!pGoal) continue;
    pGoal->ReadFromEditor(d, n, false);
    if (pGoal->GetTrigger()) pGoal->GetTrigger()->ReadFromEditor(d, n, true);
    const int delay = number(LevelGoalsBoxId(n, kLgRevealDelay));
    // The time left is set along with the delay, so a countdown already under way starts again
    // from the full new value.
    pGoal->m_nRevealLeft = static_cast<uint32_t>(delay);
    pGoal->m_nRevealTimer = delay;
  }
}

// A nonzero return value closes the dialog with that result. The two OK buttons read the controls
// first; Cancel does not, as Finish will restore the snapshot anyway.
int CLevelGoalsDlg::OnCommand(int nId, int nCode) {
  CGoalEditControls* d = m_pDlg;
  switch (nId) {
    case kLgOkContinue:
    case kLgOkRestart:
      ReadAll();
      return nId;
    case kLgCancel:
      return kLgCancel;
    case kLgDumpAll:
      DumpAllLevels();
      return kResultDumped;
    default:
      break;
  }
  if (!d) return 0;
  // Controls of box n have the box 1-to-4 number in the hundreds above 2000, and the offset keeps
  // its 2000 base. Id 2253 gives n = 253 / 100 = 2 and offset 2253 - 200 = 2053, the Remove button
  // of box 2. Ids of the shared controls give an n below 1 and are ignored.
  const int n = (nId - 2000) / 100, offset = nId - n * 100;
  if (n < 1 || n > 4) return 0;
  CGoalBase* pGoal = g_GoalMgr.GetGoal(n - 1);
  switch (offset) {
    case kLgType:
      if (nCode != CBN_SELCHANGE) break;
      // Edits typed into the other boxes are kept before the goals move.
      ReadAll();
      // All boxes are refilled, not just box n, because replacing a goal may shift its neighbours.
      if (g_GoalMgr.ReplaceGoal(n - 1, d->GetListValue(nId))) FillAll();
      break;
    case kLgTriggerType:
      if (nCode == CBN_SELCHANGE && g_GoalMgr.SetTriggerGoal(n - 1, d->GetListValue(nId))) FillBox(n);
      break;
    case kLgHasTrigger:
      if (!pGoal) break;
      ReadAll();
      if (d->GetCheck(nId)) {
        // A newly ticked box starts with a trigger of type 1, which the trigger list can then
        // change.
        g_GoalMgr.SetTriggerGoal(n - 1, 1);
      } else {
        pGoal->DeleteTrigger();
        // A goal left without a trigger is made visible along with the deletion, so it does not
        // stay hidden with no trigger attached.
        pGoal->m_bHidden = false;
      }
      FillBox(n);
      break;
    case kLgRemove: {
      if (!pGoal) break;
      char caption[32];
      std::snprintf(caption, sizeof caption, "Remove Goal #%i", n);
      // Goals count from 0 and boxes from 1, so GetGoal(n) is the goal to the right of box n; the
      // question mentions shifting only if there is one.
      const char* text = g_GoalMgr.GetGoal(n) ? "Remove this goal and shift other goals to the left, are you sure?"
                                              : "Remove this goal, are you sure?";
      bool yes = m_fnAsk ? m_fnAsk(text, caption)
                         : MessageBoxA(g_hMainWnd, text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
      if (!yes) break;
      // Reading waits for the answer but precedes the removal: a refusal changes nothing, and
      // after a yes the typed values reach their goals before the indexes shift.
      ReadAll();
      g_GoalMgr.RemoveGoal(n - 1);
      FillAll();
      break;
    }
    case kLgAdd:
      ReadAll();
      g_GoalMgr.ReplaceGoal(n - 1, 1);
      FillAll();
      break;
    default:
      break;
  }
  return 0;
}

// Turns the dialog's result into the caller's 1, 2 or 3. A negative value, which DialogBoxParam
// gives when the dialog could not be created, counts as Cancel and restores the snapshot.
int CLevelGoalsDlg::Finish(int nResult) {
  if (nResult == kLgCancel || nResult < 0) {
    RestoreSnapshot();
    return kLgCancel;
  }
  if (CGoalHost* pHost = g_GoalEnv.pHost) {
    pHost->SetTopBarRedraw();
    pHost->SetBottomBarRedraw();
  }
  // A dump leaves the level file as it was.
  if (!m_bReadOnly && nResult != kResultDumped && SaveLevelFif()) PlaySoundKey("GAME_JOBDRIVESTART");
  if (nResult == kLgOkRestart || nResult == kResultDumped) {
    // The reload flags are set after the file was saved and before the restart is requested, so
    // that the next level start picks up the new content. The message is posted, not sent, so it
    // is handled after this function has returned.
    if (Level()) Level()->SetDevReload();
    g_GoalMgr.m_bDevReload = true;
    if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_COMMAND, 43034, 1);
    return kLgOkRestart;
  }
  return nResult;
}

namespace {

// The editor's controls in the dialog window.
class CWinGoalControls : public CGoalEditControls {
 public:
  HWND m_hDlg = nullptr;
  void SetText(int nId, const char* pszText) override { SetDlgItemTextA(m_hDlg, nId, pszText); }
  void SetNumber(int nId, int nValue, bool bSigned) override {
    SetDlgItemInt(m_hDlg, nId, static_cast<UINT>(nValue), bSigned);
  }
  int GetNumber(int nId, bool bSigned) override {
    // An empty or unreadable edit box yields 0, as no success flag is asked for.
    return static_cast<int>(GetDlgItemInt(m_hDlg, nId, nullptr, bSigned));
  }
  void FillList(int nId, const CGoalChoices& list, int nSelect) override {
    // Boxes are refilled many times while the dialog is open, so old entries go first.
    SendDlgItemMessageA(m_hDlg, nId, CB_RESETCONTENT, 0, 0);
    int sel = -1;
    for (const CGoalChoice& c : list) {
      // The value and the selection use the index the combo box returns, which can differ from the
      // loop's order if the control sorts its entries. The first entry with a matching value is
      // selected; with no match sel stays -1, which clears the selection.
      LRESULT i = SendDlgItemMessageA(m_hDlg, nId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.pszName));
      SendDlgItemMessageA(m_hDlg, nId, CB_SETITEMDATA, static_cast<WPARAM>(i), c.nValue);
      if (sel < 0 && c.nValue == nSelect) sel = static_cast<int>(i);
    }
    SendDlgItemMessageA(m_hDlg, nId, CB_SETCURSEL, static_cast<WPARAM>(sel), 0);
  }
  int GetListValue(int nId) override {
    LRESULT sel = SendDlgItemMessageA(m_hDlg, nId, CB_GETCURSEL, 0, 0);
    // No selection is reported as a negative index and becomes 0 here.
    return sel < 0 ? 0 : static_cast<int>(SendDlgItemMessageA(m_hDlg, nId, CB_GETITEMDATA, sel, 0));
  }
  void Show(int nId, bool bShow) override { ShowDlgItem(m_hDlg, nId, bShow); }
  void Enable(int nId, bool bEnable) override { EnableDlgItem(m_hDlg, nId, bEnable); }
  void SetCheck(int nId, bool bChecked) override { CheckDlgButton(m_hDlg, nId, bChecked ? BST_CHECKED : BST_UNCHECKED); }
  bool GetCheck(int nId) override { return IsDlgButtonChecked(m_hDlg, nId) == BST_CHECKED; }
  void SetCaption(const char* pszText) override { SetDialogCaption(m_hDlg, pszText); }
};

CWinGoalControls g_WinControls;

// Builds the dialog as text, one control per line. The shared controls are fixed, while the four
// goal boxes come from one loop that moves x by 257 and the ids by 100: box 3 starts at x = 10 + 2
// * 257 = 524 and its type list is 2001 + 300 = 2301. The ids must agree with the arithmetic in
// OnCommand.
std::string BuildTemplate() {
  std::string t =
      "CAPTION \"Level Goals\"\nSIZE 1040 566\n"
      "GROUPBOX -1 \"Level Times\" 10 8 300 100\n"
      "LABEL -1 \"Level Time:\" 20 34 100 20\nEDIT 1038 \"\" 130 32 60 22 NUMBER LIMIT 6\n"
      "EDIT 1039 \"\" 200 32 60 22 NUMBER LIMIT 6\n"
      "LABEL -1 \"Expert Time:\" 20 66 100 20\nEDIT 1040 \"\" 130 64 60 22 NUMBER LIMIT 6\n"
      "EDIT 1041 \"\" 200 64 60 22 NUMBER LIMIT 6\n"
      "GROUPBOX -1 \"Starting Resources\" 320 8 420 100\n"
      "LABEL -1 \"Money:\" 330 34 80 20\nEDIT 1042 \"\" 410 32 100 22 NUMBER LIMIT 10\n"
      "LABEL -1 \"Workers:\" 530 34 80 20\nEDIT 1043 \"\" 610 32 100 22 NUMBER LIMIT 10\n"
      "LABEL -1 \"Materials:\" 330 66 80 20\nEDIT 1044 \"\" 410 64 100 22 NUMBER LIMIT 10\n"
      "LABEL -1 \"Farmers:\" 530 66 80 20\nEDIT 1045 \"\" 610 64 100 22 NUMBER LIMIT 10\n"
      "DEFBUTTON 1 \"OK - Continue\" 760 14 130 28\nBUTTON 3 \"OK - Restart\" 900 14 130 28\n"
      "BUTTON 2031 \"Dump All\" 760 54 130 28\nBUTTON 2 \"Cancel\" 900 54 130 28\n";
  // A control line, newline included, has to fit in 160 bytes; a longer one would lose its newline
  // and run into the next.
  char line[160];
  auto add = [&](const char* kind, int id, const char* text, int x, int y, int w, int h, const char* opts) {
    std::snprintf(line, sizeof line, "%s %d \"%s\" %d %d %d %d%s\n", kind, id, text, x, y, w, h, opts);
    t += line;
  };
  for (int n = 1; n <= 4; ++n) {
    const int x = 10 + (n - 1) * 257, y = 120, b = n * 100;
    char title[16];
    std::snprintf(title, sizeof title, "Goal #%d", n);
    add("GROUPBOX", -1, title, x, y, 250, 438, "");
    add("COMBO", b + 2001, "", x + 8, y + 22, 234, 22, "");
    add("LABEL", b + 2002, "", x + 8, y + 48, 234, 20, "");
    // Each data row has an edit box and a combo box on the same spot, both hidden until a goal's
    // type asks for one. Edits and labels alternate, so their ids step by 2 (2003, 2005, 2007 and
    // 2004, 2006, 2008), while the combos step by 1.
    for (int r = 0; r < 3; ++r) {
      const int ry = y + 74 + r * 28;
      char label[24];
      std::snprintf(label, sizeof label, "Data %d Value:", r + 1);
      add("LABEL", b + 2004 + 2 * r, label, x + 8, ry + 2, 110, 20, " HIDDEN");
      add("EDIT", b + 2003 + 2 * r, "", x + 120, ry, 122, 22, " LIMIT 11 HIDDEN");
      add("COMBO", b + 2020 + r, "", x + 120, ry, 122, 22, " HIDDEN");
    }
    add("CHECK", b + 2009, "Has Trigger", x + 8, y + 160, 150, 22, "");
    add("GROUPBOX", b + 2054, "Trigger", x + 4, y + 188, 242, 204, "");
    add("COMBO", b + 2010, "", x + 12, y + 210, 226, 22, "");
    add("LABEL", b + 2011, "", x + 12, y + 236, 226, 20, "");
    for (int r = 0; r < 3; ++r) {
      const int ry = y + 260 + r * 28;
      add("LABEL", b + 2013 + 2 * r, "", x + 12, ry + 2, 106, 20, " HIDDEN");
      add("EDIT", b + 2012 + 2 * r, "", x + 120, ry, 118, 22, " LIMIT 11 HIDDEN");
      add("COMBO", b + 2050 + r, "", x + 120, ry, 118, 22, " HIDDEN");
    }
    add("LABEL", b + 2019, "Trigger Delaly in MS:", x + 12, y + 348, 150, 20, "");
    add("EDIT", b + 2018, "", x + 160, y + 346, 78, 22, " NUMBER LIMIT 10");
    add("BUTTON", b + 2053, "Remove", x + 8, y + 400, 110, 28, "");
    add("BUTTON", b + 2055, "Add", x + 8, y + 400, 110, 28, " HIDDEN");
  }
  return t;
}

}  // namespace

void RegisterLevelGoalsTemplate() {
  // The static string is built once and stays at the same address until the program ends, so
  // repeated registrations pass the same valid text.
  static const std::string s_Template = BuildTemplate();
  fenplat::RegisterResource("DIALOG", "LEVEL_GOALS", s_Template.data(), s_Template.size());
}

INT_PTR LevelGoalsDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    // The window handle must be set before Open, which fills the controls through it.
    g_WinControls.m_hDlg = hDlg;
    g_LevelGoalsDlg.Open(&g_WinControls);
    return TRUE;
  }
  if (msg == WM_COMMAND) {
    int r = g_LevelGoalsDlg.OnCommand(LOWORD(wParam), HIWORD(wParam));
    // Zero means the command was dealt with and the dialog stays open.
    if (r) EndDialog(hDlg, r);
    return TRUE;
  }
  return FALSE;
}

// The order matters: the snapshot comes before any edit, and CheckFile before the dialog opens,
// since Open shows the read-only state. The control pointer is dropped once the window is gone, so
// later calls of FillAll or ReadAll return at once.
int CLevelGoalsDlg::DoModal() {
  RegisterLevelGoalsTemplate();
  TakeSnapshot();
  CheckFile();
  INT_PTR r = DialogBoxParamA(reinterpret_cast<HINSTANCE>(GetModuleHandleA(nullptr)), "LEVEL_GOALS", g_hMainWnd,
                              LevelGoalsDlgProc, 0);
  m_pDlg = nullptr;
  return Finish(static_cast<int>(r));
}
