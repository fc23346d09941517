/*
 * Keeps the keyboard and mouse-button state behind GetAsyncKeyState and GetKeyState, and
 * translates between virtual keys, scan codes and key names. The state lives in three tables
 * indexed by virtual key: SetAsyncKeyDown writes the first, SetSyncKeyDown the other two, and the
 * query functions only read them. The two setters do not touch each other's tables, so a key can
 * be down for one query and still up for the other. The tables have no lock.
 */
#include "platform/win/winkeys.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {
bool g_async[256];
bool g_sync[256];
bool g_toggled[256];

// Scan codes repeat in the table, and bExt tells such keys apart: INSERT and NUMPAD0 are both
// 0x52, but only INSERT is extended.
struct KeyInfo {
  UINT vk;
  UINT scan;
  bool bExt;
  const char* name;  // without the VK_ prefix
};

// PC scan codes (set 1) and names of the keys that have no character of their own.
const KeyInfo kKeys[] = {
    {VK_BACK, 0x0E, false, "BACK"},       {VK_TAB, 0x0F, false, "TAB"},
    {VK_RETURN, 0x1C, false, "RETURN"},   {VK_SHIFT, 0x2A, false, "SHIFT"},
    {VK_CONTROL, 0x1D, false, "CONTROL"}, {VK_MENU, 0x38, false, "MENU"},
    {VK_PAUSE, 0x45, false, "PAUSE"},     {VK_CAPITAL, 0x3A, false, "CAPITAL"},
    {VK_ESCAPE, 0x01, false, "ESCAPE"},   {VK_SPACE, 0x39, false, "SPACE"},
    {VK_PRIOR, 0x49, true, "PRIOR"},      {VK_NEXT, 0x51, true, "NEXT"},
    {VK_END, 0x4F, true, "END"},          {VK_HOME, 0x47, true, "HOME"},
    {VK_LEFT, 0x4B, true, "LEFT"},        {VK_UP, 0x48, true, "UP"},
    {VK_RIGHT, 0x4D, true, "RIGHT"},      {VK_DOWN, 0x50, true, "DOWN"},
    {VK_SNAPSHOT, 0x37, true, "SNAPSHOT"}, {VK_INSERT, 0x52, true, "INSERT"},
    {VK_DELETE, 0x53, true, "DELETE"},    {VK_LWIN, 0x5B, true, "LWIN"},
    {VK_RWIN, 0x5C, true, "RWIN"},        {VK_APPS, 0x5D, true, "APPS"},
    {VK_NUMPAD0, 0x52, false, "NUMPAD0"}, {VK_NUMPAD1, 0x4F, false, "NUMPAD1"},
    {VK_NUMPAD2, 0x50, false, "NUMPAD2"}, {VK_NUMPAD3, 0x51, false, "NUMPAD3"},
    {VK_NUMPAD4, 0x4B, false, "NUMPAD4"}, {VK_NUMPAD5, 0x4C, false, "NUMPAD5"},
    {VK_NUMPAD6, 0x4D, false, "NUMPAD6"}, {VK_NUMPAD7, 0x47, false, "NUMPAD7"},
    {VK_NUMPAD8, 0x48, false, "NUMPAD8"}, {VK_NUMPAD9, 0x49, false, "NUMPAD9"},
    {VK_MULTIPLY, 0x37, false, "MULTIPLY"}, {VK_ADD, 0x4E, false, "ADD"},
    {VK_SUBTRACT, 0x4A, false, "SUBTRACT"}, {VK_DECIMAL, 0x53, false, "DECIMAL"},
    {VK_DIVIDE, 0x35, true, "DIVIDE"},    {VK_F1, 0x3B, false, "F1"},
    {VK_F2, 0x3C, false, "F2"},           {VK_F3, 0x3D, false, "F3"},
    {VK_F4, 0x3E, false, "F4"},           {VK_F5, 0x3F, false, "F5"},
    {VK_F6, 0x40, false, "F6"},           {VK_F7, 0x41, false, "F7"},
    {VK_F8, 0x42, false, "F8"},           {VK_F9, 0x43, false, "F9"},
    {VK_F10, 0x44, false, "F10"},         {VK_F11, 0x57, false, "F11"},
    {VK_F12, 0x58, false, "F12"},         {VK_NUMLOCK, 0x45, true, "NUMLOCK"},
    {VK_SCROLL, 0x46, false, "SCROLL"},   {VK_LSHIFT, 0x2A, false, "LSHIFT"},
    {VK_RSHIFT, 0x36, false, "RSHIFT"},   {VK_LCONTROL, 0x1D, false, "LCONTROL"},
    {VK_RCONTROL, 0x1D, true, "RCONTROL"}, {VK_LMENU, 0x38, false, "LMENU"},
    {VK_RMENU, 0x38, true, "RMENU"},      {VK_OEM_1, 0x27, false, "OEM_1"},
    {VK_OEM_PLUS, 0x0D, false, "OEM_PLUS"}, {VK_OEM_COMMA, 0x33, false, "OEM_COMMA"},
    {VK_OEM_MINUS, 0x0C, false, "OEM_MINUS"}, {VK_OEM_PERIOD, 0x34, false, "OEM_PERIOD"},
    {VK_OEM_2, 0x35, false, "OEM_2"},     {VK_OEM_3, 0x29, false, "OEM_3"},
    {VK_OEM_4, 0x1A, false, "OEM_4"},     {VK_OEM_5, 0x2B, false, "OEM_5"},
    {VK_OEM_6, 0x1B, false, "OEM_6"},     {VK_OEM_7, 0x28, false, "OEM_7"},
    {VK_OEM_102, 0x56, false, "OEM_102"},
};

