/*
 * Describes each kind of sign through the answers it gives: buttons, topic, sound, header and
 * fade. MakeSign turns a kind into one of the classes private to this file, and callers then use
 * it through CSign, passing the host so that answers which depend on the game follow its state at
 * the time of the call.
 */
#include "ui/signs/sign.h"

#include <cstdio>

#include "game/text/textformat.h"

// The default sound; the fail and pass signs replace it with their own.
const char* CSign::GetShowSound() const { return "GAME_SIGNFALLSTART"; }

namespace {

void CopyTopic(char* pszBuffer, size_t nSize, const char* pszTopic) {
  // A null buffer or a size of 0 is left alone; a long topic is cut to fit.
  if (pszBuffer && nSize) std::snprintf(pszBuffer, nSize, "%s", pszTopic);
}

class CIntroSign : public CSign {
 public:
  int GetKind() const override { return kSignIntro; }
  std::vector<SignButton> GetButtons(const ISignHost&) const override { return {{19501, 512, "CONTINUE"}}; }
  void GetTopic(char* p, size_t n, const ISignHost&) const override { CopyTopic(p, n, "Intro"); }
};

class CFailSign : public CSign {
 public:
  int GetKind() const override { return kSignFail; }
  std::vector<SignButton> GetButtons(const ISignHost&) const override {
    return {{19507, 312, "QUIT"}, {19506, 512, "REPLAY"}, {19512, 712, "PASSPORT"}};
  }
  const char* GetShowSound() const override { return "GAME_LEVELFAIL"; }
  void GetTopic(char* p, size_t n, const ISignHost&) const override { CopyTopic(p, n, "Fail"); }
};

class CPassSign : public CSign {
 public:
  int GetKind() const override { return kSignPass; }
  std::vector<SignButton> GetButtons(const ISignHost& host) const override {
    // The first matching test decides. Endless and tutorial levels get a single button, even if a
    // later test would hold too.
    if (host.IsEndless() || host.IsTutorialLevel()) return {{19502, 512, "CONTINUE"}};
    // Tested before the last level, so a track just completed there offers CONTINUE, where the
    // last level otherwise offers REPLAY.
    if (host.IsTrackJustCompleted())
      return {{19510, 312, "MAINMENU"}, {19502, 512, "CONTINUE"}, {19512, 712, "PASSPORT"}};
    if (host.IsLastLevelOfTrack())
      return {{19506, 312, "REPLAY"}, {19510, 512, "MAINMENU"}, {19512, 712, "PASSPORT"}};
    return {{19506, 312, "REPLAY"}, {19502, 512, "CONTINUE"}, {19512, 712, "PASSPORT"}};
  }
  const char* GetShowSound() const override { return "GAME_LEVELPASS"; }
  // The kind's own number doubles as the header frame, except on a tutorial level.
  int GetHeaderFrame(const ISignHost& host) const override { return host.IsTutorialLevel() ? 11 : kSignPass; }
  void GetTopic(char* p, size_t n, const ISignHost& host) const override {
    CopyTopic(p, n, host.IsEndless() ? "PassEndless" : "Pass");
  }
};

class CGiftSign : public CSign {
 public:
  explicit CGiftSign(int nLevel) : m_nLevel(nLevel) {}
  int GetKind() const override { return kSignGift; }
  std::vector<SignButton> GetButtons(const ISignHost&) const override {
    return {{19504, 612, "CONTINUE"}, {19509, 412, "SHIRE"}};
  }
  bool FadesIn() const override { return true; }
  void GetTopic(char* p, size_t n, const ISignHost&) const override {
    // The level is padded to two digits: level 7 gives ShireGift07.
    if (p && n) FormatCheckedArgs(p, n, "ShireGift%02i", m_nLevel);
  }

 private:
  int m_nLevel;  // the gift's topic is the level's at the time the sign was made
};

class CRateSign : public CSign {
 public:
  int GetKind() const override { return kSignRate; }
  std::vector<SignButton> GetButtons(const ISignHost&) const override { return {{19508, 512, "CONTINUE"}}; }
  void GetTopic(char* p, size_t n, const ISignHost&) const override { CopyTopic(p, n, "Rate"); }
};

class CEndCampaignSign : public CSign {
 public:
  int GetKind() const override { return kSignEndCampaign; }
  std::vector<SignButton> GetButtons(const ISignHost&) const override {
    return {{19512, 412, "PASSPORT"}, {19510, 612, "MAINMENU"}};
  }
  void GetTopic(char* p, size_t n, const ISignHost& host) const override {
    // The two conditions are independent and make four topics, from plain EndCampaign to
    // EndCampaignExpertPremium for a perfect track 7.
    if (p && n)
      std::snprintf(p, n, "EndCampaign%s%s", host.IsTrackPerfect() ? "Expert" : "",
                    host.GetTrack() == 7 ? "Premium" : "");
  }
};

class CShireIntroSign : public CSign {
 public:
  int GetKind() const override { return kSignShireIntro; }
  std::vector<SignButton> GetButtons(const ISignHost&) const override { return {{19513, 512, "CONTINUE"}}; }
  void GetTopic(char* p, size_t n, const ISignHost&) const override { CopyTopic(p, n, "ShireIntro"); }
};

}  // namespace

// The caller owns the sign and must expect null for an unknown kind. The host is read here just
// for the gift's level; the other signs are given it with the calls that may need it.
std::unique_ptr<CSign> MakeSign(int nKind, const ISignHost& host) {
  switch (nKind) {
    case kSignIntro: return std::make_unique<CIntroSign>();
    case kSignFail: return std::make_unique<CFailSign>();
    case kSignPass: return std::make_unique<CPassSign>();
    case kSignGift: return std::make_unique<CGiftSign>(host.GetLevel());
    case kSignRate: return std::make_unique<CRateSign>();
    case kSignEndCampaign: return std::make_unique<CEndCampaignSign>();
    case kSignShireIntro: return std::make_unique<CShireIntroSign>();
    default: return nullptr;
  }
}
