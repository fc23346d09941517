// The developer's level-goals editor: a modal dialog over the running level's times, starting
// resources and goals (with their trigger goals and reveal delays); it writes the level's
// development file and can dump every level's goals to the clipboard.
#pragma once

#include <functional>
#include <string>

#include "game/goals/goaledit.h"
#include "platform/win/windef.h"

class CLevelGoalsDlg {
 public:
  static constexpr int kSnapshotWords = 2048;
  static constexpr size_t kDumpSize = 65536;
  // The dialog's result after "Dump All": a restart without writing the level file.
  static constexpr int kResultDumped = 4;

  // Runs the dialog; 1 (continue), 2 (cancel) or 3 (restart).
  int DoModal();
  // The development file cannot be written: edits change only the running goals.
  bool CheckFile();
  bool SaveLevelFif();
  void DumpAllLevels();
  const std::string& GetDump() const { return m_sDump; }

  // The dialog's steps, over its controls.
  void Open(CGoalEditControls* pDlg);
  // A command from control nId; the result that ends the dialog, or 0 to go on.
  int OnCommand(int nId, int nCode);
  void FillAll();
  void FillBox(int nSlot);
  void ReadAll();
  // Takes and restores what Cancel puts back: the goals and the level's times and resources.
  void TakeSnapshot();
  void RestoreSnapshot();
  // What DoModal does once the dialog has ended with the result.
  int Finish(int nResult);

  // The yes/no question of "Remove" (a message box unless replaced).
  std::function<bool(const char* pszText, const char* pszCaption)> m_fnAsk;
  bool m_bReadOnly = false;

 private:
  CGoalEditControls* m_pDlg = nullptr;
  uint8_t m_aSnapshot[kSnapshotWords * 4] = {};
  const uint8_t* m_pSnapshotEnd = nullptr;
  int m_anFields[6] = {};
  std::string m_sDump;
};
extern CLevelGoalsDlg g_LevelGoalsDlg;

// The dialog template and its procedure.
void RegisterLevelGoalsTemplate();
INT_PTR LevelGoalsDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
