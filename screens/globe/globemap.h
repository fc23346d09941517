// The globe of a campaign track: a pin per level at the place of its city, coloured by the
// player's progress, the pin that drops in when a level opens, and the marker on the level that
// the play button starts.
#pragma once

#include "platform/win/windef.h"

class CFenGuiMgr;
class CFenInfo;
class CSprite;
class CUser;

enum : int {
  kGlobeGroupTitle = 1701,
  kGlobeGroupMarker = 6703,
  kGlobeGroupPanel = 6705,
  kGlobeGroupPin = 7101,
};

// Pin states of GlobePinLogic.
enum : int { kPinResting = 0, kPinWaiting = 1, kPinDropStart = 2, kPinFalling = 3 };
constexpr int kPinDropTop = -50;
constexpr int kPinDropStep = 10;

// One falling step of a pin at y towards its landing y: the next y, and whether it has landed.
int GlobePinFallStep(int y, int nLandingY, bool* pbLanded);

class CGlobeMap {
 public:
  static constexpr int kMaxPlots = 49;
  // Sprite keys start at 0.
  static constexpr int kNoPin = -1;

  CGlobeMap() {
    for (int& k : m_aPinSprites) k = kNoPin;
  }

  void Init(CFenGuiMgr* pGui, bool bReveal);
  void Clear();
  // The track's "Globe01" layout; a missing one leaves the plots as they were.
  bool LoadLayout(int nTrack);
  void ReadLayout(const CFenInfo& info);
  void CreatePins();
  void CreatePin(int nLevel);
  void StartPinDrop(int nLevel);
  bool IsPinLanded(int nLevel) const;
  void SetSelectedLevel(int nLevel);
  CSprite* GetPin(int nLevel) const;

  POINT m_ptShire = {500, 500};
  POINT m_aPlots[kMaxPlots + 1] = {};
  int m_aPinFrame[kMaxPlots + 1] = {};
  CFenGuiMgr* m_pGui = nullptr;
  bool m_bReveal = false;
  int m_nSelectedLevel = 1;
  int m_aPinSprites[kMaxPlots + 1];
  bool m_bDropNewPin = false;
};
extern CGlobeMap g_GlobeMap;

// The four ways the agent greets the player on the globe.
enum : int { kGlobeTalkNewGame = 1, kGlobeTalkPresent = 2, kGlobeTalkFinished = 3, kGlobeTalkReturning = 4 };
// The talk case for the level the globe opened on; *pbDrop is set when the level's pin should
// drop in while it is presented.
int GlobeTalkCase(const CUser& user, int nTrack, int nLevel, bool bReveal, bool* pbDrop);
// The first of the globe's buttons: the career track has one more (the home village).
int GlobeFirstButtonX(int nTrack);

int GlobePinLogic(CSprite* p);
int GlobeButtonMarkerLogic(CSprite* p);
int GlobeGiftLogic(CSprite* p);
