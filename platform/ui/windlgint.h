// The dialog model shared by the dialog calls and the dialog window (platform/ only).
#pragma once

#include <string>
#include <vector>

#include "platform/ui/windlg.h"

namespace fenplat::detail {

enum class DlgKind { Label, GroupBox, Button, DefButton, Check, Radio, Edit, Combo };

struct DlgControl {
  DlgKind kind = DlgKind::Label;
  int nId = -1;
  std::string sText;  // Windows-1252 bytes
  RECT rc{};
  bool bChecked = false;
  bool bNumber = false;
  int nLimit = 255;
  int nGroup = 0;  // radio buttons of one group share it
  bool bVisible = true;
  bool bEnabled = true;
  // A drop-down list's entries with their item data, and the selected entry (-1 none).
  std::vector<std::pair<std::string, LPARAM>> items;
  int nSel = -1;
};

struct DlgTemplate {
  std::string sCaption;
  int nWidth = 0;
  int nHeight = 0;
  std::vector<DlgControl> controls;
};

// False with "line N: ..." for a bad template.
bool ParseDialogTemplate(const char* pText, size_t nSize, DlgTemplate* pOut, std::string* pError);

struct DlgRec {
  HWND__ handle{};  // the dialog's HWND is this member's address
  DlgTemplate tpl;
  DLGPROC pfnProc = nullptr;
  bool bEnded = false;
  INT_PTR nResult = 0;
  int nFocus = 0;    // id of the edit taking the keys, 0 none
  int nPressed = 0;  // id under a held mouse button (window only)
};

DlgControl* FindControl(DlgRec* pDlg, int nId);
// The open dialog of a handle, or null.
DlgRec* FindDialog(HWND hDlg);

// Runs the dialog in a window of its own until it ends; false when the window cannot be made.
bool RunDialogWindow(DlgRec* pDlg);

}  // namespace fenplat::detail
