// The two scrambling codecs of saved games, settings texts and server posts.
// fenenc1 turns bytes into a text of lower-case letters (two per byte) with a check byte;
// simpbin scrambles bytes into bytes. Both only deter casual reading and editing: the tables are
// built in, so nothing secret may rely on them. The tables, alphabets and chaining are a file
// format: changing them makes every existing save and settings text unreadable.
#pragma once

#include <cstddef>

// fenenc1. Every operation returns false for a missing input or output, a non-positive length,
// a key index other than 0 or too small an output, and never changes its input.

// Writes 2 * (n + 1) letters and a zero byte; nCapacity must be at least 2n + 4.
bool FenEncodeBytes(const void* pData, int n, char* pOut, int nCapacity, int nKey);
// Decodes a zero-terminated letter text. Trailing characters outside "a".."z" (a line break)
// are ignored; the last byte is the check byte. Writes the L/2 - 1 data bytes and sets nOut.
bool FenDecodeBytes(const char* pText, void* pOut, int nCapacity, int& nOut, int nKey);
// The same for a text of at most nTextLen characters that need not be terminated.
bool FenDecodeBytesN(const char* pText, size_t nTextLen, void* pOut, int nCapacity, int& nOut, int nKey);
// The same for zero-terminated texts; the decoded text is terminated in the place of the check
// byte, so nCapacity must hold L/2 bytes.
bool FenEncodeString(const char* pText, char* pOut, int nCapacity, int nKey);
bool FenDecodeString(const char* pText, char* pOut, int nCapacity, int nKey);
bool FenDecodeStringN(const char* pText, size_t nTextLen, char* pOut, int nCapacity, int nKey);

// "action=decrypt&type=fenenc1&key=%i&data=" followed by FenEncodeString of the text.
bool FenMakeDecryptRequest(const char* pText, char* pOut, int nCapacity, int nKey);
// Unscrambles a fenenc1 request into pOut. Any other text, or one that fails to decode, is
// copied as it is (cut to nCapacity - 1 and terminated) and the result is false.
bool FenDecodeRequest(const char* pText, char* pOut, int nCapacity, int nKey);

// simpbin.

// Scrambles the n data bytes followed by one zero byte (as if the data were a text) into
// pOut, which must hold n + 1 bytes.
bool SimpbinEncode(const void* pData, void* pOut, int n, int nKey);
// Writes "action=decrypt&type=simpbin&key=%i&data=" and the scrambled data; returns the wrapper
// length + n (the extra scrambled zero is written but not counted), or 0 on failure.
int SimpbinBuildRequest(const void* pData, void* pOut, int n, int nCapacity, int nKey);
// Unscrambles n bytes.
bool SimpbinDecode(const void* pData, void* pOut, int n, int nKey);
// Decodes a simpbin request reply of nLength bytes: the data after its fourth "=" (which must
// lie within the first 64 characters). The result is zero-terminated, so nCapacity must hold
// the data and one more byte; nOut is the data length.
bool SimpbinDecodeReply(const void* pReply, int nLength, void* pOut, int nCapacity, int& nOut, int nKey);

// The codec keeps no buffers; kept for the shutdown sequence that calls it.
void FreeCryptBuffers();
