// The dialog's own window: drawing its controls with the stand-ins' TrueType text and the modal event
// loop that turns clicks and keys into the dialog calls.
#include <SDL.h>

#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/sys/fenbackend.h"
#include "platform/ui/windlgint.h"
#include "platform/win/winkeys.h"
#include "platform/ui/winuifont.h"
#include "platform/win/winwnd.h"

namespace fenplat {
namespace {
std::mutex g_cs;
DialogWindowHookFn g_windowHook;
}  // namespace

void SetDialogWindowHook(DialogWindowHookFn fn) {
  std::lock_guard<std::mutex> lock(g_cs);
  g_windowHook = std::move(fn);
}

}  // namespace fenplat

namespace fenplat::detail {
namespace {

struct Rgb {
  Uint8 r, g, b;
};
constexpr Rgb kFace{236, 233, 216};
constexpr Rgb kShadow{128, 128, 128};
constexpr Rgb kDark{64, 64, 64};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kText{0, 0, 0};
constexpr Rgb kPressed{200, 196, 180};
constexpr int kBox = 14;  // check box and radio button size

void Fill(SDL_Renderer* r, int x, int y, int w, int h, Rgb c) {
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
  SDL_Rect rc{x, y, w, h};
  SDL_RenderFillRect(r, &rc);
}

void Frame(SDL_Renderer* r, int x, int y, int w, int h, Rgb c) {
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
  SDL_Rect rc{x, y, w, h};
  SDL_RenderDrawRect(r, &rc);
}

// "&" marks the mnemonic; "&&" is a shown "&".
std::string Shown(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size() && s[i + 1] != '&') continue;
    if (s[i] == '&' && i + 1 < s.size()) ++i;
    out.push_back(s[i]);
  }
  return out;
}

void Text(SDL_Renderer* r, const std::string& s, int x, int y, Rgb c) {
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
  DrawUiText(r, s, x, y);
}

void DrawControl(SDL_Renderer* r, const DlgRec& d, const DlgControl& c) {
  const int x = c.rc.left, y = c.rc.top, w = c.rc.right - c.rc.left, h = c.rc.bottom - c.rc.top;
  const int ty = y + (h - UiTextHeight()) / 2;
  const std::string s = Shown(c.sText);
  switch (c.kind) {
    case DlgKind::Label:
      Text(r, s, x, ty, kText);
      break;
    case DlgKind::GroupBox: {
      const int line = y + UiTextHeight() / 2;
      Frame(r, x, line, w, h - (line - y), kShadow);
      Fill(r, x + 6, y, UiTextWidth(s) + 6, UiTextHeight(), kFace);
      Text(r, s, x + 9, y, kText);
      break;
    }
    case DlgKind::Button:
    case DlgKind::DefButton: {
      const bool bDown = d.nPressed == c.nId;
      Fill(r, x, y, w, h, bDown ? kPressed : kFace);
      Frame(r, x, y, w, h, c.kind == DlgKind::DefButton ? kText : kDark);
      if (c.kind == DlgKind::DefButton) Frame(r, x + 1, y + 1, w - 2, h - 2, kDark);
      Text(r, s, x + (w - UiTextWidth(s)) / 2 + (bDown ? 1 : 0), ty + (bDown ? 1 : 0), kText);
      break;
    }
    case DlgKind::Check:
    case DlgKind::Radio: {
      const int by = y + (h - kBox) / 2;
      Fill(r, x, by, kBox, kBox, kWhite);
      Frame(r, x, by, kBox, kBox, kDark);
      if (c.kind == DlgKind::Radio) {
        // Cut corners read as a round button beside the square check boxes.
        Fill(r, x, by, 2, 2, kFace), Fill(r, x + kBox - 2, by, 2, 2, kFace);
        Fill(r, x, by + kBox - 2, 2, 2, kFace), Fill(r, x + kBox - 2, by + kBox - 2, 2, 2, kFace);
        if (c.bChecked) Fill(r, x + 4, by + 4, kBox - 8, kBox - 8, kText);
      } else if (c.bChecked) {
        SDL_SetRenderDrawColor(r, kText.r, kText.g, kText.b, 255);
        for (int i = 0; i < 2; ++i) {
          SDL_RenderDrawLine(r, x + 3, by + 7 + i, x + 6, by + 10 + i);
          SDL_RenderDrawLine(r, x + 6, by + 10 + i, x + 11, by + 4 + i);
        }
      }
      Text(r, s, x + kBox + 6, ty, kText);
      break;
    }
    case DlgKind::Edit: {
      Fill(r, x, y, w, h, kWhite);
      Frame(r, x, y, w, h, kDark);
      // Only the end of a text wider than the box is shown, as the caret sits there.
      std::string t = c.sText;
      while (!t.empty() && UiTextWidth(t) > w - 12) t.erase(0, 1);
      Text(r, t, x + 4, ty, kText);
      if (d.nFocus == c.nId) Fill(r, x + 4 + UiTextWidth(t), ty - 1, 2, UiTextHeight() + 2, kText);
      break;
    }
    case DlgKind::Combo: {
      // A closed drop-down list: the selection and an arrow; each click picks the next entry.
      Fill(r, x, y, w, h, kWhite);
      Frame(r, x, y, w, h, kDark);
      if (c.nSel >= 0 && c.nSel < static_cast<int>(c.items.size())) Text(r, Shown(c.items[c.nSel].first), x + 4, ty, kText);
      const int ax = x + w - 12, ay = y + h / 2 - 2;
      for (int i = 0; i < 4; ++i) Fill(r, ax + i, ay + i, 8 - 2 * i, 1, kText);
      break;
    }
  }
}

