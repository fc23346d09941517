/*
 * Shows a mail letter as a game state pushed over the suspended one, with a second engine object
 * that shares the main one's resources. The open functions store the start point and the kind of
 * letter, and Init then builds the engine, adds the dialog sprite and chooses the letter. Each
 * Update steps that sprite, whose logic moves through timed phases by comparing a requested phase
 * with the entered one. Confirming only requests the fade-out; at its end a posted command settles
 * the money and pops the state. All of them share g_MailDialog, so there can be one dialog at a
 * time.
 */
#include "screens/mail/maildialog.h"

#include <cstdio>

#include "engine/gui/fenguisprite.h"
#include "engine/kiln/imageframe.h"
#include "engine/kiln/imageset.h"
#include "engine/kiln/kilndisplay.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "engine/util/fenutil.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatemgr.h"
#include "game/core/kilnseam.h"
#include "game/goals/goalbase.h"
#include "game/levels/levelmgr.h"
#include "game/text/gametext.h"
#include "engine/text/fentext.h"
#include "game/util/drawutil.h"
#include "game/util/gameutil.h"
#include "game/util/soundcues.h"
#include "platform/win/winkeys.h"
#include "platform/win/winmsg.h"
#include "ui/bar/bottombar.h"

CMailDialogData g_MailDialog;

namespace {

// Each pause runs on after its animation within the same phase. The cover is requested 350 + 250 =
// 600 ms into the zoom, and the button 500 + 250 = 750 ms into the cover phase.
constexpr int kZoomMs = 350;
constexpr int kPauseMs = 250;
constexpr int kCoverFadeMs = 500;
constexpr int kFadeOutMs = 500;
constexpr int kOkWaitMs = 400;
constexpr int kZoomFrames = 30;
constexpr int kDialogDepth = 2000;
constexpr int kCoverDepth = 2005;
constexpr int kButtonDepth = 2010;
constexpr int kButtonBelow = 82;
constexpr int kOkButtonId = 1;
constexpr DWORD kOkButtonFlags = 0x1080;
// Limits the cover while it fades in; MailDialogLogic lifts the clip once the cover is opaque.
constexpr RECT kCoverClip = {229, 179, 782, 417};
constexpr DWORD kFreeLetterColor = 0x0A05C8;

// Behaviour words of the dialog sprite.
enum { kWordPhaseStart = 0, kWordEntered = 1 };

void Post(int nCommand, LPARAM lParam) {
  if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_COMMAND, static_cast<WPARAM>(nCommand), lParam);
}

// Reads the time stored at the clock's last update, so the phases advance with that clock and not
// with a fresh timer read on each call.
DWORD Now() { return GetKilnClock().dwLastUpdate; }

CKilnGame* DialogEngine() {
  CKilnGame* p = g_MailDialog.pEngine.get();
  return p && p->IsValid() ? p : nullptr;
}

CSpriteMgr* DialogSprites() {
  CKilnGame* p = DialogEngine();
  return p ? p->GetSpriteMgr() : nullptr;
}

CSprite* FindInDialog(int nGroup) {
  CSpriteMgr* pMgr = DialogSprites();
  return pMgr ? pMgr->FindById(nGroup) : nullptr;
}

// With neither flag set, the part "COVER" gives "GAME_HOUSES_ICONS_CHANCE_COVER".
void SetName(char* pszOut, size_t nSize, const char* pszPart) {
  // content-keys: image "GAME_HOUSES_ICONS_%s_%s" CHANCE,COMMUNITYCHEST,ROYALTYCHECK ZOOM,COVER
  std::snprintf(pszOut, nSize, "GAME_HOUSES_ICONS_%s_%s", GetMailKindWord(g_MailDialog.bRoyalty, g_MailDialog.bChest),
                pszPart);
}

// Looks in the main engine's image sets, not through the dialog's own engine; null when the engine
// or the set is missing.
CImageSet* KindSet(const char* pszPart) {
  CKilnGame* pEngine = g_KilnSeam.GetEngine();
  CResourceSets* pSets = pEngine ? pEngine->GetImageSets() : nullptr;
  char sz[96];
  SetName(sz, sizeof sz, pszPart);
  return pSets ? pSets->Find(sz) : nullptr;
}

// 0 is opaque and 255 invisible. The hidden flag is cleared as well, so this also brings back a
// sprite that Hide put away.
void Translucent(CSprite* p, int nTransparency) {
  if (!p) return;
  p->m_dwDrawFlags = (p->m_dwDrawFlags & ~kDrawHidden) | kDrawTranslucent;
  p->m_bTransparency = static_cast<BYTE>(nTransparency < 0 ? 0 : nTransparency > 255 ? 255 : nTransparency);
}

