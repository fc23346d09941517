// GUI elements and their manager: focus, hover, press and release, removal, check boxes, sliders,
// blinking and the saved focus ids. Commands are read back from the message queue.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sys/fenbackend.h"
#include "engine/gui/fengui.h"
#include "engine/sound/soundbank.h"
#include "platform/win/winkeys.h"
#include "platform/win/winmsg.h"
#include "platform/sys/wintime.h"

namespace {

// Drives the GUI manager with synthetic mouse calls, key states and clock steps, and judges it by
// the state of its elements and by the commands it posts. Owner is a made-up handle that ties both
// ends together: commands are posted to it and Commands reads them back from the same queue. The
// manager holds the focus, hover and under-cursor elements, the mouse calls change them, and
// Update ages the focus, advances blinking and takes out flagged elements. Time passes just when a
// test moves the virtual clock.
HWND Owner() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x2000)); }

struct CountingPlayer : CFenSoundPlayer {
  // Counts whatever sound is asked for and reports success, so a test can tell a played click from
  // a silent one.
  bool Play(DWORD) override {
    ++nPlays;
    return true;
  }
  int nPlays = 0;
};

// An element that counts its hover sounds.
struct HoverCounter : CFenGuiButton {
  // Counts the request before passing it on, so the count does not depend on whether the bank can
  // play it.
  bool PlaySound(bool bHover) override {
    if (bHover) ++nHovers;
    return CFenGuiButton::PlaySound(bHover);
  }
  int nHovers = 0;
};

// Gives each test an empty message queue, released keys and a clock standing at 5000, then a
// manager with a sound bank. TearDown undoes the same process-wide state, so that one test's
// messages or held keys don't leak into the next.
class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fenplat::SetBackend(fenplat::Backend::Null);
    fenplat::ResetMessageQueue();
    fenplat::ResetKeyState();
    fenplat::UseVirtualClock(true);
    fenplat::SetVirtualClock(5000);
    m_Bank.SetEnabled(true);
    // AddButton passes the same 7 to Init, which is how the buttons' sounds end up in m_Player's
    // count.
    m_Bank.SetPlayer(7, &m_Player);
    ASSERT_TRUE(m_Mgr.Init(Owner(), &m_Bank));
  }
  void TearDown() override {
    m_Mgr.Clear();
    fenplat::ResetMessageQueue();
    fenplat::ResetKeyState();
    fenplat::UseVirtualClock(false);
  }
  // Empties the queue of commands and returns their ids in posting order. As messages are removed,
  // each call sees what was posted since the one before; a test that skips a call carries old
  // commands into its next check.
  static std::vector<WPARAM> Commands() {
    std::vector<WPARAM> v;
    MSG msg;
    while (PeekMessageA(&msg, Owner(), WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
      EXPECT_EQ(msg.lParam, 0);
      v.push_back(msg.wParam);
    }
    return v;
  }
  // The element goes to the manager with ownership (the true), so the returned pointer is good
  // until the manager removes the element or is cleared.
  CFenGuiButton* AddButton(int nId, RECT rc, int nCommand, DWORD dwFlags = FENGUI_HOVERABLE) {
    auto* p = new CFenGuiButton;
    EXPECT_TRUE(p->Init(nId, rc, nCommand, 7, dwFlags));
    EXPECT_TRUE(m_Mgr.AddElement(p, true));
    return p;
  }
  // Sets the polled key state along with the mouse calls, because Update reads the key and not the
  // messages when it decides how long the focus stays.
  void Click(int x, int y) {
    fenplat::SetAsyncKeyDown(VK_LBUTTON, true);
    m_Mgr.OnLButtonDown(MK_LBUTTON, x, y);
    fenplat::SetAsyncKeyDown(VK_LBUTTON, false);
    m_Mgr.OnButtonUp(0, x, y);
  }
  // The manager is declared last and so destroyed first, while the bank and the player it can
  // reach still exist.
  CountingPlayer m_Player;
  CFenSoundBank m_Bank;
  CFenGuiMgr m_Mgr;
};

