// The sprite manager: depth order, behaviours with sleep and skip, removal, look-ups, frame
// stepping, handler logics and the collision pass.
#include "tests/engine/kiln/kilnfixture.h"

using namespace kilntest;

namespace {
std::vector<int> Order(CSpriteMgr* pMgr) {
  std::vector<int> keys;
  for (CSprite* p = pMgr->GetHead(); p; p = p->m_pNext) keys.push_back(p->GetId());
  return keys;
}

int RemoveSelfLogic(CSprite* p) {
  RecordLogic(p);
  if (p->GetLogic()->m_nState != kStateRemove) p->AddFlags(kSprRemove | kSprRemoveCall);
  return 1;
}

int SinkLogic(CSprite* p) {
  p->SetDepth(-5);
  return 1;
}
}  // namespace

TEST_F(KilnTest, DepthOrderKeepsInsertionOrder) {
  ASSERT_TRUE(Start());
  Register("L");
  Mgr()->AddSpriteByLogicName(1, 0, 0, 10, "L", 0);
  Mgr()->AddSpriteByLogicName(2, 0, 0, 10, "L", 0);
  Mgr()->AddSpriteByLogicName(3, 0, 0, 5, "L", 0);
  Mgr()->AddSpriteByLogicName(4, 0, 0, 20, "L", 0);
  Mgr()->AddSpriteByLogicName(5, 0, 0, 10, "L", 0);
  EXPECT_EQ(Order(Mgr()), (std::vector<int>{3, 1, 2, 5, 4}));
  // A depth change takes effect at the end of the update, not during it.
  Register("Sink", SinkLogic);
  CSprite* p = Mgr()->AddSpriteByLogicName(6, 0, 0, 30, "Sink", 0);
  Frame(10);
  EXPECT_EQ(Order(Mgr()).front(), 6);
  EXPECT_FALSE(p->HasFlags(kSprResort));
}

TEST_F(KilnTest, UnregisteredLogicAndNullCallback) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(Mgr()->AddSpriteByLogicName(1, 0, 0, 0, "NoSuchLogic", 0), nullptr);
  EXPECT_EQ(Register("Null", nullptr), nullptr);
  EXPECT_EQ(Mgr()->AddSprite(1, 0, 0, 0, nullptr, 0), nullptr);
  EXPECT_EQ(Mgr()->GetCount(), 0u);
}

TEST_F(KilnTest, RegistryReplacesAndSharesCallbacks) {
  ASSERT_TRUE(Start());
  Register("A", RemoveSelfLogic);
  Register("A", RecordLogic);  // the second registration wins
  Register("B", RecordLogic);
  CSprite* a = Mgr()->AddSpriteByLogicName(1, 0, 0, 0, "A", 0);
  CSprite* b = Mgr()->AddSpriteByLogicName(2, 0, 0, 0, "B", 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  Frame(10);
  EXPECT_EQ(Mgr()->GetCount(), 2u);
  EXPECT_EQ(Calls().size(), 2u);
  const std::string sName = m_engine.GetLogicRegistry()->GetName(a->GetLogic());
  EXPECT_TRUE(sName == "A" || sName == "B");
}

TEST_F(KilnTest, RemovalWithAndWithoutTheCall) {
  ASSERT_TRUE(Start());
  Register("Self", RemoveSelfLogic);
  CSprite* p = Mgr()->AddSpriteByLogicName(1, 0, 0, 0, "Self", 0);
  const int nKey = p->GetKey();
  Frame(10);
  ASSERT_EQ(Calls().size(), 2u);  // the frame's call, then exactly one with state 29
  EXPECT_EQ(Calls()[1].nState, kStateRemove);
  EXPECT_EQ(Mgr()->FindByKey(nKey), nullptr);
  // Without kSprRemoveCall the sprite just goes.
  Register("L");
  CSprite* q = Mgr()->AddSpriteByLogicName(2, 0, 0, 0, "L", 0);
  Calls().clear();
  q->AddFlags(kSprRemove);
  Mgr()->DeleteMarked();
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(Mgr()->GetCount(), 0u);
}

TEST_F(KilnTest, SleepAndSkipTable) {
  const struct {
    int nSleep, nSkip;
    DWORD dwFlags;
    std::vector<DWORD> frames;
    std::string sRuns;  // x = the callback ran in that frame
    int nSleepLeft;
  } cases[] = {
      {250, 0, 0, {100, 100, 100, 100}, "..xx", 0},
      {250, 0, kKilnCapSleep, {400}, ".", 150},
      {250, 0, 0, {400}, "x", 0},
      {0, 2, 0, {10, 10, 10, 10}, "..xx", 0},
      {50, 2, 0, {100, 10, 10, 10}, "..xx", 0},  // the frame the sleep runs out in is the first skipped
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Start(kKilnWindowed | kKilnNoSound | c.dwFlags));
    Register("L");
    CSprite* p = Mgr()->AddSpriteByLogicName(1, 0, 0, 0, "L", 0);
    p->GetLogic()->m_nSleep = c.nSleep;
    p->GetLogic()->m_nSkip = c.nSkip;
    Calls().clear();
    std::string sRuns;
    for (DWORD ms : c.frames) {
      const size_t n = Calls().size();
      Frame(ms);
      sRuns += Calls().size() > n ? 'x' : '.';
    }
    EXPECT_EQ(sRuns, c.sRuns) << c.nSleep << "/" << c.nSkip;
    EXPECT_EQ(p->GetLogic()->m_nSleep, c.nSleepLeft);
    m_engine.Term();
  }
}

