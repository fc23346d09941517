// The level signs: the board that falls in with a message from the mayor and one to three buttons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// What the signs need of the rest of the game, kept small so the signs can be driven alone.
class ISignHost {
 public:
  virtual ~ISignHost() = default;
  virtual void PostCommand(int nCommand, int nParam) = 0;
  virtual void LockBottomBar() = 0;
  virtual void UnlockBottomBar() = 0;
  virtual void FadeMusic(int nVolume, int nMs) = 0;
  virtual void PlaySound(const char* pszKey) = 0;
  virtual bool IsTalkTestOpen() const = 0;
  virtual bool IsEndless() const = 0;
  virtual bool IsTutorialLevel() const = 0;
  // All the track's levels passed (or perfect) and that end not yet acknowledged.
  virtual bool IsTrackJustCompleted() const = 0;
  virtual bool IsLastLevelOfTrack() const = 0;
  // The last level won completed its city.
  virtual bool IsCityComplete() const = 0;
  virtual bool IsTrackEndAcknowledged() const = 0;
  virtual int GetLevel() const = 0;
  virtual int GetTrack() const = 0;
  virtual bool IsTrackPerfect() const = 0;
  // The end-campaign sign acknowledges the end of the track: the profile's finished flag (and
  // perfect flag for a perfect track) and the play state's campaign-ended flag.
  virtual void MarkTrackFinished() {}
  // What the pass sign writes: the level's elapsed time, and whether it was won within the
  // expert time (never on a tutorial level).
  virtual uint32_t GetElapsedMs() const { return 0; }
  virtual bool IsWonInExpertTime() const { return false; }
  // The developers' timing switch: the pass sign then writes the completion and remaining time.
  virtual bool IsDeveloperTiming() const { return false; }
  virtual uint32_t GetTimeLeftMs() const { return 0; }
};

enum SignKind {
  kSignIntro = 1,
  kSignFail = 2,
  kSignPass = 3,
  kSignGift = 4,
  kSignRate = 5,
  kSignEndCampaign = 6,
  kSignShireIntro = 7,
};

struct SignButton {
  int nId;
  int nX;
  const char* pszImage;  // the suffix of the button's image set
};

class CSign {
 public:
  virtual ~CSign() = default;
  virtual int GetKind() const = 0;
  virtual std::vector<SignButton> GetButtons(const ISignHost& host) const = 0;
  virtual const char* GetShowSound() const;
  virtual bool FadesIn() const { return false; }
  // The header frame drawn at the top of the sign.
  virtual int GetHeaderFrame(const ISignHost& host) const { (void)host; return GetKind(); }
  // The talk topic whose line the sign shows.
  virtual void GetTopic(char* pszBuffer, size_t nSize, const ISignHost& host) const = 0;
};

// The sign of a kind, or null for a kind outside 1..7.
std::unique_ptr<CSign> MakeSign(int nKind, const ISignHost& host);