TEST_F(GuiTest, ReleaseOverTheSameButtonPostsOnceAndElsewhereNothing) {
  CFenGuiButton* a = AddButton(1, {10, 10, 49, 29}, 501);
  CFenGuiButton* b = AddButton(2, {60, 10, 99, 29}, 502);
  EXPECT_TRUE(m_Mgr.OnLButtonDown(MK_LBUTTON, 20, 20));
  EXPECT_EQ(m_Mgr.GetFocus(), a);
  EXPECT_EQ(a->m_nPressed, 1);
  EXPECT_TRUE(m_Mgr.OnButtonUp(0, 49, 29));  // the corner is inside
  EXPECT_EQ(Commands(), std::vector<WPARAM>{501});
  EXPECT_EQ(m_Player.nPlays, 1);  // the click sound
  EXPECT_EQ(a->m_nPressed, 0);

  EXPECT_TRUE(m_Mgr.OnLButtonDown(MK_LBUTTON, 20, 20));
  // This point lies on the second button, but a release counts for the focused element and no
  // other. The miss also drops the focus at once, whereas a release over the button itself leaves
  // it for Update to end.
  EXPECT_FALSE(m_Mgr.OnButtonUp(0, 70, 20));
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(m_Mgr.GetFocus(), nullptr);
  EXPECT_FALSE(a->Has(FENGUI_FOCUSED));
  EXPECT_FALSE(m_Mgr.OnButtonUp(0, 70, 20));  // nothing focused
  EXPECT_FALSE(m_Mgr.OnLButtonDown(MK_LBUTTON, 200, 200));
  (void)b;

  // The origin is taken off every position.
  m_Mgr.SetOrigin(100, 100);
  // 120 - 100 = 20, which is inside the first button; without the origin the point would hit
  // nothing.
  Click(120, 120);
  EXPECT_EQ(Commands(), std::vector<WPARAM>{501});
}

TEST_F(GuiTest, FocusStaysUntilTheButtonHasBeenUpForMoreThanThreeUpdates) {
  CFenGuiButton* a = AddButton(1, {0, 0, 9, 9}, 5);
  Click(5, 5);
  ASSERT_EQ(m_Mgr.GetFocus(), a);
  // The count reaches 3 here, which is not yet more than three.
  for (int i = 0; i < 3; ++i) {
    m_Mgr.Update();
    EXPECT_EQ(m_Mgr.GetFocus(), a) << i;
  }
  fenplat::SetAsyncKeyDown(VK_LBUTTON, true);  // a held button resets the count
  m_Mgr.Update();
  fenplat::SetAsyncKeyDown(VK_LBUTTON, false);
  for (int i = 0; i < 3; ++i) m_Mgr.Update();
  EXPECT_EQ(m_Mgr.GetFocus(), a);
  // The fourth update in a row with the button up passes the limit. The earlier three don't count,
  // as the held button set the count back to 0.
  EXPECT_EQ(m_Mgr.Update(), 1);
  EXPECT_EQ(m_Mgr.GetFocus(), nullptr);
  EXPECT_EQ(a->m_nPressed, 0);
}

TEST_F(GuiTest, HoverSoundOnceAndGrowKeepsTheHover) {
  auto* h = new HoverCounter;
  ASSERT_TRUE(h->Init(1, {0, 0, 19, 19}, 9, 7, FENGUI_HOVERABLE));
  ASSERT_TRUE(m_Mgr.AddElement(h, true));
  auto* grow = new HoverCounter;
  ASSERT_TRUE(grow->Init(2, {30, 0, 49, 19}, 10, 7, FENGUI_HOVERABLE | FENGUI_GROW));
  ASSERT_TRUE(m_Mgr.AddElement(grow, true));

  EXPECT_TRUE(m_Mgr.OnMouseMove(0, 5, 5));
  // A second move inside the same element is no new entry, so the sound is not asked for again.
  EXPECT_TRUE(m_Mgr.OnMouseMove(0, 6, 7));
  EXPECT_EQ(h->nHovers, 1);
  EXPECT_EQ(m_Mgr.GetHover(), h);
  EXPECT_TRUE(h->Has(FENGUI_HOVERED));
  Click(6, 7);
  EXPECT_FALSE(h->Has(FENGUI_HOVERED));  // cleared on release without grow
  EXPECT_EQ(m_Mgr.GetHover(), nullptr);

  EXPECT_TRUE(m_Mgr.OnMouseMove(0, 35, 5));
  Click(35, 5);
  EXPECT_TRUE(grow->Has(FENGUI_HOVERED));
  EXPECT_EQ(m_Mgr.GetHover(), grow);
  EXPECT_FALSE(m_Mgr.OnMouseMove(0, 200, 5));  // leaving clears the hover
  EXPECT_FALSE(grow->Has(FENGUI_HOVERED));
  EXPECT_EQ(m_Mgr.GetUnderCursor(), nullptr);
  // The click did not end the hover of the growing element, so it was entered once and sounded
  // once.
  EXPECT_EQ(grow->nHovers, 1);
  Commands();
}