// Scan codes of the letter keys A..Z and the digit row 0..9 on a US layout.
const BYTE kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                              0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
// Indexed by the digit's value, while the row on the keyboard begins with 1: the 0 key comes after
// 9 (0x0A) and so has 0x0B.
const BYTE kDigitScan[10] = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};

// A generic modifier counts as down when its left, right or own entry is set. It does not work the
// other way: setting only VK_SHIFT leaves VK_LSHIFT up. Codes outside 0 to 255 are up.
bool Down(const bool* table, int vk) {
  if (vk < 0 || vk > 255) return false;
  switch (vk) {
    case VK_SHIFT:
      return table[VK_LSHIFT] || table[VK_RSHIFT] || table[VK_SHIFT];
    case VK_CONTROL:
      return table[VK_LCONTROL] || table[VK_RCONTROL] || table[VK_CONTROL];
    case VK_MENU:
      return table[VK_LMENU] || table[VK_RMENU] || table[VK_MENU];
    default:
      return table[vk];
  }
}
}  // namespace

// 0x8000 is the sign bit of a SHORT, so callers may test for a negative value as well as for the
// bit. The low bit is not set here.
SHORT GetAsyncKeyState(int vKey) { return Down(g_async, vKey) ? static_cast<SHORT>(0x8000) : 0; }

// The high bit means down and the low bit toggled. The toggle is read from the key's own entry,
// without the left and right merging that Down does.
SHORT GetKeyState(int vKey) {
  if (vKey < 0 || vKey > 255) return 0;
  int v = Down(g_sync, vKey) ? 0x8000 : 0;
  if (g_toggled[vKey]) v |= 1;
  return static_cast<SHORT>(v);
}

namespace fenplat {

void SetAsyncKeyDown(UINT vk, bool bDown) {
  if (vk < 256) g_async[vk] = bDown;
}

void SetSyncKeyDown(UINT vk, bool bDown) {
  if (vk >= 256) return;
  // Only the change from up to down flips the toggle, so repeated downs of a held key leave it
  // alone. Down, down, up, down flips it twice. The test has to come before the new state is
  // stored.
  if (bDown && !g_sync[vk]) g_toggled[vk] = !g_toggled[vk];
  g_sync[vk] = bDown;
}

void ResetKeyState() {
  std::memset(g_async, 0, sizeof(g_async));
  std::memset(g_sync, 0, sizeof(g_sync));
  std::memset(g_toggled, 0, sizeof(g_toggled));
}

// Builds the flags from the async table, so they follow SetAsyncKeyDown and not SetSyncKeyDown.
WPARAM GetMouseKeyFlags() {
  WPARAM f = 0;
  if (Down(g_async, VK_LBUTTON)) f |= MK_LBUTTON;
  if (Down(g_async, VK_RBUTTON)) f |= MK_RBUTTON;
  if (Down(g_async, VK_MBUTTON)) f |= MK_MBUTTON;
  if (Down(g_async, VK_SHIFT)) f |= MK_SHIFT;
  if (Down(g_async, VK_CONTROL)) f |= MK_CONTROL;
  return f;
}

// Letters and digits come from their own arrays and are not extended; other keys are searched in
// kKeys. An unknown key gives 0 with *pbExtended false.
UINT VkToScanCode(UINT vk, bool* pbExtended) {
  if (pbExtended) *pbExtended = false;
  if (vk >= 'A' && vk <= 'Z') return kLetterScan[vk - 'A'];
  if (vk >= '0' && vk <= '9') return kDigitScan[vk - '0'];
  for (const KeyInfo& k : kKeys) {
    if (k.vk != vk) continue;
    if (pbExtended) *pbExtended = k.bExt;
    return k.scan;
  }
  return 0;
}

// Returns 0 for a name it does not know, which ParseInputScript reports as an error. "VK_RETURN",
// "return" and "0x0D" all give VK_RETURN.
UINT VkFromName(const char* pszName) {
  if (!pszName || !pszName[0]) return 0;
  const char* p = pszName;
  if (std::strncmp(p, "VK_", 3) == 0 || std::strncmp(p, "vk_", 3) == 0) p += 3;
  if (!p[0]) return 0;
  if (!p[1]) {
    // The virtual key of a letter or digit is its upper-case ASCII code, so "a" gives 0x41.
    int c = std::toupper(static_cast<unsigned char>(p[0]));
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<UINT>(c);
    return 0;
  }
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    char* end = nullptr;
    unsigned long v = std::strtoul(p + 2, &end, 16);
    // The whole rest must be hexadecimal, and only 1 to 254 pass: "0xFE" is taken, "0xFF" and "0x"
    // are not.
    return (end && !*end && v > 0 && v < 255) ? static_cast<UINT>(v) : 0;
  }
  for (const KeyInfo& k : kKeys) {
    size_t n = std::strlen(k.name);
    // Equal lengths are required first, so "F1" cannot match F10 and the loop below stays inside
    // both strings.
    if (std::strlen(p) != n) continue;
    bool bSame = true;
    for (size_t i = 0; i < n && bSame; ++i)
      bSame = std::toupper(static_cast<unsigned char>(p[i])) == static_cast<unsigned char>(k.name[i]);
    if (bSame) return k.vk;
  }
  return 0;
}

// Maps the left and right modifiers to the common key and returns other codes unchanged.
UINT GenericVk(UINT vk) {
  switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT:
      return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
      return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
      return VK_MENU;
    default:
      return vk;
  }
}

}  // namespace fenplat
