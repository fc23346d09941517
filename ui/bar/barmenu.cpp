/*
 * Runs a menu of the bottom bar and draws its plate. Open clears the old menu, creates buttons and
 * meters and places the caption; Update then follows the pointer and reports hovers and refused
 * presses. The drawing methods all paint onto one shared plate image in its own coordinates, and
 * Draw paints the content before queueing that plate for the screen. Text funnels through
 * DrawText, and requirement rows combine GetRowRect for the text with GetRowPos for the icon. A
 * failed lookup of an image or page makes the drawing step skip its work.
 */
#include "ui/bar/barmenu.h"

#include <cstdio>

#include "engine/gui/fengui.h"
#include "game/text/gametext.h"
#include "game/town/house.h"
#include "game/town/radiussel.h"
#include "game/town/saveword.h"
#include "ui/bar/barenv.h"
#include "ui/bar/bartabs.h"
#include "ui/bar/bottombar.h"

namespace {

// The button area of the hover dispatch, and the wider one a rebuild takes its hover from.
bool InButtonArea(POINT pt) { return pt.x >= 320 && pt.x <= 999 && pt.y >= 660 && pt.y <= 760; }
bool InRefreshArea(POINT pt) { return pt.x >= 10 && pt.x <= 1020 && pt.y >= 650 && pt.y <= 765; }

// No page and no element both give 0, the same value m_nHovered uses for no hover.
int ElementUnder(CFenGuiMgr* pPage, POINT pt) {
  CFenGuiElement* p = pPage ? pPage->HitTest(pt.x, pt.y) : nullptr;
  return p ? p->GetId() : 0;
}

}  // namespace

// The id is taken by value on purpose: Refresh passes m_nMenuId itself, which Close sets to 0
// before it is assigned again. If creation fails, the id stays set and the pieces already made
// wait for the next Close.
bool CBarMenu::Open(int nId) {
  if (nId == 0) return false;
  Close();
  m_nMenuId = nId;
  if (!CreateButtons() || !CreateMeters()) return false;
  SetCaptionRect(625, 600);
  return true;
}

void CBarMenu::Close() {
  DestroyMeters();
  DestroyButtons();
  // The construction menus' radius preview goes with the menu.
  if (g_RadiusSelection.m_nMode == 2) g_RadiusSelection.Clear();
  Reset();
}

// Clears the fields only. Buttons and meters have to be destroyed first, as Close does.
void CBarMenu::Reset() {
  m_nMenuId = 0;
  m_nHovered = 0;
  m_rcCaption = RECT{};
}

void CBarMenu::Draw() {
  DrawContent();
  PresentPlate();
}

// The result is true whatever happened, even without a play page.
bool CBarMenu::Update() {
  CBarEnv* pEnv = GetBarEnv();
  CFenGuiMgr* pPage = pEnv->GetPlayPage();
  if (!pPage) return true;
  const POINT pt = pEnv->GetPointer();
  CFenGuiElement* pUnder = pPage->HitTest(pt.x, pt.y);
  const int nId = pUnder ? pUnder->GetId() : 0;
  const bool bInside = InButtonArea(pt);
  // A new element takes the hover only inside the button area, but empty space clears it anywhere.
  // Moving from button 3024 to an element at (100, 700) keeps 3024 hovered; moving to bare ground
  // there calls OnHover(0).
  if (nId != m_nHovered && (bInside || nId == 0)) {
    m_nHovered = nId;
    OnHover(nId);
  }
  // Inside the area the step above has already brought m_nHovered in line with pUnder. As pUnder
  // is used again after OnHover, a hover handler must leave that element in place.
  if (pEnv->WasLeftPressed() && bInside && pUnder && pUnder->Has(FENGUI_DISABLED) &&
      pEnv->GetPlaySubState() == 2)
    OnClickRefused(m_nHovered);
  return true;
}

