// The post stand-in aimed at the loopback server: every try of a post goes to the one host it is
// given, where the service would rotate over its farm of hosts.
#pragma once

#include "engine/net/fenserverpost.h"

namespace fentest {

class LoopPost : public CFenServerPost {
 public:
  bool Post(const char* pszServerName, const char* pszPath, const void* pData, int nLength, int nFlags, char* pReply,
            int nReplySize, CFenServerPostEntry** ppPost, int nPriority, int nTimeOut, int nTries, int nInterval,
            const char* pszTag) override {
    return CFenServerPost::Post(pszServerName, pszPath, pData, nLength, nFlags | FENPOST_FIXEDHOST, pReply,
                                nReplySize, ppPost, nPriority, nTimeOut, nTries, nInterval, pszTag);
  }
};

}  // namespace fentest
