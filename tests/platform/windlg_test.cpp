/*
 * Runs modal dialogs without a screen: a text template is registered as a resource,
 * DialogBoxParamA opens it, and a hook or a queue of scripted actions plays the user. The dialog
 * procedure logs its messages through one global pointer, so a test can compare the controls while
 * the dialog is open and the messages once the call has returned. That pointer must be set before
 * a dialog runs, because the procedure writes through it unchecked. Other tests call the template
 * parser and the input script parser directly, with no dialog at all.
 */
#include "platform/ui/windlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/sys/fenbackend.h"
#include "platform/ui/windlgint.h"
#include "platform/win/winheadless.h"
#include "platform/win/winkeys.h"
#include "platform/win/winres.h"

namespace {

using fenplat::detail::DlgKind;
using fenplat::detail::DlgTemplate;
using fenplat::detail::ParseDialogTemplate;

// The tests depend on these ids, positions and order. Edit 10 comes first and gets the initial
// focus. Radios 30 and 31 share a group, while GROUP on 32 starts another that 33 joins.
const char kTemplate[] =
    "CAPTION \"Test\"\n"
    "SIZE 300 200\n"
    "LABEL -1 \"Name:\" 0 0 60 20\n"
    "EDIT 10 \"\" 60 0 100 20 LIMIT 5\n"
    "EDIT 11 \"\" 60 30 100 20 NUMBER\n"
    "CHECK 20 \"&Check\" 0 60 100 20\n"
    "RADIO 30 \"A\" 0 90 50 20\n"
    "RADIO 31 \"B\" 50 90 50 20\n"
    "RADIO 32 \"C\" 100 90 50 20 GROUP\n"
    "RADIO 33 \"D\" 150 90 50 20\n"
    "GROUPBOX -1 \"Box\" 0 120 300 40\n"
    "DEFBUTTON 1 \"OK\" 0 170 80 24\n"
    "BUTTON 2 \"Cancel\" 100 170 80 24\n"
    "BUTTON 40 \"Other\" 200 170 80 24\n";

// What a dialog procedure saw, and how it answers.
struct Probe {
  // Message and wParam in order of arrival. For WM_COMMAND the low word is the control id and the
  // high word the notification code.
  std::vector<std::pair<UINT, WPARAM>> seen;
  LPARAM initParam = 0;
  bool bEndOnCancel = true;
};
// Global because a dialog procedure is a plain function and can carry no state of its own.
Probe* g_probe = nullptr;

// Ends with 100 or 200 rather than the button ids, so a result tells whether this procedure ended
// the dialog or the dialog code did it with IDCANCEL.
INT_PTR ProbeProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  g_probe->seen.push_back({msg, wParam});
  if (msg == WM_INITDIALOG) g_probe->initParam = lParam;
  if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) EndDialog(hDlg, 100);
  // With bEndOnCancel false the command is recorded but the dialog stays open, which lets a test
  // reach the forced close.
  if (msg == WM_COMMAND && LOWORD(wParam) == IDCANCEL && g_probe->bEndOnCancel) EndDialog(hDlg, 200);
  return TRUE;
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fenplat::SetBackend(fenplat::Backend::Null);
    // One less than sizeof keeps the terminating zero out of the resource.
    fenplat::RegisterResource("DIALOG", "TEST_DLG", kTemplate, sizeof kTemplate - 1);
    fenplat::ClearDialogActions();
    g_probe = &probe;
  }
  // The hook, the action queue and the resource are registered globally; left in place they would
  // reach the next test's dialogs.
  void TearDown() override {
    fenplat::SetDialogHook(nullptr);
    fenplat::ClearDialogActions();
    fenplat::UnregisterResource("DIALOG", "TEST_DLG");
    g_probe = nullptr;
  }
  // Runs the test dialog with the hook acting on it.
  INT_PTR Run(std::function<void(HWND)> act) {
    // Captures act by value, since the hook stays installed after Run returns, until the next Run
    // or TearDown.
    fenplat::SetDialogHook([act](HWND h, const char*) { act(h); });
    // The 77 arrives as lParam of WM_INITDIALOG and ends up in initParam.
    return DialogBoxParamA(nullptr, "TEST_DLG", nullptr, ProbeProc, 77);
  }
  // Returns at most 63 characters. An unknown id gives an empty string, because the buffer is
  // terminated even then.
  std::string Text(HWND h, int id) {
    char buf[64];
    GetDlgItemTextA(h, id, buf, sizeof buf);
    return buf;
  }
  Probe probe;
};