// Reopens the current menu in place. It fails when no menu is open, because Open refuses id 0.
bool CBarMenu::Refresh() {
  CBarEnv* pEnv = GetBarEnv();
  CFenGuiMgr* pPage = pEnv->GetPlayPage();
  if (!pPage) return false;
  // Open replaces the buttons, so the focus is kept as ids rather than pointers. It is restored
  // before the result is tested, which keeps the two calls paired on failure too.
  pPage->SaveFocusIds();
  const bool bOpened = Open(m_nMenuId);
  pPage->RestoreFocusIds();
  if (!bOpened) return false;
  const POINT pt = pEnv->GetPointer();
  const int nId = ElementUnder(pPage, pt);
  // Close has cleared the hover, so it is found again from the pointer; otherwise a resting
  // pointer would lose its button's text after each refresh.
  if (nId != m_nHovered && InRefreshArea(pt)) m_nHovered = nId;
  // Called even if the hover did not change, because the rebuilt menu still has to be drawn.
  OnHover(m_nHovered);
  return true;
}

// The plain hover ignores the id and only redraws.
bool CBarMenu::OnHover(int) {
  Draw();
  return false;
}

bool CBarMenu::DrawPlate(const char* pszSet, int nFrame) {
  if (!pszSet) return false;
  CBarEnv* pEnv = GetBarEnv();
  CImageFrame* pCanvas = GetMenuPlateImage();
  CImageFrame* pFrame = pEnv->GetImage(kBarPlates, 2);
  CImageFrame* pPicture = pEnv->GetImage(pszSet, nFrame);
  // All three images are required before anything is painted, so the plate never gets a frame
  // without its picture.
  if (!pCanvas || !pFrame || !pPicture) return false;
  // The frame goes first: the picture is painted over it at the same point.
  pEnv->Blit(pCanvas, pFrame, 64, 63, false);
  pEnv->Blit(pCanvas, pPicture, 64, 63, false);
  return true;
}

bool CBarMenu::DrawTitle(const char* pszText) {
  return DrawText(pszText, RECT{8, 2, 500, 22}, 1100, kBarTextTitle, kBarWhite);
}
bool CBarMenu::DrawBody(const char* pszText) {
  return DrawText(pszText, RECT{128, 22, 325, 142}, 1000, kBarTextTitle, kBarWhite);
}
bool CBarMenu::DrawDescription(const char* pszText, bool bSmall) {
  return DrawText(pszText, RECT{2, 115, 126, 142}, bSmall ? 900 : 950, kBarTextCentred, kBarWhite);
}
// Uses the stored rectangle, so it needs SetCaptionRect beforehand, which Open and Load call;
// after Reset the rectangle is empty.
bool CBarMenu::DrawBodyStored(const char* pszText) {
  return DrawText(pszText, m_rcCaption, 1000, kBarTextStored, kBarWhite);
}
bool CBarMenu::DrawCaption(const char* pszText) {
  return DrawText(pszText, RECT{425, 20, 825, 44}, 1100, kBarTextCentred, kBarWhite);
}
// The box is 338 by 26 pixels around the point: (512, 70) gives 343 to 681 across and 57 to 83
// down.
bool CBarMenu::DrawCentredText(const char* pszText, int x, int y) {
  return DrawText(pszText, RECT{x - 169, y - 13, x + 169, y + 13}, 1100, kBarTextCentred, kBarWhite);
}

bool CBarMenu::DrawImage(const char* pszSet, int nFrame, int x, int y) {
  if (!pszSet) return false;
  CBarEnv* pEnv = GetBarEnv();
  CImageFrame* pCanvas = GetMenuPlateImage();
  CImageFrame* pFrame = pEnv->GetImage(pszSet, nFrame);
  if (!pCanvas || !pFrame) return false;
  return pEnv->Blit(pCanvas, pFrame, x, y, false);
}

bool CBarMenu::DrawTitleInRect(const char* pszText, const RECT& rc) {
  return DrawText(pszText, rc, 1100, kBarTextTitle, kBarWhite);
}
bool CBarMenu::DrawBodyInRect(const char* pszText, const RECT& rc) {
  return DrawText(pszText, rc, 1000, kBarTextTitle, kBarWhite);
}

