/*
 * Parses dialog templates into control models and runs them modally, passing user actions to the
 * dialog procedure as WM_COMMAND calls. DialogBoxParamA owns the record: it parses the text, puts
 * the record on the open list, sends WM_INITDIALOG, then lets the hook, the scripted queue or the
 * window loop drive it until bEnded is set. The other calls look their handle up in that list, so
 * an ended dialog is no longer found. The mutex covers the hook and the action queue, not the open
 * list or the records.
 */
#include "platform/ui/windlg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <sstream>

#include "platform/sys/fenbackend.h"
#include "platform/ui/windlgint.h"
#include "platform/win/winkeys.h"
#include "platform/win/winres.h"
#include "platform/win/winwnd.h"

namespace fenplat::detail {
namespace {

// Open dialogs, innermost last (a dialog procedure may open another).
std::vector<DlgRec*>& OpenDialogs() {
  // Holds plain pointers: each record belongs to the DialogBoxParamA call that pushed it, which
  // pops it before freeing it.
  static std::vector<DlgRec*> open;
  return open;
}

std::mutex g_cs;
DialogHookFn g_hook;
std::deque<DialogAction> g_actions;

// Splits a template line into words; a quoted text is one word without its quotes.
bool SplitLine(const std::string& line, std::vector<std::string>* pWords, std::vector<bool>* pQuoted) {
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    if (line[i] == '"') {
      // There is no escape, so a text cannot contain a quote itself. An empty text still yields a
      // word, which keeps the later fields in their places.
      size_t end = line.find('"', i + 1);
      if (end == std::string::npos) return false;
      pWords->push_back(line.substr(i + 1, end - i - 1));
      pQuoted->push_back(true);
      i = end + 1;
      continue;
    }
    // A quote ends a plain word too, so a text may follow its id without a blank between them.
    size_t end = line.find_first_of(" \t\r\"", i);
    if (end == std::string::npos) end = line.size();
    pWords->push_back(line.substr(i, end - i));
    pQuoted->push_back(false);
    i = end;
  }
  return true;
}

bool ParseNumber(const std::string& s, long lo, long hi, long* pOut) {
  if (s.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  // A character left over after the digits, as in "12px", is an error. A number too big for long
  // is clamped by strtol and then fails the range test.
  if (*end || v < lo || v > hi) return false;
  *pOut = v;
  return true;
}

bool KindFromWord(const std::string& w, DlgKind* pKind) {
  static const struct {
    const char* name;
    DlgKind kind;
  } kKinds[] = {{"LABEL", DlgKind::Label},   {"GROUPBOX", DlgKind::GroupBox},
                {"BUTTON", DlgKind::Button}, {"DEFBUTTON", DlgKind::DefButton},
                {"CHECK", DlgKind::Check},   {"RADIO", DlgKind::Radio},
                {"EDIT", DlgKind::Edit},     {"COMBO", DlgKind::Combo}};
  for (const auto& k : kKinds)
    if (w == k.name) {
      *pKind = k.kind;
      return true;
    }
  return false;
}

bool IsClickable(DlgKind k) {
  return k == DlgKind::Button || k == DlgKind::DefButton || k == DlgKind::Check || k == DlgKind::Radio ||
         k == DlgKind::Combo;
}

// The procedure may end the dialog inside this call. The record lives until DialogBoxParamA
// returns, so callers may still read it afterwards.
void SendCommand(DlgRec* pDlg, int nId, int nCode) {
  if (pDlg->pfnProc) pDlg->pfnProc(&pDlg->handle, WM_COMMAND, MAKEWPARAM(nId, nCode), 0);
}

// Appends the characters an edit accepts; true when the text changed.
bool TypeInto(DlgControl* pEdit, const char* pszUtf8) {
  bool bChanged = false;
  std::u16string units = Utf8ToUtf16(pszUtf8 ? pszUtf8 : "");
  for (char16_t u : units) {
    // The text holds one byte per character, so its size is the character count that the limit is
    // compared with.
    if (static_cast<int>(pEdit->sText.size()) >= pEdit->nLimit) break;
    // Surrogates (characters beyond the basic plane) have no Windows-1252 byte either.
    int b = (u >= 0xD800 && u <= 0xDFFF) ? -1 : CodePointToCp1252(u);
    // This one test drops control characters as well as the -1 given to surrogates.
    if (b < 0x20 || b == 0x7F) continue;
    if (pEdit->bNumber && (b < '0' || b > '9')) continue;
    pEdit->sText.push_back(static_cast<char>(b));
    bChanged = true;
  }
  return bChanged;
}

void FocusFirstEdit(DlgRec* pDlg) {
  for (const DlgControl& c : pDlg->tpl.controls)
    if (c.kind == DlgKind::Edit) {
      pDlg->nFocus = c.nId;
      return;
    }
}

bool ApplyAction(DlgRec* pDlg, const DialogAction& a) {
  HWND h = &pDlg->handle;
  switch (a.kind) {
    case DialogAction::Click:
      return DialogClick(h, a.nId);
    case DialogAction::Text:
      return DialogType(h, a.nId, a.sText.c_str(), true);
    case DialogAction::Key:
      return DialogKey(h, a.vk);
    case DialogAction::Close:
      return DialogClose(h);
  }
  return false;
}

// Without a window: the hook, else the scripted actions; what is still open then is cancelled.
void RunWithoutWindow(DlgRec* pDlg, const char* pszTemplate, const DialogHookFn& hook) {
  if (hook) {
    hook(&pDlg->handle, pszTemplate);
  } else {
    while (!pDlg->bEnded) {
      DialogAction a;
      {
        // The lock is released before the action runs: the procedure it reaches may queue or clear
        // actions, or open a nested dialog that takes from the same queue, and this mutex cannot
        // be locked twice by one thread.
        std::lock_guard<std::mutex> lock(g_cs);
        if (g_actions.empty()) break;
        a = g_actions.front();
        g_actions.pop_front();
      }
      // An action that cannot be applied is reported and used up, and the loop goes on with the
      // next one.
      if (!ApplyAction(pDlg, a))
        std::fprintf(stderr, "dialog %s: scripted action on control %d not possible\n", pszTemplate, a.nId);
    }
  }
  // Escape comes first so that the procedure can clean up and choose its own result; the forced
  // IDCANCEL is for a procedure that ignores it.
  if (!pDlg->bEnded) DialogKey(&pDlg->handle, VK_ESCAPE);
  if (!pDlg->bEnded) {
    pDlg->bEnded = true;
    pDlg->nResult = IDCANCEL;
  }
}

}  // namespace

bool ParseDialogTemplate(const char* pText, size_t nSize, DlgTemplate* pOut, std::string* pError) {
  *pOut = DlgTemplate();
  // The size bounds the text, so the resource needs no terminator. A null text reads as empty and
  // fails below for want of a SIZE line.
  std::istringstream in(std::string(pText ? pText : "", pText ? nSize : 0));
  std::string line;
  int nLine = 0, nGroup = 0;
  bool bLastRadio = false;
  auto fail = [&](const std::string& msg) {
    if (pError) *pError = "line " + std::to_string(nLine) + ": " + msg;
    return false;
  };
  while (std::getline(in, line)) {
    ++nLine;
    std::vector<std::string> w;
    std::vector<bool> q;
    if (!SplitLine(line, &w, &q)) return fail("unclosed quote");
    if (w.empty()) continue;
    if (w[0] == "CAPTION") {
      if (w.size() != 2 || !q[1]) return fail("CAPTION \"text\" expected");
      pOut->sCaption = w[1];
      continue;
    }
    if (w[0] == "SIZE") {
      long cx = 0, cy = 0;
      if (w.size() != 3 || !ParseNumber(w[1], 1, 4096, &cx) || !ParseNumber(w[2], 1, 4096, &cy))
        return fail("SIZE width height expected");
      pOut->nWidth = static_cast<int>(cx);
      pOut->nHeight = static_cast<int>(cy);
      continue;
    }
    DlgControl c;
    long id = 0, x = 0, y = 0, cx = 0, cy = 0;
    if (!KindFromWord(w[0], &c.kind)) return fail("unknown word \"" + w[0] + "\"");
    // The word count is tested first because q[2] and w[1] to w[6] are read after it. EDIT 101 ""
    // 10 20 200 24 LIMIT 5 has nine words: seven fixed ones, then the options from index 7.
    if (w.size() < 7 || !q[2] || !ParseNumber(w[1], -1, 65535, &id) || !ParseNumber(w[3], 0, 4096, &x) ||
        !ParseNumber(w[4], 0, 4096, &y) || !ParseNumber(w[5], 1, 4096, &cx) ||
        !ParseNumber(w[6], 1, 4096, &cy))
      return fail(w[0] + " id \"text\" x y width height expected");
    c.nId = static_cast<int>(id);
    c.sText = w[2];
    // The template gives a width and height while RECT stores edges: 10 20 200 24 becomes left 10,
    // top 20, right 210, bottom 44.
    c.rc = RECT{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + cx),
                static_cast<LONG>(y + cy)};
    bool bNewGroup = false;
    // Options may come in any order. A LIMIT with a missing or out-of-range number matches no
    // branch and is reported as an unknown option.
    for (size_t i = 7; i < w.size(); ++i) {
      long n = 0;
      if (w[i] == "NUMBER") {
        c.bNumber = true;
      } else if (w[i] == "GROUP") {
        bNewGroup = true;
      } else if (w[i] == "HIDDEN") {
        c.bVisible = false;
      } else if (w[i] == "LIMIT" && i + 1 < w.size() && ParseNumber(w[i + 1], 1, 32767, &n)) {
        c.nLimit = static_cast<int>(n);
        ++i;
      } else {
        return fail("unknown option \"" + w[i] + "\"");
      }
    }
    if (c.kind == DlgKind::Radio) {
      // RADIO, RADIO, LABEL, RADIO gets groups 1, 1 and 2. Blank, CAPTION and SIZE lines are
      // skipped before bLastRadio is updated, so they do not split a group.
      if (!bLastRadio || bNewGroup) ++nGroup;
      c.nGroup = nGroup;
    }
    bLastRadio = c.kind == DlgKind::Radio;
    // Labels and group boxes may share -1; every other id names one control.
    if (c.nId >= 0) {
      for (const DlgControl& o : pOut->controls)
        if (o.nId == c.nId) return fail("id " + std::to_string(c.nId) + " used twice");
    }
    pOut->controls.push_back(std::move(c));
  }
  // Tested after the last line because SIZE may stand anywhere in the template; the error
  // therefore names the last line read.
  if (pOut->nWidth <= 0 || pOut->nHeight <= 0) return fail("SIZE missing");
  return true;
}

