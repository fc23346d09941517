// kind=anim: an ANI item (the engine's animation program) from a text description.
//
//   [recipe]  kind=anim, name (the text stored in the item; default empty), flags (number)
//   [step]    one section per step, in order:
//             action=none|next|prev|set|first|last|forward|back, value (frame or count),
//             continue=next|untilframe|untilfirst|untillast|untilsecond|untilbeforelast|step1|
//                      restart|finish, move=none|offset|by|to, x, y, wait (ms, or frames with
//             frames=true), stepvalue (reported by the player), sounds (names separated by
//             blanks), soundatx=true, soundifdrawn=true
//
// Layout (little-endian): 8 unread bytes, flags, step count, name length, 12 unread bytes, the
// name; then per step ten 16-bit fields and, with sounds, the zero-terminated name list.
#include <cstring>

#include "tools/contentbuild/contentbuild.h"
#include "engine/util/feninfo.h"

namespace {

struct Word {
  const char* pszName;
  int nValue;
};

const Word kActions[] = {{"none", 0}, {"next", 1}, {"prev", 2}, {"set", 3},
                         {"first", 4}, {"last", 5}, {"forward", 6}, {"back", 7}};
const Word kContinues[] = {{"next", 0},        {"untilframe", 1}, {"untilfirst", 2}, {"untillast", 3},
                           {"untilsecond", 4}, {"untilbeforelast", 5}, {"step1", 7}, {"restart", 8},
                           {"finish", 9}};
const Word kMoves[] = {{"none", 0}, {"offset", 1}, {"by", 2}, {"to", 3}};

template <size_t N>
bool ReadWord(const CFenInfoSection* s, const char* pszKey, const Word (&words)[N], int& nOut, std::string& sError) {
  const char* p = s->GetString(pszKey, "");
  if (!*p) {
    nOut = 0;
    return true;
  }
  for (const Word& w : words) {
    if (strcasecmp(p, w.pszName) == 0) {
      nOut = w.nValue;
      return true;
    }
  }
  sError = std::string("unknown ") + pszKey + " '" + p + "'";
  return false;
}

bool Fits16(int n) { return n >= -32768 && n <= 65535; }

void Put16(std::vector<BYTE>& b, int v) {
  b.push_back(static_cast<BYTE>(v & 0xFF));
  b.push_back(static_cast<BYTE>((v >> 8) & 0xFF));
}

void Put32(std::vector<BYTE>& b, DWORD v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<BYTE>(v >> (8 * i)));
}

}  // namespace

bool BuildAniRecipe(const CFenInfo& recipe, const CContentSettings&, std::vector<BYTE>& out, std::string& sError) {
  const std::string sName = recipe.GetStringWhere("recipe", nullptr, nullptr, "name", "", true);
  const int nFlags = recipe.GetIntWhere("recipe", nullptr, nullptr, "flags", 0, true);
  std::vector<BYTE> steps;
  int nSteps = 0;
  if (CFenInfoType* pType = recipe.FindType("step")) {
    for (const CFenInfoSection* s = pType->GetFirstInstance(); s; s = s->GetNext(), ++nSteps) {
      int nAction = 0, nContinue = 0, nMove = 0;
      if (!ReadWord(s, "action", kActions, nAction, sError) || !ReadWord(s, "continue", kContinues, nContinue, sError) ||
          !ReadWord(s, "move", kMoves, nMove, sError))
        return false;
      const std::string sSounds = s->GetString("sounds", "");
      int nStepFlags = 0;
      if (s->GetBool("frames", false)) nStepFlags |= 0x1;
      if (!sSounds.empty()) nStepFlags |= 0x2;
      if (s->GetBool("soundatx", false)) nStepFlags |= 0x4;
      if (s->GetBool("soundifdrawn", false)) nStepFlags |= 0x8;
      const int anFields[] = {nStepFlags, nAction, nContinue, nMove, s->GetInt("value", 0), s->GetInt("wait", 0),
                              s->GetInt("stepvalue", 0), s->GetInt("x", 0), s->GetInt("y", 0), 0};
      for (int v : anFields) {
        if (!Fits16(v)) {
          sError = "a step value does not fit in 16 bits";
          return false;
        }
        Put16(steps, v);
      }
      if (!sSounds.empty()) {
        steps.insert(steps.end(), sSounds.begin(), sSounds.end());
        steps.push_back(0);
      }
    }
  }
  if (nSteps == 0) {
    sError = "an animation needs at least one [step]";
    return false;
  }
  out.assign(8, 0);
  Put32(out, static_cast<DWORD>(nFlags));
  Put32(out, static_cast<DWORD>(nSteps));
  Put32(out, static_cast<DWORD>(sName.size()));
  out.resize(32, 0);
  out.insert(out.end(), sName.begin(), sName.end());
  out.insert(out.end(), steps.begin(), steps.end());
  return true;
}