bool CBarMenu::DrawTitleKey(const char* pszKey) {
  char sz[253];
  GetText(pszKey, sz, sizeof sz, "");
  return DrawTitle(sz);
}
bool CBarMenu::DrawCaptionKey(const char* pszKey) {
  char sz[253];
  GetText(pszKey, sz, sizeof sz, "");
  return DrawCaption(sz);
}
bool CBarMenu::DrawCentredTextKey(const char* pszKey, int x, int y) {
  char sz[253];
  GetText(pszKey, sz, sizeof sz, "");
  return DrawCentredText(sz, x, y);
}

// Stores the menu id alone, in four bytes. With less room it returns null and writes nothing.
uint8_t* CBarMenu::Save(uint8_t* p, const uint8_t* pEnd) const {
  if (!p || pEnd - p < 4) return nullptr;
  return PutSaveWord(p, static_cast<uint32_t>(m_nMenuId));
}

// Takes back the four bytes Save wrote and returns the position after them. No buttons are made
// here; Refresh can build them from the loaded id. The caption rectangle is not in the save, so it
// is set to the same values as in Open.
const uint8_t* CBarMenu::Load(const uint8_t* p, const uint8_t* pEnd) {
  if (!p || pEnd - p < 4) return nullptr;
  m_nMenuId = static_cast<int32_t>(GetSaveWord(p));
  SetCaptionRect(625, 600);
  return p + 4;
}

// Makes a button and hands it to the play page. The size of nShifted does not matter, only whether
// it is above zero.
bool CBarMenu::AddButton(int nId, int x, int y, const char* pszSet, bool bDisabled, bool bStill,
                         int nShifted) {
  CBarEnv* pEnv = GetBarEnv();
  CFenGuiMgr* pPage = pEnv->GetPlayPage();
  if (!pszSet || !pPage) return false;
  CFenGuiElement* pButton = pEnv->MakeButton(nId, x, y, 10, pszSet, bStill ? 0 : 640);
  if (!pButton) return false;
  if (!pPage->AddElement(pButton, true)) {
    // The page did not take the button, so it still belongs to this method.
    delete pButton;
    return false;
  }
  if (bDisabled) pButton->Set(FENGUI_DISABLED | FENGUI_DIRTY);
  if (nShifted > 0) {
    // The edges move by different amounts, which also narrows the button by 4: 100 to 180 becomes
    // 98 to 174.
    pButton->m_rc.left -= 2;
    pButton->m_rc.right -= 6;
  }
  // A button made under a resting pointer shows its hover at once.
  const POINT pt = pEnv->GetPointer();
  const RECT& rc = pButton->GetRect();
  if (pt.x >= rc.left && pt.x <= rc.right && pt.y >= rc.top && pt.y <= rc.bottom)
    pPage->OnMouseMove(0, pt.x, pt.y);
  return true;
}

// Copies a 1002 by 120 part of the tab's picture to the plate's top left corner, covering what
// earlier drawing left there. Paint it before any text or icons.
bool CBarMenu::DrawTabPicture() {
  CBarEnv* pEnv = GetBarEnv();
  CImageFrame* pCanvas = GetMenuPlateImage();
  CBarTab* pTab = g_BottomBar.GetCurrentTab();
  CImageFrame* pPicture = pTab ? pTab->GetImage(1) : nullptr;
  if (!pCanvas || !pPicture) return false;
  return pEnv->BlitRect(pCanvas, pPicture, RECT{11, 13, 1013, 133});
}

// A missing tab picture is not an error: the result is true regardless.
bool CBarMenu::DrawContent() {
  DrawTabPicture();
  return true;
}

bool CBarMenu::PresentPlate() {
  CImageFrame* pCanvas = GetMenuPlateImage();
  // DrawButtonCaptions converts screen positions with this same point, so change both together.
  if (pCanvas) GetBarEnv()->QueueImage(pCanvas, 512, 708);
  return true;
}