DlgControl* FindControl(DlgRec* pDlg, int nId) {
  // Refusing negative ids keeps the shared -1 from reaching whichever label happens to come first.
  if (!pDlg || nId < 0) return nullptr;
  for (DlgControl& c : pDlg->tpl.controls)
    if (c.nId == nId) return &c;
  return nullptr;
}

// The handle is the address of the record's own handle member and is compared without being
// dereferenced. Ended records are skipped, so item calls fail after EndDialog even while the
// record is still on the list.
DlgRec* FindDialog(HWND hDlg) {
  if (!hDlg) return nullptr;
  for (DlgRec* p : OpenDialogs())
    if (&p->handle == hDlg && !p->bEnded) return p;
  return nullptr;
}

}  // namespace fenplat::detail

using namespace fenplat::detail;

namespace fenplat {

bool DialogClick(HWND hDlg, int nId) {
  DlgRec* p = FindDialog(hDlg);
  // FindControl accepts a null record, so the single test of c covers both a closed dialog and an
  // unknown id.
  DlgControl* c = FindControl(p, nId);
  if (!c) return false;
  if (c->kind == DlgKind::Edit) {
    if (!c->bVisible || !c->bEnabled) return false;
    p->nFocus = nId;
    return true;
  }
  if (!IsClickable(c->kind) || !c->bVisible || !c->bEnabled) return false;
  if (c->kind == DlgKind::Combo) {
    // A click picks the next entry, as the arrow keys do in a closed drop-down list.
    if (c->items.empty()) return false;
    // With three entries, a selection of 2 wraps to 0, and -1 (nothing selected) also moves to 0.
    return DialogSelect(hDlg, nId, (c->nSel + 1) % static_cast<int>(c->items.size()));
  }
  // Check and radio states change before WM_COMMAND goes out, so the procedure already reads the
  // new state in its handler.
  if (c->kind == DlgKind::Check) c->bChecked = !c->bChecked;
  if (c->kind == DlgKind::Radio) {
    for (DlgControl& o : p->tpl.controls)
      if (o.kind == DlgKind::Radio && o.nGroup == c->nGroup) o.bChecked = &o == c;
  }
  SendCommand(p, nId, BN_CLICKED);
  return true;
}

bool DialogType(HWND hDlg, int nId, const char* pszUtf8, bool bReplace) {
  DlgRec* p = FindDialog(hDlg);
  DlgControl* c = FindControl(p, nId);
  if (!c || c->kind != DlgKind::Edit) return false;
  p->nFocus = nId;
  // Comparing with the old text, rather than noting that something was typed, means that replacing
  // a text by the same one sends nothing, while replacing it by an empty one does send EN_CHANGE.
  std::string before = c->sText;
  if (bReplace) c->sText.clear();
  TypeInto(c, pszUtf8);
  if (c->sText != before) SendCommand(p, nId, EN_CHANGE);
  return true;
}

bool DialogKey(HWND hDlg, UINT vk) {
  DlgRec* p = FindDialog(hDlg);
  if (!p) return false;
  switch (vk) {
    case VK_RETURN:
      // Sent whether or not the template has a control with this id; Escape works the same way
      // with IDCANCEL.
      SendCommand(p, IDOK, BN_CLICKED);
      return true;
    case VK_ESCAPE:
      SendCommand(p, IDCANCEL, BN_CLICKED);
      return true;
    case VK_BACK: {
      DlgControl* c = FindControl(p, p->nFocus);
      if (!c || c->kind != DlgKind::Edit || c->sText.empty()) return false;
      // One byte is one Windows-1252 character, so this removes exactly one.
      c->sText.pop_back();
      SendCommand(p, c->nId, EN_CHANGE);
      return true;
    }
    case VK_TAB: {
      std::vector<int> edits;
      for (const DlgControl& c : p->tpl.controls)
        if (c.kind == DlgKind::Edit) edits.push_back(c.nId);
      if (edits.empty()) return false;
      size_t i = 0;
      while (i < edits.size() && edits[i] != p->nFocus) ++i;
      // With edits 101 and 102, Tab goes from 101 to 102 and from 102 back to 101; when no edit
      // has the focus it goes to 101.
      p->nFocus = edits[i >= edits.size() ? 0 : (i + 1) % edits.size()];
      return true;
    }
    default:
      return false;
  }
}

bool DialogClose(HWND hDlg) {
  DlgRec* p = FindDialog(hDlg);
  if (!p) return false;
  SendCommand(p, IDCANCEL, BN_CLICKED);
  // Reads the record directly, since FindDialog would no longer return it once the procedure has
  // ended the dialog.
  if (!p->bEnded) {
    p->bEnded = true;
    p->nResult = IDCANCEL;
  }
  return true;
}

bool IsDialogOpen(HWND hDlg) { return FindDialog(hDlg) != nullptr; }

int GetDialogFocus(HWND hDlg) {
  DlgRec* p = FindDialog(hDlg);
  return p ? p->nFocus : 0;
}

bool GetDialogControlRect(HWND hDlg, int nId, RECT* pRect) {
  DlgControl* c = FindControl(FindDialog(hDlg), nId);
  if (!c || !pRect) return false;
  *pRect = c->rc;
  return true;
}

void SetDialogHook(DialogHookFn fn) {
  std::lock_guard<std::mutex> lock(g_cs);
  g_hook = std::move(fn);
}

void QueueDialogAction(const DialogAction& action) {
  std::lock_guard<std::mutex> lock(g_cs);
  g_actions.push_back(action);
}

void ClearDialogActions() {
  std::lock_guard<std::mutex> lock(g_cs);
  g_actions.clear();
}

}  // namespace fenplat

