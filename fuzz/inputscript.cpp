// Fuzz target: the headless input script. A parsed script comes in frame order, and its input
// events go through the message queue.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sys/fenbackend.h"
#include "platform/win/winheadless.h"
#include "platform/win/winmsg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize > 65536) return 0;
  static const bool bNull = (fenplat::SetBackend(fenplat::Backend::Null), true);
  (void)bNull;
  std::vector<fenplat::ScriptEvent> events;
  std::string sError;
  if (!fenplat::ParseInputScript(std::string(reinterpret_cast<const char*>(pData), nSize), &events, &sError)) {
    if (sError.empty()) abort();  // a refusal says why
    return 0;
  }
  for (size_t i = 1; i < events.size(); ++i)
    if (events[i].nFrame < events[i - 1].nFrame) abort();
  int nInjected = 0;
  for (const fenplat::ScriptEvent& ev : events) {
    // Answers and dialog actions wait for boxes that never open here; the rest is input.
    if (ev.kind == fenplat::ScriptEvent::Answer || ev.kind == fenplat::ScriptEvent::Dialog) continue;
    if (++nInjected > 256) break;
    fenplat::InjectScriptEvent(ev);
  }
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  return 0;
}