void Hide(CSprite* p) {
  if (p) p->m_dwDrawFlags |= kDrawHidden;
}

bool AddOkButton(const CSprite* pDialog) {
  auto* pButton = new CFenGuiLogicButton;
  if (!pButton->InitByName(kOkButtonId, pDialog->m_nX, pDialog->m_nY + kButtonBelow, kButtonDepth, kCmdMailOk,
                           DialogEngine(), "GAME_BUTTONS_OK", kOkButtonFlags) ||
      !g_MailDialog.gui.AddElement(pButton, true)) {
    // The button is still ours when either step fails; once AddElement has accepted it, the
    // manager keeps it.
    delete pButton;
    return false;
  }
  return true;
}

// The first call of a phase: what it starts.
void EnterPhase(CSprite* pSprite, int nPhase) {
  CSpriteLogic* pLogic = pSprite->GetLogic();
  g_MailDialog.nPhase = nPhase;
  // Restarts the phase clock, from which MailDialogLogic measures every animation.
  pLogic->m_anWords[kWordPhaseStart] = static_cast<int>(Now());
  switch (nPhase) {
    case kMailPhaseZoom:
      // Prepares frame 1 of the cover set well before the cover sprite shows it.
      DrawMailCoverText();
      PlaySoundKey("GAME_HOUSE_MAILZOOMIN");
      break;
    case kMailPhaseCover: {
      CSpriteMgr* pMgr = DialogSprites();
      CSprite* pCover =
          pMgr ? pMgr->AddSpriteByLogicName(kMailCoverGroup, pSprite->m_nX, pSprite->m_nY, kCoverDepth, "DoNothing", 0)
               : nullptr;
      if (!pCover) {
        EnterPhase(pSprite, kMailPhaseButton);
        return;
      }
      if (CImageSet* pSet = KindSet("COVER")) pCover->SetImageSetPtr(pSet, 1);
      // Stays hidden until MailDialogLogic gives it its first transparency, so that it does not
      // flash up opaque.
      Hide(pCover);
      pCover->m_rcClip = kCoverClip;
      PlaySoundKey("GAME_HOUSE_MAILCOVERAPPEAR");
      break;
    }
    case kMailPhaseButton:
      AddOkButton(pSprite);
      PlaySoundKey("GAME_HOUSE_MAILBUTTONAPPEAR");
      break;
    case kMailPhaseFadeOut:
      PlaySoundKey("GAME_HOUSE_MAILFADEOUT");
      break;
    default:
      break;
  }
}

}  // namespace

// The royalty flag wins over the chest flag.
const char* GetMailKindWord(bool bRoyalty, bool bChest) {
  return bRoyalty ? "ROYALTYCHECK" : bChest ? "COMMUNITYCHEST" : "CHANCE";
}

// A null pfnRange means RandomRange. It decides only the royalty amount, a multiple of 500: a draw
// of 40 pays 20000. The random letters are picked by the mail manager without it.
void ChooseMailLetter(CMail& letter, bool bRoyalty, bool bChest, int nLevel, CMailMgr& mail,
                      int (*pfnRange)(int, int)) {
  if (!pfnRange) pfnRange = RandomRange;
  if (bRoyalty) {
    const int nMoney = pfnRange(40, 150) * 500;
    char szMoney[256], szText[CMail::kTextSize];
    FormatMoney(szMoney, nMoney);
    FormatText(szText, "FIS_ROYALTY_CHECK_TEXT", szMoney);
    letter.Set(szText, nMoney, 23, 99, 0, false);
    return;
  }
  // A letter whose goal is met comes before the random ones (the town events sent it in its kind).
  CMail* pFound = mail.FindTriggered(nLevel);
  // The two flags are opposites, so equal values mean the wrong kind: a chance letter (true) when
  // a chest letter (true) is wanted. Such a letter is dropped for a random one of the right kind.
  if (!pFound || pFound->m_bIsChance == bChest) pFound = mail.PickRandom(nLevel, bChest ? 2 : 1);
  if (pFound) {
    letter.CopyFrom(*pFound);
    // Counted on the letter that was found, because the dialog's copy is destroyed when the state
    // ends.
    ++pFound->m_nTimesUsed;
    return;
  }
  letter.Set("You are doing a great job!", 100, 0, 9999, 0, false);
}

