/*
 * Wraps the desktop's MessageBoxA in three forms: a yes/no question, text looked up by key, and
 * text passed as it is.
 */
#include "screens/msgbox/sysmsgbox.h"

#include "game/text/gametext.h"

int SysMessageBox(const char* pszText, const char* pszCaption, HWND hOwner) {
  int result = MessageBoxA(hOwner, pszText, pszCaption, MB_YESNO | MB_ICONQUESTION);
  // Cancel is folded into IDNO; any other result, such as 0 on failure, passes through.
  return result == IDCANCEL ? IDNO : result;
}

int SysMessageBoxLocalised(const char* pszTextKey, const char* pszCaptionKey, HWND hOwner, UINT uStyle) {
  char text[511];
  char caption[127];
  GetText(pszTextKey, text, sizeof text, "");
  GetText(pszCaptionKey, caption, sizeof caption, "Gablestone: The Lantern Years");
  return MessageBoxA(hOwner, text, caption, uStyle);
}

int SysMessageBoxRaw(const char* pszText, const char* pszCaption, HWND hOwner, UINT uStyle) {
  return MessageBoxA(hOwner, pszText, pszCaption, uStyle);
}
