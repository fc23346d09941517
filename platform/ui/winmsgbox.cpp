/*
 * Answers a message box call from one of three places: an installed hook, a fixed reply written to
 * stderr when headless, or SDL's own message box. The hook comes first, so it also works when
 * headless.
 */
#include "platform/ui/winmsgbox.h"

#include <SDL.h>

#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/sys/fenbackend.h"

namespace {

std::mutex g_cs;
fenplat::MessageBoxFn g_hook;

struct Button {
  int id;
  const char* text;
};

// The order matters: MessageBoxA gives Return to the first button and Escape to the last. For
// MB_YESNOCANCEL, Return means Yes and Escape means Cancel.
std::vector<Button> ButtonsFor(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "Yes"}, {IDNO, "No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
  }
}

// Other icon types, and none at all, show as information.
Uint32 FlagsFor(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return SDL_MESSAGEBOX_ERROR;
    case MB_ICONEXCLAMATION: return SDL_MESSAGEBOX_WARNING;
    default: return SDL_MESSAGEBOX_INFORMATION;
  }
}

}  // namespace

namespace fenplat {
void SetMessageBoxHook(MessageBoxFn fn) {
  std::lock_guard<std::mutex> lock(g_cs);
  g_hook = std::move(fn);
}
}  // namespace fenplat

int MessageBoxA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  const char* text = lpText ? lpText : "";
  const char* caption = lpCaption ? lpCaption : "Error";
  fenplat::MessageBoxFn hook;
  {
    std::lock_guard<std::mutex> lock(g_cs);
    // The hook is copied under the lock and called after it is released, so a hook may itself call
    // SetMessageBoxHook without deadlock.
    hook = g_hook;
  }
  if (hook) return hook(text, caption, uType);
  std::vector<Button> buttons = ButtonsFor(uType);
  if (fenplat::IsHeadless()) {
    std::fprintf(stderr, "MessageBox [%s]: %s\n", caption, text);
    return buttons.size() == 1 ? IDOK : IDCANCEL;
  }
  std::vector<SDL_MessageBoxButtonData> data;
  for (size_t i = 0; i < buttons.size(); ++i) {
    Uint32 flags = 0;
    if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    // A lone OK button gets both flags, so either key closes the box.
    if (i + 1 == buttons.size()) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data.push_back({flags, buttons[i].id, buttons[i].text});
  }
  SDL_MessageBoxData box{};
  box.flags = FlagsFor(uType);
  box.window = fenplat::GetMainSdlWindow();
  box.title = caption;
  box.message = text;
  box.numbuttons = static_cast<int>(data.size());
  // Points into the vector, which must stay alive and unchanged until the box returns.
  box.buttons = data.data();
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) {
    std::fprintf(stderr, "SDL_ShowMessageBox failed: %s\nMessageBox [%s]: %s\n", SDL_GetError(), caption, text);
    return buttons.size() == 1 ? IDOK : IDCANCEL;
  }
  // SDL reports -1 when the box was closed without a button, which counts as Cancel.
  return pressed < 0 ? IDCANCEL : pressed;
}
