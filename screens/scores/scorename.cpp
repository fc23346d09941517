/*
 * Takes the player's name for a score, stores the score locally and exchanges score tables with
 * the server. Init picks the mode: with play suspended beneath, the name box or the cheater
 * notice; otherwise the exchange starts at once, or the state closes at its first Update when
 * world records are off. Typed characters pass through InsertChar into a code point buffer that is
 * rebuilt as UTF-8 for drawing. OK leads through Accept to RunSequence, which Update drives until
 * it pops the state or shows the failure box. The mode flags steer input, drawing and buttons
 * together.
 */
#include "screens/scores/scorename.h"

#include "screens/scores/emailcapture.h"
#include "screens/scores/scores.h"
#include "screens/scores/tellfriend.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/kiln/kilngame.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "engine/kiln/ressets.h"
#include "engine/util/fenutf.h"
#include "game/core/gamecmds.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatemgr.h"
#include "game/core/gamestatics.h"
#include "game/core/kilnseam.h"
#include "game/core/startup.h"
#include "game/profile/options.h"
#include "game/profile/user.h"
#include "game/scores/highscore.h"
#include "game/text/gametext.h"
#include "game/util/soundcues.h"
#include "game/widgets/msgwidgets.h"
#include "platform/sys/wintime.h"
#include "platform/win/winmsg.h"

namespace {

constexpr int kBoxName = 34, kBoxCheater = 1, kBoxFailure = 12;
// Measured on the game clock, while kStepMs and the wheel run on NowMs, the system's clock.
constexpr int kBlinkMs = 250;
constexpr int kStepMs = 333;

void PostCommand(int nId, LPARAM lParam) {
  if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_COMMAND, static_cast<WPARAM>(nId), lParam);
}

// A missing key reads as false; "true" in any case and "1" read as true.
bool Bool(const char* pszKey) {
  char text[16];
  GetInfoText(text, sizeof text, "BUILD", pszKey, "false");
  return strcasecmp(text, "true") == 0 || std::strcmp(text, "1") == 0;
}

int64_t NowMs() { return static_cast<int64_t>(timeGetTime()); }

void LoadBox(const char* pszSet, int nIndex, const char* pszFolder) {
  CKilnGame* e = g_KilnSeam.GetEngine();
  CResourceSets* s = e && e->IsValid() ? e->GetImageSets() : nullptr;
  if (s && s->Find(pszSet)) s->LoadFrameOnDemand(pszSet, nIndex, &g_RezMgr, pszFolder);
}

}  // namespace

void CScoreNameEntry::Clear() {
  m_nCount = 0;
  m_szText[0] = 0;
}

// Turns the first nCount code points into UTF-8 and commits text and count together. If the result
// doesn't fit in kMaxBytes with its zero, both stay as they were, so a caller may write a new
// character into m_aChars first and simply lose it on failure. nCount must not exceed kMaxChars,
// the room in the local copy.
bool CScoreNameEntry::Rebuild(int nCount) {
  UTF32 chars[kMaxChars + 1];
  std::copy(m_aChars, m_aChars + nCount, chars);
  chars[nCount] = 0;
  char text[kMaxBytes * 4 + 8];
  if (!Utf32ToUtf8(chars, text, sizeof text, lenientConversion) || std::strlen(text) >= kMaxBytes) return false;
  std::memcpy(m_szText, text, std::strlen(text) + 1);
  m_nCount = nCount;
  return true;
}

// Needs the character limit set beforehand, as Init does. Null gives an empty name; a long one is
// first cut to kMaxBytes, then to the limit.
void CScoreNameEntry::SetText(const char* pszUtf8) {
  Clear();
  UTF32 chars[kMaxChars] = {};
  char cut[kMaxBytes];
  CopyUtf8Cut(cut, sizeof cut, pszUtf8 ? pszUtf8 : "");
  const UTF8* src = reinterpret_cast<const UTF8*>(cut);
  UTF32* dst = chars;
  ConvertUTF8toUTF32(&src, src + std::strlen(cut), &dst, chars + kMaxChars, lenientConversion);
  // Stopping at dst, the end of what was converted, keeps the copy inside the array even if the
  // limit is larger than kMaxChars.
  int n = 0;
  while (n < m_nMaxChars && chars + n < dst && chars[n]) m_aChars[n] = chars[n], ++n;
  Rebuild(n);
}