// Buttons live in screen coordinates and captions in plate coordinates, so the button's rectangle
// is converted first. Either text may be null or empty; DrawText then skips it, and the result is
// still true.
bool CBarMenu::DrawButtonCaptions(int nButton, const char* pszAbove, const char* pszBelow) {
  CBarEnv* pEnv = GetBarEnv();
  CFenGuiMgr* pPage = pEnv->GetPlayPage();
  CImageFrame* pCanvas = GetMenuPlateImage();
  CFenGuiElement* pButton = pPage ? pPage->FindElement(nButton) : nullptr;
  if (!pCanvas || !pButton) return false;
  int w = 0, h = 0, hx = 0, hy = 0;
  if (!pEnv->GetImageGeometry(pCanvas, &w, &h, &hx, &hy)) return false;
  // The canvas shows with its hot spot on (512, 708).
  const int dx = hx - 512, dy = hy - 708;
  const RECT& rc = pButton->GetRect();
  const int l = rc.left + dx, t = rc.top + dy, r = rc.right + dx, b = rc.bottom + dy;
  DrawText(pszAbove, RECT{l - 15, t - 10, r + 15, t + 2}, 950, kBarTextAbove, kBarWhite);
  DrawText(pszBelow, RECT{l - 15, b, r + 15, b + 12}, 950, kBarTextBelow, kBarWhite);
  return true;
}

// The single place where menu text gets its face, effect and opacity, so a change here shows in
// every caption and row. Null or empty text draws nothing and gives false.
bool CBarMenu::DrawText(const char* pszText, const RECT& rc, int nSize, DWORD dwStyle, DWORD dwColor) {
  CImageFrame* pCanvas = GetMenuPlateImage();
  if (!pszText || !*pszText || !pCanvas) return false;
  CFontStyle style;
  style.m_sFace = "PRIMARY";
  style.m_nSize = 0;
  style.m_nSize2 = nSize;
  style.m_dwColor = dwColor;
  style.m_nOpacity = 255;
  style.m_nEffectX = 1;
  style.m_nEffectY = 1;
  style.m_dwEffectColor = 0;
  style.m_nEffectOpacity = 164;
  style.m_dwFlags = dwStyle;
  return GetBarEnv()->DrawText(pCanvas, pszText, rc, style, 25);
}

bool CBarMenu::DrawTextKey(const char* pszKey, const RECT& rc, int nSize, DWORD dwStyle, DWORD dwColor) {
  if (!pszKey) return false;
  char sz[511];
  GetText(pszKey, sz, sizeof sz, "");
  return DrawText(sz, rc, nSize, dwStyle, dwColor);
}

bool CBarMenu::DrawMeterFrame() {
  DrawImage("GAME_BAR_METERS", 2, 402, 67);
  return true;
}

bool CBarMenu::DrawMeterImage(const char* pszName) {
  char szSet[96];
  // content-keys: image "GAME_BAR_METERS_%s" MONEY,WORKERS,FARMERS,MATERIALS,ILLNESS,REPAIRING,UPGRADING
  // content-keys: image "GAME_BAR_METERS_%s" CONSTRUCTING,DEMOLISHING,INSPECTING,PAINTING,LANDSCAPING
  // content-keys: image "GAME_BAR_METERS_%s" CLEANING,ASSIGNING,RESTORING,WATER,UTILITYCO,MEDIC,HARVEST
  std::snprintf(szSet, sizeof szSet, "GAME_BAR_METERS_%s", pszName ? pszName : "");
  DrawImage(szSet, 2, 625, 67);
  return true;
}

