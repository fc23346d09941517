// Image sets loaded from archive folders: names, frame numbers, loading hints, sub-folders, gaps,
// reloads after lost surfaces or a new display object, and run-length pictures.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "tests/engine/kiln/kilnfixture.h"
#include "engine/rez/rezmgr.h"
#include "tools/rezwriter/rezwriter.h"

using namespace kilntest;

namespace {

// Reads the whole suite picture in binary. A file that can't be opened gives an empty vector, not
// an error, so callers check for emptiness before relying on the bytes.
std::vector<BYTE> Png() {
  std::ifstream in(std::string(FEN_PNGSUITE_DIR) + "/png/basn2c08.png", std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A run-length PID of 4 x 2 pixels with a palette (flags 0xA1) and offsets (3, -2).
std::vector<BYTE> RunLengthPid() {
  const BYTE bytes[] = {0, 0, 0, 0, 0xA1, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF,
                        5, 0, 0, 0, 0, 0, 0, 0, 0x81, 2, 1, 2, 0x81, 4, 3, 4, 5, 6};
  std::vector<BYTE> v(std::begin(bytes), std::end(bytes));
  // Appends the palette as 256 three-byte entries, 768 bytes in all. Entry i is (i, 255 - i, i /
  // 2), so entry 4 is 4, 251, 2 and no two entries are alike.
  for (int i = 0; i < 256; ++i) v.insert(v.end(), {BYTE(i), BYTE(255 - i), BYTE(i / 2)});
  return v;
}

class ImageDirTest : public KilnTest {
 protected:
  // Builds an archive in memory from the given paths, choosing each item's bytes by its extension,
  // and makes it the current m_rez. Its ASSERTs only return from this helper, so tests wrap the
  // call in ASSERT_NO_FATAL_FAILURE to stop as well.
  void Open(std::initializer_list<const char*> paths) {
    // The picture file is read only when a path ends in upper-case .PNG, so a test with PID items
    // alone runs without the suite folder.
    const bool bPictures = std::any_of(paths.begin(), paths.end(), [](const char* p) { return std::string(p).ends_with(".PNG"); });
    const std::vector<BYTE> png = bPictures ? Png() : std::vector<BYTE>();
    ASSERT_TRUE(!bPictures || !png.empty()) << "no " << FEN_PNGSUITE_DIR << "/png/basn2c08.png";
    CRezWriter writer;
    for (const char* p : paths) {
      const std::string s = p;
      EXPECT_TRUE(writer.AddItem(s, s.ends_with(".PID") ? RunLengthPid() : s.ends_with(".TXT") ? std::vector<BYTE>{'x'} : png));
    }
    // OpenMemory gets a raw pointer and a size, so the bytes are kept here until the fixture ends.
    // A manager moved out of m_rez, as the reload test does, therefore still has its archive.
    m_archives.push_back(std::make_unique<std::vector<BYTE>>(writer.Build()));
    // The assignment destroys the previous manager unless the test has moved it out first.
    m_rez = std::make_unique<CRezMgr>();
    ASSERT_TRUE(m_rez->OpenMemory(m_archives.back()->data(), m_archives.back()->size()));
  }
  CRezDir* Dir(const char* p) { return m_rez->GetDirByPath(p); }
  // Declared before m_rez so that it is destroyed after it: the bytes outlive the manager that was
  // opened on them.
  std::vector<std::unique_ptr<std::vector<BYTE>>> m_archives;
  std::unique_ptr<CRezMgr> m_rez;
};

TEST_F(ImageDirTest, FolderWithSubFolder) {
  ASSERT_TRUE(Start());
  ASSERT_FALSE(Png().empty());
  ASSERT_NO_FATAL_FAILURE(Open({"GAME\\A1.PNG", "GAME\\A02.PNG", "GAME\\B.PNG", "GAME\\NOTE.TXT", "GAME\\ICONS\\I1.PNG", "GAME\\ICONS\\I5.PNG",
        "GAME\\EMPTY\\README.TXT", "GAME\\LATER\\TREE_IL3.PNG"}));
  // The three sets are GAME, GAME_ICONS and GAME_LATER. EMPTY holds only a text item and makes no
  // set.
  EXPECT_EQ(Sets()->AddDirectory(Dir("GAME"), "GAME", "_"), 3);
  CImageSet* game = Sets()->Find("GAME");
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->CountFrames(), 3);  // the text item is no picture
  // Frame numbers come from the digits in the name: B has none and becomes frame 0, A1 is frame 1
  // and A02 is frame 2.
  EXPECT_NE(game->GetFrame(0), nullptr);
  ASSERT_NE(game->GetFrame(1), nullptr);
  EXPECT_EQ(game->GetFrame(1)->GetWidth(), 32);
  EXPECT_NE(game->GetFrame(2), nullptr);
  CImageSet* icons = Sets()->Find("GAME_ICONS");
  ASSERT_NE(icons, nullptr);
  EXPECT_EQ(icons->GetFrame(3), nullptr);  // a gap in the numbers
  // Gaps don't count: I1 and I5 span five numbers but are two frames.
  EXPECT_EQ(icons->CountFrames(), 2);
  EXPECT_EQ(Sets()->Find("GAME_EMPTY"), nullptr);
  // Deferred pictures only: the set is kept, empty.
  CImageSet* later = Sets()->Find("GAME_LATER");
  ASSERT_NE(later, nullptr);
  EXPECT_TRUE(later->IsDeferred());
  EXPECT_TRUE(later->IsEmpty());
  CImageFrame* tree = Sets()->LoadFrameOnDemand("GAME_LATER", 3, m_rez.get(), "GAME\\LATER");
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(later->GetFrame(3), tree);
  // No picture in the folder has number 4, so the request gives null.
  EXPECT_EQ(Sets()->LoadFrameOnDemand("GAME_LATER", 4, m_rez.get(), "GAME\\LATER"), nullptr);
  // An empty prefix names the sub-folders alone.
  Sets()->RemoveAll();
  // GAME's own pictures get no set this time, which leaves ICONS and LATER.
  EXPECT_EQ(Sets()->AddDirectory(Dir("GAME"), "", "_"), 2);
  EXPECT_NE(Sets()->Find("ICONS"), nullptr);
  EXPECT_EQ(Sets()->Find("GAME"), nullptr);
}

TEST_F(ImageDirTest, LoadingHints) {
  // With no flag, TREE_IL3 is put off, leaving CLOUD-SM01 and X_NT4: two frames. Preloading brings
  // in all three. With the first-frame flag one frame is loaded, and that row's bDeferred is not
  // checked.
  const struct {
    DWORD dwFlags;
    int nFrames;
    bool bDeferred;
  } cases[] = {{0, 2, true}, {kKilnPreload, 3, false}, {kKilnFirstFrameOnly, 1, true}};
  for (const auto& c : cases) {
    ASSERT_TRUE(Start(kKilnWindowed | kKilnNoSound | c.dwFlags));
    ASSERT_NO_FATAL_FAILURE(Open({"D\\CLOUD-SM01.PNG", "D\\TREE_IL3.PNG", "D\\X_NT4.PNG"}));
    Sets()->AddSet(Dir("D"), "D");
    CImageSet* set = Sets()->Find("D");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->CountFrames(), c.nFrames) << c.dwFlags;
    // A set with a single frame can't hold both 1 and 4, so these checks are for the other two
    // rows.
    if (!(c.dwFlags & kKilnFirstFrameOnly)) {
      EXPECT_EQ(set->IsDeferred(), c.bDeferred);
      ASSERT_NE(set->GetFrame(1), nullptr);
      ASSERT_NE(set->GetFrame(4), nullptr);
      EXPECT_TRUE(set->GetFrame(1)->GetSurface()->IsSystemMemory());
      EXPECT_TRUE(set->GetFrame(4)->GetSurface()->HasColorKey());  // -nt counts only on demand
    }
    // The loading flags are given to Init, so each row needs an engine of its own.
    m_engine.Term();
  }
  // On demand, -nt loads without a key.
  ASSERT_TRUE(Start());
  // The name carries both hints: IL keeps AddSet from loading it, which leaves the load to the
  // on-demand call where NT takes effect.
  ASSERT_NO_FATAL_FAILURE(Open({"D\\BUSH-IL-NT5.PNG"}));
  Sets()->AddSet(Dir("D"), "D");
  CImageFrame* bush = Sets()->LoadFrameOnDemand("D", 5, m_rez.get(), "D");
  ASSERT_NE(bush, nullptr);
  EXPECT_FALSE(bush->GetSurface()->HasColorKey());
}

TEST_F(ImageDirTest, ReloadAfterLossAndRecreateAfterModeSwitch) {
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(Open({"GAME\\A1.PNG", "GAME\\A2.PNG"}));
  ASSERT_EQ(Sets()->AddDirectory(Dir("GAME"), "GAME", "_"), 1);
  CImageFrame* f = Sets()->GetImage("GAME", 1);
  ASSERT_NE(f, nullptr);
  ddstub::LoseAllSurfaces();
  EXPECT_EQ(Sets()->ReloadDirectory(Dir("GAME"), "GAME", "_"), 1);
  // f was fetched before the loss and is used again here, so a reload must refill the existing
  // frame and not replace it.
  EXPECT_FALSE(f->GetSurface()->IsLost());
  // Fewer pictures come back than the set holds: -1.
  auto full = std::move(m_rez);
  // The new archive has one picture while the set still holds two frames, hence the -1 below. The
  // first manager was moved aside because Open would have destroyed it.
  ASSERT_NO_FATAL_FAILURE(Open({"GAME\\A1.PNG"}));
  ASSERT_NE(Sets()->Find("GAME"), nullptr);
  EXPECT_EQ(Sets()->Find("GAME")->ReloadDirectory(Dir("GAME")), -1);
  // The full archive must be back before the recreation below, which needs A2 for frame 2.
  m_rez = std::move(full);
  // After a switch the surfaces are empty shells; the directory is made again on the new display.
  Register("L");
  // The sprite is made before the switch and drawn after it, to show that it can still draw its
  // frame once the surfaces are made again.
  CSprite* p = Mgr()->AddSpriteByLogicName(1, 100, 100, 0, "L", 0);
  ASSERT_NE(p, nullptr);
  p->SetImageSet("GAME", 2);
  ASSERT_TRUE(m_engine.SetFullScreen());
  ASSERT_NE(Sets()->GetImage("GAME", 2), nullptr);
  EXPECT_FALSE(Sets()->GetImage("GAME", 2)->GetSurface()->IsValid());
  EXPECT_EQ(Sets()->RecreateDirectory(Dir("GAME"), "GAME", "_"), 1);
  EXPECT_TRUE(Sets()->GetImage("GAME", 2)->GetSurface()->IsValid());
  p->DrawFrame(Work());
  EXPECT_TRUE(p->IsDrawn());
}

// One frame at a time: only the asked frame comes back, and an index without a frame is refused.
TEST_F(ImageDirTest, ReloadAndRecreateOneFrame) {
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(Open({"GAME\\A1.PNG", "GAME\\A2.PNG"}));
  ASSERT_EQ(Sets()->AddDirectory(Dir("GAME"), "GAME", "_"), 1);
  CImageSet* s = Sets()->Find("GAME");
  ASSERT_NE(s, nullptr);
  // The item path leaves out the extension; the type is passed separately.
  CRezItem* a1 = m_rez->GetItemByPath("GAME\\A1", RezExtToType("PNG"));
  ASSERT_NE(a1, nullptr);
  const std::string file = std::string(FEN_PNGSUITE_DIR) + "/png/basn2c08.png";
  // The set holds frames 1 and 2 only, so 3 must be refused by the item and the file variant
  // alike.
  EXPECT_FALSE(s->ReloadFrameFromItem(a1, 3, true));
  EXPECT_FALSE(s->RecreateFrameFromFile(file.c_str(), 3, true));
  ddstub::LoseAllSurfaces();
  EXPECT_TRUE(s->ReloadFrameFromItem(a1, 1, true));
  EXPECT_FALSE(s->GetFrame(1)->GetSurface()->IsLost());
  // Checked between the two reloads: frame 2 must still be lost, which shows that reloading frame
  // 1 left it alone.
  EXPECT_TRUE(s->GetFrame(2)->GetSurface()->IsLost());
  EXPECT_TRUE(s->ReloadFrameFromFile(file.c_str(), 2, true));
  EXPECT_FALSE(s->GetFrame(2)->GetSurface()->IsLost());
  ASSERT_TRUE(m_engine.SetFullScreen());
  EXPECT_TRUE(s->RecreateFrameFromFile(file.c_str(), 2, true));
  EXPECT_TRUE(s->GetFrame(2)->GetSurface()->IsValid());
  EXPECT_FALSE(s->GetFrame(1)->GetSurface()->IsValid());
  EXPECT_TRUE(s->RecreateFrameFromItem(a1, 1, true));
  EXPECT_TRUE(s->GetFrame(1)->GetSurface()->IsValid());
  // Both ways turns the rows over; the left-right half is left to drawing.
  CDirSurf* surf = s->GetFrame(1)->GetSurface();
  const DWORD top = Pixel(surf, 3, 0), bottom = Pixel(surf, 3, surf->GetHeight() - 1);
  // If the two rows had the same pixel here, the checks after the flip would pass without any
  // flip.
  ASSERT_NE(top, bottom);
  s->GetFrame(1)->FlipBoth();
  EXPECT_EQ(Pixel(surf, 3, 0), bottom);
  EXPECT_EQ(Pixel(surf, 3, surf->GetHeight() - 1), top);
}

TEST_F(ImageDirTest, RunLengthPictures) {
  // At 16 bits a run-length PID stays compact and draws its runs, with the header's offsets.
  ASSERT_TRUE(m_engine.Init(FakeWindow(), 1024, 768, 16, kKilnNoSound));
  ASSERT_NO_FATAL_FAILURE(Open({"R\\P1.PID"}));
  EXPECT_EQ(Sets()->AddSet(Dir("R"), "R"), 1);
  CImageFrame* f = Sets()->GetImage("R", 1);
  ASSERT_NE(f, nullptr);
  // A run-length frame has no surface at all, so code that handles frames must expect null here
  // and use the run-length image.
  EXPECT_EQ(f->GetSurface(), nullptr);
  ASSERT_NE(f->GetRunLengthImage(), nullptr);
  EXPECT_EQ(f->GetWidth(), 4);
  EXPECT_EQ(f->GetOffsetX(), 3);
  EXPECT_EQ(f->GetOffsetY(), -2);
  Register("L");
  CSprite* p = Mgr()->AddSpriteByLogicName(1, 100, 100, 0, "L", 0);
  p->SetImageSet("R", 1);
  p->DrawFrame(Work());
  EXPECT_TRUE(p->IsDrawn());
  // Left edge is the sprite's x plus the header offset minus half the width: 100 + 3 - 4 / 2 =
  // 101.
  EXPECT_EQ(p->m_drawn.rc.left, 100 + 3 - 2);
  p->m_dwDrawFlags = kDrawMirrorX;
  p->DrawFrame(Work());
  EXPECT_TRUE(p->IsDrawn());
  m_engine.Term();
  // At 32 bits they are refused.
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(Open({"R\\P1.PID"}));
  EXPECT_EQ(Sets()->AddSet(Dir("R"), "R"), 0);
  // Unlike a folder of deferred pictures, a folder whose pictures are all refused leaves no empty
  // set behind.
  EXPECT_EQ(Sets()->Find("R"), nullptr);
}

TEST_F(ImageDirTest, BackgroundPicturesIntoPages) {
  // A background picture has the page's size: the suite's picture is 32 x 32.
  ASSERT_TRUE(Start(kKilnWindowed | kKilnNoSound, 32, 32));
  ASSERT_NO_FATAL_FAILURE(Open({"BG\\PIC.PNG", "BG\\NOTE.TXT"}));
  CDisplay* d = m_engine.GetDisplay();
  // Here the folder and the item are joined by an underscore, where other tests use a backslash;
  // the lookup takes both.
  CRezItem* pic = m_rez->GetItemByPath("BG_PIC", RezExtToType("PNG"));
  ASSERT_NE(pic, nullptr);
  // A known colour goes in first so that the load can be seen to replace it.
  FillRect(d->GetBackPage()->GetSurface(), {0, 0, 32, 32}, 0x123456);
  ASSERT_TRUE(d->LoadPageItem(pic, 2));
  const DWORD dwPicture = Pixel(d->GetBackPage()->GetSurface(), 0, 0);
  EXPECT_NE(dwPicture, 0x123456u);
  EXPECT_EQ(d->GetBackPage()->GetSurface()->GetAlphaMask(), nullptr);  // pages never get one
  // An item that is no picture, and a null item, are refused with false.
  EXPECT_FALSE(d->LoadPageItem(m_rez->GetItemByPath("BG_NOTE", RezExtToType("TXT")), 2));
  EXPECT_FALSE(d->LoadPageItem(nullptr, 1));
  // The kept background comes back into the work page, and the work page can be kept.
  FillRect(Work()->GetSurface(), {0, 0, 32, 32}, 0);
  ASSERT_TRUE(d->RestoreWorkPage());
  EXPECT_EQ(Pixel(Work()->GetSurface(), 0, 0), dwPicture);
  // Only a 4 x 4 corner is changed after the restore; pixel (1, 1) lies inside it and shows that
  // the save reached the back page.
  FillRect(Work()->GetSurface(), {0, 0, 4, 4}, 0x00FF00);
  ASSERT_TRUE(d->SaveWorkPage());
  EXPECT_EQ(Pixel(d->GetBackPage()->GetSurface(), 1, 1) & 0xFFFFFF, 0x00FF00u);
}

// The callback is a plain function that receives only the engine, so the record has to be static.
// It outlasts a round, and the test clears it before each load.
std::vector<std::string>& Progress() {
  static std::vector<std::string> v;
  return v;
}
void RecordProgress(CKilnGame* pEngine) {
  // The end of a set is reported with no current item and is recorded as "-".
  Progress().push_back(pEngine->GetProgressItem() ? pEngine->GetProgressItem()->GetName() : "-");
}

TEST_F(ImageDirTest, ProgressPerFrameAndPerSet) {
  for (DWORD dwFlags : {0u, static_cast<DWORD>(kKilnProgress)}) {
    ASSERT_TRUE(Start(kKilnWindowed | kKilnNoSound | dwFlags));
    m_engine.SetProgressCallback(RecordProgress);
    ASSERT_NO_FATAL_FAILURE(Open({"G\\A1.PNG", "G\\A2.PNG"}));
    Progress().clear();
    Sets()->AddDirectory(Dir("G"), "G", "_");
    // Frames in the archive's order, then the set's end.
    std::vector<std::string> v = Progress();
    // Only the first two entries are sorted: the frames may come in either order, but "-" must
    // still be last. The size check keeps the range valid when just the set's end was reported.
    if (v.size() == 3) std::sort(v.begin(), v.begin() + 2);
    EXPECT_EQ(v, dwFlags ? std::vector<std::string>({"A1", "A2", "-"}) : std::vector<std::string>({"-"}));
    m_engine.Term();
  }
}

TEST(ImageKindTest, TypeCodesAndTheRegisteredDecoder) {
  EXPECT_EQ(ImageKindOfType(RezExtToType("PNG")), kImagePng);
  EXPECT_EQ(ImageKindOfType(RezExtToType("JP2")), kImageJp2);
  EXPECT_EQ(ImageKindOfType(RezExtToType("WAV")), 0);
  // Must come before the registration below: until then FIM is an unknown type.
  EXPECT_EQ(ImageKindOfType(RezExtToType("FIM")), 0);
  CResourceSets sets(nullptr);
  EXPECT_FALSE(sets.RegisterImageDecoderType(0));
  ASSERT_TRUE(sets.RegisterImageDecoderType(RezExtToType("FIM")));
  EXPECT_EQ(ImageKindOfType(RezExtToType("FIM")), kImageRegistered);
  // The registered type is seen by the free function ImageKindOfType and not just by this object,
  // so it is cleared to keep it from later tests.
  SetKilnDecoderType(0);
}

}  // namespace
