// Object lifetimes: the sequences in which one object goes while others still refer to it. Run
// under the sanitizers, a use after free in any of them fails the run.
#include "tests/engine/kiln/kilnfixture.h"
#include "engine/kiln/objectlist.h"
#include "tests/platform/wavfixture.h"
#include "engine/rez/rezmgr.h"
#include "tools/rezwriter/rezwriter.h"
#include "engine/sound/soundsets.h"

using namespace kilntest;

namespace {
CKilnGame* g_pEngine = nullptr;
int g_nGroupToKill = -1;

// Removes every sprite of a group at once, itself included, from inside the update.
int KillGroupLogic(CSprite* p) {
  RecordLogic(p);
  for (CSprite* q = g_pEngine->GetSpriteMgr()->GetHead(); q; q = q->m_pNext)
    if (q->GetId() == g_nGroupToKill) q->AddFlags(kSprRemove | kSprRemoveCall);
  g_pEngine->GetSpriteMgr()->DeleteMarked();
  return 1;
}

// At its removal call it reads its set and frame and draws.
int TouchOnRemoveLogic(CSprite* p) {
  RecordLogic(p);
  if (p->GetLogic()->m_nState == kStateRemove) {
    if (p->GetImageSet()) p->GetImageSet()->GetFirst();
    p->DrawFrame(g_pEngine->GetDisplay() ? g_pEngine->GetDisplay()->GetWorkPage() : nullptr);
    if (g_pEngine->GetImageSets()) g_pEngine->GetImageSets()->Find("GAME_X");
    p->GetPlayer().Advance(10);
  }
  return 1;
}

// Adds a sprite right after itself (same depth) once.
int SpawnLogic(CSprite* p) {
  RecordLogic(p);
  if (p->GetLogic()->m_anWords[10]++ == 0)
    g_pEngine->GetSpriteMgr()->AddSpriteByLogicName(99, 0, 0, p->GetDepth(), "Record", 0);
  return 1;
}

// At its removal call it adds a sprite that again asks for a removal call.
int RespawnOnRemoveLogic(CSprite* p) {
  RecordLogic(p);
  if (p->GetLogic()->m_nState == kStateRemove)
    g_pEngine->GetSpriteMgr()->AddSpriteByLogicName(5, 0, 0, 0, "Respawn", kSprRemoveCall);
  return 1;
}

int ResetFromInsideLogic(CSprite* p) {
  RecordLogic(p);
  g_pEngine->GetSpriteMgr()->RemoveAll();
  return 1;
}
}  // namespace

class LifetimeTest : public KilnTest {
 protected:
  void SetUp() override {
    KilnTest::SetUp();
    ASSERT_TRUE(Start());
    g_pEngine = &m_engine;
    Register("Record");
    Register("KillGroup", KillGroupLogic);
    Register("Touch", TouchOnRemoveLogic);
    Register("Spawn", SpawnLogic);
    Register("Respawn", RespawnOnRemoveLogic);
    Register("Reset", ResetFromInsideLogic);
  }
};

TEST_F(LifetimeTest, BehaviourDeletesSpritesAtOnceDuringUpdate) {
  g_nGroupToKill = 3;
  Mgr()->AddSpriteByLogicName(1, 0, 0, 0, "Record", 0);
  Mgr()->AddSpriteByLogicName(3, 0, 0, 0, "KillGroup", 0);  // removes itself and its group
  Mgr()->AddSpriteByLogicName(3, 0, 0, 0, "Record", 0);     // the node the walk goes on to
  Mgr()->AddSpriteByLogicName(3, 0, 0, 0, "Record", 0);
  Mgr()->AddSpriteByLogicName(2, 0, 0, 0, "Record", 0);
  Frame(10);
  EXPECT_EQ(Mgr()->GetCount(), 2u);
  EXPECT_EQ(Mgr()->FindById(3), nullptr);
  // Outside an update the same call deletes at once.
  g_nGroupToKill = 2;
  CSprite* p = Mgr()->FindById(1);
  KillGroupLogic(p);
  EXPECT_EQ(Mgr()->FindById(2), nullptr);
}