bool DrawMailCoverText() {
  CImageSet* pSet = KindSet("COVER");
  CImageFrame* pBlank = pSet ? pSet->GetFrame(0) : nullptr;
  CImageFrame* pText = pSet ? pSet->GetFrame(1) : nullptr;
  // Frame 0 stays blank and is copied over frame 1 first, which wipes the previous text. That lets
  // this be called again for another letter or after a screen change.
  if (!pBlank || !pText || !CopySurface(pText, pBlank, false, false)) return false;
  const CMail& m = g_MailDialog.letter;
  CFenText* pFonts = g_KilnSeam.GetText();
  if (!pFonts) return false;
  const bool bRoyalty = g_MailDialog.bRoyalty;
  const int nDown = bRoyalty ? 8 : 0;
  int l = 31, t = 33 + nDown, r = 532, b = 190 + nDown;
  // The letter's own adjustment is added to the base size, so a single text can be made larger or
  // smaller to fit.
  const int nSize2 = (bRoyalty ? 1800 : 900) + m.m_nFontAdj;
  const DWORD dwColor = m.m_nMoney == 0 ? kFreeLetterColor : 0;
  return pFonts->DrawString(nullptr, nullptr, pText->GetSurface(), m.m_szText, l, t, r, b, "MAIL", 0, nSize2, dwColor,
                            255, 0, 0, 0, 128, 0, bRoyalty ? 2048 : 2052, 0);
}

// Other code changes only nRequested; nPhase follows here, through EnterPhase, so what a phase
// starts is tied to the sprite's own step.
int MailDialogLogic(CSprite* pSprite) {
  CSpriteLogic* pLogic = pSprite ? pSprite->GetLogic() : nullptr;
  if (!pLogic) return 1;
  CMailDialogData& d = g_MailDialog;
  if (pLogic->m_nState == kStateFirst) {
    pSprite->SetPosition(d.nStartX, d.nStartY);
    if (CImageSet* pSet = KindSet("ZOOM")) pSprite->SetImageSetPtr(pSet, 1);
    pLogic->m_nState = kStateIdle;
    // Raises the request only from "none": a confirmation that came before this first step has
    // already asked for the fade-out and is kept.
    if (d.nRequested < kMailPhaseZoom) d.nRequested = kMailPhaseZoom;
  }
  if (d.nRequested != d.nPhase) EnterPhase(pSprite, d.nRequested);
  // The subtraction is unsigned, so it survives a wrap of the clock: from 0xFFFFFF00 to 0x64 gives
  // 356 ms.
  const int t = static_cast<int>(Now() - static_cast<DWORD>(pLogic->m_anWords[kWordPhaseStart]));
  // Looked up after EnterPhase, which may just have added the cover.
  CSprite* pCover = FindInDialog(kMailCoverGroup);
  switch (d.nPhase) {
    case kMailPhaseZoom:
      if (t < kZoomMs) {
        // At 175 ms the sprite is halfway between the start point and the centre, and about
        // halfway through its 30 frames.
        pSprite->SetPosition(Lerp(0, kZoomMs, d.nStartX, kMailCenterX, t), Lerp(0, kZoomMs, d.nStartY, kMailCenterY, t));
        pSprite->SetFrame(Lerp(0, kZoomMs, 1, kZoomFrames, t));
      } else {
        // A step seldom falls exactly on 350 ms, so the end position and last frame are set
        // outright.
        pSprite->SetPosition(kMailCenterX, kMailCenterY);
        pSprite->SetFrame(kZoomFrames);
        if (t >= kZoomMs + kPauseMs) d.nRequested = kMailPhaseCover;
      }
      break;
    case kMailPhaseCover:
      if (!pCover) {
        d.nRequested = kMailPhaseButton;
      } else if (t < kCoverFadeMs) {
        Translucent(pCover, Lerp(0, kCoverFadeMs, 255, 0, t));
      } else {
        // The opaque cover now stands in for the dialog sprite, and it is drawn plainly and
        // without the fade's clip.
        Hide(pSprite);
        pCover->m_dwDrawFlags &= ~(kDrawHidden | kDrawTranslucent);
        pCover->m_rcClip = {kUnset, 0, 0, 0};
        if (t >= kCoverFadeMs + kPauseMs) d.nRequested = kMailPhaseButton;
      }
      break;
    case kMailPhaseFadeOut:
      if (t < kFadeOutMs) {
        const int nT = Lerp(0, kFadeOutMs, 0, 255, t);
        // This also unhides the dialog sprite, which the cover phase may have hidden, so both fade
        // together. The cover is null if the letter was confirmed during the zoom.
        Translucent(pSprite, nT);
        Translucent(pCover, nT);
      } else {
        Hide(pSprite);
        d.gui.RemoveElementById(kOkButtonId);
        // Posted, not handled at once, because the handler pops the state, and this function is
        // still running on a sprite of the dialog's engine.
        Post(kCmdMailFadedOut, 0);
        if (pCover) pCover->AddFlags(kSprRemove);
        // Setting both values keeps EnterPhase from running and the command from being posted
        // again.
        d.nPhase = d.nRequested = kMailPhaseDone;
      }
      break;
    default:
      break;
  }
  return 1;
}