bool CBarMenu::DrawHouseIcons() {
  CBarTown* pTown = GetBarTown();
  const CHouse* pHouse = GetSelectedHouse();
  CImageFrame* pCanvas = GetMenuPlateImage();
  if (!pTown || !pHouse || !pCanvas) return false;
  CBarEnv* pEnv = GetBarEnv();
  auto icon = [&](const char* pszSet, int nFrame, int x, int y) {
    if (CImageFrame* p = pEnv->GetImage(pszSet, nFrame)) pEnv->Blit(pCanvas, p, x, y, true);
  };
  // The icons stack upwards from 97 in steps of 20, and an absent property leaves no gap. A prime
  // lot with an inspected, donated house and nothing else gets them at 97, 77 and 57. The step is
  // taken even if the image is missing.
  int y = 97;
  if (pTown->GetSelectedPrimeMark() >= 1) {
    icon("GAME_HOUSES_ICONS_PRIME_BAR", 1, 23, 97);
    y = 77;
  }
  if (pHouse->m_nAppeal != 0) {
    icon(pHouse->m_nAppeal < 1 ? "GAME_HOUSES_ICONS_APPEAL_NEG" : "GAME_HOUSES_ICONS_APPEAL_POS", 0, 33, y);
    y -= 20;
  }
  if (pHouse->m_bInspected) {
    icon("GAME_HOUSES_ICONS_INSPECTED_BAR", 1, 21, y);
    y -= 20;
  }
  const int nParts = pHouse->GetNumUpgrades();
  // The permit icon is dropped once the house has more than three upgrades.
  if (pHouse->m_bPermit && nParts <= 3) {
    icon("GAME_HOUSES_ICONS_PERMIT_BAR", 1, 21, y);
    y -= 20;
  }
  if (pHouse->m_bDonated) {
    icon("GAME_HOUSES_ICONS_DONATE_BAR", 1, 21, y);
    y -= 20;
  }
  if (pHouse->m_bLightningRod) icon("GAME_HOUSES_ICONS_LIGHTNING_BAR", 1, 23, y - 1);
  // Outside the stack, at a fixed place; the frame number is the number of upgrades.
  if (nParts > 0) icon("GAME_BAR_ICONS_UPGRADES", nParts, 65, 100);
  return true;
}

// Unlike Open this keeps the menu id, the hover and the caption rectangle. Meters are not tried
// when the buttons fail.
bool CBarMenu::Rebuild() {
  DestroyMeters();
  DestroyButtons();
  return CreateButtons() && CreateMeters();
}

// Centres the rectangle on x: 625 and 600 give 325 to 925. Halving drops the remainder, so an odd
// width comes out one pixel narrower.
void CBarMenu::SetCaptionRect(int x, int nWidth) {
  m_rcCaption = RECT{x - nWidth / 2, 92, x + nWidth / 2, 108};
}

// The icon point of rows 1 to 5, with y from 29 to 101. The output may be null to test just the
// row number.
bool CBarMenu::GetRowPos(int nRow, POINT* pPoint) {
  if (nRow < 1 || nRow > 5) return false;
  if (pPoint) *pPoint = POINT{147, 18 * nRow + 11};
  return true;
}

// The text box beside the icon, 16 pixels high with 2 between rows: row 1 spans 22 to 38, row 5
// spans 94 to 110.
bool CBarMenu::GetRowRect(int nRow, RECT* pRect) {
  if (nRow < 1 || nRow > 5) return false;
  if (pRect) *pRect = RECT{162, 18 * nRow + 4, 352, 18 * nRow + 20};
  return true;
}

bool CBarMenu::DrawRowText(int nRow, const char* pszText, bool bShifted) {
  RECT rc;
  if (!pszText || !GetRowRect(nRow, &rc)) return false;
  // Starts the text at 134 instead of 162, over the place of the icon, so it suits rows drawn
  // without one.
  if (bShifted) rc.left -= 28;
  return DrawText(pszText, rc, 950, kBarTextRow, kBarWhite);
}

// The met flag becomes a frame number: 2 for a requirement fulfilled, 3 for one that is not.
bool CBarMenu::DrawRowIcon(int nRow, const char* pszIcon, bool bMet) {
  return DrawRowIconFrame(nRow, pszIcon, bMet ? 2 : 3);
}

bool CBarMenu::DrawRowIconFrame(int nRow, const char* pszIcon, int nFrame) {
  POINT pt;
  if (!pszIcon || !GetRowPos(nRow, &pt)) return false;
  char szSet[96];
  // content-keys: image "GAME_BAR_ICONS_%s" MONEY,WORKERS,FARMERS,MATERIALS,HOUSES,CARPENTER,STONEMASON
  // content-keys: image "GAME_BAR_ICONS_%s" QUARRY,PERMIT,PRIME,LANDSCAPE,UNIQUE,UPGRADES
  std::snprintf(szSet, sizeof szSet, "GAME_BAR_ICONS_%s", pszIcon);
  return DrawImage(szSet, nFrame, pt.x, pt.y);
}