TEST(DialogTemplate, ParsesControlsAndRadioGroups) {
  DlgTemplate t;
  std::string err;
  ASSERT_TRUE(ParseDialogTemplate(kTemplate, sizeof kTemplate - 1, &t, &err)) << err;
  EXPECT_EQ(t.sCaption, "Test");
  EXPECT_EQ(t.nWidth, 300);
  // CAPTION and SIZE are no controls. The others keep template order: index 0 is the label, 1 and
  // 2 the edits, 3 the check box and 4 to 7 the radios.
  ASSERT_EQ(t.controls.size(), 12u);
  EXPECT_EQ(t.controls[1].kind, DlgKind::Edit);
  EXPECT_EQ(t.controls[1].nLimit, 5);
  EXPECT_TRUE(t.controls[2].bNumber);
  EXPECT_EQ(t.controls[5].nGroup, t.controls[4].nGroup);
  // Group numbers are compared with each other only, so their actual values are free to change.
  EXPECT_NE(t.controls[6].nGroup, t.controls[5].nGroup);
  EXPECT_EQ(t.controls[7].nGroup, t.controls[6].nGroup);
  // The template gives a width but the rectangle holds edges: left 0 plus width 100.
  EXPECT_EQ(t.controls[3].rc.right, 100);
}

// Line numbers in errors count from 1. A missing SIZE has no line to blame, so that message
// carries none.
TEST(DialogTemplate, RefusesBadLines) {
  const struct {
    const char* text;
    const char* error;
  } rows[] = {
      {"SIZE 10 10\nKNOB 1 \"x\" 0 0 1 1\n", "line 2: unknown word"},
      {"SIZE 10 10\nCHECK 1 \"x 0 0 1 1\n", "line 2: unclosed quote"},
      {"CHECK 1 \"x\" 0 0 1 1\n", "SIZE missing"},
      {"SIZE 10 10\nCHECK 1 \"a\" 0 0 1 1\nCHECK 1 \"b\" 0 0 1 1\n", "line 3: id 1 used twice"},
      {"SIZE 10 10\nCHECK 1 \"a\" 0 0 0 1\n", "line 2: CHECK id"},
      {"SIZE 10 10\nCHECK 1 x 0 0 1 1\n", "line 2: CHECK id"},
      {"SIZE 10 10\nEDIT 1 \"\" 0 0 1 1 LIMIT\n", "line 2: unknown option"},
      {"SIZE 0 10\n", "line 1: SIZE"},
      {"CAPTION x\nSIZE 1 1\n", "line 1: CAPTION"},
  };
  for (const auto& r : rows) {
    DlgTemplate t;
    std::string err;
    EXPECT_FALSE(ParseDialogTemplate(r.text, std::strlen(r.text), &t, &err)) << r.text;
    // Looks for the text anywhere in the message, which may say more than the row expects.
    EXPECT_NE(err.find(r.error), std::string::npos) << r.text << " gave " << err;
  }
  // Id -1 is exempt from the duplicate check, and the null error pointer shows that the message is
  // optional.
  const char* twoLabels = "SIZE 1 1\nLABEL -1 \"a\" 0 0 1 1\nLABEL -1 \"b\" 0 0 1 1\n";
  DlgTemplate t;
  EXPECT_TRUE(ParseDialogTemplate(twoLabels, std::strlen(twoLabels), &t, nullptr));
}

TEST_F(DialogTest, FailsWithoutTemplateOrProcedure) {
  EXPECT_EQ(DialogBoxParamA(nullptr, "NO_SUCH_DLG", nullptr, ProbeProc, 0), -1);
  EXPECT_EQ(DialogBoxParamA(nullptr, "TEST_DLG", nullptr, nullptr, 0), -1);
  EXPECT_EQ(DialogBoxParamA(nullptr, nullptr, nullptr, ProbeProc, 0), -1);
  // Each failure comes before WM_INITDIALOG, so the procedure sees nothing at all.
  EXPECT_TRUE(probe.seen.empty());
}

