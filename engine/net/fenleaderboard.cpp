/*
 * Collects score rows as form text, sends them or a request for scores through a shared server
 * post, and reads named values out of the reply. Rows gather in one form buffer until they are
 * submitted or saved. Just one post can be pending at a time, and Poll has to be called until it
 * reports an outcome; on success it delivers the ranks and releases the post. The result getters
 * read the fetch reply, which is filled either by GetScores or from an ini file by LoadSaved.
 */
#include "engine/net/fenleaderboard.h"

#include <strings.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/util/fencrypt.h"
#include "engine/net/fenformvalue.h"
#include "engine/net/fenserverpost.h"
#include "platform/sys/winprofile.h"

namespace {

// A null or empty source takes the default. Text too long for the field is cut and still
// terminated.
void CopyText(char* pDst, const char* pszSrc, const char* pszDefault = "") {
  snprintf(pDst, CFenLeaderBoard::kTextSize, "%s", pszSrc && *pszSrc ? pszSrc : pszDefault);
}

}  // namespace

bool CFenLeaderBoard::Init(CFenServerPost* pServerPost, const char* pszServerName, const char* pszPath,
                           const char* pszGame, const char* pszVersion, const char* pszLanguage,
                           const char* pszRegion, int nFlags, const char* pszPartnerId,
                           const char* pszChannelId) {
  // The language, region, partner and channel may be null and fall back to defaults or empty text;
  // the rest is required.
  if (!pServerPost || !pszServerName || !pszPath || !pszGame || !pszVersion) return false;
  // Must run before m_pServerPost is replaced, because a pending post has to be cancelled on the
  // object that started it.
  if (m_bInitialised) Term();
  // The buffers are allocated once and kept through Term, so a later Init uses them again.
  if (!m_pForm) {
    m_pFetchReply = std::make_unique<char[]>(kBufferSize);
    m_pForm = std::make_unique<char[]>(kBufferSize);
    m_pSubmitReply = std::make_unique<char[]>(kBufferSize);
    m_pScratch = std::make_unique<char[]>(kScratchSize);
  }
  m_pFetchReply[0] = m_pSubmitReply[0] = '\0';
  EmptyForm();
  m_pServerPost = pServerPost;
  CopyText(m_szServerName, pszServerName);
  CopyText(m_szPath, pszPath);
  CopyText(m_szGame, pszGame);
  CopyText(m_szVersion, pszVersion);
  CopyText(m_szLanguage, pszLanguage, "english");
  CopyText(m_szRegion, pszRegion, "northamerica");
  CopyText(m_szPartnerId, pszPartnerId);
  CopyText(m_szChannelId, pszChannelId);
  m_nFlags = nFlags;
  m_pPending = nullptr;
  m_bInitialised = true;
  return true;
}

void CFenLeaderBoard::Term() {
  // Cancel does nothing once m_bInitialised is false, so it has to come before the flag is
  // cleared.
  if (m_pPending) Cancel();
  m_bInitialised = false;
}

void CFenLeaderBoard::EmptyForm() {
  m_nFormLength = 0;
  if (m_pForm) {
    m_pForm[0] = '\0';
    m_pForm[kBufferSize - 1] = '\0';
  }
}

// Adds the text whole or not at all. With 100 bytes between the form's end and the buffer's last
// byte, 99 characters fit and 100 are refused. The space left therefore stays at least 1, which
// keeps the unsigned comparison from wrapping.
bool CFenLeaderBoard::Append(const char* pszText) {
  const size_t n = strlen(pszText);
  if (n >= static_cast<size_t>(kBufferSize - 1 - m_nFormLength)) return false;
  memcpy(m_pForm.get() + m_nFormLength, pszText, n + 1);
  m_nFormLength += static_cast<int>(n);
  return true;
}

// Adds the partner and channel, each with a leading '&', and leaves out an empty one. The length
// is measured anew for each because the first moves the end of the text.
void CFenLeaderBoard::AppendIds(char* pBuf, int nSize) {
  const size_t nLen = strlen(pBuf);
  if (m_szPartnerId[0] && nLen < static_cast<size_t>(nSize))
    snprintf(pBuf + strlen(pBuf), static_cast<size_t>(nSize) - strlen(pBuf), "&partnerid=%s", m_szPartnerId);
  if (m_szChannelId[0] && strlen(pBuf) < static_cast<size_t>(nSize))
    snprintf(pBuf + strlen(pBuf), static_cast<size_t>(nSize) - strlen(pBuf), "&channelid=%s", m_szChannelId);
}

