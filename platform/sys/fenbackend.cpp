/*
 * Holds two process-wide values for other code: the backend, Sdl until SetBackend runs, and a
 * window pointer never freed here.
 */
#include "platform/sys/fenbackend.h"

namespace fenplat {
namespace {
Backend g_backend = Backend::Sdl;
SDL_Window* g_pMainWindow = nullptr;
}  // namespace

void SetBackend(Backend backend) { g_backend = backend; }
Backend GetBackend() { return g_backend; }
void SetMainSdlWindow(SDL_Window* pWindow) { g_pMainWindow = pWindow; }
SDL_Window* GetMainSdlWindow() { return g_pMainWindow; }
}  // namespace fenplat