// ---- opening ----

namespace {

bool OpenMail(int x, int y, bool bRoyalty, bool bChest) {
  if (g_GameStateMgr.GetSuspendedState()) return false;
  // Must be stored before PushState: Init chooses the letter by the two flags, and the first logic
  // step starts from this point.
  g_MailDialog.nStartX = x;
  g_MailDialog.nStartY = y;
  g_MailDialog.bRoyalty = bRoyalty;
  g_MailDialog.bChest = bChest;
  return g_GameStateMgr.PushState(kStateMail, 0, 0, 0);
}

}  // namespace

bool OpenChanceMail(int x, int y) { return OpenMail(x, y, false, false); }
bool OpenCommunityChestMail(int x, int y) { return OpenMail(x, y, false, true); }

bool OpenRoyaltyCheckMail(int x, int y) {
  // The same test as in OpenMail, made early so that a check refused for this reason is not
  // counted.
  if (g_GameStateMgr.GetSuspendedState()) return false;
  ++g_LevelCounters.m_nRoyaltyChecks;
  ++g_GameCounters.m_nRoyaltyChecks;
  return OpenMail(x, y, true, false);
}

// ---- the state ----

CMailDialogState::~CMailDialogState() { CMailDialogState::Term(); }

bool CMailDialogState::Init(int nId, int a, int b, int c) {
  CGameState::Init(nId, a, b, c);
  CMailDialogData& d = g_MailDialog;
  d.nPhase = d.nRequested = kMailPhaseNone;
  d.bPaid = false;
  CKilnGame* pMain = g_KilnSeam.GetEngine();
  d.pEngine = std::make_unique<CKilnGame>();
  if (!pMain || !d.pEngine->InitShared(pMain)) {
    d.pEngine.reset();
    return false;
  }
  d.gui.Init(g_hMainWnd, nullptr);
  if (!d.pEngine->GetSpriteMgr()->AddSpriteByLogicName(kMailDialogGroup, kMailCenterX, kMailCenterY, kDialogDepth,
                                                       "MailDialogLogic", 0)) {
    d.gui.Clear();
    d.pEngine.reset();
    return false;
  }
  // Locking the tabs and choosing the letter come after every step that can fail. A failed Init
  // therefore leaves the tabs alone and uses up no letter.
  g_BottomBar.LockTabs();
  ChooseMailLetter(d.letter, d.bRoyalty, d.bChest, g_LevelMgr.GetLevel(), g_MailMgr, nullptr);
  return true;
}

void CMailDialogState::Term() {
  CMailDialogData& d = g_MailDialog;
  // The GUI goes first, since its OK button was set up with the dialog's engine. The destructor
  // calls Term again, and the empty pEngine then skips the engine part.
  d.gui.Clear();
  if (d.pEngine) {
    if (d.pEngine->IsValid()) d.pEngine->TermShared();
    d.pEngine.reset();
  }
  d.letter.Destroy();
  CGameState::Term();
}

void CMailDialogState::Reset() {
  g_MailDialog.nPhase = g_MailDialog.nRequested = kMailPhaseNone;
  g_MailDialog.letter.Clear();
  g_MailDialog.gui.Reset();
  CGameState::Reset();
}

bool CMailDialogState::Update() {
  CMailDialogData& d = g_MailDialog;
  d.gui.Update();
  d.gui.Draw(false);
  CKilnGame* pMain = g_KilnSeam.GetEngine();
  CKilnGame* pOwn = DialogEngine();
  if (!pMain || !pMain->IsValid() || pMain->IsBusy() || m_bInScreenChange) return true;
  // The town's sprites keep animating while the play state itself stands still.
  pMain->GetSpriteMgr()->Update(true);
  // The main engine draws before the dialog's, so the letter lies over the town, and a single flip
  // at the end shows both.
  pMain->DrawObjects();
  pMain->DrawSprites();
  if (pOwn) {
    pOwn->GetSpriteMgr()->Update(false);
    pOwn->DrawSprites();
  }
  if (CDisplay* pDisplay = pMain->GetDisplay()) pDisplay->FlipAndRestore();
  return true;
}

