// The sprite save and load passes: a round trip through a memory stream, the behaviour's state
// during the passes, and streams that lie.
#include "tests/engine/kiln/kilnfixture.h"
#include "engine/rez/rezmgr.h"
#include "tools/rezwriter/rezwriter.h"
#include "engine/sprite/spritesave.h"

using namespace kilntest;

namespace {

// During the write pass it moves to a state of its own; during the others it only records.
int SavingLogic(CSprite* p) {
  RecordLogic(p);
  if (p->GetLogic()->m_nState == 81) p->GetLogic()->m_nState = 44;
  return 1;
}

class SpriteSaveTest : public KilnTest {
 protected:
  void SetUp() override {
    KilnTest::SetUp();
    ASSERT_TRUE(Start());
    Register("L");
    Register("Saving", SavingLogic);
    Register("Hit");
    SolidSet("SAVE", 1, {1, 2, 3});
    std::vector<BYTE> ani = AniBytes("A", {Step{0, kActNext, kContNext, 0, 0, 40, 6}, Step{0, kActNext, kContNext, 0, 0, 40, 7}});
    CRezWriter w;
    ASSERT_TRUE(w.AddItem("ANIS\\SPIN.ANI", ani));
    m_archive = w.Build();
    ASSERT_TRUE(m_rez.OpenMemory(m_archive.data(), m_archive.size()));
    ASSERT_EQ(m_engine.GetAniSets()->AddDirectory(m_rez.GetDirByPath("ANIS"), "T", "_"), 1);
  }
  bool Pass(CSprite* p, CKilnMemStream& s, int nPass) { return SaveLoadSprite(p, &s, nPass); }
  std::vector<BYTE> m_archive;
  CRezMgr m_rez;
};

TEST_F(SpriteSaveTest, RoundTrip) {
  CSprite* a = Mgr()->AddSpriteByLogicName(3, 10, 20, 0, "Saving", kSprRemoveCall);
  CSprite* partner = Mgr()->AddSpriteByLogicName(4, 0, 0, 0, "L", 0);
  a->SetImageSet("SAVE", 2);
  ASSERT_TRUE(a->SetAnimation("T_SPIN", false));
  a->GetPlayer().Advance(10);
  a->GetPlayer().Advance(10);
  ASSERT_TRUE(a->SetHitLogic("Hit"));
  a->m_linked.Set(partner);
  a->GetLogic()->m_linked.Set(partner);
  a->GetLogic()->m_nState = 12;
  a->GetLogic()->m_anWords[79] = -5;
  a->GetLogic()->m_pBuffer.reset(new BYTE[3]{7, 8, 9});
  a->GetLogic()->m_dwBufferSize = 3;
  a->m_dwDrawFlags = kDrawMirrorX;
  a->m_rcCollide[1] = {-1, -2, 3, 4};
  a->m_nHitPoints = 9;
  CKilnMemStream s;
  ASSERT_TRUE(Pass(a, s, kPassPrepare));
  ASSERT_TRUE(Pass(a, s, kPassWrite));
  // The write pass's call moved the state on, so the new state stays.
  EXPECT_EQ(a->GetLogic()->m_nState, 44);

  CSprite* b = Mgr()->AddSpriteByLogicName(0, 0, 0, 0, "L", 0);
  b->GetLogic()->m_nState = 3;
  s.Rewind();
  ASSERT_TRUE(Pass(b, s, kPassRead));
  ASSERT_TRUE(Pass(b, s, kPassFixUp));
  EXPECT_EQ(b->GetId(), 3);
  EXPECT_TRUE(b->HasFlags(kSprRemoveCall));
  EXPECT_EQ(b->GetImageSet(), Sets()->Find("SAVE"));
  EXPECT_EQ(b->GetFrameIndex(), a->GetFrameIndex());
  EXPECT_EQ(b->GetFrame(), a->GetFrame());
  EXPECT_EQ(b->GetPlayer().GetAnimation(), a->GetPlayer().GetAnimation());
  EXPECT_EQ(b->GetPlayer().GetStepIndex(), a->GetPlayer().GetStepIndex());
  EXPECT_NE(b->GetHitLogic(), nullptr);
  EXPECT_EQ(b->m_linked.Get(), partner);
  EXPECT_EQ(b->GetLogic()->m_linked.Get(), partner);
  // The logic record follows the pass's call: it holds the state the write call moved to.
  EXPECT_EQ(b->GetLogic()->m_nState, 44);
  ASSERT_GE(Calls().size(), 2u);
  EXPECT_EQ(Calls()[Calls().size() - 2].nState, 82);
  EXPECT_EQ(Calls().back().nState, 83);
  EXPECT_EQ(b->GetLogic()->m_anWords[79], -5);
  ASSERT_EQ(b->GetLogic()->m_dwBufferSize, 3u);
  EXPECT_EQ(b->GetLogic()->m_pBuffer[2], 9);
  EXPECT_EQ(b->m_dwDrawFlags, static_cast<DWORD>(kDrawMirrorX));
  EXPECT_EQ(b->m_rcCollide[1].bottom, 4);
  EXPECT_EQ(b->m_nHitPoints, 9);
}

// An object a behaviour attaches: one word of its own, and the passes it saw.
struct CCounter : CKilnObject {
  int nValue = 0;
  std::vector<int> passes;
  bool SaveLoad(CKilnStream* pStream, int nPass) override {
    passes.push_back(nPass);
    if (nPass == kPassWrite) return pStream->Write(&nValue, sizeof nValue);
    if (nPass == kPassRead) return pStream->Read(&nValue, sizeof nValue);
    return true;
  }
};

TEST_F(SpriteSaveTest, TheAttachedObjectTakesPartInEveryPass) {
  CSprite* a = Mgr()->AddSpriteByLogicName(3, 10, 20, 0, "L", 0);
  auto counter = std::make_unique<CCounter>();
  counter->nValue = 4711;
  CCounter* pSaved = counter.get();
  a->GetLogic()->m_pAttached = std::move(counter);
  CKilnMemStream s;
  ASSERT_TRUE(Pass(a, s, kPassPrepare));
  ASSERT_TRUE(Pass(a, s, kPassWrite));
  EXPECT_EQ(pSaved->passes, (std::vector<int>{kPassPrepare, kPassWrite}));
  // Its word follows the logic's record.
  ASSERT_GE(s.Data().size(), 4u);
  EXPECT_EQ(std::vector<BYTE>(s.Data().end() - 4, s.Data().end()), (std::vector<BYTE>{0x67, 0x12, 0, 0}));

  CSprite* b = Mgr()->AddSpriteByLogicName(0, 0, 0, 0, "L", 0);
  auto fresh = std::make_unique<CCounter>();
  CCounter* pRead = fresh.get();
  b->GetLogic()->m_pAttached = std::move(fresh);
  s.Rewind();
  ASSERT_TRUE(Pass(b, s, kPassRead));
  ASSERT_TRUE(Pass(b, s, kPassFixUp));
  EXPECT_EQ(pRead->nValue, 4711);
  EXPECT_EQ(pRead->passes, (std::vector<int>{kPassRead, kPassFixUp}));
  // A stream that ends before the attached object's word fails the read.
  CKilnMemStream cut;
  cut.Data().assign(s.Data().begin(), s.Data().end() - 2);
  EXPECT_FALSE(Pass(b, cut, kPassRead));
}

TEST_F(SpriteSaveTest, LyingStreamsFail) {
  CSprite* a = Mgr()->AddSpriteByLogicName(3, 10, 20, 0, "L", 0);
  ASSERT_TRUE(a->SetHitLogic("Hit"));
  CKilnMemStream s;
  ASSERT_TRUE(Pass(a, s, kPassWrite));
  const std::vector<BYTE> good = s.Data();
  CSprite* b = Mgr()->AddSpriteByLogicName(0, 0, 0, 0, "L", 0);
  // Cut short.
  CKilnMemStream cut;
  cut.Data().assign(good.begin(), good.end() - 10);
  EXPECT_FALSE(Pass(b, cut, kPassRead));
  // A handler name nobody registered.
  m_engine.GetLogicRegistry()->Reset();
  Register("L");
  CKilnMemStream again;
  again.Data() = good;
  EXPECT_FALSE(Pass(b, again, kPassRead));
  // A buffer size far beyond any sensible record.
  Register("Hit");
  CKilnMemStream huge;
  huge.Data() = good;
  const size_t at = good.size() - 4;
  huge.Data()[at + 3] = 0x7F;
  EXPECT_FALSE(Pass(b, huge, kPassRead));
  EXPECT_FALSE(SaveLoadSprite(b, nullptr, kPassWrite));
}

}  // namespace
