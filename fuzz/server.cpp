// Fuzz target: server replies. The input is a reply as it arrives (terminated by the HTTP
// reader); it goes through the post queue's check and unscrambling into a leader board's buffer,
// which then reads its ranks and results. The form-value decoders see it directly too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "engine/net/fenformvalue.h"
#include "engine/net/fenleaderboard.h"
#include "engine/net/fenserverpost.h"
#include "engine/util/fencrypt.h"

namespace {

// Plays the post queue: the reply is checked and unscrambled into the caller's buffer as the
// worker does it.
class FuzzServerPost : public CFenServerPost {
 public:
  bool Post(const char*, const char*, const void*, int, int nFlags, char* pReply, int nReplySize,
            CFenServerPostEntry** ppPost, int, int, int, int, const char*) override {
    m_nFlags = nFlags, m_pReply = pReply, m_nReplySize = nReplySize;
    *ppPost = &m_Entry;
    return true;
  }
  int GetPostState(CFenServerPostEntry*) override { return m_nState; }
  bool CancelPost(CFenServerPostEntry*) override { return true; }
  bool ReleasePost(CFenServerPostEntry*) override { return true; }

  void Answer(const std::vector<char>& reply) {
    const char* p = reply.data();
    const int nLen = static_cast<int>(reply.size()) - 1;
    m_nState = FENPOST_BADREPLY;
    if (!m_pReply || m_nReplySize <= 0) return;
    if (strncasecmp(p, "ok", 2) == 0 || (m_nFlags & FENPOST_RAWREPLY)) {
      const int n = nLen < m_nReplySize - 1 ? nLen : m_nReplySize - 1;
      std::memcpy(m_pReply, p, static_cast<size_t>(n));
      m_pReply[n] = 0;
      m_nState = FENPOST_SUCCEEDED;
      return;
    }
    if (strncasecmp(p, "action=de", 9) != 0) return;
    bool ok;
    if (m_nFlags & FENPOST_SIMPBIN) {
      int nOut = 0;
      ok = SimpbinDecodeReply(p, nLen, m_pReply, m_nReplySize, nOut, 0);
      if (ok && (nOut < 0 || nOut >= m_nReplySize || m_pReply[nOut] != 0)) abort();
    } else {
      ok = FenDecodeRequest(p, m_pReply, m_nReplySize, 0);
    }
    if (strnlen(m_pReply, static_cast<size_t>(m_nReplySize)) >= static_cast<size_t>(m_nReplySize)) abort();
    m_nState = ok ? FENPOST_SUCCEEDED : FENPOST_BADREPLY;
  }

  CFenServerPostEntry m_Entry;
  int m_nFlags = 0, m_nReplySize = 0, m_nState = FENPOST_RUNNING;
  char* m_pReply = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize < 1 || nSize > 65536) return 0;
  // The first byte picks the board's post flags; the rest is the reply with the reader's zero.
  const int nFlags = pData[0] & 3;
  std::vector<char> reply(pData + 1, pData + nSize);
  reply.push_back(0);

  char out[300];
  UnescapeFormValue(reply.data(), out, sizeof out);
  UnescapeFormValue(reply.data(), out, 2);
  int nOut = 0;
  SimpbinDecodeReply(reply.data(), static_cast<int>(reply.size() - 1), out, sizeof out, nOut, 0);
  FenDecodeStringN(reply.data(), reply.size() - 1, out, sizeof out, 0);

  FuzzServerPost server;
  CFenLeaderBoard board;
  if (!board.Init(&server, "scores.example.invalid", "/board", "gst5", "1.0", nullptr, nullptr, nFlags, "p", "c"))
    abort();
  int nRank = -1, nDaily = -1;
  char text[64];
  if (board.GetScores("casual_1", 1, 10, text, 0, &nRank, 2, nullptr, 0, &nDaily, 3) != FENLB_STARTED) abort();
  server.Answer(reply);
  if (board.Poll() == FENLB_SUCCEEDED) {
    for (int i = 1; i <= 3; ++i) {
      board.GetResultString(i, "name", out, sizeof out);
      board.GetResultInt(i, "score", 0);
      board.GetResultInt64(i, "time", 0);
      board.GetResultBool(i, "won", false);
    }
  }
  if (!board.AddInt(1, "score", 5)) abort();
  if (board.SubmitScores("casual_1", text, 0, 1, &nRank, 1, &nDaily) == FENLB_STARTED) {
    server.Answer(reply);
    board.Poll();
  }
  board.Term();
  return 0;
}
