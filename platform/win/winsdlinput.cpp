// SDL events into window messages: keys as virtual keys, mouse in frame pixels (below the menu
// strip), text and composition, focus, close and display changes.
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/video/ddpresent.h"
#include "platform/sys/fenbackend.h"
#include "platform/win/winheadless.h"
#include "platform/win/wininternal.h"
#include "platform/win/winkeys.h"
#include "platform/ui/winmenu.h"
#include "platform/win/winmsg.h"

namespace {

// Maps a key by its position; 0 means no virtual key, and Translate drops it. The ranges rely on
// both sides counting up together: SDL_SCANCODE_C is 2 above A and gives 'A' + 2 = 'C'.
UINT VkFromScancode(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
  // SDL puts 0 after 9, while the character codes put it before 1, so it cannot join the range
  // above; the keypad 0 is apart for the same reason.
  if (sc == SDL_SCANCODE_0) return '0';
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return VK_F1 + (sc - SDL_SCANCODE_F1);
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return VK_NUMPAD1 + (sc - SDL_SCANCODE_KP_1);
  switch (sc) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
    case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
    case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
    case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
    case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
    case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
    case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
    case SDL_SCANCODE_GRAVE: return VK_OEM_3;
    case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
    case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return VK_OEM_2;
    case SDL_SCANCODE_NONUSBACKSLASH: return VK_OEM_102;
    case SDL_SCANCODE_CAPSLOCK: return VK_CAPITAL;
    case SDL_SCANCODE_PRINTSCREEN: return VK_SNAPSHOT;
    case SDL_SCANCODE_SCROLLLOCK: return VK_SCROLL;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    case SDL_SCANCODE_KP_0: return VK_NUMPAD0;
    case SDL_SCANCODE_KP_PERIOD: return VK_DECIMAL;
    case SDL_SCANCODE_APPLICATION: return VK_APPS;
    case SDL_SCANCODE_LCTRL: return VK_LCONTROL;
    case SDL_SCANCODE_RCTRL: return VK_RCONTROL;
    case SDL_SCANCODE_LSHIFT: return VK_LSHIFT;
    case SDL_SCANCODE_RSHIFT: return VK_RSHIFT;
    case SDL_SCANCODE_LALT: return VK_LMENU;
    case SDL_SCANCODE_RALT: return VK_RMENU;
    case SDL_SCANCODE_LGUI: return VK_LWIN;
    case SDL_SCANCODE_RGUI: return VK_RWIN;
    default: return 0;
  }
}

// Letters follow the layout (Ctrl+A is where the A is printed); other keys their position.
UINT VkFromKeysym(const SDL_Keysym& ks) {
  // Symbols outside a to z fall through to the position: with a Cyrillic layout a key still gives
  // the letter of its place on a US keyboard.
  if (ks.sym >= SDLK_a && ks.sym <= SDLK_z) return 'A' + (ks.sym - SDLK_a);
  return VkFromScancode(ks.scancode);
}