bool CScoreNameEntry::InsertChar(uint32_t c) {
  if (c == 8) {
    if (m_nCount == 0) return false;
    // Drops a whole code point, not a byte: "é" stored as one code point goes in one step although
    // it takes two bytes in UTF-8.
    return Rebuild(m_nCount - 1);
  }
  // Control characters, lone surrogates and values past the end of Unicode have no place in a
  // name.
  if (c < 32 || c == 127 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return false;
  if (m_nCount >= kMaxChars || m_nCount >= m_nMaxChars) return false;
  m_aChars[m_nCount] = c;
  return Rebuild(m_nCount + 1);
}

bool CScoreNameState::Init(int nId, int a, int b, int c) {
  m_Name.Clear();
  m_bCursorShown = m_bComposing = m_bPosting = m_bSequence = m_bFinished = m_bClosing = m_bCheater = false;
  m_bDialog = false;
  // Update moves on before it draws, and 5 % 5 + 1 is 1, so the wheel starts at frame 1.
  m_nAnimFrame = 5;
  ClearNewScore();
  for (int i = kDailyFirst; i < kHighScoreTables; ++i) g_aHighScores[i].ClearEntries();
  g_MsgBoxRequest.szHeader[0] = g_MsgBoxRequest.szBody[0] = 0;
  g_MsgBoxRequest.nButton[0] = g_MsgBoxRequest.nButton[1] = 0;
  char text[32];
  GetInfoText(text, sizeof text, "BUILD", "SCORE_NAME_MAX_SIZE", "128");
  m_Name.SetMaxChars(std::atoi(text) > 0 ? std::atoi(text) : CScoreNameEntry::kMaxChars);
  m_bCursorDisabled = Bool("disablescorenamecursor") || Bool("DISABLE_SCORE_NAME_CURSOR");
  m_nDefaultId = kCmdOk;
  m_nCancelId = kCmdCancel;
  CFenState* below = g_GameStateMgr.GetSuspendedState();
  // Without play beneath there is no name to ask for, so this branch goes straight to the exchange
  // or closes.
  if (!below || below->GetId() != kStatePlay) {
    if (g_bDisableWorldRecords) {
      // Nothing to send: the dialog goes at its first update without opening a box.
      m_bClosing = true;
      return CGameState::Init(nId, a, b, c);
    }
    m_bPosting = true;
    std::snprintf(m_szBoxSet, sizeof m_szBoxSet, "%s", "GAME_WORKING");
    m_nBoxIndex = 1;
    m_bDialog = InitDialog(nId, a, b, c);
    StartSequence();
    return m_bDialog;
  }
  std::snprintf(m_szBoxSet, sizeof m_szBoxSet, "%s", "GAME_MESSAGEBOXES");
  if (GetScoreResult().bCheated) {
    m_bCheater = true;
    m_nBoxIndex = kBoxCheater;
    GetText("NO_HIGH_SCORE_CHEATER_TITLE", g_MsgBoxRequest.szHeader, 254, "");
    GetText("NO_HIGH_SCORE_CHEATER_BODY", g_MsgBoxRequest.szBody, 1023, "");
    // toupper works byte by byte and can't raise the multi-byte letters of other languages.
    if (g_bEnglish)
      for (char* p = g_MsgBoxRequest.szHeader; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    g_MsgBoxRequest.nHeaderSize = 20;
  } else {
    m_nBoxIndex = kBoxName;
    m_Name.SetText(g_CurrentUser.m_szScoreName);
    SetCursor(!m_bCursorDisabled);
  }
  LoadBox(m_szBoxSet, m_nBoxIndex, "GAME_IMAGES_MESSAGEBOXES");
  m_bDialog = InitDialog(nId, a, b, c);
  m_nDefaultId = kCmdOk;
  m_nCancelId = kCmdCancel;
  return m_bDialog;
}

void CScoreNameState::Term() {
  for (CHighScoreMgr& t : g_aHighScores) t.CancelServer();
  // The closing path never opened the box, so there is no fade and no game clock to give back.
  if (m_bDialog) {
    TermDialog();
  } else {
    CGameState::Term();
    Reset();
  }
  m_bDialog = false;
}

// Restarts the blink interval as well, so the new cursor state lasts a full kBlinkMs.
void CScoreNameState::SetCursor(bool bShown) {
  m_bCursorShown = bShown;
  m_nBlinkTime = static_cast<int>(g_dwGameClock);
}

// The single gate for WM_CHAR, IME and Unicode input. Once the name is accepted it can't change,
// because posting and the failure box both refuse characters here.
bool CScoreNameState::InsertChar(uint32_t nChar) {
  if (m_bClosing || m_bPosting || m_bFinished || m_bCheater) return false;
  if (!m_Name.InsertChar(nChar)) return false;
  DrawName();
  PlaySoundKey("GAME_TICK");
  return true;
}

bool CScoreNameState::OnChar(WPARAM wParam, LPARAM) {
  // The byte is read as code page 1252, so 0x80, the euro sign, becomes U+20AC; backspace stays 8.
  InsertChar(fenplat::Cp1252ToCodePoint(static_cast<BYTE>(wParam)));
  return true;
}

bool CScoreNameState::OnImeChar(WPARAM wParam, LPARAM) {
  InsertChar(static_cast<uint32_t>(wParam));
  return true;
}

// Characters outside the single-byte page come this way; they are names too.
bool CScoreNameState::OnUniChar(WPARAM wParam, LPARAM) {
  InsertChar(static_cast<uint32_t>(wParam));
  return true;
}

// The cursor is hidden, and m_bComposing keeps Update from blinking it back until the composition
// ends.
bool CScoreNameState::OnImeStartComposition(HWND, WPARAM, LPARAM) {
  m_bComposing = true;
  m_bCursorShown = false;
  DrawName();
  return true;
}

bool CScoreNameState::OnImeEndComposition(HWND, WPARAM, LPARAM) {
  m_bComposing = false;
  return true;
}

bool CScoreNameState::OnKeyDown(WPARAM wParam, LPARAM) {
  const LPARAM reply = g_MsgBoxRequest.nReplyId;
  if (wParam == VK_RETURN) {
    if (!m_bPosting) PostCommand(kCmdOk, reply);
    return true;
  }
  if (wParam == VK_ESCAPE) {
    // Escape in the name box means OK, so the score is still stored under the text typed so far.
    // During the exchange it means Cancel.
    PostCommand(m_bPosting ? kCmdCancel : kCmdOk, reply);
    return true;
  }
  return false;
}

bool CScoreNameState::OnCommand(int, int nId, LPARAM) {
  if (nId == kCmdWorldRecordsOn || nId == kCmdWorldRecordsOff) {
    if (!g_bWorldRecordsForcedOff) g_bDisableWorldRecords = nId == kCmdWorldRecordsOff;
    return true;
  }
  if (nId == kCmdOk) {
    if (m_bFinished || m_bPosting)
      Close(kCmdOk);
    else
      Accept();
    return true;
  }
  if (nId == kCmdCancel) {
    // The first Cancel during the exchange stops the requests and shows the failure box; with
    // m_bFinished then set, the next one closes.
    if (m_bPosting && !m_bFinished) {
      for (CHighScoreMgr& t : g_aHighScores) t.CancelServer();
      ShowFailure();
    } else {
      Close(kCmdCancel);
    }
    return true;
  }
  return false;
}

// A cheater's score is not stored and nothing is sent; the box just closes. For others the score
// goes into the local tables before the sequence starts, because those tables are what it posts.
void CScoreNameState::Accept() {
  if (!m_bCheater) {
    m_bCursorShown = false;
    AddLocalScore(m_Name.GetText());
    char name[CUser::kNameSize];
    // The profile's name buffer has its own size, so the name is cut for it, while the score entry
    // is given the full text.
    CopyUtf8Cut(name, sizeof name, m_Name.GetText());
    g_GameMgr.SetScoreName(name);
  }
  if (!g_bDisableWorldRecords && !m_bCheater) {
    m_bPosting = true;
    StartSequence();
    PlaySoundKey("GAME_WORKINGDIALOG");
    return;
  }
  Close(kCmdOk);
}

void CScoreNameState::Close(int nPressed) {
  g_MsgBoxRequest.nAnswer = nPressed;
  g_GameStateMgr.PopState();
  PostCommand(kCmdScoreNameClosed, nPressed);
}

void CScoreNameState::StartSequence() {
  m_bSequence = true;
  m_nSequenceStart = NowMs();
  m_nStep = 0;
  std::fill(std::begin(m_anResults), std::end(m_anResults), 0);
}

// The eight local tables are posted, then the online tables in use are fetched.
void CScoreNameState::RunSequence() {
  // Tables 14 and 15 are passed over. Steps index this list, so m_anResults[14] belongs to table
  // 16.
  static const int kOrder[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                               12, 13, 16, 17, 18, 19, 20, 21};
  constexpr int kSteps = static_cast<int>(sizeof kOrder / sizeof kOrder[0]);
  bool bRunning = false, bOnlineFailed = false;
  // A result of 1 is under way and is polled again; 3 is a failure, which raises the failure box
  // just for online tables.
  for (int k = 0; k < m_nStep; ++k) {
    int& r = m_anResults[k];
    if (r == 1) r = g_aHighScores[kOrder[k]].PollServer();
    if (r == 1) bRunning = true;
    if (r == 3 && kOrder[k] >= kDailyFirst) bOnlineFailed = true;
  }
  if (m_nStep < kSteps) {
    const int prev = m_nStep ? m_anResults[m_nStep - 1] : 2;
    // A step starts when its time slot comes or as soon as the one before is done, so a slow
    // request doesn't hold up the rest. Step 3 starts 999 ms after the beginning at the latest,
    // give or take an update, or earlier once step 2 reports 2. The first step starts at once.
    if (NowMs() >= m_nSequenceStart + kStepMs * m_nStep || prev == 2 || prev == 0) {
      CHighScoreMgr& t = g_aHighScores[kOrder[m_nStep]];
      const bool bStarted = kOrder[m_nStep] < kLocalTables ? t.BeginPutEntriesToServer() : t.BeginGetEntriesFromServer();
      m_anResults[m_nStep] = bStarted ? 1 : 3;
      if (bStarted) bRunning = true;
      if (!bStarted && kOrder[m_nStep] >= kDailyFirst) bOnlineFailed = true;
      ++m_nStep;
    } else {
      // Waiting for a slot counts as running; otherwise the sequence would end with tables still
      // to come.
      bRunning = true;
    }
  }
  if (bOnlineFailed) {
    for (CHighScoreMgr& t : g_aHighScores) t.CancelServer();
    ShowFailure();
    return;
  }
  if (bRunning) return;
  m_bSequence = false;
  // The new result joins the fetched boards at the place they gave it.
  const int map = GetScoreResult().nLevel;
  // Levels count from 1 and tables from 0: level 3 uses kDailyFirst + 2 and kAllTimeFirst + 2.
  // g_pNewScore can be null when the exchange ran without a game.
  if (g_pNewScore && map >= 1 && map <= kOnlineMaps) {
    const struct {
      int nRank, nTable;
    } boards[] = {{g_nNewDailyRank, kDailyFirst + map - 1}, {g_nNewAllTimeRank, kAllTimeFirst + map - 1}};
    for (const auto& b : boards) {
      CHighScoreMgr& t = g_aHighScores[b.nTable];
      const CHighScoreEntry* there = t.GetEntry(b.nRank - 1);
      // A rank outside 1 to 20 earned no place, and a board that already shows this entry at its
      // rank must not get it twice.
      if (b.nRank < 1 || b.nRank > 20 || (there && there->IsSameEntry(*g_pNewScore))) continue;
      if (t.MakeRoomFor(*g_pNewScore)) t.AddReceivedEntry(*g_pNewScore);
    }
  }
  g_GameStateMgr.PopState();
}

// m_bPosting is left alone, so m_bFinished is what tells this box from a running exchange. It is
// set before Draw because the box content and the button depend on it.
void CScoreNameState::ShowFailure() {
  m_bSequence = false;
  m_bFinished = true;
  std::snprintf(m_szBoxSet, sizeof m_szBoxSet, "%s", "GAME_MESSAGEBOXES");
  m_nBoxIndex = kBoxFailure;
  LoadBox(m_szBoxSet, m_nBoxIndex, "GAME_IMAGES_MESSAGEBOXES");
  PlaySoundKey("GAME_WORKINGDIALOG");
  if (m_bDialog) Draw(true);
}

bool CScoreNameState::CreateButtons() {
  m_Buttons.Clear();
  m_Buttons.Init(g_hMainWnd, nullptr);
  if (m_bClosing) return true;
  const int id = m_bPosting && !m_bFinished ? kCmdCancel : kCmdOk;
  const int row = MsgBoxButtonRow(id);
  if (row <= 0) return false;
  auto* p = new CMsgButton;
  // The failure box needs room for the check box below: its button stands 103 pixels above the
  // bottom edge, the others 65.
  const int lift = m_bFinished ? 48 : 10;
  p->InitByName(1, m_nBoxLeft + m_nBoxW / 2, m_nBoxTop + m_nBoxH - 55 - lift, id, g_KilnSeam.GetEngine(),
                kMsgBoxButtons[row].pszImageSet, 0, 640);
  // m_Buttons owns the button once it accepts it; a refused one has to be deleted here.
  if (!m_Buttons.AddElement(p, true)) delete p;
  // After a failed post the player may turn world records off from here.
  if (m_bFinished)
    AddDialogCheckBox(m_Buttons, m_nBoxLeft + 58, m_nBoxTop + 303, kCmdWorldRecordsOn, kCmdWorldRecordsOff, 200);
  return true;
}

// Only the field is painted again and put over the box, so typing never fades the dialog.
void CScoreNameState::DrawName() {
  if (!m_bDialog || m_bCheater || m_bPosting || !DrawField()) return;
  const RECT rc{m_nBoxLeft + 80, m_nBoxTop + 203, m_nBoxLeft + 456, m_nBoxTop + 235};
  Compose(0, g_MsgBoxRequest.bDim ? kDimLevel : 0, 255, &rc);
}

bool CScoreNameState::DrawField() {
  CDirSurf* layer = g_apMessageBoxStatics[0];
  if (!layer) return false;
  const int l = m_nBoxLeft, t = m_nBoxTop;
  RECT field{l + 80, t + 203, l + 455, t + 234};
  layer->FillRect(&field, 0x080808);
  // The name takes at most kMaxBytes - 1 bytes, so the cursor and the zero still fit. The cursor
  // is added for drawing alone and is not part of the stored name.
  char shown[CScoreNameEntry::kMaxBytes + 2];
  std::snprintf(shown, sizeof shown, "%s%s", m_Name.GetText(), m_bCursorShown ? "_" : "");
  return m_Draw.DrawTextColoredEx(layer, shown, l + 85, t + 204, l + 453, t + 233, 22, 0, 0, "comic",
                                  g_KilnSeam.GetText(), 255, 0, 255, 255, 255, 8, 8, 8, 0x20 | 4);
}

// The cheater notice draws its own texts and the name box its field; while posting or after a
// failure, just the buttons go over the box picture.
bool CScoreNameState::DrawBox(bool bRedraw) {
  if (!LayoutBox()) return false;
  CDirSurf* layer = g_apMessageBoxStatics[0];
  CFenText* text = g_KilnSeam.GetText();
  const int l = m_nBoxLeft, t = m_nBoxTop, r = m_nBoxLeft + m_nBoxW, b = m_nBoxTop + m_nBoxH;
  if (m_bCheater) {
    const MsgBoxRequest& q = g_MsgBoxRequest;
    m_Draw.DrawTextColoredEx(layer, q.szHeader, l + 50, t + 28, r - 50, t + 58, q.nHeaderSize + 4, 1, 1, "TAHOMA",
                             text, 255, 128, 253, 242, 167, 0, 0, 0, 17);
    m_Draw.DrawTextColoredEx(layer, q.szBody, l + 30, t + 50, r - 30, b - 40, q.nBodySize, 0, 0, "TAHOMA", text,
                             255, 0, 48, 26, 10, 0, 0, 0, 17);
  } else if (!m_bPosting && !m_bFinished) {
    DrawField();
  }
  (void)bRedraw;
  DrawButtons();
  return true;
}

bool CScoreNameState::Update() {
  // Comes before the base Update because this path opened no box for it to work on.
  if (m_bClosing) {
    g_GameStateMgr.PopState();
    return true;
  }
  CMessageBoxState::Update();
  if (m_bSequence) {
    if (NowMs() - m_nAnimTime >= 250) {
      m_nAnimTime = NowMs();
      // Runs through 1 to 5 and back to 1.
      m_nAnimFrame = m_nAnimFrame % 5 + 1;
      CKilnGame* e = g_KilnSeam.GetEngine();
      CImageSet* wheel = e && e->GetImageSets() ? e->GetImageSets()->Find("GAME_WORKING_ANIMATION") : nullptr;
      if (wheel && m_bDialog && m_Draw.DrawFrameCentred(408, 373, wheel, m_nAnimFrame)) {
        // The 64 by 64 pixels around the wheel's centre, so the rest of the box isn't composed
        // again for each frame.
        const RECT rc{408 - 32, 373 - 32, 408 + 32, 373 + 32};
        Compose(0, g_MsgBoxRequest.bDim ? kDimLevel : 0, 255, &rc);
      }
    }
    RunSequence();  // may close the dialog: nothing of it is used after this
  } else if (!m_bPosting && !m_bCheater && !m_bComposing && !m_bCursorDisabled && !m_bFinished &&
             static_cast<int>(g_dwGameClock) - m_nBlinkTime >= kBlinkMs) {
    SetCursor(!m_bCursorShown);
    DrawName();
  }
  return true;
}

// Registers the creators for the neighbouring score, e-mail and tell-a-friend states too, so it
// has to run before any of them is pushed.
void InstallScoreStates() {
  CGameStateMgr::SetCreator(kStateScoreName, [] { return static_cast<CGameState*>(new CScoreNameState); });
  InstallScoresState();
  InstallEmailCaptureState();
  InstallTellFriendStates();
}