// FENLB_RAW wins when both flags are set.
int CFenLeaderBoard::PostFlags() const {
  if (m_nFlags & FENLB_RAW) return FENPOST_RAWBODY | FENPOST_RAWREPLY;
  if (m_nFlags & FENLB_SIMPBIN) return FENPOST_SIMPBIN;
  return 0;
}

// Adds one row: index 1, name "score" and value "250" give "score[1]=250&". The closing '&' lets
// the next row, or the request part added at submission, follow directly. Index 0 is refused.
bool CFenLeaderBoard::AddField(int nIndex, const char* pszName, const char* pszValue) {
  if (!m_bInitialised || !pszName || !*pszName || strlen(pszName) > 256 || !pszValue || nIndex == 0)
    return false;
  const size_t nValue = strlen(pszValue);
  if (nValue > 0x18000) return false;
  // Leaves room for the value to grow when escaped: a 200-character value gets 4 * 200 + 1 = 801
  // bytes.
  std::vector<char> escaped(nValue < 128 ? 512 : 4 * nValue + 1);
  if (!EscapeFormValue(pszValue, escaped.data(), static_cast<int>(escaped.size()))) return false;
  // The extra 32 bytes cover the brackets, a sign and ten digits of index, '=', '&' and the
  // terminator, 16 at most.
  std::vector<char> row(strlen(pszName) + strlen(escaped.data()) + 32);
  snprintf(row.data(), row.size(), "%s[%i]=%s&", pszName, nIndex, escaped.data());
  // A row that does not fit is refused whole rather than cut.
  return Append(row.data());
}

bool CFenLeaderBoard::AddInt(int nIndex, const char* pszName, int nValue) {
  char buf[32];
  snprintf(buf, sizeof buf, "%i", nValue);
  return AddField(nIndex, pszName, buf);
}

bool CFenLeaderBoard::AddInt64(int nIndex, const char* pszName, int64_t nValue) {
  char buf[32];
  snprintf(buf, sizeof buf, "%" PRId64, nValue);
  return AddField(nIndex, pszName, buf);
}

// Writes the word that GetResultBool looks for.
bool CFenLeaderBoard::AddBool(int nIndex, const char* pszName, bool bValue) {
  return AddField(nIndex, pszName, bValue ? "true" : "false");
}

// Adds the request part behind the rows already gathered and starts the post. Poll writes the rank
// outputs later, so pRankOut and pDailyOut must stay valid until the post has succeeded or been
// cancelled.
int CFenLeaderBoard::SubmitScores(const char* pszBoard, char* pszText, int nReserved, int nRankIndex,
                                  int* pRankOut, int nDailyIndex, int* pDailyOut) {
  if (!m_bInitialised) return FENLB_NOTINITIALISED;
  if (m_pPending) return FENLB_PENDING;
  if (!pszBoard || !*pszBoard) return FENLB_BADBOARD;
  if (m_nFormLength == 0) return FENLB_NOFIELDS;
  m_pResultText = pszText;
  m_nReserved = nReserved;
  m_nRankIndex = nRankIndex;
  m_pRankOut = pRankOut;
  m_nDailyIndex = nDailyIndex;
  m_pDailyOut = pDailyOut;
  if (pszText) pszText[0] = '\0';
  char tail[2048];
  snprintf(tail, sizeof tail, "action=%s&game=%s&board=%s&version=%s&region=%s&language=%s", "addscores",
           m_szGame, pszBoard, m_szVersion, m_szRegion, m_szLanguage);
  AppendIds(tail, sizeof tail);
  // Marks where the rows end, so the request part can be stripped off again if the post is
  // refused.
  const int nRows = m_nFormLength;
  m_pSubmitReply[0] = '\0';
  if (!Append(tail) || !m_pServerPost->Post(m_szServerName, m_szPath, m_pForm.get(), m_nFormLength,
                                            PostFlags(), m_pSubmitReply.get(), kBufferSize, &m_pPending, 0,
                                            kTimeOut, kTries, kInterval, nullptr)) {
    // The rows stay for another attempt; the request part goes again.
    m_nFormLength = nRows;
    m_pForm[nRows] = '\0';
    m_pPending = nullptr;
    return FENLB_REFUSED;
  }
  // Tells Poll which reply buffer to read: 0 is the submit reply, 1 the fetch reply.
  m_nPendingKind = 0;
  return FENLB_STARTED;
}

