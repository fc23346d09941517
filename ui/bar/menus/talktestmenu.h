// The developer's talk test panel on the play screen: steps through every topic and line of the
// talk files, each line shown in its bubble at once, puts up the level signs with their talk, and
// reloads the talk files from disk after an edit.
#pragma once

#include <cstdint>

class CFenGuiMgr;
class CPerson;
class CTalkFile;
class CTalkLine;
class CTalkTopic;

constexpr int kTalkTestFirstCommand = 8801;
constexpr int kTalkTestLastCommand = 8818;
constexpr int kTalkTestGroup = 88101;

// What the panel uses of the game; tests derive from it.
class CTalkTestHost {
 public:
  virtual ~CTalkTestHost() = default;
  virtual CTalkFile* GetFile(const char* pszName);
  virtual CPerson* GetSpeaker(bool bWorker);
  virtual void PlayLine(CPerson* pSpeaker, const CTalkTopic* pTopic, const CTalkLine* pLine);
  virtual void BadClick();
  // The level sign of a kind: 1 intro, 2 fail, 3 pass, 4 gift, 5 rate.
  virtual void ShowSign(int nKind);
  virtual void ReloadTalks();
  virtual int GetLevel();
  virtual bool IsLastOfCity();
  virtual bool AddButton(CFenGuiMgr* pPage, int nId, int x, int y, const char* pszSet);
  virtual bool AddPanel(int x, int y);
  virtual void RemovePanel();
  virtual void DrawTitle(const char* pszTitle, const char* pszTopic);
};

// The play state answers these (the signs are its own); null hooks do nothing.
struct CTalkTestPlayHooks {
  void (*pfnShowSign)(int nKind) = nullptr;
  void (*pfnReloadTalks)() = nullptr;
};
extern CTalkTestPlayHooks g_TalkTestPlayHooks;

class CTalkTestMenu {
 public:
  bool Open(CFenGuiMgr* pPage, int nKind, int x, int y);
  void Close();
  bool SetPage(int nKind);
  bool OnCommand(int nCommand);
  bool ReloadTalks();
  bool AddButton(int nId, int x, int y, const char* pszSet);

  // Browsing the page's talk file; each success plays the line and redraws the title.
  bool First();
  bool Next();
  bool Prev();
  bool Last();
  static bool IsSignTopic(const char* pszKey);

  // Null restores the running game.
  static void SetHost(CTalkTestHost* pHost);

  CFenGuiMgr* m_pPage = nullptr;
  bool m_bOpen = false;
  int32_t m_nKind = 0;
  int32_t m_nX = 0;
  int32_t m_nY = 0;
  int32_t m_nTopic = 0;
  int32_t m_nLine = 0;

 private:
  CTalkFile* File() const;
  CPerson* Speaker() const;
  void RemoveButtons();
  void Play();
  void DrawTitle();
  int LineCount(int nTopic) const;
  bool IsSign(int nTopic) const;
};

extern CTalkTestMenu g_TalkTestMenu;