INT_PTR DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND, DLGPROC lpDialogFunc,
                        LPARAM dwInitParam) {
  // Templates are found by name only, so an integer resource id is refused here.
  if (!lpTemplateName || IS_INTRESOURCE(lpTemplateName) || !lpDialogFunc) return -1;
  HMODULE hModule = reinterpret_cast<HMODULE>(hInstance);
  HRSRC hRes = FindResourceA(hModule, lpTemplateName, "DIALOG");
  const char* pText = hRes ? static_cast<const char*>(LockResource(LoadResource(hModule, hRes))) : nullptr;
  if (!pText) {
    std::fprintf(stderr, "DialogBoxParamA: no dialog template \"%s\"\n", lpTemplateName);
    return -1;
  }
  auto dlg = std::make_unique<DlgRec>();
  std::string err;
  if (!ParseDialogTemplate(pText, SizeofResource(hModule, hRes), &dlg->tpl, &err)) {
    std::fprintf(stderr, "DialogBoxParamA: template \"%s\": %s\n", lpTemplateName, err.c_str());
    return -1;
  }
  dlg->pfnProc = lpDialogFunc;
  FocusFirstEdit(dlg.get());
  // The record must be complete and on the list before WM_INITDIALOG, because the procedure fills
  // its controls through calls that look the handle up. The focus is set earlier so that hiding
  // the focused edit in that message can still clear it.
  OpenDialogs().push_back(dlg.get());
  lpDialogFunc(&dlg->handle, WM_INITDIALOG, 0, dwInitParam);

  fenplat::DialogHookFn hook;
  {
    std::lock_guard<std::mutex> lock(g_cs);
    // A copy is taken so that the hook runs without the lock and may itself replace the hook or
    // queue actions.
    hook = g_hook;
  }
  bool bRan = true;
  // The procedure may already have ended the dialog during WM_INITDIALOG; then nothing is shown
  // and its result is returned.
  if (!dlg->bEnded) {
    if (hook || fenplat::IsHeadless())
      RunWithoutWindow(dlg.get(), lpTemplateName, hook);
    else
      bRan = RunDialogWindow(dlg.get());
  }
  // Modal calls nest, so a dialog opened from within this one has already been popped and the last
  // entry is this record.
  OpenDialogs().pop_back();
  return bRan ? dlg->nResult : -1;
}