bool CBarMenu::DrawRowWide(int nRow, const char* pszText, int nExtra) {
  RECT rc;
  if (!pszText || !GetRowRect(nRow, &rc)) return false;
  rc.left -= 28;
  rc.right += nExtra;
  // Lets the text wrap down over the rows below: from row 1 the box reaches from 22 to 120.
  rc.bottom = 120;
  return DrawText(pszText, rc, 950, kBarTextTitle, kBarWhite);
}

bool CBarMenu::DrawRowWideKey(int nRow, const char* pszKey) {
  char sz[405];
  GetText(pszKey, sz, sizeof sz, "");
  return DrawRowWide(nRow, sz, 0);
}

bool CBarMenu::DrawRowAmount(int nRow, const char* pszLabel, int nMoney) {
  char szMoney[256], sz[128];
  FormatMoney(szMoney, nMoney);
  // The limits keep the amount from being cut off by a long label: 90 characters, a space and 31
  // more come to 122, which fits in 128.
  std::snprintf(sz, sizeof sz, "%.90s %.31s", pszLabel ? pszLabel : "", szMoney);
  return DrawRowText(nRow, sz, true);
}

bool CBarMenu::DrawRowAmountKey(int nRow, const char* pszKey, int nMoney) {
  char sz[121];
  GetText(pszKey, sz, sizeof sz, "");
  return DrawRowAmount(nRow, sz, nMoney);
}

// Draws the text and then the icon. A refused text does not stop the icon, and the result tells of
// the icon alone.
bool CBarMenu::DrawRowFormatted(int nRow, const char* pszText, const char* pszIcon, bool bMet) {
  if (nRow < 1 || nRow > 5) return false;
  DrawRowText(nRow, pszText, false);
  return DrawRowIcon(nRow, pszIcon, bMet);
}

bool CBarMenu::DrawRowNumber(int nRow, const char* pszKey, int nValue, const char* pszIcon, bool bMet) {
  char sz[128];
  FormatText(sz, pszKey, nValue);
  return DrawRowFormatted(nRow, sz, pszIcon, bMet);
}

bool CBarMenu::DrawRowCost(int nRow, int nMoney, bool bMet) {
  char szMoney[256], sz[128];
  FormatMoney(szMoney, nMoney);
  // Caps the amount at 31 characters before it goes into the smaller buffer with the text around
  // it.
  szMoney[31] = 0;
  FormatText(sz, "FIS_BASE_1", static_cast<const char*>(szMoney));
  return DrawRowFormatted(nRow, sz, "MONEY", bMet);
}

bool CBarMenu::DrawRowOffer(int nRow, int nMoney, bool bMet) {
  char szMoney[256], sz[128];
  FormatMoney(szMoney, nMoney);
  szMoney[31] = 0;
  FormatText(sz, "FIS_BASE_OFFER", static_cast<const char*>(szMoney));
  return DrawRowFormatted(nRow, sz, "MONEY", bMet);
}

bool CBarMenu::DrawRowWorkers(int nRow, int nCount, bool bMet) {
  return DrawRowNumber(nRow, "FIS_BASE_2", nCount, "WORKERS", bMet);
}
bool CBarMenu::DrawRowFarmers(int nRow, int nCount, bool bMet) {
  return DrawRowNumber(nRow, "FIS_BASE_19", nCount, "FARMERS", bMet);
}

bool CBarMenu::DrawRowMaterials(int nRow, int nAmount, bool bMet) {
  char szAmount[256], sz[128];
  FormatThousands(szAmount, nAmount, nullptr);
  FormatText(sz, "FIS_BASE_3", static_cast<const char*>(szAmount));
  return DrawRowFormatted(nRow, sz, "MATERIALS", bMet);
}

