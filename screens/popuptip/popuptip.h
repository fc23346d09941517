// Tips shown while a level runs: the tip box (game state POPUPTIP) placed beside a point of the
// screen, the hint bubble and the tip sign with its OK and Disable buttons. Each marks its tip as
// shown in the current player's tip record, and none shows while the player has switched tips off.
#pragma once

#include <cstdint>

#include "screens/msgbox/msgbox.h"

constexpr int kCmdPopupTipResume = 44066;
constexpr int kCmdPopupTipDisable = 44067;
constexpr int kPopupHintGroup = 1301;
constexpr int kPopupSignGroup = 1303;
constexpr int kPopupDirectionAuto = 99;

// What ShowPopupTip leaves for the box to read when it opens.
struct CPendingTip {
  char szTitleKey[128] = {};
  char szBodyKey[128] = {};
  int x = 0;
  int y = 0;
  int nDirection = 5;
};
extern CPendingTip g_PendingTip;

// The keypad direction for an anchor: the row by its height, the column by its side.
int PopupAutoDirection(int x, int y);
// The anchor moved by the distances for a direction (0.65 of them on the diagonals).
void PopupAnchorShift(int nDirection, int nDistX, int nDistY, int* pX, int* pY);
// Where the box's centre lies from the anchor for a frame of w by h.
void PopupBoxOffset(int nDirection, int w, int h, int* pDx, int* pDy);
// Where a hint bubble of w by h stands beside (x, y).
void PopupHintPlace(int nDirection, int x, int y, int w, int h, int* pX, int* pY);
// A click outside the box's buttons closes it only after this long.
bool PopupClickCloses(uint32_t dwOpenedAt, uint32_t dwNow);

// What the tips use of the game; tests derive from it.
class CPopupTipEnv {
 public:
  virtual ~CPopupTipEnv() = default;
  virtual bool IsDialogUp();
  virtual bool HasPlayState();
  virtual int GetSubState();
  virtual bool IsPrimaryButtonHeld();
  virtual bool AreTipsOff();
  virtual void SetTipsOff();
  virtual void MarkTipShown(int nTip);
  virtual bool PushDialog();
  virtual bool GetFrameSize(const char* pszSet, int nFrame, int* pWidth, int* pHeight);
  virtual bool AddHint(int nTip, const char* pszLogic, int x, int y);
  virtual bool SignExists();
  virtual bool AddSign(int nTip);
  virtual bool DrawSignFace(int nTip);
  // The sign's tip number and behaviour state (0 without a sign).
  virtual int GetSignTip();
  virtual int GetSignState();
  virtual void SetSignState(int nState);
  virtual uint32_t GetTicks();
};
CPopupTipEnv* GetPopupTipEnv();
void SetPopupTipEnv(CPopupTipEnv* pEnv);

bool ShowPopupTipDialog(int nTip, int x, int y);
void ShowPopupTip(const char* pszTitleKey, const char* pszBodyKey, int x, int y, int nDirection, int nDistX,
                  int nDistY, bool bDim);
bool ShowPopupHint(int nTip, int x, int y, int nPlacement);
bool ShowPopupTipSign(int nTip);
bool RedrawPopupTipSign();
bool RestorePopupTipSign();
void ClosePopupTipSign();
bool DrawPopupTipSignFace(int nTip);

class CPopupTipState : public CMessageBoxState {
 public:
  bool Init(int nId, int a, int b, int c) override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
  bool OnLButtonUp(WPARAM keyFlags, int x, int y) override;
  bool CreateButtons() override;
  bool DrawBox(bool bRedraw) override;

 private:
  void Close(int nAnswer);
  uint32_t m_dwOpenedAt = 0;
};

void InstallPopupTipState();