TEST_F(DialogTest, ClicksReachTheProcedureAndChangeTheControls) {
  // Kept so that the handle can be queried after the dialog has ended.
  HWND seenDlg = nullptr;
  INT_PTR r = Run([&](HWND h) {
    seenDlg = h;
    EXPECT_EQ(IsDlgButtonChecked(h, 20), BST_UNCHECKED);
    EXPECT_TRUE(fenplat::DialogClick(h, 20));
    EXPECT_EQ(IsDlgButtonChecked(h, 20), BST_CHECKED);
    fenplat::DialogClick(h, 20);
    EXPECT_EQ(IsDlgButtonChecked(h, 20), BST_UNCHECKED);
    // Radios clear their own group only.
    fenplat::DialogClick(h, 30);
    fenplat::DialogClick(h, 33);
    // 31 shares a group with 30 and clears it, but 33 belongs to the group begun at 32 and keeps
    // its check.
    fenplat::DialogClick(h, 31);
    EXPECT_EQ(IsDlgButtonChecked(h, 30), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(h, 31), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(h, 33), BST_CHECKED);
    EXPECT_TRUE(fenplat::DialogClick(h, 40));
    EXPECT_FALSE(fenplat::DialogClick(h, -1));  // labels take no clicks
    EXPECT_FALSE(fenplat::DialogClick(h, 99));
    // OK runs the procedure inside the click, so the dialog has already ended when DialogClick
    // returns.
    EXPECT_TRUE(fenplat::DialogClick(h, 1));
    EXPECT_FALSE(fenplat::IsDialogOpen(h));
    EXPECT_FALSE(fenplat::DialogClick(h, 20));  // an ended dialog takes nothing more
  });
  EXPECT_EQ(r, 100);
  EXPECT_EQ(probe.initParam, 77);
  ASSERT_FALSE(probe.seen.empty());
  EXPECT_EQ(probe.seen[0].first, static_cast<UINT>(WM_INITDIALOG));
  std::vector<int> ids;
  for (auto& [msg, wp] : probe.seen)
    if (msg == WM_COMMAND) ids.push_back(LOWORD(wp));
  // The refused clicks on -1, 99 and the ended dialog's 20 send no command.
  EXPECT_EQ(ids, (std::vector<int>{20, 20, 30, 33, 31, 40, 1}));
  EXPECT_EQ(IsDlgButtonChecked(seenDlg, 20), BST_UNCHECKED);  // a closed dialog has no controls
}

TEST_F(DialogTest, CheckRadioButtonSetsOneOfARange) {
  Run([](HWND h) {
    EXPECT_TRUE(CheckDlgButton(h, 20, BST_CHECKED));
    // Works on the id range, here across both radio groups.
    EXPECT_TRUE(CheckRadioButton(h, 30, 33, 32));
    EXPECT_EQ(IsDlgButtonChecked(h, 32), BST_CHECKED);
    CheckDlgButton(h, 30, BST_CHECKED);
    // 0 lies outside the range, so nothing gets checked and the whole range is cleared, including
    // 30, which was set just before.
    EXPECT_TRUE(CheckRadioButton(h, 30, 33, 0));  // none
    for (int id = 30; id <= 33; ++id) EXPECT_EQ(IsDlgButtonChecked(h, id), BST_UNCHECKED) << id;
    EXPECT_EQ(IsDlgButtonChecked(h, 20), BST_CHECKED);  // outside the range
    EXPECT_FALSE(CheckDlgButton(h, 40, BST_CHECKED));   // a push button has no check
    EXPECT_FALSE(CheckDlgButton(nullptr, 20, BST_CHECKED));
  });
}

// 100 and 200 come from the procedure, Return standing for the default button; IDCANCEL comes from
// the dialog code when the procedure leaves the dialog open.
TEST_F(DialogTest, KeysAndClosing) {
  const struct {
    std::function<void(HWND)> act;
    bool bEndOnCancel;
    INT_PTR result;
  } rows[] = {
      {[](HWND h) { fenplat::DialogKey(h, VK_RETURN); }, true, 100},
      {[](HWND h) { fenplat::DialogKey(h, VK_ESCAPE); }, true, 200},
      {[](HWND h) { fenplat::DialogClose(h); }, true, 200},
      // A procedure that ignores Cancel is still closed by the window manager, as cancelled.
      {[](HWND h) { fenplat::DialogClose(h); }, false, IDCANCEL},
      // The hook leaving the dialog open: Escape, and cancelled when that does not end it.
      {[](HWND) {}, true, 200},
      {[](HWND) {}, false, IDCANCEL},
  };
  for (const auto& r : rows) {
    // Assigned in place, since g_probe points at this member.
    probe = Probe();
    probe.bEndOnCancel = r.bEndOnCancel;
    EXPECT_EQ(Run(r.act), r.result);
  }
}

