// A play page, images, sprites and sounds for the bottom bar, recorded as texts; menus that count
// what is done to them; the town as a recorder.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/fengui.h"
#include "engine/kiln/imageframe.h"
#include "game/text/gametext.h"
#include "game/player/playerres.h"
#include "platform/win/winmsg.h"
#include "ui/bar/barenv.h"
#include "ui/bar/bottombar.h"
#include "ui/bar/menus/menutable.h"

namespace barfakes {

// Lets tests run the real g_BottomBar without a game around it. CBarWorld installs a recording
// environment, a town and a menu maker, then starts the bar; its destructor takes them out again.
// What the bar draws, plays or places ends up as lines in the environment's log, in call order,
// and tests compare those lines. Pointer, press and page state are plain fields that a test sets
// before calling the bar's Update. CFakeMenu takes the place of the real menus and records the
// hovers and refused clicks it is sent.
class CFakeBarEnv : public CBarEnv {
 public:
  CFenGuiMgr* GetPlayPage() override { return bPage ? &page : nullptr; }
  int GetPlaySubState() override { return nSub; }
  POINT GetPointer() override { return ptPointer; }
  bool WasLeftPressed() override { return bPressed; }
  POINT GetPressPoint() override { return ptPress; }
  void UpdateGoals() override { ++nGoalUpdates; }

  // Frames exist only when the test adds them.
  void AddImage(const std::string& set, int nFrame, int w = 100, int h = 100) {
    // The key, such as GAME_BAR_MENUS_PLATES#1, is also the name shown in the log. Adding the same
    // set and frame again destroys the earlier frame, so pointers to it must not be kept.
    auto& p = images[set + "#" + std::to_string(nFrame)];
    p = std::make_unique<CImageFrame>(nullptr, nFrame);
    names[p.get()] = set + "#" + std::to_string(nFrame);
    sizes[p.get()] = {w, h};
  }
  // A frame that was not added gives null and leaves the map unchanged, which is how tests try the
  // bar without a canvas.
  CImageFrame* GetImage(const char* pszSet, int nFrame) override {
    auto it = images.find(std::string(pszSet ? pszSet : "") + "#" + std::to_string(nFrame));
    return it == images.end() ? nullptr : it->second.get();
  }
  // The hot spot is the middle of the image, so a 1024 by 160 canvas has it at (512, 80). For an
  // unknown frame the outputs stay unset.
  bool GetImageGeometry(CImageFrame* p, int* w, int* h, int* hx, int* hy) override {
    auto it = sizes.find(p);
    if (it == sizes.end()) return false;
    *w = it->second.first, *h = it->second.second, *hx = *w / 2, *hy = *h / 2;
    return true;
  }
  bool QueueImage(CImageFrame* p, int x, int y) override { return Log("queue " + names[p] + At(x, y)); }
  // The line holds target, text, rectangle, font size and flags in hex; the last argument is not
  // recorded. The text must not be null, as it is turned into a std::string.
  bool DrawText(CImageFrame* p, const char* psz, const RECT& rc, const CFontStyle& s, int) override {
    char sz[160];
    std::snprintf(sz, sizeof sz, " (%d,%d)-(%d,%d) %d 0x%lX", static_cast<int>(rc.left),
                  static_cast<int>(rc.top), static_cast<int>(rc.right), static_cast<int>(rc.bottom),
                  s.m_nSize2, static_cast<unsigned long>(s.m_dwFlags));
    auto it = textLines.find(psz);
    // Kept for GetDrawnLineCount, which therefore answers for the latest text only.
    nLastLines = it == textLines.end() ? 1 : it->second;
    return Log("text " + names[p] + " \"" + psz + "\"" + sz);
  }
  bool Blit(CImageFrame* pTarget, CImageFrame* p, int x, int y, bool bKeyed) override {
    return Log(std::string(bKeyed ? "keyed " : "blit ") + names[p] + At(x, y) + " on " + names[pTarget]);
  }
  // The source rectangle is left out of the line, so tests cannot tell which part was copied.
  bool BlitRect(CImageFrame* pTarget, CImageFrame* p, const RECT&) override {
    return Log("rect " + names[p] + " on " + names[pTarget]);
  }
  bool Copy(CImageFrame* pTarget, CImageFrame* p) override {
    return Log("copy " + names[p] + " on " + names[pTarget]);
  }
  // Makes a 40 by 40 button centred on the given point and returns it without adding it to the
  // page; that is left to the caller. The made list keeps its entry even after the button is
  // removed.
  CFenGuiElement* MakeButton(int nId, int x, int y, int, const char* pszSet, DWORD) override {
    made.push_back({nId, x, pszSet ? pszSet : ""});
    auto* p = new CFenGuiButton;
    // The hoverable flag lets the pointer tests find this button.
    p->Init(nId, RECT{x - 20, y - 20, x + 20, y + 20}, nId, 0, FENGUI_HOVERABLE);
    return p;
  }
  int AddSprite(const char* pszLogic, int nGroup, int, int x, int y) override {
    Log(std::string("sprite ") + pszLogic + " " + std::to_string(nGroup) + At(x, y));
    // Keys count up from 101 and are not in the sprite's own line, but RemoveSprite logs them, so
    // the first sprite's removal reads "remove 101".
    return ++nNextKey;
  }
  bool AddForwardSprite(int x, int y, const char* pszSet) override {
    return Log(std::string("forward ") + pszSet + At(x, y));
  }
  bool AddFlashSprite(int nTab) override { return Log("flash " + std::to_string(nTab)); }
  CSprite* FindSprite(int) override { return nullptr; }
  bool RemoveSprite(int nKey) override { return Log("remove " + std::to_string(nKey)); }
  bool PlaySound(const char* psz) override { return Log(std::string("sound ") + psz); }
  bool StartLoop(const char* psz, int, int nMs) override {
    return Log(std::string("loop ") + psz + " " + std::to_string(nMs));
  }
  bool FadeOutLoop(const char* psz, int nMs) override {
    return Log(std::string("fade ") + psz + " " + std::to_string(nMs));
  }