BOOL EndDialog(HWND hDlg, INT_PTR nResult) {
  DlgRec* p = FindDialog(hDlg);
  if (!p) return FALSE;
  // Only marks the record: the running loop sees the flag, and DialogBoxParamA returns the result
  // once control is back there.
  p->bEnded = true;
  p->nResult = nResult;
  return TRUE;
}

BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) {
  DlgControl* c = FindControl(FindDialog(hDlg), nIDButton);
  if (!c || (c->kind != DlgKind::Check && c->kind != DlgKind::Radio)) return FALSE;
  // Any value other than BST_CHECKED clears the mark. Neither the rest of a radio group nor the
  // procedure is told.
  c->bChecked = uCheck == BST_CHECKED;
  return TRUE;
}

BOOL CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  DlgRec* p = FindDialog(hDlg);
  if (!p) return FALSE;
  for (DlgControl& c : p->tpl.controls) {
    if (c.kind != DlgKind::Check && c.kind != DlgKind::Radio) continue;
    // Works on the id range, not on the template's groups. If nIDCheckButton lies outside the
    // range, all buttons within it end up cleared.
    if (c.nId >= nIDFirstButton && c.nId <= nIDLastButton) c.bChecked = c.nId == nIDCheckButton;
  }
  return TRUE;
}

