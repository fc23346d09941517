// printf-style formatting of texts that come from data files (language texts), checked against
// the arguments first: a text whose conversions do not match what the caller passes is shown as it
// stands, never formatted with the wrong arguments. And the game's number, money and time texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

// One argument of a checked format.
struct FmtArg {
  enum Kind { kInt32, kInt64, kString, kDouble };
  Kind eKind;
  int64_t nValue;
  const char* pszValue;
  double dValue;
};

template <class T>
FmtArg MakeFmtArg(const T& v) {
  using U = std::decay_t<T>;
  if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
    return {FmtArg::kString, 0, v, 0.0};
  } else if constexpr (std::is_same_v<U, std::string>) {
    return {FmtArg::kString, 0, v.c_str(), 0.0};
  } else if constexpr (std::is_floating_point_v<U>) {
    return {FmtArg::kDouble, 0, nullptr, static_cast<double>(v)};
  } else if constexpr (std::is_enum_v<U>) {
    return {FmtArg::kInt32, static_cast<int64_t>(v), nullptr, 0.0};
  } else {
    static_assert(std::is_integral_v<U>, "checked formats take integers, floating point and texts");
    if constexpr (sizeof(U) > 4) return {FmtArg::kInt64, static_cast<int64_t>(v), nullptr, 0.0};
    else if constexpr (std::is_signed_v<U>) return {FmtArg::kInt32, static_cast<int32_t>(v), nullptr, 0.0};
    else return {FmtArg::kInt32, static_cast<int64_t>(static_cast<uint32_t>(v)), nullptr, 0.0};
  }
}

// True when every conversion of the format takes the matching argument: "%%"; d, i, u, x, X, o
// and c with no size (32-bit) or "h", "hh", "l"; with "ll" or "I64" a 64-bit value; "s" a text;
// e, f, g a floating-point value. Flags, width and precision are allowed, "*", "$" and "%n" are
// not. Arguments beyond the conversions are allowed (a translation may leave a value out).
bool IsFormatValid(const char* pszFormat, const FmtArg* pArgs, size_t nArgs);

// Formats into the buffer (always terminated, cut to nSize - 1) when the format is valid for the
// arguments, else copies the format unchanged. Returns the characters written.
int FormatChecked(char* pszBuffer, size_t nSize, const char* pszFormat, const FmtArg* pArgs, size_t nArgs);

template <class... A>
int FormatCheckedArgs(char* pszBuffer, size_t nSize, const char* pszFormat, const A&... args) {
  if constexpr (sizeof...(A) == 0) {
    return FormatChecked(pszBuffer, nSize, pszFormat, nullptr, 0);
  } else {
    const FmtArg list[] = {MakeFmtArg(args)...};
    return FormatChecked(pszBuffer, nSize, pszFormat, list, sizeof...(A));
  }
}

// Number-format settings, read from the language texts at start-up.
struct CNumberFormat {
  char szThousandsSeparator[63] = ",";
  char szCurrencySymbol[63] = "$";
  bool bCurrencyAtEnd = false;
};
extern CNumberFormat g_NumberFormat;

// Values below 1000 (all negatives too) print plain; larger ones get the separator (null: the
// setting) between groups of three digits from the right. The buffer holds at least 256 bytes.
bool FormatThousands(char* pszBuffer, int32_t nValue, const char* pszSeparator);
bool FormatThousands64(char* pszBuffer, int64_t nValue, const char* pszSeparator);
// The amount with the currency text before it (or after it, by setting), no blank between. The
// buffer holds at least 256 bytes.
bool FormatMoney(char* pszBuffer, int32_t nValue);
// "%i:%02i:%02i" from one hour up, else "%02i:%02i". The buffer holds at least 32 bytes.
bool FormatTime(char* pszBuffer, uint32_t nMilliseconds);

void SplitMilliseconds(uint32_t nMs, int* pHours, int* pMinutes, int* pSeconds);
void SplitMinutes(uint32_t nMs, int* pTotalMinutes, int* pSeconds);
void SplitSeconds(int nSeconds, int* pMinutes, int* pSeconds);
