// What the front end's dialogs share: a message box with its own box picture and buttons that
// closes by storing the pressed id, having the screen below redraw itself, popping and posting
// its report.
#pragma once

#include "screens/msgbox/msgbox.h"

class CFrontDialog : public CMessageBoxState {
 public:
  // Does nothing while a dialog is up; else stores dim and pushes the state.
  static bool Show(int nState, bool bDim);

 protected:
  // The box picture (loaded on demand from its folder when it has one) and the offset from the
  // page centre; then the base dialog start.
  bool OpenBox(int nId, int a, int b, int c, const char* pszSet, int nFrame, const char* pszFolder, int nOffsetY);
  // nReport 0 posts nothing.
  void Close(int nAnswer, int nReport, bool bKeepBackdrop);
  // A dialog button centred on (x, y); null when its picture is missing.
  CMsgButton* AddButton(int nId, int x, int y, int nCommand, const char* pszSet, DWORD dwFlags = 128);
  void ResetButtons();
  // The box drawn again in place (another frame, other buttons) without fading it in again.
  void Relayout();
  // Static: callers post after Close, when the dialog is gone.
  static void Post(int nId, LPARAM lParam);
};