// Such elements still take part in hit testing and answer true to a press or move, so the input
// does not fall through to something else. They get no focus, hover, command or sound, even when
// SetFocus names one directly.
TEST_F(GuiTest, DisabledAndLockedElementsAbsorbInput) {
  CFenGuiButton* dis = AddButton(1, {0, 0, 9, 9}, 11, FENGUI_HOVERABLE | FENGUI_DISABLED);
  CFenGuiButton* lock = AddButton(2, {20, 0, 29, 9}, 12, FENGUI_HOVERABLE | FENGUI_LOCKED);
  for (int x : {5, 25}) {
    EXPECT_TRUE(m_Mgr.OnLButtonDown(MK_LBUTTON, x, 5));
    EXPECT_EQ(m_Mgr.GetFocus(), nullptr);
    // With no focus taken by the press there is nothing to release, hence false.
    EXPECT_FALSE(m_Mgr.OnButtonUp(0, x, 5));
    EXPECT_TRUE(m_Mgr.OnMouseMove(0, x, 5));
    EXPECT_EQ(m_Mgr.GetHover(), nullptr);
  }
  EXPECT_EQ(dis->m_nPressed, 0);
  EXPECT_EQ(lock->m_nPressed, 0);
  EXPECT_EQ(m_Mgr.HitTest(5, 5), dis);
  m_Mgr.SetFocus(dis);
  EXPECT_EQ(m_Mgr.GetFocus(), nullptr);
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(m_Player.nPlays, 0);
}

TEST_F(GuiTest, TableLimitsAndRemovalInBatches) {
  CFenGuiElement invalid;
  EXPECT_FALSE(m_Mgr.AddElement(&invalid, false));  // id -1
  EXPECT_FALSE(m_Mgr.AddElement(nullptr, false));
  // One-pixel rectangles, since right and bottom belong to the element: {i, 0, i, 0} covers
  // exactly one point.
  for (int i = 0; i < CFenGuiMgr::kMaxElements; ++i) AddButton(100 + i, {i, 0, i, 0}, 1);
  CFenGuiButton extra;
  extra.Init(999, {0, 0, 1, 1}, 1, 0, 0);
  // The table is full at 64. The element lives on the stack and is offered with false, so the
  // manager would not delete it.
  EXPECT_FALSE(m_Mgr.AddElement(&extra, false));
  EXPECT_EQ(m_Mgr.GetCount(), 64);
  m_Mgr.Clear();

  // 40 flagged for removal go as 31 in one update and 9 in the next, the others keep their order.
  for (int i = 0; i < 50; ++i) {
    CFenGuiButton* p = AddButton(1 + i, {0, 0, 1, 1}, 1);
    // Keeps i = 0, 5, 10 and so on, which are the ids 1, 6, 11 up to 46: ten of the fifty.
    if (i % 5 != 0) p->Set(FENGUI_REMOVE);
  }
  m_Mgr.Update();
  EXPECT_EQ(m_Mgr.GetCount(), 50 - 31);
  m_Mgr.Update();
  EXPECT_EQ(m_Mgr.GetCount(), 10);
  int nExpected = 1;
  // Next takes no argument, so the manager itself remembers the position and one walk at a time is
  // possible.
  for (CFenGuiElement* p = m_Mgr.First(); p; p = m_Mgr.Next(), nExpected += 5) EXPECT_EQ(p->GetId(), nExpected);
  EXPECT_TRUE(m_Mgr.RemoveElementById(6));
  EXPECT_FALSE(m_Mgr.RemoveElementById(6));
  EXPECT_EQ(m_Mgr.FindElement(6), nullptr);
  EXPECT_NE(m_Mgr.FindElement(11), nullptr);
}

