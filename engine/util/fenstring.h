// Text with an inline buffer that moves to the heap only when it grows beyond it.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

template <size_t N>
class CFixedString {
  static_assert(N >= 2, "the inline buffer must hold a character and the terminator");

 public:
  CFixedString() = default;
  explicit CFixedString(const char* pszText) { Set(pszText); }
  CFixedString(const CFixedString& other) { Set(other.GetString()); }
  CFixedString& operator=(const CFixedString& other) {
    if (this != &other) Set(other.GetString());
    return *this;
  }

  // Copies the text (a null text empties the string). Returns the stored text; when memory for a
  // long text cannot be had, the text is cut to the current capacity.
  const char* Set(const char* pszText) {
    if (!pszText) pszText = "";
    size_t nLength = std::strlen(pszText);
    Reserve(nLength);
    if (nLength > m_nCapacity) nLength = m_nCapacity;
    char* pBuf = Buffer();
    // The source may be our own buffer (Set(GetString())), hence memmove.
    std::memmove(pBuf, pszText, nLength);
    pBuf[nLength] = 0;
    return pBuf;
  }

  const char* GetString() const { return m_pHeap ? m_pHeap.get() : m_szInline; }
  size_t GetCapacity() const { return m_nCapacity; }

  // Grows the capacity to at least nCapacity characters, keeping the text. Never shrinks. False
  // when the memory cannot be had.
  bool Reserve(size_t nCapacity) {
    if (nCapacity <= m_nCapacity) return true;
    std::unique_ptr<char[]> pNew(new (std::nothrow) char[nCapacity + 1]);
    if (!pNew) return false;
    std::strcpy(pNew.get(), GetString());
    m_pHeap = std::move(pNew);
    m_nCapacity = nCapacity;
    return true;
  }

  // Gives the heap buffer back; the string is then empty with its inline capacity.
  void Free() {
    m_pHeap.reset();
    m_nCapacity = N - 1;
    m_szInline[0] = 0;
  }

 private:
  char* Buffer() { return m_pHeap ? m_pHeap.get() : m_szInline; }

  char m_szInline[N] = {};
  std::unique_ptr<char[]> m_pHeap;
  size_t m_nCapacity = N - 1;
};

using CFixedString32 = CFixedString<32>;
using CFixedString64 = CFixedString<64>;
using CFixedString128 = CFixedString<128>;
using CFixedString256 = CFixedString<256>;