// Asks for a range of a board. The form is not used for the request, and the rank outputs must
// outlive the call as they do for SubmitScores.
int CFenLeaderBoard::GetScores(const char* pszBoard, int nStart, int nEnd, char* pszText, int nReserved,
                               int* pRankOut, int nRankIndex, const void* pSavedData, int nSavedLength,
                               int* pDailyOut, int nDailyIndex) {
  if (!m_bInitialised) return FENLB_NOTINITIALISED;
  // A second request would lose the first one's held post.
  if (m_pPending) return FENLB_PENDING;
  // Start 0 and an end below the start are refused; a negative start passes.
  if (!pszBoard || !*pszBoard || nStart == 0 || nEnd < nStart) return FENLB_BADBOARD;
  m_pResultText = pszText;
  m_nReserved = nReserved;
  m_nRankIndex = nRankIndex;
  m_pRankOut = pRankOut;
  m_nDailyIndex = nDailyIndex;
  m_pDailyOut = pDailyOut;
  if (pszText) pszText[0] = '\0';
  m_pFetchReply[0] = '\0';
  char request[1024];
  const int nRequest =
      snprintf(request, sizeof request,
               "action=getscores&board=%s&game=%s&version=%s&region=%s&language=%s&start=%i&end=%i", pszBoard,
               m_szGame, m_szVersion, m_szRegion, m_szLanguage, nStart, nEnd);
  // A cut request would ask for another board or range.
  if (nRequest < 0 || nRequest >= static_cast<int>(sizeof request)) return FENLB_BADBOARD;
  AppendIds(request, sizeof request);
  bool ok;
  // Saved data is sent as the body in place of the request text, though the board and range are
  // still checked above.
  if (pSavedData && nSavedLength > 0)
    ok = m_pServerPost->Post(m_szServerName, m_szPath, pSavedData, nSavedLength, PostFlags(),
                             m_pFetchReply.get(), kBufferSize, &m_pPending, 0, kTimeOut, kTries, kInterval,
                             nullptr);
  else
    ok = m_pServerPost->PostText(m_szServerName, m_szPath, request, PostFlags(), m_pFetchReply.get(),
                                 kBufferSize, &m_pPending, 0, kTimeOut, kTries, kInterval, nullptr);
  if (!ok) {
    m_pPending = nullptr;
    return FENLB_REFUSED;
  }
  m_nPendingKind = 1;
  return FENLB_STARTED;
}

// A positive index reads an indexed name, so 3 reads "rank[3]", while a negative one reads the
// bare "rank". Index 0 or a null output turns the lookup off. If the name is missing, the output
// keeps its value.
void CFenLeaderBoard::ReadRank(const char* pszReply, int nIndex, const char* pszName, int* pOut) {
  if (nIndex == 0 || !pOut) return;
  char name[300];
  if (nIndex < 0)
    snprintf(name, sizeof name, "%s", pszName);
  else
    snprintf(name, sizeof name, "%s[%i]", pszName, nIndex);
  char value[256];
  if (FindFormParam(pszReply, name, value, sizeof value)) *pOut = atoi(value);
}

// Call this repeatedly while a request is pending. The ranks are written, and the post is
// released, in the call that finds it succeeded.
int CFenLeaderBoard::Poll() {
  if (!m_bInitialised) return FENLB_NOTINITIALISED;
  if (!m_pPending) return FENLB_NOTPENDING;
  const int nState = m_pServerPost->GetPostState(m_pPending);
  switch (nState) {
    case FENPOST_RUNNING:
    case FENPOST_CANCELLED:
    case FENPOST_ALLFAILED:
    case FENPOST_NOCONNECTION:
      // The post stays held in all four cases, so after a cancelled or failed one new requests
      // return FENLB_PENDING until Cancel lets it go.
      return nState;
    case FENPOST_SUCCEEDED: {
      const char* pszReply = m_nPendingKind == 0 ? m_pSubmitReply.get() : m_pFetchReply.get();
      ReadRank(pszReply, m_nRankIndex, "rank", m_pRankOut);
      ReadRank(pszReply, m_nDailyIndex, "dailyrank", m_pDailyOut);
      m_pServerPost->ReleasePost(m_pPending);
      // Cleared together with the release, so the old post is not polled again and a new request
      // is accepted.
      m_pPending = nullptr;
      EmptyForm();
      return FENLB_SUCCEEDED;
    }
    default:
      return FENLB_BADREPLY;
  }
}

// Stops the post and gives it back. The rank outputs are not written, and rows still in the form
// remain there.
int CFenLeaderBoard::Cancel() {
  if (!m_bInitialised) return FENLB_NOTINITIALISED;
  if (!m_pPending) return FENLB_NOTPENDING;
  m_pServerPost->CancelPost(m_pPending);
  m_pServerPost->ReleasePost(m_pPending);
  m_pPending = nullptr;
  return FENLB_CANCELLED;
}

