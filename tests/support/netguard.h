// The test programs' network guard: connect(), sendto(), sendmsg() and getaddrinfo() refuse, and
// fail the running test, anything aimed outside the loopback range.
#pragma once

#include <sys/socket.h>

#include <string>

namespace fentest {

bool IsLoopbackAddress(const sockaddr* addr, socklen_t len);
bool IsLoopbackName(const char* node);
// How many attempts were refused since the last reset, and the last one's address or name.
int RefusedCount();
// How many connect() calls went through the guard, refused or not.
int ConnectCount();
std::string LastRefused();
void ResetRefused();

}  // namespace fentest
