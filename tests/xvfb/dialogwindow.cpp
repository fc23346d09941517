// Opens the start-up options and go-to-level dialogs in real windows, feeds them mouse, key and
// text events through SDL's queue and checks what the settings file and the game values hold
// afterwards. Without an X server it exits 77 (skipped), or fails on CI.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "game/core/gameglobals.h"
#include "game/goals/goalmgr.h"
#include "game/goals/levelgoalsdlg.h"
#include "game/util/iniutil.h"
#include "screens/dialogs/windialogs.h"
#include "platform/win/windows_shim.h"
#include "tests/game/goals/goalfakes.h"
#include "tests/support/require.h"

namespace {

int g_nFailures = 0;

void Check(bool b, const char* what) {
  if (!b) {
    std::fprintf(stderr, "FAILED: %s\n", what);
    ++g_nFailures;
  }
}

void Push(SDL_Event e) {
  if (SDL_PushEvent(&e) < 0) std::fprintf(stderr, "SDL_PushEvent failed: %s\n", SDL_GetError());
}

void Mouse(unsigned id, Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.windowID = id;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  Push(e);
}

void Click(HWND h, unsigned id, int nControl) {
  RECT rc{};
  if (!fenplat::GetDialogControlRect(h, nControl, &rc)) {
    Check(false, "control rectangle");
    return;
  }
  Mouse(id, SDL_MOUSEBUTTONDOWN, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  Mouse(id, SDL_MOUSEBUTTONUP, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

void Key(unsigned id, SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = id;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  Push(e);
}

void Type(unsigned id, const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = id;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
  Push(e);
}

int g_nLevel = 3;

// The window as drawn, kept beside the test's files for a look; and the colour at a point.
void Shot(unsigned id, const std::string& path) {
  SDL_Renderer* r = SDL_GetRenderer(SDL_GetWindowFromID(id));
  int w = 0, h = 0;
  if (!r || SDL_GetRendererOutputSize(r, &w, &h) != 0) return;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return;
  if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0)
    SDL_SaveBMP(s, path.c_str());
  SDL_FreeSurface(s);
}

std::string g_sShot;

}  // namespace

int main(int argc, char** argv) {
  if (!fenplat::EnsureVideo()) {
    std::fprintf(stderr, "no X server: skipped\n");
    return fentest::MissingExitCode();
  }
  std::filesystem::path dir = argc > 1 ? argv[1] : "dialog-window";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string ini = (dir / "Gablestone5.ini").string();
  const std::string folder = std::filesystem::absolute(dir).string() + "/";
  RegisterDialogTemplates();

  // Windowed mode and no audio, then Play.
  g_sShot = (dir / "startup_options.bmp").string();
  fenplat::SetDialogWindowHook([](HWND h, unsigned id) {
    Shot(id, g_sShot);
    Click(h, id, 1004);
    Click(h, id, 1009);
    Click(h, id, 1);
  });
  Check(RunStartupOptionsDialog(ini.c_str(), folder.c_str()) == 1, "Play Game ends with 1");
  Check(ReadIniInt("Display", "FullScreen", -1, ini.c_str()) == 0, "FullScreen written as 0");
  Check(ReadIniInt("Audio", "DisableAllAudio", -1, ini.c_str()) == 1, "DisableAllAudio written as 1");
  Check(ReadIniInt("Display", "FullScreen32Bit", -1, ini.c_str()) == 1, "FullScreen32Bit kept at 1");
  Check(ReadIniInt("Internal", "EnableLogging", -1, ini.c_str()) == 0, "EnableLogging kept at 0");

  // Closing the window by its frame cancels and writes nothing.
  fenplat::SetDialogWindowHook([](HWND h, unsigned id) {
    Click(h, id, 1008);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    Push(e);
  });
  Check(RunStartupOptionsDialog(ini.c_str(), folder.c_str()) == 2, "closing the window cancels");
  Check(ReadIniInt("Internal", "EnableLogging", -1, ini.c_str()) == 0, "a cancelled dialog writes nothing");

  // Go to level: typed text goes to the number field; a press released elsewhere is no click.
  CGotoLevelLink link;
  link.pfnGetLevel = [] { return g_nLevel; };
  link.pfnSetLevel = [](int n) { g_nLevel = n; };
  SetGotoLevelLink(link);
  g_nGameMode = 0;
  fenplat::SetDialogWindowHook([](HWND h, unsigned id) {
    Key(id, SDLK_BACKSPACE);
    Type(id, "7x");
    Click(h, id, 1017);
    RECT rc{};
    fenplat::GetDialogControlRect(h, 1016, &rc);
    Mouse(id, SDL_MOUSEBUTTONDOWN, rc.left + 4, rc.top + 4);
    Mouse(id, SDL_MOUSEBUTTONUP, 2, 2);
    Key(id, SDLK_RETURN);
  });
  Check(ShowGotoLevelDialog(), "OK ends the go-to-level dialog with 1");
  Check(g_nGameMode == 1, "endless mode chosen");
  Check(g_nLevel == 7, "level 7 typed");
  fenplat::SetDialogWindowHook([](HWND, unsigned id) { Key(id, SDLK_ESCAPE); });
  Check(!ShowGotoLevelDialog(), "Escape cancels");
  fenplat::SetDialogWindowHook(nullptr);

  // The level-goals editor: a number typed into a goal's field reaches the goal and the level file.
  {
    CGoalWorld world;
    std::snprintf(g_szDataFolder, sizeof g_szDataFolder, "%s", folder.c_str());
    g_GoalMgr.AddGoal(22, 5, 0, 0, 0);
    g_LevelGoalsDlg = CLevelGoalsDlg();
    g_sShot = (dir / "level_goals.bmp").string();
    fenplat::SetDialogWindowHook([](HWND h, unsigned id) {
      Shot(id, g_sShot);
      Click(h, id, LevelGoalsCtrlId(1, 2103, false));
      Key(id, SDLK_BACKSPACE);
      Type(id, "12");
      Click(h, id, kLgOkContinue);
    });
    Check(g_LevelGoalsDlg.DoModal() == kLgOkContinue, "OK-Continue ends the level-goals editor");
    fenplat::SetDialogWindowHook(nullptr);
    Check(g_GoalMgr.GetCount() == 1 && g_GoalMgr.GetGoal(0)->GetWord(0) == 12, "the typed number is the goal's");
    char path[MAX_PATH];
    Check(GetDevLevelFilePath(path, sizeof path, 2, 4) && std::filesystem::exists(path), "the level file written");
    g_szDataFolder[0] = 0;
  }

  SDL_Quit();
  std::fprintf(stderr, "%s\n", g_nFailures ? "dialog window test FAILED" : "dialog window test passed");
  return g_nFailures ? 1 : 0;
}
