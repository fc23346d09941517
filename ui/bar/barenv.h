// What the bottom bar and its menus need of the play screen, the engine and the town. The bar calls
// nothing else outside ui/bar, so tests run it over a fake play page, images and sprites.
#pragma once

#include "game/util/drawutil.h"
#include "platform/win/windef.h"

class CFenGuiMgr;
class CFenGuiElement;
class CHouse;
class CImageFrame;
class CSprite;

// The town the bar works on: the plot manager answers these.
class CBarTown {
 public:
  virtual ~CBarTown() = default;
  virtual void Deselect() = 0;
  // The town map's title strip above the bar.
  virtual void DrawMapTitle() = 0;
  virtual void LockAllPlots() = 0;
  virtual void UnlockAllPlots() = 0;
  // Town clicks are ignored while this lock is on.
  virtual void SetTownInputLock(bool bLocked) = 0;
  // -1 when no lot is selected.
  virtual int GetSelectedPlot() const = 0;
  // The selected lot's house and prime mark (null and 0 without a selection).
  virtual const CHouse* GetSelectedHouse() const = 0;
  virtual int GetSelectedPrimeMark() const = 0;
};

// The town set here, else the game's plot manager (never null).
CBarTown* GetBarTown();
void SetBarTown(CBarTown* pTown);

// The play screen and the engine as the bar sees them. The base works on the running game; tests
// derive from it.
class CBarEnv {
 public:
  virtual ~CBarEnv() = default;

  // The play screen's GUI list, null while there is no play screen.
  virtual CFenGuiMgr* GetPlayPage();
  virtual int GetPlaySubState();
  virtual bool IsTutorialLevel();
  // The pointer in frame pixels, whether the left button went down during this frame and where.
  virtual POINT GetPointer();
  virtual bool WasLeftPressed();
  virtual POINT GetPressPoint();
  // The goals evaluated again (before a menu rebuild).
  virtual void UpdateGoals();
  // WM_COMMAND to the main window through the message queue: it runs after the current handler.
  virtual bool PostCommand(int nCommand, LPARAM lParam);

  // A frame of a named image set, null when the set or the frame is missing.
  virtual CImageFrame* GetImage(const char* pszSet, int nFrame);
  // Size and hot spot of a frame.
  virtual bool GetImageGeometry(CImageFrame* pFrame, int* pWidth, int* pHeight, int* pHotX, int* pHotY);
  // Drawn once onto the work and back pages with its hot spot at (x, y).
  virtual bool QueueImage(CImageFrame* pFrame, int x, int y);
  virtual bool DrawText(CImageFrame* pTarget, const char* pszText, const RECT& rc, const CFontStyle& style,
                        int nLast);
  virtual bool Blit(CImageFrame* pTarget, CImageFrame* pFrame, int x, int y, bool bKeyed);
  virtual bool BlitRect(CImageFrame* pTarget, CImageFrame* pSource, const RECT& rcSource);
  virtual bool Copy(CImageFrame* pTarget, CImageFrame* pSource);

  // A push button of the named image set centred on (x, y), not yet on a page; null on failure.
  virtual CFenGuiElement* MakeButton(int nId, int x, int y, int nDepth, const char* pszSet, DWORD dwStyle);

  // Sprites by key (0: none).
  virtual int AddSprite(const char* pszLogic, int nGroup, int nDepth, int x, int y);
  virtual CSprite* FindSprite(int nKey);
  virtual bool RemoveSprite(int nKey);
  // The forward animation with its window from now + 50 ms to now + 550 ms.
  virtual bool AddForwardSprite(int x, int y, const char* pszImageSet);
  // The tab flash behaviour with the tab id in its parameter word.
  virtual bool AddFlashSprite(int nTab);

  virtual bool PlaySound(const char* pszKey);
  // A looping voice from silence up to the volume over the time; a missing sound does nothing.
  virtual bool StartLoop(const char* pszKey, int nVolume, int nFadeMs);
  virtual bool FadeOutLoop(const char* pszKey, int nFadeMs);
  virtual int GetEffectsVolume();

  // A meter sprite: frame 1 of the set as its picture and what it measures in its owner word.
  virtual bool BindMeter(int nKey, const char* pszImageSet, int nOwner);
  // Every sprite of the group marked for removal; their number.
  virtual int RemoveSpriteGroup(int nGroup);
  // The lines the last DrawText wrapped its text into.
  virtual int GetDrawnLineCount();
  // The worker's remark on a refused press; false when no bubble could be shown.
  virtual bool SayWorker(const char* pszTopic);
  // A tutorial level on which the tutorial is running (it handles refused presses itself).
  virtual bool IsTutorialActive();
  // The tutorial's pointing arrow over a map point; false when none can be shown.
  virtual bool ShowTipArrow(int x, int y, int nDirection, int nKind, int nMs);
};

// The behaviour word that holds what a meter measures.
constexpr int kBarLogicWordOwner = 3;

// The environment the bar runs in (never null: the running game when none was set).
CBarEnv* GetBarEnv();
void SetBarEnv(CBarEnv* pEnv);

// What the play screen tells the bar each frame: its GUI list, sub-state and the press.
struct CBarPlayInput {
  CFenGuiMgr* pPage = nullptr;
  int nSubState = 0;
  bool bTutorialLevel = false;
  bool bLeftPressed = false;
  POINT ptPress{};
};
extern CBarPlayInput g_BarPlayInput;

// The words of a bar behaviour's record: its time window and its parameter.
constexpr int kBarLogicWordStart = 0;
constexpr int kBarLogicWordEnd = 1;
constexpr int kBarLogicWordParam = 2;
