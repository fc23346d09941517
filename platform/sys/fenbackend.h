// Which device backend the platform stand-ins use, and the SDL objects they share.
// The SDL backend opens a real window and audio device; the null backend opens nothing: the
// primary surface is memory, input comes from the caller, the mixer is pulled by the caller and
// time is the virtual clock (wintime.h).
#pragma once

struct SDL_Window;

namespace fenplat {

enum class Backend { Sdl, Null };

void SetBackend(Backend backend);
Backend GetBackend();
inline bool IsHeadless() { return GetBackend() == Backend::Null; }

// The main window's SDL window (null with the null backend or before the window exists).
void SetMainSdlWindow(SDL_Window* pWindow);
SDL_Window* GetMainSdlWindow();

}  // namespace fenplat
