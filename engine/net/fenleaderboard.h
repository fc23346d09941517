// The client of the online leader boards: builds score forms ("name[1]=value&..."), posts them
// through the server post, reads ranks and fetched rows from the reply, and keeps a score form
// scrambled in the settings file.
#pragma once

#include <cstdint>
#include <memory>

class CFenServerPost;
class CFenServerPostEntry;

// Result codes.
constexpr int FENLB_STARTED = 1;  // or, from Poll, still running
constexpr int FENLB_SUCCEEDED = 2;
constexpr int FENLB_CANCELLED = 3;
constexpr int FENLB_BADREPLY = 4;
constexpr int FENLB_ALLFAILED = 5;
constexpr int FENLB_NOCONNECTION = 6;
constexpr int FENLB_NOTINITIALISED = 7;
constexpr int FENLB_BADBOARD = 8;
constexpr int FENLB_REFUSED = 11;
constexpr int FENLB_PENDING = 12;
constexpr int FENLB_NOFIELDS = 13;
constexpr int FENLB_NOTPENDING = 14;

// Client flags.
constexpr int FENLB_RAW = 0x1;      // raw body, reply not unscrambled
constexpr int FENLB_SIMPBIN = 0x2;  // body scrambled with simpbin

class CFenLeaderBoard {
 public:
  static constexpr int kBufferSize = 0x40000;
  static constexpr int kScratchSize = 0xC0000;
  static constexpr int kTextSize = 256;
  static constexpr int kTimeOut = 90;
  static constexpr int kTries = 3;
  static constexpr int kInterval = 10;

  CFenLeaderBoard() = default;
  ~CFenLeaderBoard() { Term(); }
  CFenLeaderBoard(const CFenLeaderBoard&) = delete;
  CFenLeaderBoard& operator=(const CFenLeaderBoard&) = delete;

  bool Init(CFenServerPost* pServerPost, const char* pszServerName, const char* pszPath, const char* pszGame,
            const char* pszVersion, const char* pszLanguage, const char* pszRegion, int nFlags,
            const char* pszPartnerId, const char* pszChannelId);
  void Term();

  // Appends "name[index]=escaped value&" to the form; false (form unchanged) when it does not fit.
  bool AddField(int nIndex, const char* pszName, const char* pszValue);
  bool AddInt(int nIndex, const char* pszName, int nValue);
  bool AddInt64(int nIndex, const char* pszName, int64_t nValue);
  bool AddBool(int nIndex, const char* pszName, bool bValue);

  int SubmitScores(const char* pszBoard, char* pszText, int nReserved, int nRankIndex, int* pRankOut,
                   int nDailyIndex, int* pDailyOut);
  int GetScores(const char* pszBoard, int nStart, int nEnd, char* pszText, int nReserved, int* pRankOut,
                int nRankIndex, const void* pSavedData, int nSavedLength, int* pDailyOut, int nDailyIndex);
  int Poll();
  int Cancel();

  // Values of "name[index]" in the fetched reply (or the rows LoadSaved read back).
  bool GetResultString(int nIndex, const char* pszName, char* pOut, int nSize);
  int GetResultInt(int nIndex, const char* pszName, int nDefault);
  int64_t GetResultInt64(int nIndex, const char* pszName, int64_t nDefault);
  bool GetResultBool(int nIndex, const char* pszName, bool bDefault);

  // The value of the first pair whose whole name is pszName, unescaped into pOut.
  static bool FindFormParam(const char* pszText, const char* pszName, char* pOut, int nSize);

  // Writes the form, with the game's identity, scrambled to [section] board of the settings
  // file, and empties the form.
  bool SaveScores(const char* pszBoard, const char* pszIniFile, const char* pszSection);
  bool LoadSaved(const char* pszKey, const char* pszIniFile, const char* pszSection);

  const char* GetForm() const { return m_pForm ? m_pForm.get() : ""; }
  const char* GetFetchReply() const { return m_pFetchReply ? m_pFetchReply.get() : ""; }
  int GetFormLength() const { return m_nFormLength; }

 private:
  bool Append(const char* pszText);
  void AppendIds(char* pBuf, int nSize);
  void EmptyForm();
  void ReadRank(const char* pszReply, int nIndex, const char* pszName, int* pOut);
  int PostFlags() const;

  char* m_pResultText = nullptr;
  int m_nReserved = 0;
  int m_nRankIndex = 0, m_nDailyIndex = 0;
  int* m_pRankOut = nullptr;
  int* m_pDailyOut = nullptr;
  std::unique_ptr<char[]> m_pFetchReply;
  std::unique_ptr<char[]> m_pForm;
  int m_nFormLength = 0;
  std::unique_ptr<char[]> m_pSubmitReply;
  std::unique_ptr<char[]> m_pScratch;
  char m_szServerName[kTextSize] = {}, m_szPath[kTextSize] = {}, m_szGame[kTextSize] = {},
       m_szVersion[kTextSize] = {}, m_szLanguage[kTextSize] = {}, m_szRegion[kTextSize] = {},
       m_szChannelId[kTextSize] = {}, m_szPartnerId[kTextSize] = {};
  CFenServerPost* m_pServerPost = nullptr;
  CFenServerPostEntry* m_pPending = nullptr;
  int m_nPendingKind = 0;  // 0 submission, 1 fetch
  int m_nFlags = 0;
  bool m_bInitialised = false;
};