int ButtonIndex(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

// Turns one SDL event into injected input or posted messages. Events that come while there is no
// main window are lost, not kept for later.
void Translate(const SDL_Event& e) {
  HWND hMain = fenplat::GetMainWindow();
  if (!hMain) return;
  const int strip = fenplat::GetPresentStripHeight();  // rows above the frame
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      UINT vk = VkFromKeysym(e.key.keysym);
      if (vk) fenplat::InjectKey(vk, e.type == SDL_KEYDOWN);
      break;
    }
    case SDL_MOUSEMOTION: {
      // The menu gets the raw position first, since its strip lies outside the frame. With a strip
      // of 20 rows, a point at y 120 is frame row 100; points outside are held at the edge of the
      // 1024 by 768 frame.
      if (fenplat::MenuMouseMove(e.motion.x, e.motion.y)) break;
      fenplat::InjectMouseMove(std::clamp(e.motion.x, 0, 1023), std::clamp(e.motion.y - strip, 0, 767));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      bool bDown = e.type == SDL_MOUSEBUTTONDOWN;
      int b = ButtonIndex(e.button.button);
      if (b == 0 && fenplat::MenuMouseButton(hMain, e.button.x, e.button.y, bDown)) break;
      if (b < 0 || e.button.y < strip) break;
      // SDL goes on counting, so a third quick click has the count 3 and goes through as a plain
      // press.
      fenplat::InjectMouseButton(b, bDown, std::clamp(e.button.x, 0, 1023), std::clamp(e.button.y - strip, 0, 767),
                                 bDown && e.button.clicks == 2);
      break;
    }
    // Printable characters come this way and not from key presses; TranslateMessage makes
    // characters just for a few control keys and Ctrl with a letter.
    case SDL_TEXTINPUT:
      fenplat::InjectText(e.text.text);
      break;
    case SDL_TEXTEDITING:
      fenplat::InjectComposition(e.edit.text, e.edit.start);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          fenplat::InjectActivate(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          fenplat::ResetKeyState();  // keys released elsewhere never reach us
          fenplat::InjectActivate(false);
          break;
        // Posts the system command rather than WM_CLOSE, as the close button does on Windows;
        // DefWindowProcA turns it into WM_CLOSE.
        case SDL_WINDOWEVENT_CLOSE:
          fenplat::detail::PostToMain(WM_SYSCOMMAND, SC_CLOSE, 0);
          break;
        case SDL_WINDOWEVENT_MAXIMIZED:
          fenplat::detail::PostToMain(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          fenplat::detail::PostToMain(WM_SIZE, SIZE_MINIMIZED, 0);
          break;
        case SDL_WINDOWEVENT_RESTORED:
          // The frame stays 1024 by 768 whatever size the window has, so that is the size
          // reported.
          fenplat::detail::PostToMain(WM_SIZE, SIZE_RESTORED, MAKELPARAM(1024, 768));
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          fenplat::detail::PostToMain(WM_PAINT, 0, 0);
          break;
        case SDL_WINDOWEVENT_MOVED:
          // SDL reports the top of the window area, but the frame starts below the strip: with a
          // strip of 20 rows, a window at y 50 is reported at 70.
          fenplat::detail::PostToMain(WM_MOVE, 0, MAKELPARAM(e.window.data1, e.window.data2 + strip));
          break;
        default:
          break;
      }
      break;
    case SDL_DISPLAYEVENT: {
      SDL_DisplayMode mode;
      if (SDL_GetDesktopDisplayMode(0, &mode) == 0)
        fenplat::detail::PostToMain(WM_DISPLAYCHANGE, SDL_BITSPERPIXEL(mode.format), MAKELPARAM(mode.w, mode.h));
      break;
    }
    case SDL_QUIT:
      fenplat::detail::PostToMain(WM_CLOSE, 0, 0);
      break;
    default:
      break;
  }
}

SDL_Scancode ScancodeFromVk(UINT vk) {
  switch (vk) {  // the sided keys stand for either side
    case VK_CONTROL: return SDL_SCANCODE_LCTRL;
    case VK_SHIFT: return SDL_SCANCODE_LSHIFT;
    case VK_MENU: return SDL_SCANCODE_LALT;
    default: break;
  }
  // Inverts VkFromScancode by trying the scancodes in rising order, so the lowest one wins:
  // VK_RETURN gives the main Enter key, not the one on the keypad.
  for (int sc = SDL_SCANCODE_A; sc < SDL_NUM_SCANCODES; ++sc)
    if (VkFromScancode(static_cast<SDL_Scancode>(sc)) == vk) return static_cast<SDL_Scancode>(sc);
  return SDL_SCANCODE_UNKNOWN;
}

Uint8 SdlButton(int nButton) {
  return nButton == 1 ? SDL_BUTTON_RIGHT : nButton == 2 ? SDL_BUTTON_MIDDLE : SDL_BUTTON_LEFT;
}

// Queues a key event that PumpEvents later reads like one from the keyboard. False means no
// scancode was found or SDL did not take the event.
bool PushKey(SDL_Window* w, UINT vk, bool bDown) {
  SDL_Event e{};
  e.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.timestamp = SDL_GetTicks();
  e.key.windowID = SDL_GetWindowID(w);
  e.key.state = bDown ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = ScancodeFromVk(vk);
  if (e.key.keysym.scancode == SDL_SCANCODE_UNKNOWN) return false;
  e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
  return SDL_PushEvent(&e) == 1;
}

