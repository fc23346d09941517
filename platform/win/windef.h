// Basic Windows-style types, constants and macros the engine and game are written against.
#pragma once

#include <cstddef>
#include <cstdint>

using BOOL = int;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using UINT = unsigned int;
using INT = int;
using SHORT = int16_t;
using USHORT = uint16_t;
using CHAR = char;
using UCHAR = unsigned char;
using WCHAR = char16_t;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using DWORD_PTR = uintptr_t;
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using HRESULT = int32_t;
using ATOM = WORD;
using LPVOID = void*;
using LPCVOID = const void*;
using LPSTR = char*;
using LPCSTR = const char*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#ifndef MAX_PATH
#define MAX_PATH 260
#endif

// Opaque handles: each is a distinct pointer type so they cannot be mixed up.
#define FEN_DECLARE_HANDLE(name) \
  struct name##__ {              \
    int unused;                  \
  };                             \
  using name = name##__*
// Passing an HWND where an HMENU is wanted fails to compile, which a plain void* would let
// through.
FEN_DECLARE_HANDLE(HWND);
FEN_DECLARE_HANDLE(HINSTANCE);
FEN_DECLARE_HANDLE(HICON);
FEN_DECLARE_HANDLE(HCURSOR);
FEN_DECLARE_HANDLE(HMENU);
FEN_DECLARE_HANDLE(HACCEL);
FEN_DECLARE_HANDLE(HBRUSH);
FEN_DECLARE_HANDLE(HDC);
FEN_DECLARE_HANDLE(HKEY);
FEN_DECLARE_HANDLE(HRSRC);
FEN_DECLARE_HANDLE(HGLOBAL);
// Also distinct from HINSTANCE here, so going from one to the other takes a cast.
FEN_DECLARE_HANDLE(HMODULE);
using HANDLE = void*;

struct POINT {
  LONG x;
  LONG y;
};
struct SIZE {
  LONG cx;
  LONG cy;
};
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
using LPRECT = RECT*;
using LPPOINT = POINT*;

// The fields add up to 16 bytes without padding.
struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};

// A 64-bit value split in two halves; join them by shifting, since the struct is aligned for 32
// bits.
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xffff))
// Takes bits 16 to 31, even of a 64-bit value: 0x00050003 gives 5, and LOWORD gives 3.
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xffff))
#define LOBYTE(w) (static_cast<BYTE>(static_cast<DWORD_PTR>(w) & 0xff))
#define HIBYTE(w) (static_cast<BYTE>((static_cast<DWORD_PTR>(w) >> 8) & 0xff))
// The first argument is the low byte: MAKEWORD(0x34, 0x12) is 0x1234.
#define MAKEWORD(a, b) (static_cast<WORD>((static_cast<BYTE>(a)) | (static_cast<WORD>(static_cast<BYTE>(b)) << 8)))
// The high word is widened to unsigned before the shift, so a value such as 0x8000 isn't shifted
// into an int's sign bit.
#define MAKELONG(a, b) (static_cast<LONG>((static_cast<WORD>(a)) | (static_cast<DWORD>(static_cast<WORD>(b)) << 16)))
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
// Going through DWORD stops sign extension on 64-bit builds: two words of 0xffff give 0xffffffff,
// not -1.
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
// The cast to SHORT keeps negative coordinates: 0xfff6 becomes -10, where LOWORD alone gives
// 65526.
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<SHORT>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<SHORT>(HIWORD(lp))))

// Tests the sign, so S_FALSE counts as success too; comparing with S_OK would not.
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
#define S_OK static_cast<HRESULT>(0)
#define S_FALSE static_cast<HRESULT>(1)
// The error codes have the top bit set, which makes them negative as HRESULT and lets FAILED see
// them.
#define E_FAIL static_cast<HRESULT>(0x80004005u)
#define E_OUTOFMEMORY static_cast<HRESULT>(0x8007000Eu)
#define E_INVALIDARG static_cast<HRESULT>(0x80070057u)
#define E_NOTIMPL static_cast<HRESULT>(0x80004001u)

// Modal dialogs.
using INT_PTR = intptr_t;
