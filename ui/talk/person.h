// A person at the right edge of the screen who slides into view, says talk lines in a bubble,
// blinks, changes expression and leaves again: the mayor (the level's person, or the agent on the
// globe and in the home village) and the worker. Three sprites draw one: the body, the eyes and
// the bubble; their behaviours run the steps below, which also run without sprites.
#pragma once

#include <cstdint>

#include "platform/win/windef.h"
#include "ui/talk/talkmgr.h"

class CImageSet;
class CLogicRegistry;
class CSprite;
struct CFontStyle;

// What one of a person's sprites shows, kept by its behaviour step.
struct CPersonPart {
  int nState = 0;
  bool bHidden = true;
  bool bTranslucent = false;
  int nTransparency = 0;  // 0 opaque .. 255 invisible
  DWORD dwFadeStart = 0;
  DWORD dwFadeEnd = 0;
  DWORD dwWakeAt = 0;  // eyes: the next blink
  int nBlinkLeft = 0;  // eyes: the rest of the current blink
  int nLastMood = -1;  // eyes: the mood their frame shows
  int nClicks = 0;     // bubble
  bool bSoundPlayed = false;
  bool bWhileTalking = false;  // bubble: the fade-out began before the line ended
};

class CPerson {
 public:
  static constexpr int kRecordSize = 643;
  static constexpr int kKeySize = 65;
  static constexpr int kTextSize = 514;
  static constexpr int kTypeAgent = 10;
  static constexpr int kTypeWorker = 11;
  // The bubble shows this long after the body starts to come into view.
  static constexpr int kAppearLeadMs = 400;
  static constexpr int kChainGapMs = 250;
  static constexpr DWORD kHoldMs = 1999999;
  static constexpr DWORD kHeldMs = 1899999;

  // Behaviour states shared with the other screens.
  enum {
    kStateFirst = 0,
    kStateAway = 5,
    kStateLeft = 11,
    kStatePresent = 15,
    kStateFadeInStart = 12041,
    kStateFadeIn = 12042,
    kStateFadeOutStart = 12049,
    kStateFadeOut = 12050,
    kStateShowNow = 90001,
  };

  // Draws a line into a bubble image set's frame 1 (tests put a recorder here); null restores the
  // game's text drawing.
  using BubbleDrawFn = bool (*)(const char* pszBubbleSet, const RECT& rcText, const CFontStyle& style,
                                const char* pszText);
  static void SetBubbleDrawer(BubbleDrawFn fn);
  // The one-frame click flag of the screen the people are on (null: no clicks).
  static void SetClickFlag(const bool* pbClicked);
  static bool RegisterLogics(CLogicRegistry* pRegistry);

  bool SetType(int nType, bool bWithSprites);
  void Term();
  void Reset();
  bool Say(const char* pszKey, int nDelayMs, bool bHold);
  bool StartTalk(const CTalkTopic* pTopic, const CTalkLine* pLine, int nDelayMs, bool bHold);
  void StopTalk() { m_bTalking = false; }
  void ShortenTalk() { ShortenTalkBy(0); }
  void ShortenTalkBy(int nMs);
  void Update();
  bool SetMood(int nMood);
  const char* GetImageName() const;
  CImageSet* GetImageSet() const;
  int GetTalkTime() const;
  bool RedrawBubble() {
    DrawBubble();
    return true;
  }
  bool AddSprites();
  void RemoveSprites();
  // For a body sprite another screen moves (the title's passers-by): the sprite keeps this person,
  // the body counts as present so that the eyes blink, and the eyes are added at (x, y).
  CSprite* AttachBlink(CSprite* pBody, int nGroup, int x, int y, int nDepth);
  bool SetSpriteImage(CSprite* pSprite) const;
  bool SetBlinkImage(CSprite* pSprite) const;
  POINT GetDrawOffset() const { return {0, 0}; }
  bool DrawBubble();
  // A held line stays until it is shortened or stopped.
  bool IsHeld() const { return m_dwEndTime - m_dwStartTime >= kHeldMs; }

  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd);

  // One frame of each sprite's behaviour.
  void StepBody();
  void StepBlink();
  void StepBubble();
  const CPersonPart& GetBody() const { return m_Body; }
  const CPersonPart& GetBlink() const { return m_Blink; }
  const CPersonPart& GetBubble() const { return m_Bubble; }
  // Where the body and its bubble stand.
  POINT GetBodyPosition() const;
  static POINT GetBubblePosition(int nKind);
  static const char* GetBubbleSetName(int nKind);
  static int GetBodyGroup(int nType);

  int32_t m_nType = 0;
  int32_t m_nMood = 0;
  int32_t m_nTimeInMood = 0;
  int32_t m_nIdleTime = 0;
  int32_t m_nLinesSaid = 0;
  bool m_bTalking = false;
  char m_szTopicKey[kKeySize] = {};
  DWORD m_dwStartTime = 0;
  DWORD m_dwEndTime = 0;
  int32_t m_nLineMood = 0;
  int32_t m_nBubbleKind = 0;
  int32_t m_nFontColor = 0;
  CTalkLine m_Line = {};
  bool m_bShown = false;
  bool m_bPinned = false;
  DWORD m_dwAppearTime = 0;
  DWORD m_dwHideTime = 0;

 private:
  void EndLine();
  bool IsQuickToLeave() const { return m_nType == kTypeAgent || m_nType == kTypeWorker; }

  CPersonPart m_Body;
  CPersonPart m_Blink;
  CPersonPart m_Bubble;
};

extern CPerson g_Mayor;
extern CPerson g_Worker;