bool CMailDialogState::OnCommand(int nNotifyCode, int nId, LPARAM lParam) {
  CMailDialogData& d = g_MailDialog;
  switch (nId) {
    case kCmdMailOk: {
      // A second confirmation while fading out changes nothing.
      if (d.nRequested >= kMailPhaseFadeOut || d.nPhase >= kMailPhaseFadeOut) return true;
      // Before the button exists (Enter during the zoom) there is nothing to fade.
      if (CFenGuiElement* pButton = d.gui.FindElement(kOkButtonId)) pButton->Set(FENGUI_FADEOUT);
      // Allowed from any earlier phase, so the letter can be dismissed during the zoom or the
      // cover's fade.
      d.nRequested = kMailPhaseFadeOut;
      // The fade's clock starts when the logic next runs, not here, so this wait does not shorten
      // the fade.
      if (CSprite* p = FindInDialog(kMailDialogGroup)) p->GetLogic()->m_nSleep = kOkWaitMs;
      return true;
    }
    case kCmdMailFadedOut: {
      if (d.bPaid) return true;
      // Set before anything else happens, so a repeated command can neither pay twice nor pop
      // another state.
      d.bPaid = true;
      Update();
      g_BottomBar.UnlockTabs();
      // Read before PopState, as Term destroys the letter. The amount is posted as a positive
      // number: -300 becomes kCmdTakeMoney with 300, and 0 posts nothing.
      const int nMoney = d.letter.m_nMoney;
      if (nMoney > 0) Post(kCmdAddMoney, nMoney);
      if (nMoney < 0) Post(kCmdTakeMoney, -static_cast<LPARAM>(nMoney));
      g_GameStateMgr.PopState();
      return true;
    }
    case kCmdMailNextLetter: {
      CMail* pNext = g_MailMgr.GetNext();
      if (!pNext) {
        PlaySoundKey("GAME_BADCLICK");
        return true;
      }
      // The replacement also decides the money settled at the end; its use count is left
      // unchanged.
      d.letter.CopyFrom(*pNext);
      PlaySoundKey("GAME_CHEAT");
      DrawMailCoverText();
      return true;
    }
    default:
      return CGameState::OnCommand(nNotifyCode, nId, lParam);
  }
}

bool CMailDialogState::OnKeyDown(WPARAM wParam, LPARAM) {
  // Escape confirms just like Enter: a letter cannot be declined, and its money is settled either
  // way.
  if (wParam == VK_ESCAPE || wParam == VK_RETURN) {
    Post(kCmdMailOk, 0);
    return true;
  }
  if (wParam == VK_SPACE && g_bDevMode) {
    Post(kCmdMailNextLetter, 0);
    return true;
  }
  return false;
}

bool CMailDialogState::OnMouseMove(WPARAM keyFlags, int x, int y) { return g_MailDialog.gui.OnMouseMove(keyFlags, x, y); }
bool CMailDialogState::OnLButtonDown(WPARAM keyFlags, int x, int y) {
  return g_MailDialog.gui.OnLButtonDown(keyFlags, x, y);
}
bool CMailDialogState::OnLButtonUp(WPARAM keyFlags, int x, int y) { return g_MailDialog.gui.OnButtonUp(keyFlags, x, y); }

bool CMailDialogState::OnScreenChange() {
  const bool b = CGameState::OnScreenChange();
  // The text exists only as pixels in the cover's frame 1, so it is drawn anew after the base
  // class has dealt with the change.
  DrawMailCoverText();
  return b;
}

bool CMailDialogState::OnRestore() {
  const bool b = CGameState::OnRestore();
  DrawMailCoverText();
  return b;
}

bool CMailDialogState::Draw(bool bFull) {
  // Redraws only the state underneath; the letter itself is drawn by Update. False when no game
  // state is suspended.
  auto* pBelow = dynamic_cast<CGameState*>(g_GameStateMgr.GetSuspendedState());
  return pBelow ? pBelow->Draw(bFull) : false;
}

void InstallMailDialogState() {
  // Has to run before the open functions, whose PushState names kStateMail.
  CGameStateMgr::SetCreator(kStateMail, [] { return static_cast<CGameState*>(new CMailDialogState); });
}
