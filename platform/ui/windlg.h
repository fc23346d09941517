// Modal dialog boxes from templates in the resource table. A dialog is a model of its controls
// keyed by control id (labels, group boxes, push buttons, check boxes, radio buttons and one-line
// edits) that the dialog procedure reads and writes through the usual calls. With the SDL backend
// the dialog gets a small window of its own and its own event loop, so it also works before the
// game window exists; the null backend opens no window: a test hook or scripted actions drive it.
//
// Template resource (type "DIALOG"), one line each, blanks between the fields:
//   CAPTION "text"
//   SIZE width height
//   KIND id "text" x y width height [NUMBER] [LIMIT n] [GROUP] [HIDDEN]
// KIND is LABEL, GROUPBOX, BUTTON, DEFBUTTON, CHECK, RADIO, EDIT or COMBO (a drop-down list);
// positions are window pixels.
// Consecutive RADIO lines form one group (GROUP starts a new one); NUMBER makes an edit take
// digits only; LIMIT caps an edit's length in characters (default 255). "&" in a text marks the
// mnemonic and is not shown.
#pragma once

#include <functional>
#include <string>

#include "platform/win/windef.h"
#include "platform/win/winmsg.h"
#include "platform/ui/winmsgbox.h"

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

#define BST_UNCHECKED 0
#define BST_CHECKED 1
#define BN_CLICKED 0
#define EN_CHANGE 0x0300
#define CBN_SELCHANGE 1

// Drop-down list messages (SendDlgItemMessageA on a COMBO control).
#define CB_ERR (-1)
#define CB_ADDSTRING 0x0143
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_RESETCONTENT 0x014B
#define CB_SETCURSEL 0x014E
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151

// Runs the dialog until its procedure calls EndDialog and returns that value; -1 when the template
// is missing or bad, the procedure is null or the window cannot be made. The procedure gets
// WM_INITDIALOG (lParam = dwInitParam) first, then WM_COMMAND (MAKEWPARAM (id, code), 0) for each
// click; Enter sends IDOK and Escape IDCANCEL. Closing the window sends IDCANCEL and, should the
// procedure not end the dialog then, ends it with IDCANCEL.
INT_PTR DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                        LPARAM dwInitParam);
BOOL EndDialog(HWND hDlg, INT_PTR nResult);
BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck);
// Checks nIDCheckButton and clears every other check box or radio button with an id in first..last.
BOOL CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
UINT IsDlgButtonChecked(HWND hDlg, int nIDButton);
BOOL SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString);
// Copies at most nMaxCount - 1 characters and terminates; the number copied.
UINT GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int nMaxCount);
// Numbers in edits: the value written in decimal (signed or unsigned); read back, digits only
// after an optional "-" when signed, with *pTranslated false for any other text.
BOOL SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned);
UINT GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* pTranslated, BOOL bSigned);
// The CB_ messages above; 0 for other messages and controls that are not drop-down lists.
LRESULT SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT msg, WPARAM wParam, LPARAM lParam);
// What ShowWindow, EnableWindow and SetWindowText do to a dialog's controls and caption.
BOOL ShowDlgItem(HWND hDlg, int nIDDlgItem, BOOL bShow);
BOOL EnableDlgItem(HWND hDlg, int nIDDlgItem, BOOL bEnable);
BOOL IsDlgItemVisible(HWND hDlg, int nIDDlgItem);
BOOL SetDialogCaption(HWND hDlg, LPCSTR lpString);
#define SetDlgItemText SetDlgItemTextA
#define SendDlgItemMessage SendDlgItemMessageA
#define GetDlgItemText GetDlgItemTextA

namespace fenplat {

// What a player can do to an open dialog; the window's event loop, the hook and scripted actions
// all act through these. False when the dialog is not open or has no such control.
// A click on a check box toggles it, on a radio button checks it and clears its group, on an edit
// gives it the keyboard; each click on a button, check box or radio sends WM_COMMAND.
bool DialogClick(HWND hDlg, int nId);
// Typed text (UTF-8) into the edit nId (replacing its text when bReplace): characters without a
// Windows-1252 byte, control characters, invalid sequences and, for a NUMBER edit, non-digits are
// dropped; typing stops at the edit's limit. Sends EN_CHANGE when the text changed.
bool DialogType(HWND hDlg, int nId, const char* pszUtf8, bool bReplace);
// Selects entry nIndex of the drop-down list nId and sends CBN_SELCHANGE.
bool DialogSelect(HWND hDlg, int nId, int nIndex);
// Backspace in the focused edit; Enter, Escape and Tab (the next edit takes the keyboard).
bool DialogKey(HWND hDlg, UINT vk);
// The window manager closing the dialog.
bool DialogClose(HWND hDlg);
bool IsDialogOpen(HWND hDlg);
// The focused edit's id (0 when none) and a control's rectangle in window pixels.
int GetDialogFocus(HWND hDlg);
bool GetDialogControlRect(HWND hDlg, int nId, RECT* pRect);

// Called once a dialog is open and initialised, in place of showing it (all backends); it acts on
// the dialog through the calls above. A dialog still open when the hook returns gets Escape and,
// should that not end it, ends with IDCANCEL.
// Null removes the hook.
using DialogHookFn = std::function<void(HWND hDlg, const char* pszTemplate)>;
void SetDialogHook(DialogHookFn fn);

// With the SDL backend, called once the dialog's window is first drawn, with its SDL window id,
// before events are read (a test can push input events for it then).
using DialogWindowHookFn = std::function<void(HWND hDlg, unsigned nWindowId)>;
void SetDialogWindowHook(DialogWindowHookFn fn);

// Scripted actions for headless runs: each dialog that opens without a hook takes actions from the
// front of the queue until it ends; one left open when they run out is ended as by the hook.
struct DialogAction {
  enum Kind { Click, Text, Key, Close };
  Kind kind = Close;
  int nId = 0;
  UINT vk = 0;
  std::string sText;
};
void QueueDialogAction(const DialogAction& action);
void ClearDialogActions();

}  // namespace fenplat
