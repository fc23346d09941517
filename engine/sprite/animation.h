// Animations: short programs of steps read from 'ANI' archive items (frame changes, moves, sounds,
// waits and the choice of the next step), and the player every sprite embeds to run one.
//
// Ownership: the animation sets own the animations. A player refers to its animation by a weak
// link, so removing an animation (a state's RemoveByPrefix) unbinds every player running it; it
// keeps the step by index, never by pointer. Steps keep their sound names and the sounds are
// looked up by name when a step plays, so removed or replaced sound entries are never reached.
#pragma once

#include <string>
#include <vector>

#include "engine/kiln/kilnbase.h"
#include "platform/win/windef.h"

class CRezItem;
class CSprite;

// Step flags.
enum : WORD {
  kStepWaitFrames = 0x1,
  kStepHasSounds = 0x2,
  kStepSoundAtX = 0x4,
  kStepSoundIfDrawn = 0x8,
};

// Frame actions, move kinds and continuation codes of a step.
enum { kActNone, kActNext, kActPrev, kActSet, kActFirst, kActLast, kActForward, kActBack };
enum { kMoveNone, kMoveOffset, kMoveBy, kMoveTo };
enum { kContNext = 0, kContUntilFrame = 1, kContUntilFirst = 2, kContUntilLast = 3, kContUntilSecond = 4,
       kContUntilBeforeLast = 5, kContGoStep1 = 7, kContRestart = 8, kContFinish = 9 };

struct CRezAnimFrame {
  int nFlags = 0;
  int nAction = 0;
  int nContinue = 0;
  int nMove = 0;
  int nValue = 0;
  int nWait = 0;
  int nStepValue = 0;
  int nX = 0;
  int nY = 0;
  int nUnread = 0;
  std::vector<std::string> sounds;
};

class CRezAnim : public CKilnObject, public CKilnTracked {
 public:
  static constexpr size_t kHeaderSize = 32;
  static constexpr size_t kStepSize = 20;
  static constexpr size_t kMaxSoundName = 127;
  // Bounds on untrusted items: the name is kept to 255 bytes, a step to 64 sounds.
  static constexpr DWORD kMaxNameLength = 4096;
  static constexpr size_t kMaxSoundsPerStep = 64;

  bool Load(CRezItem* pItem);
  // Parses an item's bytes. False (and nothing kept) for a short or lying record or no steps.
  bool Parse(const BYTE* pData, size_t nSize);

  DWORD GetFlags() const { return m_dwFlags; }
  int GetStepCount() const { return static_cast<int>(m_steps.size()); }
  const CRezAnimFrame* GetStep(int nIndex) const {
    return nIndex >= 0 && nIndex < GetStepCount() ? &m_steps[static_cast<size_t>(nIndex)] : nullptr;
  }
  const std::string& GetName() const { return m_sName; }
  float GetSpeed() const { return m_fSpeed; }
  void SetSpeed(float f) { m_fSpeed = f; }
  int GetTotalLength() const { return m_nTotalMs; }

 private:
  void Clear();
  DWORD m_dwFlags = 0;
  std::vector<CRezAnimFrame> m_steps;
  std::string m_sName;
  float m_fSpeed = 1.0f;
  int m_nTotalMs = 0;
};

class CAniPlayer : public CKilnBase {
 public:
  bool IsValid() const override { return m_pSprite != nullptr; }
  void Reset() override;

  void Bind(CSprite* pSprite);
  void SetAnimation(CRezAnim* pAnim);
  void Restart(bool bResetWait);
  void GoToStep(int nIndex);
  // Runs the animation on by the elapsed time; the step value, -1 without an animation.
  int Advance(int nElapsedMs);

  CRezAnim* GetAnimation() const { return m_anim.Get(); }
  int GetStepIndex() const { return m_nStep; }
  int GetWaitLeft() const { return m_nWaitLeft; }
  bool IsFinished() const { return m_bFinished; }
  void SetSpeed(float f) { m_fSpeed = f; }
  float GetSpeed() const { return m_fSpeed; }
  void SetReportOnce(bool b) { m_bReportOnce = b; }

 private:
  friend class CSprite;  // the save and load passes
  void ApplyStep(const CRezAnimFrame& step);
  void NextStep();

  CSprite* m_pSprite = nullptr;
  TKilnLink<CRezAnim> m_anim;
  int m_nStep = 0;
  int m_nWaitLeft = 0;
  bool m_bWaitTime = true;
  bool m_bFinished = true;
  bool m_bReportOnce = false;
  int m_nPending = 0;
  int m_nCurrent = 0;
  float m_fSpeed = 1.0f;
};

// The engine's pseudo-random generator: 0..32767, seeded from the clock on first use.
int KilnRandom();
void KilnRandomSeed(DWORD dwSeed);

// Replaces the play of a step's sound through the engine's sound sets (tests listen here).
using KilnStepSoundProc = void (*)(CSprite* pSprite, const char* pszName, bool bAtX);
void SetKilnStepSoundProc(KilnStepSoundProc pfn);