void DrawDialog(SDL_Renderer* r, const DlgRec& d) {
  SDL_SetRenderDrawColor(r, kFace.r, kFace.g, kFace.b, 255);
  SDL_RenderClear(r);
  for (const DlgControl& c : d.tpl.controls)
    if (c.bVisible) DrawControl(r, d, c);
  SDL_RenderPresent(r);
}

int HitControl(const DlgRec& d, int x, int y) {
  for (const DlgControl& c : d.tpl.controls) {
    if (c.kind == DlgKind::Label || c.kind == DlgKind::GroupBox || !c.bVisible) continue;
    if (x >= c.rc.left && x < c.rc.right && y >= c.rc.top && y < c.rc.bottom) return c.nId;
  }
  return 0;
}

// The window an input event belongs to, 0 for events that are not input.
Uint32 InputWindow(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return e.key.windowID;
    case SDL_TEXTINPUT:
      return e.text.windowID;
    case SDL_TEXTEDITING:
      return e.edit.windowID;
    case SDL_MOUSEMOTION:
      return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return e.button.windowID;
    case SDL_MOUSEWHEEL:
      return e.wheel.windowID;
    default:
      return 0;
  }
}

bool IsOwnWindowEvent(const SDL_Event& e, Uint32 id) {
  return (e.type == SDL_WINDOWEVENT && e.window.windowID == id) || InputWindow(e) == id;
}

void HandleEvent(DlgRec* p, const SDL_Event& e, Uint32 id, std::vector<SDL_Event>* pKept) {
  HWND h = &p->handle;
  if (e.type == SDL_QUIT) {
    // The last window closed or the process was asked to end: the dialog is cancelled, and a quit
    // meant for the running game is handed on to it.
    if (GetMainWindow()) pKept->push_back(e);
    DialogClose(h);
    return;
  }
  if (!IsOwnWindowEvent(e, id)) {
    // The owner takes no input while a modal dialog is up; its other events wait for it.
    if (!InputWindow(e)) pKept->push_back(e);
    return;
  }
  switch (e.type) {
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) DialogClose(h);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button != SDL_BUTTON_LEFT) break;
      p->nPressed = HitControl(*p, e.button.x, e.button.y);
      if (FindControl(p, p->nPressed) && FindControl(p, p->nPressed)->kind == DlgKind::Edit) {
        DialogClick(h, p->nPressed);
        p->nPressed = 0;
      }
      break;
    case SDL_MOUSEBUTTONUP: {
      if (e.button.button != SDL_BUTTON_LEFT) break;
      int nId = p->nPressed;
      p->nPressed = 0;
      // A click counts when the button is released over the control it was pressed on.
      if (nId && HitControl(*p, e.button.x, e.button.y) == nId) DialogClick(h, nId);
      break;
    }
    case SDL_KEYDOWN:
      switch (e.key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          DialogKey(h, VK_RETURN);
          break;
        case SDLK_ESCAPE:
          DialogKey(h, VK_ESCAPE);
          break;
        case SDLK_BACKSPACE:
          DialogKey(h, VK_BACK);
          break;
        case SDLK_TAB:
          DialogKey(h, VK_TAB);
          break;
        default:
          break;
      }
      break;
    case SDL_TEXTINPUT:
      if (p->nFocus) DialogType(h, p->nFocus, e.text.text, false);
      break;
    default:
      break;
  }
}

}  // namespace

bool RunDialogWindow(DlgRec* p) {
  if (!EnsureVideo()) return false;
  SDL_Window* pWin = SDL_CreateWindow(p->tpl.sCaption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      p->tpl.nWidth, p->tpl.nHeight, SDL_WINDOW_SHOWN);
  if (!pWin) {
    std::fprintf(stderr, "dialog window: SDL_CreateWindow failed: %s\n", SDL_GetError());
    return false;
  }
  SDL_Renderer* pRen = SDL_CreateRenderer(pWin, -1, 0);
  if (!pRen) pRen = SDL_CreateRenderer(pWin, -1, SDL_RENDERER_SOFTWARE);
  if (!pRen) {
    std::fprintf(stderr, "dialog window: SDL_CreateRenderer failed: %s\n", SDL_GetError());
    SDL_DestroyWindow(pWin);
    return false;
  }
  const Uint32 id = SDL_GetWindowID(pWin);
  SDL_RaiseWindow(pWin);
  const bool bTextWas = SDL_IsTextInputActive() == SDL_TRUE;
  SDL_StartTextInput();
  DialogWindowHookFn hook;
  {
    std::lock_guard<std::mutex> lock(g_cs);
    hook = g_windowHook;
  }
  std::vector<SDL_Event> kept;
  bool bFirst = true;
  while (!p->bEnded) {
    DrawDialog(pRen, *p);
    if (bFirst) {
      bFirst = false;
      if (hook) hook(&p->handle, id);
    }
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, 100)) continue;
    do HandleEvent(p, e, id, &kept);
    while (!p->bEnded && SDL_PollEvent(&e));
  }
  SDL_DestroyRenderer(pRen);
  SDL_DestroyWindow(pWin);
  // Whatever is still queued for the dialog's window goes with it.
  SDL_PumpEvents();
  SDL_Event e;
  while (SDL_PollEvent(&e))
    if (!IsOwnWindowEvent(e, id)) kept.push_back(e);
  for (SDL_Event& k : kept) SDL_PushEvent(&k);
  if (!bTextWas) SDL_StopTextInput();
  return true;
}

}  // namespace fenplat::detail