TEST_F(GuiTest, CheckBoxesToggleAndTheNoUncheckFlagHolds) {
  auto* box = new CFenGuiCheckBox;
  // The first command is posted on unchecking, the second on checking: two clicks from the
  // unchecked state give 602 and then 601.
  ASSERT_TRUE(box->Init(1, {0, 0, 9, 9}, 601, 602, 7, 0));
  ASSERT_TRUE(m_Mgr.AddElement(box, true));
  auto* once = new CFenGuiCheckBox;
  ASSERT_TRUE(once->Init(2, {20, 0, 29, 9}, 701, 702, 7, FENGUI_NOUNCHECK));
  ASSERT_TRUE(m_Mgr.AddElement(once, true));
  auto* silent = new CFenGuiCheckBox;
  ASSERT_TRUE(silent->Init(3, {40, 0, 49, 9}, 0, 0, 7, 0));
  ASSERT_TRUE(m_Mgr.AddElement(silent, true));

  Click(5, 5);
  EXPECT_EQ(box->GetState(), 1);
  Click(5, 5);
  EXPECT_EQ(box->GetState(), 0);
  EXPECT_EQ(Commands(), (std::vector<WPARAM>{602, 601}));
  Click(25, 5);
  // With FENGUI_NOUNCHECK the second click changes nothing and posts nothing.
  Click(25, 5);
  EXPECT_EQ(once->GetState(), 1);
  EXPECT_EQ(Commands(), std::vector<WPARAM>{702});
  Click(45, 5);
  EXPECT_EQ(silent->GetState(), 1);
  EXPECT_TRUE(Commands().empty());
  // Two from the first box and one from the second; its ignored click and the box without commands
  // add none.
  EXPECT_EQ(m_Player.nPlays, 3);  // a click sound only with a command

  // Pressed, then released over nothing: the state before the press comes back.
  m_Mgr.OnLButtonDown(MK_LBUTTON, 5, 5);
  // The box toggles on the press already, which is why a release elsewhere has to put the old
  // state back.
  EXPECT_EQ(box->GetState(), 1);
  m_Mgr.OnButtonUp(0, 200, 200);
  EXPECT_EQ(box->GetState(), 0);
  EXPECT_TRUE(box->SetState(0));
  EXPECT_TRUE(box->SetState(1));
  // A value other than 0 or 1 is refused and the state stays as it was.
  EXPECT_FALSE(box->SetState(2));
  EXPECT_EQ(box->GetState(), 1);
}