  // The commands waiting in the platform's queue, taken out.
  std::vector<std::pair<int, LPARAM>> DrainCommands() {
    std::vector<std::pair<int, LPARAM>> out;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
      if (msg.message == WM_COMMAND) out.emplace_back(static_cast<int>(msg.wParam), msg.lParam);
    return out;
  }
  int Count(const std::string& prefix) const {
    int n = 0;
    // Searching backwards from position 0 can match only at the start, so a prefix found later in
    // a line does not count.
    for (const std::string& s : log) n += s.rfind(prefix, 0) == 0;
    return n;
  }
  // Needs the whole line to be equal, unlike Count.
  bool Has(const std::string& line) const {
    for (const std::string& s : log)
      if (s == line) return true;
    return false;
  }

  bool IsTutorialLevel() override { return bTutorialLevel; }
  bool BindMeter(int nKey, const char* pszSet, int nOwner) override {
    return Log("meter " + std::to_string(nKey) + " " + (pszSet ? pszSet : "") + " owner " +
               std::to_string(nOwner));
  }
  int RemoveSpriteGroup(int nGroup) override {
    Log("remove group " + std::to_string(nGroup));
    return 1;
  }
  // Texts drawn are one line unless listed here.
  int GetDrawnLineCount() override { return nLastLines; }
  // The topic is logged even when bBubbles is false and the call reports failure.
  bool SayWorker(const char* pszTopic) override {
    Log(std::string("say ") + pszTopic);
    return bBubbles;
  }
  bool IsTutorialActive() override { return bTutorialActive; }
  bool ShowTipArrow(int x, int y, int nDirection, int nKind, int nMs) override {
    return Log("arrow at " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(nDirection) + " " +
               std::to_string(nKind) + " " + std::to_string(nMs));
  }
  // Every button made: id, centre x and image set.
  struct CMade {
    int nId;
    int x;
    std::string sSet;
  };
  std::vector<CMade> made;
  // Maps a text to the line count it should report when drawn.
  std::map<std::string, int> textLines;
  int nLastLines = 1;
  bool bTutorialLevel = false;
  bool bTutorialActive = false;
  bool bBubbles = true;

  CFenGuiMgr page;
  bool bPage = true;
  // The play state in which the bar passes on refused clicks; the menu tests use 5 as one where it
  // does not.
  int nSub = 2;
  POINT ptPointer{0, 0};
  bool bPressed = false;
  POINT ptPress{0, 0};
  int nGoalUpdates = 0;
  int nNextKey = 100;
  std::vector<std::string> log;
  // Owns the frames, while names and sizes only use their addresses as keys.
  std::map<std::string, std::unique_ptr<CImageFrame>> images;
  std::map<CImageFrame*, std::string> names;
  std::map<CImageFrame*, std::pair<int, int>> sizes;

 private:
  static std::string At(int x, int y) { return " at " + std::to_string(x) + "," + std::to_string(y); }
  // Returns true so that a recording method can log and report success in one statement.
  bool Log(const std::string& s) {
    log.push_back(s);
    return true;
  }
};

// Reports that no lot, house or mark is selected, and keeps only the latest lock state beside a
// count of deselections.
class CFakeBarTown : public CBarTown {
 public:
  void Deselect() override { ++nDeselects; }
  void DrawMapTitle() override {}
  void LockAllPlots() override { bPlotsLocked = true; }
  void UnlockAllPlots() override { bPlotsLocked = false; }
  void SetTownInputLock(bool b) override { bInputLocked = b; }
  int GetSelectedPlot() const override { return -1; }
  const CHouse* GetSelectedHouse() const override { return nullptr; }
  int GetSelectedPrimeMark() const override { return 0; }
  int nDeselects = 0;
  bool bPlotsLocked = false;
  bool bInputLocked = false;
};

// A menu of the table's id and tab that counts its life and can switch the bar from inside its
// own command handler.
class CFakeMenu : public CBarMenu {
 public:
  static constexpr int kCmdSwitchNow = 3100;
  static constexpr int kCmdSwitchPosted = 3101;
  static constexpr int kCmdHandled = 3102;

