// Escaping of values in the game's form texts ("name[1]=value&..."). The characters that
// separate a form ("&", "=", "[", "]"), the backslash and bytes from 127 up become backslash
// escapes ("\046"); "%", "+", blanks and control characters are percent-encoded ("%25"), so
// a value survives the standard form decoding on the way too.
#pragma once

// False when the escaped text and its terminator do not fit nCapacity.
bool EscapeFormValue(const char* pszSrc, char* pDst, int nCapacity);
// Reverses both escapes: "\\" gives one backslash, a backslash and three octal digits of a
// value 1..255 give that byte, "%" and two hexadecimal digits give that byte (not zero); any
// other backslash or "%" stays. False when the result does not fit nCapacity.
bool UnescapeFormValue(const char* pszSrc, char* pDst, int nCapacity);
