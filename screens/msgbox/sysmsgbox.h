// System message boxes: shown by the desktop, outside the game's own drawing, so they work before
// the display exists (start-up errors).
#pragma once

#include "platform/win/windef.h"
#include "platform/ui/winmsgbox.h"

// Yes and No with the question icon; closing the box answers No.
int SysMessageBox(const char* pszText, const char* pszCaption, HWND hOwner);
// Text and caption from text keys (at most 510 and 126 characters; the caption defaults to the
// product title). Texts are UTF-8 throughout.
int SysMessageBoxLocalised(const char* pszTextKey, const char* pszCaptionKey, HWND hOwner, UINT uStyle);
int SysMessageBoxRaw(const char* pszText, const char* pszCaption, HWND hOwner, UINT uStyle);
