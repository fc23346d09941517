// The game's own message box and the base of every dialog: a framed box over the screen below,
// with a header, a body text and up to four buttons. Pressing a button closes the box and posts
// command 42045 with the caller's reply id; the button's id is the last answer.
#pragma once

#include "engine/gui/fengui.h"
#include "game/core/gamestate.h"
#include "game/core/gamestatemgr.h"
#include "game/text/textdraw.h"
#include "game/widgets/msgwidgets.h"
#include "platform/win/windef.h"

class CDirSurf;
class CImageSet;

constexpr int kCmdMessageBoxAnswer = 42045;
constexpr int kCmdOk = 42032, kCmdCancel = 42033, kCmdYes = 42036, kCmdNo = 42037;

// Only one box exists at a time: the Show operations fill this record, the box reads it while open
// and clears it when it closes (all but the answer).
struct MsgBoxRequest {
  int nReplyId = 0;
  bool bHeaderIsImage = false;
  char szHeader[256] = {};
  char szBody[3024] = {};
  int nButton[4] = {1, 0, 0, 0};  // rows of the button table, 0 for none
  int nBodySize = 16;
  int nHeaderSize = 28;
  bool bDim = true;
  int nBoxIndex = 1;
  int nOffsetX = 0, nOffsetY = 0;
  int nBodyOffsetY = 0;
  int nAnswer = 0;  // the command id of the button that closed the last box
};
extern MsgBoxRequest g_MsgBoxRequest;

struct MsgBoxButton {
  int nCommand;
  const char* pszImageSet;
};
constexpr int kMsgBoxButtonRows = 14;
// Row 0 is "no button".
extern const MsgBoxButton kMsgBoxButtons[kMsgBoxButtonRows];
// The row of a command id; 0 for an id not in the table.
int MsgBoxButtonRow(int nCommand);

class CMessageBoxState : public CGameState {
 public:
  static constexpr int kFadeMs = 250;
  static constexpr int kDimLevel = 128;

  ~CMessageBoxState() override;
  bool Init(int nId, int a, int b, int c) override;
  void Term() override;
  bool OnEnter(int) override { return true; }
  bool OnLeave(int) override { return true; }
  bool Update() override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
  bool OnPaint() override;
  bool OnKeyDown(WPARAM wParam, LPARAM lParam) override;
  bool OnMouseMove(WPARAM keyFlags, int x, int y) override;
  bool OnLButtonDown(WPARAM keyFlags, int x, int y) override;
  bool OnLButtonUp(WPARAM keyFlags, int x, int y) override;
  bool Draw(bool bFull) override;
  virtual bool CreateButtons();
  virtual bool DrawBox(bool bRedraw);

  // Each does nothing while a dialog is up. Buttons are command ids (0 for none).
  static void ShowMessageBox(int nReplyId, const char* pszHeader, const char* pszBodyKey, int nButton1,
                             int nButton2, int nButton3, int nButton4, bool bHeaderIsImage, int nBodySize,
                             bool bDim, int nBoxIndex);
  static void ShowMessageBoxText(int nReplyId, const char* pszHeader, const char* pszBody, int nButton1,
                                 int nButton2, int nButton3, int nButton4, bool bHeaderIsImage, int nBodySize,
                                 bool bDim, int nBoxIndex);
  static void ShowMessageBoxRes(int nReplyId, const char* pszHeader, UINT uStringId, int nButton1,
                                int nButton2, int nButton3, int nButton4, bool bHeaderIsImage, int nBodySize,
                                bool bDim, int nBoxIndex);
  // A dialog that closes itself to open another one at once calls this first: the backdrop stays
  // dimmed and the next box cross-fades over this one.
  static void KeepBackdrop();
  // The centre x of each of nCount (1 to 4) buttons along a box; w1 and w3 are the widths of the
  // first and the last button.
  static void ButtonCentres(int nCount, int nLeft, int nWidth, int w1, int w3, int* pX);

  int GetDefaultId() const { return m_nDefaultId; }
  int GetCancelId() const { return m_nCancelId; }
  int GetBoxLeft() const { return m_nBoxLeft; }
  int GetBoxTop() const { return m_nBoxTop; }
  int GetOpenClock() const { return m_nOpenClock; }
  CFenGuiMgr& Buttons() { return m_Buttons; }

 protected:
  bool InitDialog(int nId, int a, int b, int c);
  void TermDialog();
  bool LayoutBox();
  void DrawButtons();
  // Fades the box in (true) or out; blocks for the fade's length.
  void FadeBackdrop(bool bIn);
  // The whole page, or only the rectangle when one is given.
  void Compose(int nBoxT, int nDimT, int nPrevT, const RECT* pRect = nullptr);
  RECT LayerRect();
  bool HasButton(int nCommand) const;

  char m_szBoxSet[256] = {};
  int m_nBoxIndex = 1;
  int m_nDefaultId = kCmdOk, m_nCancelId = kCmdOk;
  int m_nPageW = 0, m_nPageH = 0, m_nBoxW = 0, m_nBoxH = 0;
  int m_nCenterX = 0, m_nCenterY = 0, m_nHalfW = 0, m_nHalfH = 0;
  int m_nBoxLeft = 0, m_nBoxTop = 0;
  RECT m_rcHot{};
  CDrawStatic m_Draw;
  CFenGuiMgr m_Buttons;
  int m_nOpenClock = 0;
  bool m_bDrawn = false;
};

// Boxes of text keys with the default look (body size 16, box frame 1); the answer comes back as
// command 42045 with the reply id.
void ShowGameMessageBoxKey(const char* pszTextKey, bool bDim, int nReplyId);
void ShowGameMessageBoxKeys(const char* pszHeaderKey, const char* pszTextKey, bool bDim, int nReplyId);
void ShowGameMessageBoxImage(const char* pszHeaderSet, const char* pszTextKey, bool bDim, int nReplyId);
void ShowGameYesNoBoxText(const char* pszHeaderSet, const char* pszBody, bool bDim, int nReplyId);
void ShowGameYesNoBoxKeys(const char* pszHeaderKey, const char* pszTextKey, bool bDim, int nReplyId);
void ShowGameYesNoBox(const char* pszHeaderSet, const char* pszTextKey, bool bDim, int nReplyId);

// Installs the box's class in the state factory.
void InstallMessageBoxState();
