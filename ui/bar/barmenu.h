// The base of every menu on the bottom bar's plate: its life cycle, the hover and refused-click
// dispatch, the button factory, its save record and the kit that paints titles, texts, pictures,
// icons and requirement rows into the shared canvas (frame 1 of "GAME_BAR_MENUS_PLATES").
#pragma once

#include <cstdint>

#include "platform/win/windef.h"

class CFenGuiMgr;
class CHouse;
class CImageFrame;

// Text style flag words of the text engine as the menus pass them.
enum : DWORD {
  kBarTextCentred = 0x800,
  kBarTextTitle = 0x805,
  kBarTextRow = 0xC05,
  kBarTextStored = 0xC10,
  kBarTextBelow = 0x811,
  kBarTextAbove = 0x812,
};
constexpr DWORD kBarWhite = 0xFFFFFF;
constexpr const char* kBarPlates = "GAME_BAR_MENUS_PLATES";

class CBarMenu {
 public:
  CBarMenu() = default;
  // Deleting a menu closes it once more.
  virtual ~CBarMenu() { CBarMenu::Close(); }
  CBarMenu(const CBarMenu&) = delete;
  CBarMenu& operator=(const CBarMenu&) = delete;

  virtual bool Open(int nId);
  virtual void Close();
  virtual void Reset();
  // "GAME_BAR_MENUS_" + the menu's name.
  virtual const char* GetName() const = 0;
  virtual int GetTab() const { return 0; }
  virtual void Draw();
  virtual bool Update();
  virtual bool OnCommand(int /*nCommand*/) { return false; }
  virtual bool Refresh();
  virtual bool OnHover(int nButton);
  virtual bool OnClickRefused(int /*nButton*/) { return false; }
  virtual bool OnOpened() { return true; }
  virtual bool OnClosing() { return true; }
  virtual bool DrawPlate(const char* pszSet, int nFrame);
  virtual bool DrawTitle(const char* pszText);
  virtual bool DrawBody(const char* pszText);
  virtual bool DrawDescription(const char* pszText, bool bSmall);
  virtual bool DrawBodyStored(const char* pszText);
  virtual bool DrawCaption(const char* pszText);
  virtual bool DrawCentredText(const char* pszText, int x, int y);
  virtual bool DrawImage(const char* pszSet, int nFrame, int x, int y);
  virtual bool DrawTitleInRect(const char* pszText, const RECT& rc);
  virtual bool DrawBodyInRect(const char* pszText, const RECT& rc);
  virtual bool DrawTitleKey(const char* pszKey);
  virtual bool DrawCaptionKey(const char* pszKey);
  virtual bool DrawCentredTextKey(const char* pszKey, int x, int y);
  // The menu id as one word; null for a null position or too little space.
  virtual uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  virtual const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd);
  virtual bool CreateButtons() { return true; }
  virtual bool AddButton(int nId, int x, int y, const char* pszSet, bool bDisabled, bool bStill,
                         int nShifted);
  virtual void DestroyButtons() {}
  virtual bool CreateMeters() { return true; }
  virtual void DestroyMeters() {}
  virtual bool DrawTabPicture();
  virtual bool DrawContent();
  virtual bool PresentPlate();
  virtual bool DrawButtonCaptions(int nButton, const char* pszAbove, const char* pszBelow);
  virtual bool DrawText(const char* pszText, const RECT& rc, int nSize, DWORD dwStyle, DWORD dwColor);
  virtual bool DrawTextKey(const char* pszKey, const RECT& rc, int nSize, DWORD dwStyle, DWORD dwColor);
  virtual bool DrawMeterFrame();
  virtual bool DrawMeterImage(const char* pszName);
  virtual bool DrawHouseIcons();
  virtual bool Rebuild();
  virtual void SetCaptionRect(int x, int nWidth);

  // Requirement rows 1..5 down the left of the body.
  static bool GetRowPos(int nRow, POINT* pPoint);
  static bool GetRowRect(int nRow, RECT* pRect);
  bool DrawRowText(int nRow, const char* pszText, bool bShifted);
  bool DrawRowIcon(int nRow, const char* pszIcon, bool bMet);
  bool DrawRowIconFrame(int nRow, const char* pszIcon, int nFrame);
  bool DrawRowWide(int nRow, const char* pszText, int nExtra);
  bool DrawRowWideKey(int nRow, const char* pszKey);
  bool DrawRowAmount(int nRow, const char* pszLabel, int nMoney);
  bool DrawRowAmountKey(int nRow, const char* pszKey, int nMoney);
  bool DrawRowCost(int nRow, int nMoney, bool bMet);
  bool DrawRowOffer(int nRow, int nMoney, bool bMet);
  bool DrawRowWorkers(int nRow, int nCount, bool bMet);
  bool DrawRowFarmers(int nRow, int nCount, bool bMet);
  bool DrawRowMaterials(int nRow, int nAmount, bool bMet);
  bool DrawRowHouses(int nRow, int nCount, bool bMet);
  bool DrawRowCarpenter(int nRow, int nValue, bool bMet);
  bool DrawRowStonemason(int nRow, int nValue, bool bMet);
  bool DrawRowQuarry(int nRow, int nValue, bool bMet);
  bool DrawRowPermit(int nRow, int nValue, bool bMet);
  bool DrawRowPrime(int nRow, int nValue, bool bMet);
  bool DrawRowLandscape(int nRow, bool bMet);
  bool DrawRowUnique(int nRow, int nFrame);
  bool DrawRowHarvest(int nRow, int nValue, int nKind);

  static CFenGuiMgr* GetPlayPage();
  static int GetSelectedPlot();
  static const CHouse* GetSelectedHouse();
  static CImageFrame* GetMenuPlateImage();
  static const char* GetButtonLabel(int nCommand);

  int GetMenuId() const { return m_nMenuId; }
  int GetHovered() const { return m_nHovered; }
  const RECT& GetCaptionRect() const { return m_rcCaption; }

 protected:
  // A row whose key is the met or not-met text formatted with an integer, and its icon.
  bool DrawRowNumber(int nRow, const char* pszKey, int nValue, const char* pszIcon, bool bMet);
  bool DrawRowFormatted(int nRow, const char* pszText, const char* pszIcon, bool bMet);

  int32_t m_nMenuId = 0;
  int32_t m_nHovered = 0;
  RECT m_rcCaption{};
};