TEST_F(GuiTest, SliderValuesAndPositions) {
  // A track runs from start to end in either direction along one axis. Points beyond its ends are
  // held to the nearest one, so 50 counts as 100 and 999 as 300 on the first track.
  struct Case {
    int sx, sy, ex, ey;
    int nPoint;  // on the moving axis
    int nValue;
  } cases[] = {
      {100, 50, 300, 50, 100, 0},  {100, 50, 300, 50, 300, 100}, {100, 50, 300, 50, 200, 50},
      {100, 50, 300, 50, 50, 0},   {100, 50, 300, 50, 999, 100}, {300, 50, 100, 50, 300, 0},
      {300, 50, 100, 50, 100, 100}, {300, 50, 100, 50, 200, 50}, {40, 100, 40, 300, 200, 50},
      {40, 300, 40, 100, 300, 0},
  };
  for (const Case& c : cases) {
    CFenGuiSlider s;
    ASSERT_TRUE(s.Init(1, {0, 0, 400, 400}, -1, -1, -1, c.sx, c.sy, c.ex, c.ey, 0, 100, 0, 10, 10, nullptr, 0, 0));
    const bool bX = c.sx != c.ex;
    s.SetPosition(bX ? c.nPoint : 7, bX ? 7 : c.nPoint);
    EXPECT_EQ(s.GetValue(), c.nValue) << c.sx << ">" << c.ex << " at " << c.nPoint;
    EXPECT_EQ(bX ? s.m_nThumbY : s.m_nThumbX, bX ? c.sy : c.sx);  // the other axis stays
  }
  CFenGuiSlider s;
  ASSERT_TRUE(s.Init(1, {0, 0, 400, 60}, -1, -1, -1, 100, 50, 300, 50, 0, 100, 0, 10, 10, nullptr, 0, 0));
  s.SetValue(100);
  // The track 100..300 has 201 pixels for 101 values: 201 * 100 / 101 = 199 in whole numbers, so
  // the top value puts the thumb at 299 and not at 300. On the mirrored track below, the same 199
  // is taken off 300, giving 101.
  EXPECT_EQ(s.m_nThumbX, 299);
  s.SetValue(500);
  EXPECT_EQ(s.GetValue(), 100);
  s.SetValue(0);
  EXPECT_EQ(s.m_nThumbX, 100);
  CFenGuiSlider r;
  ASSERT_TRUE(r.Init(1, {0, 0, 400, 60}, -1, -1, -1, 300, 50, 100, 50, 0, 100, 100, 10, 10, nullptr, 0, 0));
  EXPECT_EQ(r.m_nThumbX, 300 - 299 + 100);
  CFenGuiSlider bad;
  // Refused in turn: a track without length, a range whose ends are equal, and a size of 0.
  EXPECT_FALSE(bad.Init(1, {0, 0, 9, 9}, -1, -1, -1, 5, 5, 5, 5, 0, 100, 0, 10, 10, nullptr, 0, 0));
  EXPECT_FALSE(bad.Init(1, {0, 0, 9, 9}, -1, -1, -1, 0, 5, 9, 5, 100, 100, 0, 10, 10, nullptr, 0, 0));
  EXPECT_FALSE(bad.Init(1, {0, 0, 9, 9}, -1, -1, -1, 0, 5, 9, 5, 0, 100, 0, 0, 10, nullptr, 0, 0));
}

TEST_F(GuiTest, SliderDragPostsPressChangeAndRelease) {
  auto* s = new CFenGuiSlider;
  ASSERT_TRUE(s->Init(1, {90, 40, 310, 60}, 801, 802, 803, 100, 50, 300, 50, 0, 100, 0, 10, 10, Owner(), 0, 0));
  ASSERT_TRUE(m_Mgr.AddElement(s, true));
  fenplat::SetAsyncKeyDown(VK_LBUTTON, true);
  EXPECT_TRUE(m_Mgr.OnLButtonDown(MK_LBUTTON, 102, 52));  // on the thumb: it keeps its place
  EXPECT_EQ(s->GetValue(), 0);
  // The distance from the thumb to the cursor is kept through the drag, so the thumb does not
  // jump: at 202 it goes to 202 - 2 = 200, which is value 50.
  EXPECT_EQ(s->m_nGrabX, 2);
  EXPECT_TRUE(m_Mgr.OnMouseMove(MK_LBUTTON, 202, 50));
  EXPECT_EQ(s->m_nThumbX, 200);
  EXPECT_EQ(s->GetValue(), 50);
  EXPECT_TRUE(m_Mgr.OnMouseMove(MK_LBUTTON, 202, 55));  // no move along the track: no command
  fenplat::SetAsyncKeyDown(VK_LBUTTON, false);
  EXPECT_TRUE(m_Mgr.OnButtonUp(0, 202, 50));
  EXPECT_EQ(Commands(), (std::vector<WPARAM>{801, 802, 803}));
  EXPECT_FALSE(s->OnMouseMove(0, 1, 1));  // not dragging
  // A press off the thumb jumps there first.
  EXPECT_TRUE(m_Mgr.OnLButtonDown(MK_LBUTTON, 300, 50));
  EXPECT_EQ(s->GetValue(), 100);
  EXPECT_EQ(s->m_nGrabX, 0);
  m_Mgr.SetFocus(nullptr);  // losing the focus ends the drag without a command
  EXPECT_EQ(s->m_nDragging, 0);
  // The jump from 50 to 100 on the press posts no change command of its own, just the press.
  EXPECT_EQ(Commands(), std::vector<WPARAM>{801});
}

