// The texts the pass sign writes: the endless level's time in words and the timing line. Every
// language text here is a printf format and goes through the checked formatter.
#pragma once

#include <cstddef>
#include <cstdint>

// "2 hours, 1 minute and 5 seconds" in the language's words, for the elapsed milliseconds.
int FormatTimeInWords(char* pszBuffer, size_t nSize, uint32_t nElapsedMs);
// The endless pass sign's text: the talk line, a blank line, then the time sentence with a full stop.
int ComposeEndlessPassText(char* pszBuffer, size_t nSize, const char* pszLine, uint32_t nElapsedMs);
// "completion time: 12:05 (remaining: 03:00)", for the developers' timing line.
int FormatCompletionLine(char* pszBuffer, size_t nSize, uint32_t nElapsedMs, uint32_t nLeftMs);