TEST_F(DialogTest, EditTextIsBoundedAndFiltered) {
  // typed is UTF-8 and text the Windows-1252 bytes read back. Some literals are split before the b
  // because a hex escape would swallow it as one more digit.
  const struct {
    int id;
    const char* typed;
    const char* text;
  } rows[] = {
      {10, "abc", "abc"},
      {10, "abcdefgh", "abcde"},                 // the limit
      {10, "\xC3\xA9\xE2\x82\xAC", "\xE9\x80"},  // e acute and the euro sign have Windows-1252 bytes
      {10,
       "a\xF0\x9F\x98\x80"
       "b",
       "ab"},  // a character outside the code page is dropped
      {10,
       "a\xFF\xFE\xC3"
       "b",
       "ab"},                      // so is invalid UTF-8
      {10, "a\tb\nc\x7f", "abc"},  // and control characters
      {11, "1a2-3 ", "123"},       // a number field takes digits only
  };
  for (const auto& r : rows) {
    // A new dialog for each row starts with the template's empty text, so no row affects the next.
    Run([&](HWND h) {
      EXPECT_TRUE(fenplat::DialogType(h, r.id, r.typed, true));
      EXPECT_EQ(Text(h, r.id), r.text) << r.typed;
    });
  }
}

TEST_F(DialogTest, TypingBackspaceFocusAndChangeNotes) {
  Run([&](HWND h) {
    EXPECT_EQ(fenplat::GetDialogFocus(h), 10);  // the first edit
    fenplat::DialogType(h, 10, "ab", false);
    // With false as last argument the text is added to what is there: "ab" and "c" give "abc".
    fenplat::DialogType(h, 10, "c", false);
    EXPECT_EQ(Text(h, 10), "abc");
    EXPECT_TRUE(fenplat::DialogKey(h, VK_BACK));
    EXPECT_EQ(Text(h, 10), "ab");
    EXPECT_TRUE(fenplat::DialogKey(h, VK_TAB));
    EXPECT_EQ(fenplat::GetDialogFocus(h), 11);
    // With nothing to delete the key is refused and sends no EN_CHANGE.
    EXPECT_FALSE(fenplat::DialogKey(h, VK_BACK));  // empty
    // Tab goes round the edits alone: after 11 it skips the buttons and returns to 10.
    fenplat::DialogKey(h, VK_TAB);
    EXPECT_EQ(fenplat::GetDialogFocus(h), 10);
    EXPECT_TRUE(fenplat::DialogClick(h, 11));
    EXPECT_EQ(fenplat::GetDialogFocus(h), 11);
    fenplat::DialogType(h, 11, "x", false);                // nothing accepted, no change note
    EXPECT_FALSE(fenplat::DialogType(h, 20, "x", false));  // not an edit
  });
  int changes = 0;
  // The high word separates change notes from clicks. One DialogType call gives one note, however
  // many characters it adds.
  for (auto& [msg, wp] : probe.seen)
    if (msg == WM_COMMAND && HIWORD(wp) == EN_CHANGE) ++changes;
  EXPECT_EQ(changes, 3);  // "ab", "c", backspace
}

TEST_F(DialogTest, ItemTextCopiesAreBounded) {
  Run([&](HWND h) {
    EXPECT_TRUE(SetDlgItemTextA(h, 10, "toolongtext"));
    EXPECT_EQ(Text(h, 10), "toolo");  // an edit keeps its limit
    EXPECT_TRUE(SetDlgItemTextA(h, 20, "New label"));
    char buf[4] = {'x', 'x', 'x', 'x'};
    // The size includes the terminator, so four bytes hold three characters, and the count
    // returned leaves the terminator out.
    EXPECT_EQ(GetDlgItemTextA(h, 20, buf, sizeof buf), 3u);
    EXPECT_STREQ(buf, "New");
    EXPECT_EQ(GetDlgItemTextA(h, 20, buf, 0), 0u);
    EXPECT_EQ(GetDlgItemTextA(h, 99, buf, sizeof buf), 0u);
    // The unknown id has emptied the buffer, so no old text is left for a caller to read.
    EXPECT_STREQ(buf, "");
    EXPECT_FALSE(SetDlgItemTextA(h, 99, "x"));
    RECT rc{};
    EXPECT_TRUE(fenplat::GetDialogControlRect(h, 40, &rc));
    EXPECT_EQ(rc.left, 200);
    // Top 170 plus height 24.
    EXPECT_EQ(rc.bottom, 194);
  });
}

