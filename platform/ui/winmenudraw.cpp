// Drawing of the menu strip and its open popup with the stand-ins' TrueType text.
#include <SDL.h>

#include <cstring>

#include "platform/ui/winmenuint.h"
#include "platform/ui/winuifont.h"
#include "platform/win/winwnd.h"

namespace fenplat::detail {
namespace {

void Fill(SDL_Renderer* r, const RECT& rc, Uint8 red, Uint8 green, Uint8 blue) {
  SDL_SetRenderDrawColor(r, red, green, blue, 255);
  SDL_Rect sr{rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top};
  SDL_RenderFillRect(r, &sr);
}

}  // namespace

// LayoutMenu measures with the same font the drawing uses, so the rectangles fit the drawn text.
int TextWidth(const std::string& text) { return UiTextWidth(text); }

}  // namespace fenplat::detail

namespace fenplat {

// Takes its rectangles from LayoutMenu, as the mouse handlers do, so what is drawn is also what is
// hit.
void DrawMenuStrip(SDL_Renderer* pRenderer, int nWidth) {
  using namespace detail;
  HMENU hMenu = MainMenu();
  if (!pRenderer || !hMenu) return;
  MenuRec* pBar = FindMenu(hMenu);
  if (!pBar) return;
  Uint8 r0, g0, b0, a0;
  // The renderer belongs to the caller, so its draw colour is saved here and put back at the end.
  SDL_GetRenderDrawColor(pRenderer, &r0, &g0, &b0, &a0);
  MenuLayout lay = LayoutMenu(hMenu);
  const MenuState& st = GetMenuState();
  const int textY = (kMenuStripHeight - UiTextHeight()) / 2;

  Fill(pRenderer, RECT{0, 0, nWidth, kMenuStripHeight}, 236, 233, 216);
  for (size_t i = 0; i < lay.top.size(); ++i) {
    bool bOpen = static_cast<int>(i) == st.nOpen;
    if (bOpen) Fill(pRenderer, lay.top[i], 49, 106, 197);
    SDL_SetRenderDrawColor(pRenderer, bOpen ? 255 : 0, bOpen ? 255 : 0, bOpen ? 255 : 0, 255);
    DrawUiText(pRenderer, LabelText(pBar->items[i].text), lay.top[i].left + 8, textY);
  }

  if (st.nOpen >= 0 && st.nOpen < static_cast<int>(pBar->items.size())) {
    MenuRec* pPop = FindMenu(pBar->items[st.nOpen].hSub);
    // Items and rectangles are walked by one index below, so their counts must agree.
    if (pPop && lay.items.size() == pPop->items.size()) {
      Fill(pRenderer, lay.popup, 96, 96, 96);
      // Filling again one pixel further in leaves the darker fill visible as a border.
      RECT inner{lay.popup.left + 1, lay.popup.top + 1, lay.popup.right - 1, lay.popup.bottom - 1};
      Fill(pRenderer, inner, 248, 247, 240);
      for (size_t i = 0; i < pPop->items.size(); ++i) {
        const MenuItem& it = pPop->items[i];
        const RECT& rc = lay.items[i];
        if (it.flags & MF_SEPARATOR) {
          // A one pixel line in the fourth row of the separator's 8 pixel height.
          Fill(pRenderer, RECT{rc.left + 4, rc.top + 3, rc.right - 4, rc.top + 4}, 160, 160, 160);
          continue;
        }
        // The mouse state records a hover over greyed items too; they are just not highlighted.
        bool bHover = static_cast<int>(i) == st.nHover && !(it.flags & (MF_GRAYED | MF_DISABLED));
        if (bHover) Fill(pRenderer, rc, 49, 106, 197);
        Uint8 c = bHover ? 255 : (it.flags & (MF_GRAYED | MF_DISABLED)) ? 150 : 0;
        SDL_SetRenderDrawColor(pRenderer, c, c, c, 255);
        // The item rectangle starts 2 pixels inside the popup, so 10 more gives the 12 pixel
        // margin that LayoutMenu counted.
        DrawUiText(pRenderer, LabelText(it.text), rc.left + 10, rc.top + (rc.bottom - rc.top - UiTextHeight()) / 2);
        DrawUiText(pRenderer, AccelText(it.text), lay.accelX, rc.top + (rc.bottom - rc.top - UiTextHeight()) / 2);
      }
    }
  }
  SDL_SetRenderDrawColor(pRenderer, r0, g0, b0, a0);
}

}  // namespace fenplat
