// The sprite save and load passes: a stream protocol by which a sprite, its animation player and
// its logic write and read their state. Pass 3 prepares (references become keys), 4 writes, 7
// reads, 8 fixes up (keys become references again through the manager's full key map). Numbers
// are little-endian 32-bit words, texts 128-byte zero-padded fields.
#pragma once

#include <vector>

#include "platform/win/windef.h"

class CSprite;

class CKilnStream {
 public:
  virtual ~CKilnStream() = default;
  virtual bool Read(void* pBuffer, DWORD dwSize) = 0;
  virtual bool Write(const void* pBuffer, DWORD dwSize) = 0;
};

// A stream over a growing byte block; reads fail past its end.
class CKilnMemStream : public CKilnStream {
 public:
  bool Read(void* pBuffer, DWORD dwSize) override;
  bool Write(const void* pBuffer, DWORD dwSize) override;
  void Rewind() { m_nPos = 0; }
  std::vector<BYTE>& Data() { return m_data; }

 private:
  std::vector<BYTE> m_data;
  size_t m_nPos = 0;
};

enum { kPassPrepare = 3, kPassWrite = 4, kPassRead = 7, kPassFixUp = 8 };

// One pass over a sprite; false for a null stream, a short read, or a handler name that is not
// registered.
bool SaveLoadSprite(CSprite* pSprite, CKilnStream* pStream, int nPass);