bool CBarMenu::DrawRowHouses(int nRow, int nCount, bool bMet) {
  return DrawRowNumber(nRow, "FIS_BASE_17", nCount, "HOUSES", bMet);
}
// Here and in the similar rows below, the met flag acts twice: it picks the wording as well as the
// icon frame.
bool CBarMenu::DrawRowCarpenter(int nRow, int nValue, bool bMet) {
  return DrawRowNumber(nRow, bMet ? "FIS_BASE_20" : "FIS_BASE_21", nValue, "CARPENTER", bMet);
}
bool CBarMenu::DrawRowStonemason(int nRow, int nValue, bool bMet) {
  return DrawRowNumber(nRow, bMet ? "FIS_BASE_14" : "FIS_BASE_15", nValue, "STONEMASON", bMet);
}
bool CBarMenu::DrawRowQuarry(int nRow, int nValue, bool bMet) {
  return DrawRowNumber(nRow, bMet ? "FIS_BASE_8" : "FIS_BASE_9", nValue, "QUARRY", bMet);
}
bool CBarMenu::DrawRowPermit(int nRow, int nValue, bool bMet) {
  return DrawRowNumber(nRow, bMet ? "FIS_BASE_10" : "FIS_BASE_11", nValue, "PERMIT", bMet);
}
bool CBarMenu::DrawRowPrime(int nRow, int nValue, bool bMet) {
  return DrawRowNumber(nRow, bMet ? "FIS_BASE_12" : "FIS_BASE_13", nValue, "PRIME", bMet);
}

bool CBarMenu::DrawRowLandscape(int nRow, bool bMet) {
  char sz[128];
  GetText(bMet ? "FIS_BASE_22" : "FIS_BASE_23", sz, sizeof sz, "");
  return DrawRowFormatted(nRow, sz, "LANDSCAPE", bMet);
}

// The caller gives the icon frame directly, so this row is not bound to the met and unmet frames.
bool CBarMenu::DrawRowUnique(int nRow, int nFrame) {
  char sz[128];
  GetText("FIS_BASE_16", sz, sizeof sz, "");
  if (nRow < 1 || nRow > 5) return false;
  DrawRowText(nRow, sz, false);
  return DrawRowIconFrame(nRow, "UNIQUE", nFrame);
}

// Kind 1 writes the value as money and kind 2 as materials; other kinds leave the text empty.
bool CBarMenu::DrawRowHarvest(int nRow, int nValue, int nKind) {
  if (nRow < 1 || nRow > 5) return false;
  char sz[128] = "";
  if (nKind == 2) {
    FormatText(sz, "FIS_HARVEST_MATERIALS", nValue);
  } else if (nKind == 1) {
    char szMoney[256];
    FormatMoney(szMoney, nValue);
    szMoney[31] = 0;
    FormatText(sz, "FIS_HARVEST_MONEY", static_cast<const char*>(szMoney));
  }
  // DrawText answers false for empty text, so the second test makes a row with nothing to say
  // count as success.
  return DrawRowText(nRow, sz, false) || !*sz;
}

CFenGuiMgr* CBarMenu::GetPlayPage() { return GetBarEnv()->GetPlayPage(); }

int CBarMenu::GetSelectedPlot() {
  CBarTown* pTown = GetBarTown();
  return pTown ? pTown->GetSelectedPlot() : -1;
}

// The house is asked for only when a plot is selected, so null covers both no town and no
// selection.
const CHouse* CBarMenu::GetSelectedHouse() {
  CBarTown* pTown = GetBarTown();
  return pTown && pTown->GetSelectedPlot() >= 0 ? pTown->GetSelectedHouse() : nullptr;
}

// This image is the shared canvas, so what one call paints stays until something covers it. When
// it is missing, the painting methods give up.
CImageFrame* CBarMenu::GetMenuPlateImage() { return GetBarEnv()->GetImage(kBarPlates, 1); }

// Some commands come in pairs with one label, such as 3024 and 3041. An unknown command gives an
// empty string, not null, and DrawText draws nothing for it.
const char* CBarMenu::GetButtonLabel(int nCommand) {
  switch (nCommand) {
    case 3024:
    case 3041:
      return "Buy";
    case 3025:
    case 3042:
      return "Sell";
    case 3026:
    case 3043:
      return "Unlist";
    case 3027:
      return "Upgrade";
    case 3028:
      return "Repair";
    case 3029:
      return "Demolish";
    case 3044:
      return "Liquidate";
    case 3045:
      return "Construct House";
    case 3046:
      return "Construct Building";
    case 3052:
      return "Construct Hotel";
    case 3362:
      return "Demolish Building";
    default:
      return "";
  }
}
