// GUI elements drawn through the engine: frames of image-set buttons and check boxes, the fading
// logic button and the sprite slider's thumb.
#include <gtest/gtest.h>

#include "engine/gui/fenguisprite.h"
#include "tests/engine/kiln/kilnfixture.h"
#include "engine/kiln/objectlist.h"
#include "platform/win/winkeys.h"
#include "platform/win/winmsg.h"

namespace kilntest {
namespace {

// Frames 1..4: normal, pressed, disabled, hovered.
const std::vector<DWORD> kFrameColours = {0x111111, 0x222222, 0x333333, 0x444444};

// Runs GUI elements against a started engine, with a four-frame image set named BTN whose frames
// have one flat colour each. A pixel read from the work surface, or the sprite's frame index, then
// tells which frame an element chose.
class GuiSpriteTest : public KilnTest {
 protected:
  void SetUp() override {
    // The base fixture goes first, as starting the engine and building the set rely on it.
    KilnTest::SetUp();
    fenplat::ResetKeyState();
    ASSERT_TRUE(Start());
    ASSERT_NE(SolidSet("BTN", 1, kFrameColours, 20, 10), nullptr);
  }
  // The colour drawn at (x, y) by the stamps of one draw pass.
  DWORD Drawn(CFenGuiElement& e, int x, int y) {
    // Cleared to black first, so a colour left by an earlier draw can't pass for this one.
    FillRect(Work()->GetSurface(), {0, 0, 200, 200}, 0);
    e.Draw();
    m_engine.DrawObjects();
    return At(x, y);
  }
  DWORD At(int x, int y) { return Pixel(Work()->GetSurface(), x, y) & 0xFFFFFF; }
};

TEST_F(GuiSpriteTest, SpriteButtonFramesFollowTheState) {
  CFenGuiSpriteButton b;
  EXPECT_FALSE(b.InitByName(1, 50, 40, 9, &m_engine, "NOSUCH", 0, 0));
  EXPECT_FALSE(b.InitImage(1, 50, 40, 9, nullptr, Sets()->Find("BTN"), 0, 0));
  ASSERT_TRUE(b.InitByName(1, 50, 40, 9, &m_engine, "BTN", 0, FENGUI_HOVERABLE));
  // The position given is the centre: 50 - 20 / 2 = 40 and 40 - 10 / 2 = 35. Right and bottom are
  // the last pixels inside, so 40 + 19 = 59.
  EXPECT_EQ(b.m_rc.left, 40);
  EXPECT_EQ(b.m_rc.top, 35);
  EXPECT_EQ(b.m_rc.right, 59);
  EXPECT_EQ(b.m_rc.bottom, 44);
  EXPECT_EQ(Drawn(b, 50, 40), 0x111111u);
  b.Set(FENGUI_HOVERED);
  EXPECT_EQ(Drawn(b, 50, 40), 0x444444u);
  b.m_nPressed = 1;
  b.m_dwBlinkLeft = 500;
  // Pressed wins over hovered, and below, disabled wins over both.
  EXPECT_EQ(Drawn(b, 50, 40), 0x222222u);
  EXPECT_EQ(b.m_dwBlinkLeft, 0u);  // pressing ends a blink
  b.Set(FENGUI_DISABLED);
  EXPECT_EQ(Drawn(b, 50, 40), 0x333333u);
  b.Clear(FENGUI_DISABLED | FENGUI_HOVERED);
  b.m_nPressed = 0;
  b.m_dwBlinkLeft = 500;
  b.Set(FENGUI_BLINKPHASE);
  // The blink phase borrows the hovered frame, though the element is not hovered.
  EXPECT_EQ(Drawn(b, 50, 40), 0x444444u);
  b.Clear(FENGUI_BLINKPHASE);
  EXPECT_EQ(Drawn(b, 50, 40), 0x111111u);
  EXPECT_TRUE(b.PlaySound(true));
  EXPECT_TRUE(b.PlaySound(false));
  CFenGuiSpriteButton none;
  EXPECT_FALSE(none.PlaySound(false));
}

TEST_F(GuiSpriteTest, SpriteCheckBoxShowsCheckedAsPressed) {
  CFenGuiSpriteCheckBox c;
  ASSERT_TRUE(c.InitByName(1, 30, 30, 1, 2, &m_engine, "BTN", 0, 0));
  EXPECT_EQ(Drawn(c, 30, 30), 0x111111u);
  c.SetState(1);
  // The checked state uses frame 2 without a press, and unchecking returns the box to the normal
  // or hovered frame.
  EXPECT_EQ(Drawn(c, 30, 30), 0x222222u);
  c.SetState(0);
  c.Set(FENGUI_HOVERED);
  EXPECT_EQ(Drawn(c, 30, 30), 0x444444u);
  EXPECT_TRUE(c.PlaySound(true));
}

TEST_F(GuiSpriteTest, LogicButtonFadesInAndOutThenGoes) {
  CFenGuiMgr mgr;
  ASSERT_TRUE(mgr.Init(FakeWindow(), nullptr));
  auto* b = new CFenGuiLogicButton;
  ASSERT_TRUE(b->Init(7, 100, 100, 5, 42, &m_engine, Sets()->Find("BTN"), FENGUI_FADEIN));
  ASSERT_NE(m_engine.GetLogicRegistry()->Lookup(CFenGuiLogicButton::kLogicName), nullptr);
  ASSERT_TRUE(mgr.AddElement(b, true));
  CSprite* s = b->GetSprite();
  ASSERT_NE(s, nullptr);
  // The link from the sprite back to its button, which Term cuts.
  EXPECT_EQ(CFenGuiLogicButton::OwnerOf(s), b);
  EXPECT_TRUE(s->m_dwDrawFlags & kDrawHidden);  // invisible at first

  Frame(10);  // the fade starts
  EXPECT_TRUE(s->m_dwDrawFlags & kDrawHidden);
  Frame(325);
  EXPECT_FALSE(s->m_dwDrawFlags & kDrawHidden);
  EXPECT_TRUE(s->m_dwDrawFlags & kDrawTranslucent);
  // The fade takes 650 ms, so 325 ms in the value is near half of 255; the tolerance allows for
  // rounding.
  EXPECT_NEAR(s->m_bTransparency, 128, 2);
  Frame(325);  // 650 ms after the start: fully opaque
  EXPECT_FALSE(s->m_dwDrawFlags & (kDrawHidden | kDrawTranslucent));
  EXPECT_EQ(s->m_nX, b->m_nCenterX);  // 90 + 19 / 2 for a frame 20 wide

  b->Set(FENGUI_FADEOUT);
  Frame(10);  // seen: the fade waits 250 ms
  Frame(100);
  Frame(100);
  // 200 ms after the flag was seen, still inside the 250 ms wait. The three frames that follow
  // bring it to 500 ms, well into the fade but not at its end.
  EXPECT_FALSE(s->m_dwDrawFlags & kDrawTranslucent);
  Frame(100);
  Frame(100);
  Frame(100);
  EXPECT_TRUE(s->m_dwDrawFlags & kDrawTranslucent);
  EXPECT_FALSE(b->Has(FENGUI_REMOVE));
  for (int i = 0; i < 6; ++i) Frame(100);
  // At 1100 ms the wait and the fade, 250 + 650 = 900, are over. The button then flags itself, and
  // deleting it is left to the manager's Update.
  EXPECT_TRUE(b->Has(FENGUI_REMOVE));
  EXPECT_TRUE(s->m_dwDrawFlags & kDrawHidden);
  mgr.Update();  // removes and deletes the button, which lets its sprite go
  EXPECT_EQ(mgr.GetCount(), 0);
  // The sprite is taken out by a further frame, so the engine has to run once more before the
  // count is 0.
  Frame(10);
  EXPECT_EQ(Mgr()->GetCount(), 0u);
}

TEST_F(GuiSpriteTest, LogicButtonFramesAndFailures) {
  CFenGuiLogicButton b;
  EXPECT_FALSE(b.InitByName(1, 10, 10, 0, 1, &m_engine, "NOSUCH", 0));
  EXPECT_FALSE(b.InitWithLogic(1, 10, 10, 0, 1, &m_engine, "BTN", "NoSuchLogic", 0));
  Register("Idle");
  // The same object can be set up after failed attempts with an unknown set or logic.
  ASSERT_TRUE(b.InitWithLogic(1, 10, 10, 0, 1, &m_engine, "BTN", "Idle", 0));
  CSprite* s = b.GetSprite();
  ASSERT_NE(s, nullptr);
  b.Set(FENGUI_HOVERED);
  b.Draw();
  // No frame is run here: Draw itself picks the sprite's frame, 4 for hovered and then 3, as
  // disabled wins.
  EXPECT_EQ(s->GetFrameIndex(), 4);
  b.Set(FENGUI_DISABLED);
  b.Draw();
  EXPECT_EQ(s->GetFrameIndex(), 3);
  b.Term();
  EXPECT_TRUE(s->HasFlags(kSprRemove));
  // The sprite outlives Term until the engine removes it, so its link to the button has to be gone
  // by then.
  EXPECT_EQ(CFenGuiLogicButton::OwnerOf(s), nullptr);
}

TEST_F(GuiSpriteTest, SpriteSliderThumbAsStampsOrSprite) {
  ASSERT_NE(SolidSet("THUMB", 1, {0xAA0000, 0x00BB00}, 8, 8), nullptr);
  CFenGuiSpriteSlider stamps;
  ASSERT_TRUE(stamps.InitByName(1, -1, -1, -1, &m_engine, "THUMB", 20, 50, 120, 50, 0, 10, 10, 70, 80, true, nullptr,
                                0, 0));
  // The rectangle reaches half a thumb past each end of the track: 20 - 4 = 16 and 120 + 4 = 124.
  EXPECT_EQ(stamps.m_rc.left, 16);
  EXPECT_EQ(stamps.m_rc.right, 124);
  // 101 pixels for 11 values: 101 * 10 / 11 = 91, so the thumb stands at 111.
  EXPECT_EQ(stamps.m_nThumbX, 20 + 101 * 10 / 11);
  FillRect(Work()->GetSurface(), {0, 0, 200, 200}, 0);
  stamps.Draw();
  m_engine.DrawObjects();
  // The second frame is stamped at the separate position 70, 80, and the first frame is the thumb.
  EXPECT_EQ(At(70, 80), 0x00BB00u);
  EXPECT_EQ(At(stamps.m_nThumbX, 50), 0xAA0000u);

  Register("DoNothing");
  CFenGuiSpriteSlider sprite;
  ASSERT_TRUE(sprite.InitByName(2, -1, -1, -1, &m_engine, "THUMB", 20, 50, 120, 50, 0, 10, 0, 0, 0, false, nullptr, 0,
                                0));
  const size_t nBefore = Mgr()->GetCount();
  sprite.Draw();
  // The first Draw creates the sprite; later ones move that same sprite, so the count does not
  // grow again.
  EXPECT_EQ(Mgr()->GetCount(), nBefore + 1);
  sprite.SetValue(10);
  sprite.Draw();
  EXPECT_EQ(Mgr()->GetCount(), nBefore + 1);
  CSprite* t = Mgr()->FindByKey(sprite.m_nThumbKey);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->m_nX, sprite.m_nThumbX);
  sprite.Term();
  // Term flags the thumb sprite for removal and leaves it in place, which is why it can still be
  // read here.
  EXPECT_TRUE(t->HasFlags(kSprRemove));
  EXPECT_FALSE(sprite.PlaySound(false));
}

}  // namespace
}  // namespace kilntest