TEST_F(GuiTest, BlinkAndSavedFocusIds) {
  CFenGuiButton* a = AddButton(1, {0, 0, 9, 9}, 5);
  CFenGuiButton* b = AddButton(2, {20, 0, 29, 9}, 6);
  // The blink is set up by hand. Taking the current time as the last step makes the first update
  // measure 100 ms.
  a->m_dwBlinkLeft = 1000, a->m_nBlinkPeriod = 250, a->m_nBlinkPhaseLeft = 250, a->m_dwLastBlink = GetTickCount();
  std::vector<bool> phases;
  for (int i = 0; i < 6; ++i) {
    fenplat::AdvanceVirtualClock(100);
    m_Mgr.Update();
    phases.push_back(a->Has(FENGUI_BLINKPHASE));
  }
  // The phase flips in the first update past 250 ms, at 300 ms, and flips back at 600 ms.
  EXPECT_EQ(phases, (std::vector<bool>{false, false, true, true, true, false}));
  fenplat::AdvanceVirtualClock(5000);  // steps are capped at 100 ms
  m_Mgr.Update();
  // 400 ms were left, and the long gap takes off no more than 100 of them.
  EXPECT_GT(a->m_dwBlinkLeft, 0u);
  a->StopBlink();
  EXPECT_EQ(a->m_dwBlinkLeft, 0u);
  EXPECT_FALSE(a->Has(FENGUI_BLINKPHASE));

  m_Mgr.OnMouseMove(0, 25, 5);
  fenplat::SetAsyncKeyDown(VK_LBUTTON, true);
  m_Mgr.OnLButtonDown(MK_LBUTTON, 25, 5);
  m_Mgr.SaveFocusIds();
  m_Mgr.Clear();
  m_Mgr.Init(Owner(), &m_Bank);
  EXPECT_EQ(m_Mgr.GetFocus(), nullptr);
  // Saving again without a focus overwrites the ids saved before Clear, so the restore below finds
  // nothing although an element with id 2 exists again.
  m_Mgr.SaveFocusIds();  // nothing to save: the ids are 0
  CFenGuiButton* b2 = AddButton(2, {20, 0, 29, 9}, 6);
  m_Mgr.RestoreFocusIds();
  EXPECT_EQ(m_Mgr.GetFocus(), nullptr);
  (void)b;
  // Saved with the element present, restored after rebuilding it.
  m_Mgr.OnMouseMove(0, 25, 5);
  m_Mgr.OnLButtonDown(MK_LBUTTON, 25, 5);
  m_Mgr.SaveFocusIds();
  m_Mgr.RemoveElement(b2);
  EXPECT_EQ(m_Mgr.GetFocus(), nullptr);
  CFenGuiButton* b3 = AddButton(2, {20, 0, 29, 9}, 6);
  m_Mgr.RestoreFocusIds();
  // The ids are what is saved, not pointers, so the new element takes over from the deleted one.
  EXPECT_EQ(m_Mgr.GetFocus(), b3);
  EXPECT_EQ(m_Mgr.GetHover(), b3);
  EXPECT_EQ(m_Mgr.GetUnderCursor(), b3);
  fenplat::SetAsyncKeyDown(VK_LBUTTON, false);
  EXPECT_EQ(CFenGuiElement::InterpolateLinear(100, 750, 255, 0, 50), 255);
  // The time runs from 100 to 750, so 425 is halfway: 325 of 650 leaves about half of 255. Times
  // outside the span give the end values.
  EXPECT_EQ(CFenGuiElement::InterpolateLinear(100, 750, 255, 0, 425), 128);
  EXPECT_EQ(CFenGuiElement::InterpolateLinear(100, 750, 255, 0, 9999), 0);
}

}  // namespace