// Finds "name=value" in form text and unescapes the value. In "dailyrank=5&rank=12" a search for
// "rank" first hits inside "dailyrank", rejects it because the character before is 'y', and then
// finds the one after '&' with the value "12".
bool CFenLeaderBoard::FindFormParam(const char* pszText, const char* pszName, char* pOut, int nSize) {
  if (!pszText || !pszName || !*pszName || !pOut || nSize <= 0) return false;
  const size_t nName = strlen(pszName);
  for (const char* p = strstr(pszText, pszName); p; p = strstr(p + 1, pszName)) {
    // Whole names only: "rank" is not found inside "dailyrank=".
    if ((p != pszText && p[-1] != '&') || p[nName] != '=') continue;
    const char* pValue = p + nName + 1;
    if (!*pValue) return false;
    // The value ends at '&', at the end of the text or at a control character such as a line
    // break. The unsigned cast keeps bytes from 128 up from looking negative and ending it early.
    const char* pEnd = pValue;
    while (*pEnd && *pEnd != '&' && static_cast<unsigned char>(*pEnd) >= 32) ++pEnd;
    // Copied out because UnescapeFormValue needs terminated text and the reply itself must stay
    // unchanged.
    std::vector<char> raw(pValue, pEnd);
    raw.push_back('\0');
    return UnescapeFormValue(raw.data(), pOut, nSize);
  }
  return false;
}

// Looks in the fetch reply alone; the submit reply is read just for ranks in Poll. Indexes begin
// at 1.
bool CFenLeaderBoard::GetResultString(int nIndex, const char* pszName, char* pOut, int nSize) {
  if (!m_bInitialised || nIndex <= 0 || !pszName || !pOut || nSize <= 0) return false;
  char name[300];
  snprintf(name, sizeof name, "%s[%i]", pszName, nIndex);
  return FindFormParam(m_pFetchReply.get(), name, pOut, nSize);
}

// The default stands in for a missing value. Text that is not a number gives 0 instead, and so
// does a call before Init.
int CFenLeaderBoard::GetResultInt(int nIndex, const char* pszName, int nDefault) {
  if (!m_bInitialised) return 0;
  char buf[64];
  return GetResultString(nIndex, pszName, buf, sizeof buf) ? atoi(buf) : nDefault;
}

int64_t CFenLeaderBoard::GetResultInt64(int nIndex, const char* pszName, int64_t nDefault) {
  if (!m_bInitialised) return 0;
  char buf[64];
  return GetResultString(nIndex, pszName, buf, sizeof buf) ? strtoll(buf, nullptr, 10) : nDefault;
}

// Any value other than "true", in upper or lower case, counts as false; the default applies when
// the value is missing.
bool CFenLeaderBoard::GetResultBool(int nIndex, const char* pszName, bool bDefault) {
  if (!m_bInitialised) return false;
  char buf[64];
  return GetResultString(nIndex, pszName, buf, sizeof buf) ? strcasecmp(buf, "true") == 0 : bDefault;
}

// Turns the gathered rows and the board's details into one encrypted text and writes it to the ini
// file with the board's name as the key. Unlike a submission, the text carries no action.
bool CFenLeaderBoard::SaveScores(const char* pszBoard, const char* pszIniFile, const char* pszSection) {
  if (!m_bInitialised || !pszBoard || !*pszBoard || !pszIniFile || !pszSection) return false;
  char tail[2048];
  snprintf(tail, sizeof tail, "game=%s&board=%s&version=%s&region=%s&language=%s", m_szGame, pszBoard,
           m_szVersion, m_szRegion, m_szLanguage);
  AppendIds(tail, sizeof tail);
  // Each part runs only if the one before it succeeded, so a form that could not be completed or
  // encrypted is not written.
  const bool ok = Append(tail) && FenMakeDecryptRequest(m_pForm.get(), m_pScratch.get(), kScratchSize, 0) &&
                  WritePrivateProfileStringA(pszSection, pszBoard, m_pScratch.get(), pszIniFile);
  // Saved or not, the next save starts from a new form instead of doubling these rows.
  EmptyForm();
  return ok;
}

// Decodes a saved text into the fetch reply, where the result getters find its rows as if they had
// been fetched. The key is the board name given to SaveScores.
bool CFenLeaderBoard::LoadSaved(const char* pszKey, const char* pszIniFile, const char* pszSection) {
  if (!m_bInitialised || !pszKey || !pszIniFile || !pszSection) return false;
  // Cleared first, so a missing entry leaves no earlier results behind.
  m_pFetchReply[0] = '\0';
  // The default is empty, so a length of 0 covers both a missing key and an empty entry.
  if (GetPrivateProfileStringA(pszSection, pszKey, "", m_pScratch.get(), kScratchSize, pszIniFile) == 0)
    return false;
  return FenDecodeRequest(m_pScratch.get(), m_pFetchReply.get(), kBufferSize, 0);
}
