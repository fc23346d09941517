// The dialog calls on numbers, drop-down lists, visibility, enabling and the caption.
#include <cstdio>
#include <cstdlib>

#include "platform/ui/windlg.h"
#include "platform/ui/windlgint.h"

using namespace fenplat::detail;

namespace {

DlgControl* Find(HWND hDlg, int nId) { return FindControl(FindDialog(hDlg), nId); }

DlgControl* FindCombo(HWND hDlg, int nId) {
  DlgControl* c = Find(hDlg, nId);
  return c && c->kind == DlgKind::Combo ? c : nullptr;
}

}  // namespace

namespace fenplat {

bool DialogSelect(HWND hDlg, int nId, int nIndex) {
  DlgRec* p = FindDialog(hDlg);
  DlgControl* c = FindCombo(hDlg, nId);
  // A control is found only in an open dialog, so once c is set p needs no test of its own.
  if (!c || !c->bVisible || !c->bEnabled || nIndex < 0 || nIndex >= static_cast<int>(c->items.size())) return false;
  // Stored before the call so that a procedure asking for CB_GETCURSEL while handling
  // CBN_SELCHANGE gets the new entry.
  c->nSel = nIndex;
  if (p->pfnProc) p->pfnProc(&p->handle, WM_COMMAND, MAKEWPARAM(nId, CBN_SELCHANGE), 0);
  return true;
}

}  // namespace fenplat

BOOL SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned) {
  char text[16];
  if (bSigned)
    std::snprintf(text, sizeof text, "%d", static_cast<int>(uValue));
  else
    std::snprintf(text, sizeof text, "%u", uValue);
  return SetDlgItemTextA(hDlg, nIDDlgItem, text);
}

UINT GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* pTranslated, BOOL bSigned) {
  // Cleared first, so each early return below reports failure.
  if (pTranslated) *pTranslated = FALSE;
  DlgControl* c = Find(hDlg, nIDDlgItem);
  if (!c) return 0;
  const char* s = c->sText.c_str();
  bool bNeg = bSigned && *s == '-';
  if (bNeg) ++s;
  // strtoull would itself skip blanks and accept a sign; requiring a digit here refuses " 5", "+5"
  // and "--5".
  if (*s < '0' || *s > '9') return 0;
  char* end = nullptr;
  unsigned long long v = std::strtoull(s, &end, 10);
  // Signed reading accepts -2147483648 but not 2147483648. Longer numbers saturate in strtoull and
  // so fail the same comparison.
  if (*end || v > (bSigned ? (bNeg ? 0x80000000ull : 0x7FFFFFFFull) : 0xFFFFFFFFull)) return 0;
  if (pTranslated) *pTranslated = TRUE;
  // Negating as unsigned is defined even for the lowest value; "-5" comes back as 0xFFFFFFFB,
  // which the caller casts to int.
  return bNeg ? static_cast<UINT>(0u - static_cast<UINT>(v)) : static_cast<UINT>(v);
}

LRESULT SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT msg, WPARAM wParam, LPARAM lParam) {
  DlgControl* c = FindCombo(hDlg, nIDDlgItem);
  if (!c) return 0;
  const int count = static_cast<int>(c->items.size());
  // The cast turns a WPARAM of -1 back into a negative index, which the range tests below catch.
  const int i = static_cast<int>(wParam);
  switch (msg) {
    case CB_RESETCONTENT:
      c->items.clear();
      c->nSel = -1;
      return 0;
    case CB_ADDSTRING:
      c->items.emplace_back(lParam ? reinterpret_cast<const char*>(lParam) : "", 0);
      // The count was taken before the append, so it is the index of the new entry: 0 for the
      // first one.
      return count;
    case CB_GETCOUNT:
      return count;
    case CB_GETCURSEL:
      return c->nSel;
    case CB_SETCURSEL:
      // An index out of range clears the selection and answers -1, the value of CB_ERR.
      c->nSel = i >= 0 && i < count ? i : -1;
      return c->nSel;
    case CB_GETITEMDATA:
      return i >= 0 && i < count ? c->items[i].second : CB_ERR;
    case CB_SETITEMDATA:
      if (i < 0 || i >= count) return CB_ERR;
      c->items[i].second = lParam;
      return TRUE;
    default:
      return 0;
  }
}

BOOL ShowDlgItem(HWND hDlg, int nIDDlgItem, BOOL bShow) {
  DlgRec* p = FindDialog(hDlg);
  DlgControl* c = FindControl(p, nIDDlgItem);
  if (!c) return FALSE;
  c->bVisible = bShow != FALSE;
  // A hidden edit gives up the focus, so Backspace can no longer change a text the player does not
  // see.
  if (!c->bVisible && p->nFocus == nIDDlgItem) p->nFocus = 0;
  return TRUE;
}

BOOL EnableDlgItem(HWND hDlg, int nIDDlgItem, BOOL bEnable) {
  DlgControl* c = Find(hDlg, nIDDlgItem);
  if (!c) return FALSE;
  c->bEnabled = bEnable != FALSE;
  return TRUE;
}

BOOL IsDlgItemVisible(HWND hDlg, int nIDDlgItem) {
  DlgControl* c = Find(hDlg, nIDDlgItem);
  return c && c->bVisible ? TRUE : FALSE;
}

BOOL SetDialogCaption(HWND hDlg, LPCSTR lpString) {
  DlgRec* p = FindDialog(hDlg);
  if (!p) return FALSE;
  p->tpl.sCaption = lpString ? lpString : "";
  return TRUE;
}
