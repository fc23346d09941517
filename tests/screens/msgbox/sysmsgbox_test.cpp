/*
 * Checks the system message boxes without opening a window. A hook set through fenplat takes each
 * box's text, caption and type, and returns the answer the test has chosen. The tests then compare
 * what reached the hook with what the caller gets back.
 */
#include "screens/msgbox/sysmsgbox.h"

#include <gtest/gtest.h>

#include <string>

#include "game/text/gametext.h"

namespace {

struct Seen {
  // Holds copies, so the checks after the call don't depend on how long the box's own strings
  // live.
  std::string text, caption;
  UINT type = 0;
};

TEST(SysMessageBox, ClosingAYesNoBoxAnswersNo) {
  Seen seen;
  // Captured by reference: changing it later changes what the installed hook returns next.
  int answer = IDCANCEL;
  fenplat::SetMessageBoxHook([&](const char* t, const char* c, UINT type) {
    seen = {t, c, type};
    return answer;
  });
  EXPECT_EQ(SysMessageBox("Quit?", "Title", nullptr), IDNO);
  EXPECT_EQ(seen.type, MB_YESNO | MB_ICONQUESTION);
  answer = IDYES;
  EXPECT_EQ(SysMessageBox("Quit?", "Title", nullptr), IDYES);
  answer = IDCANCEL;
  EXPECT_EQ(SysMessageBoxRaw("x", "y", nullptr, MB_OK), IDCANCEL);  // the raw box passes results on
  // The hook refers to locals of this test, so it must be gone before they are.
  fenplat::SetMessageBoxHook(nullptr);
}

TEST(SysMessageBox, LocalisedTextsAndTheProductTitleAsDefaultCaption) {
  const char lang[] = "[string]\nID=TXT_BOX_BODY\nval=Caf\xC3\xA9 is closed\n";
  ResetGameInfo();
  // The size leaves out the array's terminating zero.
  ASSERT_TRUE(g_GameInfo.Load(lang, sizeof lang - 1, nullptr));
  Seen seen;
  fenplat::SetMessageBoxHook([&](const char* t, const char* c, UINT type) {
    seen = {t, c, type};
    return IDOK;
  });
  EXPECT_EQ(SysMessageBoxLocalised("TXT_BOX_BODY", "NO_SUCH_CAPTION_KEY", nullptr, MB_OK | MB_ICONSTOP), IDOK);
  EXPECT_EQ(seen.text, "Caf\xC3\xA9 is closed");  // UTF-8 unchanged
  EXPECT_EQ(seen.caption, "Gablestone: The Lantern Years");
  EXPECT_EQ(seen.type, MB_OK | MB_ICONSTOP);
  fenplat::SetMessageBoxHook(nullptr);
}

}  // namespace