TEST_F(LifetimeTest, ResetFromInsideABehaviourWaitsForTheWalk) {
  Mgr()->AddSpriteByLogicName(1, 0, 0, 0, "Reset", 0);
  Mgr()->AddSpriteByLogicName(2, 0, 0, 0, "Record", 0);
  Frame(10);
  EXPECT_EQ(Mgr()->GetCount(), 0u);
  EXPECT_EQ(Calls().size(), 2u);  // both ran in the pass
}

TEST_F(LifetimeTest, SpriteInsertedAfterTheCurrentRunsInTheSamePass) {
  Mgr()->AddSpriteByLogicName(1, 0, 0, 0, "Spawn", 0);
  Frame(10);
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_NE(Calls()[1].nKey, Calls()[0].nKey);
}

TEST_F(LifetimeTest, SetsAndAnimationsRemovedBeforeTheirSprites) {
  SolidSet("GAME_X", 1, {1, 2});
  Step st{0, kActNext, kContNext, 0, 0, 10};
  m_engine.GetAniSets();
  std::vector<BYTE> ani = AniBytes("GAME_SPIN", {st});
  auto anim = std::make_unique<CRezAnim>();
  ASSERT_TRUE(anim->Parse(ani.data(), ani.size()));
  CSprite* p = Mgr()->AddSpriteByLogicName(1, 50, 50, 0, "Touch", kSprRemoveCall);
  p->SetImageSet("GAME_X", 2);
  p->GetPlayer().SetAnimation(anim.get());
  CObjectList* stamps = m_engine.GetObjectList();
  stamps->AddImageByName(5, 5, "GAME_X", 1, 0);
  // A state's end: its sets go first, then the screen resets the sprites and stamps.
  anim.reset();
  EXPECT_EQ(Sets()->RemoveByPrefix("GAME", "_"), 1);
  EXPECT_EQ(p->GetImageSet(), nullptr);
  EXPECT_EQ(p->GetFrame(), nullptr);
  EXPECT_EQ(p->GetPlayer().GetAnimation(), nullptr);
  EXPECT_EQ(p->GetPlayer().Advance(10), -1);
  m_engine.DrawObjects();
  Mgr()->Reset();
  EXPECT_EQ(Calls().back().nState, kStateRemove);
  // A removed frame is forgotten by the sprite that shows it.
  SolidSet("GAME_Y", 1, {1, 2});
  CSprite* q = Mgr()->AddSpriteByLogicName(1, 50, 50, 0, "Record", 0);
  q->SetImageSet("GAME_Y", 2);
  Sets()->Find("GAME_Y")->RemoveFrame(2);
  EXPECT_EQ(q->GetFrame(), nullptr);
  q->DrawFrame(Work());
  EXPECT_FALSE(q->IsDrawn());
}

TEST_F(LifetimeTest, RemovalCallsThatAddSpritesDuringRemoveAll) {
  Mgr()->AddSpriteByLogicName(5, 0, 0, 0, "Respawn", kSprRemoveCall);
  Mgr()->RemoveAll();
  EXPECT_EQ(Mgr()->GetCount(), 0u);
  EXPECT_GT(Calls().size(), 1u);
  EXPECT_LE(Calls().size(), 9u);  // bounded rounds
}

TEST_F(LifetimeTest, PartnersGoFirst) {
  CSprite* a = Mgr()->AddSpriteByLogicName(1, 0, 0, 0, "Record", 0);
  CSprite* b = Mgr()->AddSpriteByLogicName(2, 0, 0, 0, "Record", 0);
  a->m_lastHitter.Set(b);
  a->m_linked.Set(b);
  a->GetLogic()->m_linked.Set(b);
  b->AddFlags(kSprRemove);
  Frame(10);
  EXPECT_EQ(a->m_lastHitter.Get(), nullptr);
  EXPECT_EQ(a->m_linked.Get(), nullptr);
  EXPECT_EQ(a->GetLogic()->m_linked.Get(), nullptr);
}

