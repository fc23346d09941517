// The tutorial and its talk test menu as the play screen drives them. The tutorial module installs
// its hook; until then no level has a tutorial, the talk test menu is never open and the tutorial
// keeps nothing in the saved game.
#pragma once

#include <cstdint>

// The talk test menu's commands, taken as one range.
constexpr int kTalkTestFirst = 8801;
constexpr int kTalkTestLast = 8818;

class CPlayTutorialHook {
 public:
  virtual ~CPlayTutorialHook() = default;
  // A new game (not on the way between levels).
  virtual void Init() {}
  // The level starts.
  virtual void Reset(int /*nLevel*/) {}
  virtual void Tick() {}
  virtual void Clear() {}
  virtual bool IsActive() const { return false; }
  // The tutorial asks that no snapshot be taken now.
  virtual bool IsNoAutoSave() const { return false; }
  virtual void SkipTutorial() {}
  virtual uint8_t* Save(uint8_t* p, const uint8_t* /*pEnd*/) const { return p; }
  virtual const uint8_t* Load(const uint8_t* p, const uint8_t* /*pEnd*/) { return p; }

  // The talk test menu.
  virtual bool IsTalkTestOpen() const { return false; }
  virtual void OpenTalkTest() {}
  virtual void CloseTalkTest() {}
  virtual void ReloadTalkTest() {}
  // A command of kTalkTestFirst..kTalkTestLast while the menu is open; true when taken.
  virtual bool OnTalkTestCommand(int /*nId*/, int /*nParam*/) { return false; }
};

// Never null: a hook that does nothing stands in for a missing one.
CPlayTutorialHook* GetPlayTutorial();
void SetPlayTutorial(CPlayTutorialHook* pHook);