TEST_F(DialogTest, ScriptedActionsAnswerDialogsInTurn) {
  using A = fenplat::DialogAction;
  // Fields are the action, the control id, the virtual key and the text. Return ends the first
  // dialog, so only three of these are used up there.
  fenplat::QueueDialogAction({A::Text, 10, 0, "hi"});
  fenplat::QueueDialogAction({A::Click, 20, 0, ""});
  fenplat::QueueDialogAction({A::Key, 0, VK_RETURN, ""});
  fenplat::QueueDialogAction({A::Click, 40, 0, ""});  // for the next dialog
  std::string text;
  UINT checked = 0;
  probe.bEndOnCancel = true;
  // A procedure that reads its controls when OK arrives, as the game's do.
  static std::string* s_text;
  // The results leave through statics because a lambda converts to a function pointer only if it
  // captures nothing.
  static UINT* s_checked;
  s_text = &text;
  s_checked = &checked;
  auto proc = [](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> INT_PTR {
    if (msg == WM_COMMAND && LOWORD(wp) == IDOK) {
      char buf[16];
      GetDlgItemTextA(h, 10, buf, sizeof buf);
      *s_text = buf;
      *s_checked = IsDlgButtonChecked(h, 20);
    }
    // Comes after the reads above, as ProbeProc ends the dialog on OK and a closed dialog has no
    // controls.
    return ProbeProc(h, msg, wp, lp);
  };
  EXPECT_EQ(DialogBoxParamA(nullptr, "TEST_DLG", nullptr, proc, 0), 100);
  EXPECT_EQ(text, "hi");
  EXPECT_EQ(checked, static_cast<UINT>(BST_CHECKED));
  // The second dialog takes the click left over, then runs out and is escaped.
  probe = Probe();
  EXPECT_EQ(DialogBoxParamA(nullptr, "TEST_DLG", nullptr, ProbeProc, 0), 200);
  // Index 0 is WM_INITDIALOG, so the leftover click is at 1 and the Cancel from Escape at 2.
  ASSERT_GE(probe.seen.size(), 3u);
  EXPECT_EQ(LOWORD(probe.seen[1].second), 40);
  EXPECT_EQ(LOWORD(probe.seen[2].second), IDCANCEL);
}

TEST(DialogScript, ParsesDialogLines) {
  std::vector<fenplat::ScriptEvent> ev;
  std::string err;
  ASSERT_TRUE(
      fenplat::ParseInputScript("0 dialog click 1004\n0 dialog text 1015 12 3\n0 dialog text 1015\n5 dialog "
                                "key VK_ESCAPE\n6 dialog close\n",
                                &ev, &err))
      << err;
  ASSERT_EQ(ev.size(), 5u);
  // Dialog events reuse the common fields: nButton holds the action, nValue the control id and
  // sText the text.
  EXPECT_EQ(ev[0].kind, fenplat::ScriptEvent::Dialog);
  EXPECT_EQ(ev[0].nButton, fenplat::DialogAction::Click);
  EXPECT_EQ(ev[0].nValue, 1004);
  EXPECT_EQ(ev[1].sText, "12 3");
  // Empty text is allowed here, unlike in a plain text event, so that a script can clear an edit.
  EXPECT_EQ(ev[2].sText, "");
  EXPECT_EQ(ev[3].vk, static_cast<UINT>(VK_ESCAPE));
  EXPECT_EQ(ev[4].nButton, fenplat::DialogAction::Close);
  // In turn: no action, no id, an id that is no number, an unknown key, a surplus word, an unknown
  // action and a surplus number.
  for (const char* bad : {"1 dialog\n", "1 dialog click\n", "1 dialog click x\n", "1 dialog key NOPE\n",
                          "1 dialog close 3\n", "1 dialog push 3\n", "1 dialog click 3 4\n"})
    EXPECT_FALSE(fenplat::ParseInputScript(bad, &ev, &err)) << bad;
}

}  // namespace
