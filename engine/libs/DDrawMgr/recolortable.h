// One colour transformation of a recolour chain: a range map or a channel select. The recolour
// tables read from the info files build these; the surfaces' software blits apply them.
#pragma once

#include "platform/win/windef.h"

enum RecolorKind { kRecolorRangeMap = 1, kRecolorSelect = 3 };

struct CRecolorTable {
  int m_nKind = kRecolorRangeMap;
  CRecolorTable* m_pNext = nullptr;  // next table of the chain (not owned)
  // Range map: channels red, green, blue.
  BYTE m_abLow[3] = {0, 0, 0};
  BYTE m_abHigh[3] = {255, 255, 255};
  BYTE m_abMap[3][256] = {};
  // Channel select: red, green, blue.
  int m_anSelect[3] = {0, 0, 0};
  BYTE m_abColor[3] = {0, 0, 0};
  SHORT m_anAdd[3] = {0, 0, 0};
  WORD m_wDivisor = 1;

  CRecolorTable() {
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < 256; ++i) m_abMap[c][i] = static_cast<BYTE>(i);
  }
};
