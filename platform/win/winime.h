// The input-method context: the composition the SDL text-editing events describe, read back the
// way the game reads an input method's strings.
#pragma once

#include "platform/win/windef.h"

FEN_DECLARE_HANDLE(HIMC);

#define GCS_COMPSTR 0x0008
#define GCS_CURSORPOS 0x0080
#define GCS_RESULTSTR 0x0800

HIMC ImmGetContext(HWND hWnd);
BOOL ImmReleaseContext(HWND hWnd, HIMC hImc);
// Returns the context the window had; a null context switches composition off for the window.
HIMC ImmAssociateContext(HWND hWnd, HIMC hImc);
// GCS_COMPSTR / GCS_RESULTSTR: bytes copied (or needed, for a null buffer or size 0) of UTF-16
// text without terminator; GCS_CURSORPOS: the cursor in characters. Negative for a bad index.
LONG ImmGetCompositionStringW(HIMC hImc, DWORD dwIndex, LPVOID pBuf, DWORD dwBufLen);
// The same as Windows-1252 bytes ('?' for characters it lacks).
LONG ImmGetCompositionStringA(HIMC hImc, DWORD dwIndex, LPVOID pBuf, DWORD dwBufLen);