TEST_F(LifetimeTest, ModeSwitchLeavesFramesHarmless) {
  SolidSet("GAME_X", 1, {0x00FF00});
  CSprite* p = Mgr()->AddSpriteByLogicName(1, 50, 50, 0, "Record", 0);
  p->SetImageSet("GAME_X", 1);
  ASSERT_TRUE(m_engine.SetFullScreen());
  // The surface lost its pixels with the old display object but is still allocated.
  CImageFrame* f = p->GetFrame();
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->GetSurface()->IsValid());
  m_engine.RunFrame();
  EXPECT_FALSE(p->IsDrawn());
  // Making the frame again on the new display object gives it back its pixels.
  Sets()->RemoveAll();
  EXPECT_EQ(p->GetFrame(), nullptr);
  SolidSet("GAME_X", 1, {0x00FF00});
  p->SetImageSet("GAME_X", 1);
  m_engine.RunFrame();
  EXPECT_TRUE(p->IsDrawn());
}

TEST_F(LifetimeTest, TermRunsRemovalCallsWhileEverythingIsThere) {
  SolidSet("GAME_X", 1, {1});
  CSprite* p = Mgr()->AddSpriteByLogicName(1, 50, 50, 0, "Touch", kSprRemoveCall);
  p->SetImageSet("GAME_X", 1);
  CKilnGame secondary;
  ASSERT_TRUE(secondary.InitShared(&m_engine));
  g_pEngine = &m_engine;
  CSprite* s = secondary.GetSpriteMgr()->AddSpriteByLogicName(1, 50, 50, 0, "Touch", kSprRemoveCall);
  s->SetImageSet("GAME_X", 1);
  g_pEngine = &secondary;
  (void)s;
  // The main object ends its secondary first: the secondary's removal call still finds the
  // shared display and sets.
  m_engine.Term();
  EXPECT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[0].nState, kStateRemove);
  EXPECT_FALSE(secondary.IsInitialised());
  EXPECT_EQ(secondary.GetDisplay(), nullptr);
  secondary.Term();
}

TEST_F(KilnTest, SoundsAreFoundByNameWhenUsed) {
  ASSERT_TRUE(Start(kKilnWindowed));  // with sound, on the null device
  CSoundSets* sounds = m_engine.GetSoundSets();
  ASSERT_NE(sounds, nullptr);
  CRezWriter writer;
  ASSERT_TRUE(writer.AddItem("SOUNDS\\DING.WAV", wavfixture::MonoWav(std::vector<int16_t>(2205, 1000))));
  const std::vector<BYTE> archive = writer.Build();
  CRezMgr rez;
  ASSERT_TRUE(rez.OpenMemory(archive.data(), archive.size()));
  ASSERT_EQ(sounds->AddDirectory(rez.GetDirByPath("SOUNDS"), "GAME", "_"), 1);
  Register("L");
  CSprite* p = Mgr()->AddSpriteByLogicName(1, 0, 0, 0, "L", 0);
  EXPECT_FALSE(p->SetSound("GAME_NONE"));
  ASSERT_TRUE(p->SetSound("GAME_DING"));
  EXPECT_NE(p->GetSound(), nullptr);
  // An animation whose step names the sound keeps working after the sound is gone.
  Step st{kStepHasSounds, kActNone, kContNext, 0, 0, 10};
  st.sSounds = "GAME_DING";
  std::vector<BYTE> ani = AniBytes("A", {st});
  CRezAnim anim;
  ASSERT_TRUE(anim.Parse(ani.data(), ani.size()));
  p->GetPlayer().SetAnimation(&anim);
  p->GetPlayer().Advance(10);
  EXPECT_EQ(sounds->RemoveByPrefix("GAME", "_"), 1);
  EXPECT_EQ(p->GetSound(), nullptr);
  p->GetPlayer().Advance(10);
  p->GetPlayer().Advance(10);
  p->GetPlayer().SetAnimation(nullptr);
}