  explicit CFakeMenu(int nId) : m_nTableId(nId) { ++s_nAlive; }
  ~CFakeMenu() override { --s_nAlive; }
  // The id must be in the menu table, because the result of the lookup is used without a check.
  const char* GetName() const override { return FindBarMenuInfo(m_nTableId)->pszName; }
  int GetTab() const override { return FindBarMenuInfo(m_nTableId)->nTab; }
  // Counts builds rather than menus, so a rebuild of the same menu raises it again.
  bool CreateButtons() override {
    ++s_nBuilds;
    return AddButton(3500, 500, 694, "GAME_BAR_BUTTONS_TEST", false, false, 5);
  }
  void DestroyButtons() override {
    // Only the menu's own button goes; elements that a test added to the page stay.
    if (CFenGuiMgr* p = GetPlayPage()) p->RemoveElementById(3500);
  }
  // The id 0 is recorded too, when the hover is cleared.
  bool OnHover(int nButton) override {
    hovers.push_back(nButton);
    return false;
  }
  bool OnClickRefused(int nButton) override {
    refused.push_back(nButton);
    return true;
  }
  bool OnCommand(int nCommand) override {
    if (nCommand == kCmdSwitchNow) {
      g_BottomBar.OpenMenu(16, false);
      // Still alive: the holder keeps this menu until the handler returns.
      m_bRanAfterSwitch = s_nAlive >= 2;
      // The member goes when this menu is deleted after the switch, so the result is also kept in
      // a static that the test can still read.
      s_bLastRanAfterSwitch = m_bRanAfterSwitch;
      return true;
    }
    // The posted way does not replace the menu from inside its own handler.
    if (nCommand == kCmdSwitchPosted) return g_BottomBar.OpenMenu(9, true);
    return nCommand == kCmdHandled;
  }

  // CBarWorld does not reset these counters, so a test that reads s_nBuilds should compare it with
  // an earlier value.
  static int s_nAlive;
  static int s_nBuilds;
  static bool s_bLastRanAfterSwitch;
  std::vector<int> hovers;
  std::vector<int> refused;
  bool m_bRanAfterSwitch = false;

 private:
  int m_nTableId;
};
inline int CFakeMenu::s_nAlive = 0;
inline int CFakeMenu::s_nBuilds = 0;
inline bool CFakeMenu::s_bLastRanAfterSwitch = false;

// The new menu belongs to the holder that asked for it.
inline CBarMenu* MakeFakeMenu(int nId) { return new CFakeMenu(nId); }

// The bar over the fakes, started as a level start does.
class CBarWorld {
 public:
  // The texts, fakes and menu maker go in before Init, so that the bar starts with them. Term
  // comes first to drop what an earlier test may have left in the global bar.
  explicit CBarWorld(const char* pszTexts = nullptr) {
    fenplat::ResetMessageQueue();
    ResetGameInfo();
    if (pszTexts)
      g_GameInfo.Load(pszTexts, static_cast<int>(std::char_traits<char>::length(pszTexts)), nullptr);
    g_PlayerRes.Reset();
    SetBarEnv(&env);
    SetBarTown(&town);
    CBarMenuHolder::SetMenuMaker(MakeFakeMenu);
    g_BottomBar.Term();
    g_BottomBar.Init(1, 1);
  }
  // Term has to run while the fakes are still installed, because closing a menu asks the
  // environment for its page. Clearing the pointers afterwards keeps the globals from outliving
  // env and town. Only one world may exist at a time, since this would also unhook a second one.
  ~CBarWorld() {
    g_BottomBar.Term();
    CBarMenuHolder::SetMenuMaker(nullptr);
    SetBarTown(nullptr);
    SetBarEnv(nullptr);
    g_PlayerRes.Reset();
    ResetGameInfo();
    fenplat::ResetMessageQueue();
  }
  // The cast holds because the installed maker creates nothing but CFakeMenu. Fetch the pointer
  // again after opening another menu.
  CFakeMenu* Menu() { return static_cast<CFakeMenu*>(g_BottomBar.GetHolder().GetMenu()); }

  CFakeBarEnv env;
  CFakeBarTown town;
};

}  // namespace barfakes