TEST_F(KilnTest, FindByIdSkipsParentsAndNeedsInit) {
  ASSERT_TRUE(Start());
  CSpriteLogic* proto = Register("L");
  auto* parent = new CParentSprite(&m_engine, 7, 0);
  ASSERT_TRUE(parent->Setup(0, 0, 0, proto));
  ASSERT_TRUE(Mgr()->InsertSprite(parent));
  CSprite* plain = Mgr()->AddSpriteByLogicName(7, 0, 0, 1, "L", 0);
  EXPECT_EQ(Mgr()->FindById(7), plain);
  EXPECT_EQ(Mgr()->FindByKey(parent->GetKey()), nullptr);
  EXPECT_EQ(Mgr()->FindByKey(plain->GetKey()), plain);
  ASSERT_NE(parent->AddChildByLogicName(7, 1, 1, 0, "L", kSprCallAtOnce), nullptr);
  EXPECT_EQ(Calls().size(), 1u);
  EXPECT_EQ(parent->RunChildLogics(), 1);
  EXPECT_TRUE(parent->GetChildren()[0]->HasFlags(kSprChild));
  EXPECT_FALSE(Mgr()->InsertSprite(nullptr));
  // Look-ups answer null while the engine object is not initialised.
  CSpriteMgr loose(nullptr);
  EXPECT_EQ(loose.FindById(7), nullptr);
}

TEST_F(KilnTest, FrameStepping) {
  ASSERT_TRUE(Start());
  Register("L");
  CImageSet* set = SolidSet("STEPS", 1, {1, 2, 3, 4});
  CSprite* p = Mgr()->AddSpriteByLogicName(1, 0, 0, 0, "L", 0);
  p->NextFrame();  // no set: nothing
  EXPECT_EQ(p->GetFrameIndex(), -1);
  ASSERT_NE(p->SetImageSet("STEPS", 4), nullptr);
  p->NextFrame();
  EXPECT_EQ(p->GetFrameIndex(), 1);  // wraps
  p->PrevFrame();
  EXPECT_EQ(p->GetFrameIndex(), 4);
  p->BackFrames(10);
  EXPECT_EQ(p->GetFrameIndex(), 1);  // clamps to the first
  p->ForwardFrames(2);
  EXPECT_EQ(p->GetFrameIndex(), 3);
  p->ForwardFrames(5);
  EXPECT_EQ(p->GetFrameIndex(), 4);
  EXPECT_EQ(p->GetFrame(), set->GetFrame(4));
  // An unknown set leaves the old frame drawing.
  CImageFrame* pOld = p->GetFrame();
  EXPECT_EQ(p->SetImageSet("NOPE", 1), nullptr);
  EXPECT_EQ(p->GetFrame(), pOld);
  EXPECT_EQ(p->SetImageSetFirst("STEPS"), set->GetFrame(1));
  EXPECT_EQ(p->SetImageSet("STEPS", 9), nullptr);  // outside first..last
}

TEST_F(KilnTest, CollisionPairs) {
  ASSERT_TRUE(Start());
  Register("L");
  Register("Hit", RecordLogic);
  auto make = [&](int x, DWORD dwFlags) {
    CSprite* p = Mgr()->AddSpriteByLogicName(1, x, 0, 0, "L", dwFlags);
    p->m_rcCollide[1] = {-5, -5, 5, 5};
    p->m_rcCollide[2] = {-5, -5, 5, 5};
    p->SetHitLogic("Hit");
    return p;
  };
  const struct {
    DWORD dwA, dwB;
    int nBx;
    DWORD dwHurtA, dwTypeB;
    bool bAHit;
  } cases[] = {
      {0, 0, 10, 1, 1, true},             // edges touch: inclusive overlap
      {0, 0, 11, 1, 1, false},            // apart
      {0, 0, 0, 1, 2, false},             // masks do not meet
      {kSprNotHurt, 0, 0, 1, 1, false},   // A is not hurt as the tested sprite
      {0, kSprNoAct, 0, 1, 1, false},     // B does not act on A
      {kSprWorld, 0, 0, 1, 1, false},     // world and screen sprites never collide
      {kSprNoCollide, 0, 0, 1, 1, false}, // left out of the pass
  };
  for (const auto& c : cases) {
    Mgr()->RemoveAll();
    CSprite* a = make(0, c.dwA);
    CSprite* b = make(c.nBx, c.dwB);
    a->m_dwHurtBy = c.dwHurtA;
    b->m_dwTypeBits = c.dwTypeB;
    Calls().clear();
    Mgr()->CheckCollisions();
    EXPECT_EQ(a->m_lastHitter.Get() == b, c.bAHit) << c.dwA << " " << c.dwB << " " << c.nBx;
    EXPECT_EQ(!Calls().empty(), c.bAHit);
  }
  // Hit-point mode: the damage is subtracted and state 28 set, no handler call.
  Mgr()->RemoveAll();
  CSprite* a = make(0, kSprHitPoints);
  CSprite* b = make(0, 0);
  a->m_dwHurtBy = 1;
  b->m_dwTypeBits = 1;
  a->m_nHitPoints = 5;
  b->m_nDamage = 3;
  Calls().clear();
  Mgr()->CheckCollisions();
  EXPECT_EQ(a->m_nHitPoints, 2);
  EXPECT_NE(a->GetLogic()->m_nState, kStateHitPointsGone);
  Mgr()->CheckCollisions();
  EXPECT_EQ(a->GetLogic()->m_nState, kStateHitPointsGone);
  EXPECT_TRUE(Calls().empty());
  // Touch: the other sprite learns who touched it.
  b->m_dwTouchMask = 4;
  a->m_dwTypeBits = 4;
  b->SetTouchLogic("Hit");
  Mgr()->CheckCollisions();
  EXPECT_EQ(b->m_lastToucher.Get(), a);
}