UINT IsDlgButtonChecked(HWND hDlg, int nIDButton) {
  DlgControl* c = FindControl(FindDialog(hDlg), nIDButton);
  return c && c->bChecked ? BST_CHECKED : BST_UNCHECKED;
}

BOOL SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString) {
  DlgControl* c = FindControl(FindDialog(hDlg), nIDDlgItem);
  if (!c) return FALSE;
  c->sText = lpString ? lpString : "";
  // Setting text from code sends no EN_CHANGE, so a procedure can do it while handling EN_CHANGE
  // without calling itself again.
  if (c->kind == DlgKind::Edit && static_cast<int>(c->sText.size()) > c->nLimit) c->sText.resize(c->nLimit);
  return TRUE;
}

UINT GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int nMaxCount) {
  if (!lpString || nMaxCount <= 0) return 0;
  // Terminated before the look-up, so an unknown control leaves the caller an empty string.
  lpString[0] = 0;
  DlgControl* c = FindControl(FindDialog(hDlg), nIDDlgItem);
  if (!c) return 0;
  // One byte is kept for the terminator: a buffer of 5 receives "Gand" from "Gandalf" and the
  // result is 4.
  size_t n = std::min(c->sText.size(), static_cast<size_t>(nMaxCount - 1));
  std::memcpy(lpString, c->sText.data(), n);
  lpString[n] = 0;
  return static_cast<UINT>(n);
}
