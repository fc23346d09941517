// Web pages opened from the game: the connection is checked once a run (unless the player said
// the machine is always connected), the page goes to the desktop's opener, and the game may close
// afterwards. And the About box.
#pragma once

#include "platform/win/windef.h"

class CWebLink {
 public:
  static constexpr int kUrlSize = 256;

  // What a link needs of the rest of the game; tests give their own.
  struct Hooks {
    bool (*pfnOpen)(const char* pszUrl);        // the desktop's opener
    bool (*pfnBrowser)(const char* pszUrl);     // the fallback: the browser started directly
    void (*pfnShowNetCheck)();                  // the connection check, answered by 42097
    void (*pfnShowNoNet)();                     // the no-connection box, answered by 42098
    void (*pfnShowError)();                     // the page could not be opened
    void (*pfnQuit)();                          // closes the main window
  };
  static void SetHooks(const Hooks* pHooks);

  // Nothing for a null or empty address.
  static void Open(const char* pszUrl, bool bQuitAfter);
  // The connection check's answer (the lParam of 42097).
  static void Launch(LPARAM nAnswer);
  // The no-connection box's answer (the lParam of 42098): Yes opens the page all the same.
  static void Relaunch(LPARAM nAnswer);
  static const char* GetUrl();
  static bool WasLaunched();
  // A fresh run (tests).
  static void Reset();
};

// "MSG_ABOUT" with the version as its one argument, in a box with one OK button.
void ShowAboutBox();
// The game manager's commands of the links and the About box; false for any other id.
bool OnWebLinkCommand(int nId, LPARAM lParam);