// Frame pixels to window pixels, the inverse of the renderer's logical size, so that SDL maps the
// event back as it maps the device's.
void WindowPoint(int x, int y, int* pX, int* pY) {
  float fx = static_cast<float>(x), fy = static_cast<float>(y + fenplat::GetPresentStripHeight());
  int wx = x, wy = y + fenplat::GetPresentStripHeight();
  // Aims at the middle of the pixel, because the result is cut to whole numbers. At a scale of
  // 1.5, x 3 gives 3.5 * 1.5 = 5.25, so 5, which maps back to 3; without the half it would be 4,
  // which maps back to 2.
  if (SDL_Renderer* r = fenplat::GetMainRenderer()) SDL_RenderLogicalToWindow(r, fx + 0.5f, fy + 0.5f, &wx, &wy);
  *pX = wx;
  *pY = wy;
}

bool PushMouse(SDL_Window* w, Uint32 type, int x, int y, int nButton) {
  SDL_Event e{};
  int wx = 0, wy = 0;
  WindowPoint(x, y, &wx, &wy);
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.timestamp = SDL_GetTicks();
    e.motion.windowID = SDL_GetWindowID(w);
    e.motion.x = wx;
    e.motion.y = wy;
  } else {
    e.button.timestamp = SDL_GetTicks();
    e.button.windowID = SDL_GetWindowID(w);
    e.button.button = SdlButton(nButton);
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    // With a count of 1, Translate does not take a scripted press for a double click.
    e.button.clicks = 1;
    e.button.x = wx;
    e.button.y = wy;
  }
  return SDL_PushEvent(&e) == 1;
}

bool PushText(SDL_Window* w, const std::string& text) {
  // One event holds up to 31 bytes; longer text goes in pieces cut between characters.
  size_t at = 0;
  while (at < text.size()) {
    // Takes 31 bytes at most, then steps back while the next piece would begin inside a character:
    // with thirteen characters of 3 bytes, byte 31 is a continuation byte, so the pieces are 30
    // and 9 bytes.
    size_t n = std::min<size_t>(text.size() - at, SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
    while (n > 0 && at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80) --n;
    // A long run of continuation bytes leaves no place to cut; going on with an empty piece would
    // loop forever.
    if (n == 0) return false;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.timestamp = SDL_GetTicks();
    e.text.windowID = SDL_GetWindowID(w);
    // The event was zeroed and n is at most 31, so the text stays terminated.
    std::memcpy(e.text.text, text.data() + at, n);
    if (SDL_PushEvent(&e) != 1) return false;
    at += n;
  }
  return true;
}

}  // namespace

namespace fenplat {

// Sends a scripted event through SDL's own queue, so it passes through Translate as device input
// does. False means it was not sent, or not wholly, for instance in headless mode or before video
// is up.
bool PushScriptEventToSdl(const ScriptEvent& ev) {
  SDL_Window* w = GetMainSdlWindow();
  if (IsHeadless() || !SDL_WasInit(SDL_INIT_VIDEO) || !w) return false;
  switch (ev.kind) {
    case ScriptEvent::Key:
      // A press is a down and an up; if the down is refused, the up is not sent.
      if (ev.bPress) return PushKey(w, ev.vk, true) && PushKey(w, ev.vk, false);
      return PushKey(w, ev.vk, ev.bDown);
    case ScriptEvent::MouseMove:
      return PushMouse(w, SDL_MOUSEMOTION, ev.x, ev.y, 0);
    case ScriptEvent::MouseButton:
      if (ev.bPress)
        return PushMouse(w, SDL_MOUSEBUTTONDOWN, ev.x, ev.y, ev.nButton) &&
               PushMouse(w, SDL_MOUSEBUTTONUP, ev.x, ev.y, ev.nButton);
      return PushMouse(w, ev.bDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, ev.x, ev.y, ev.nButton);
    case ScriptEvent::Char:
    case ScriptEvent::Text:
      return PushText(w, ev.sText);
    default:
      return false;
  }
}

void PumpEvents() {
  // Comes before the headless check, so it also runs without SDL.
  detail::PollRaiseRequest();
  if (IsHeadless() || !SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) Translate(e);
}

}  // namespace fenplat
