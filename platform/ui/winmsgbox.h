// The system message box. It blocks until answered and works before the game window exists.
// With the SDL backend it is SDL's message box; headless runs and tests answer through a hook.
#pragma once

#include <functional>

#include "platform/win/windef.h"

#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_ICONHAND 0x00000010u
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION 0x00000040u
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONMASK 0x000000F0u

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// Text and caption are UTF-8. Closing the box without a button gives IDCANCEL.
int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);

namespace fenplat {
// A hook that answers every box instead of showing it (tests, scripted runs); null removes it.
// Without a hook the headless backend writes the box to stderr and answers IDCANCEL (IDOK for a
// box with only an OK button).
using MessageBoxFn = std::function<int(const char* pszText, const char* pszCaption, UINT uType)>;
void SetMessageBoxHook(MessageBoxFn fn);
}  // namespace fenplat
