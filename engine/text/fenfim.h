// Image-meta scripts ("FIM 1.0"): small texts that build an image at load time from a blank canvas
// or a base image by drawing other images, recolouring, turning, resampling, editing the alpha
// mask and drawing localised text.
#pragma once

#include <string>
#include <vector>

#include "platform/video/imagekit.h"
#include "engine/libs/DDrawMgr/imgload.h"

class CFenRezFileLoader;
class CFenText;
class CFenInfoSection;

// Result codes of CFimScript::Run (counts of command lines run are 0 and up).
enum : int {
  FIM_ERR_HEADER = -1,
  FIM_ERR_VERSION = -2,
  FIM_ERR_START_LATE = -3,
  FIM_ERR_NO_START = -4,
  FIM_ERR_STARTSIZE = -5,
  FIM_ERR_STARTIMAGE = -6,
  FIM_ERR_UNKNOWN = -7,
  // The script with the scripts it includes ran more scripts, command lines or pixels than one
  // image may.
  FIM_ERR_TOO_MUCH_WORK = -8,
};

class CFimScript {
 public:
  // Scripts that include scripts go at most this deep; a script that names itself ends there.
  static constexpr int kMaxDepth = 8;
  // What one top-level run may do in all, counting every script it includes at any depth: the
  // depth alone lets a script that draws itself k times run k^kMaxDepth times.
  static constexpr int kMaxScriptsPerRun = 256;
  static constexpr int kMaxCommandsPerRun = 16384;
  // Pixels created, decoded, copied, edited or written on in all: a few commands on a huge canvas
  // are as much work as thousands of small ones. The busiest picture of the game (the loading
  // screen) needs about 2.3 million.
  static constexpr long long kMaxPixelsPerRun = 1LL << 23;
  static constexpr int kMaxLine = 1023;
  static constexpr int kSharedBufferSize = 65536;

  static int Run(CFenRezFileLoader* pRez, const char* pData, int nSize, fenkit::CKitImage* pImage, int nTypeTag,
                 int nBitDepth, CFenText* pText, int nDepth);

  // The process-wide keep-alpha switch: off, every command works on colour only.
  static void SetKeepAlpha(bool bOn);
  static bool GetKeepAlpha();

  // Splits one line into words: blanks and tabs separate, a backslash makes the next character
  // literal, double quotes keep blanks, "#" starts a comment unless a backslash came before it.
  static void SplitLine(const char* pLine, int nLength, std::vector<std::string>& words);

  // Loads an image the way every command does: the name, else the name with ".*" for its
  // extension; scripts only with bAllowScript. False when it cannot be found or decoded.
  static bool LoadSource(CFenRezFileLoader* pRez, const char* pszName, bool bAllowScript, fenkit::CKitImage& out,
                         int nTypeTag, int nBitDepth, CFenText* pText, int nDepth);
};

// The decoder the image loaders call for ".FIM" items.
class CFimDecoder : public CKilnImageDecoder {
 public:
  CFimDecoder(CFenRezFileLoader* pRez, CFenText* pText) : m_pRez(pRez), m_pText(pText) {}
  bool Decode(fenkit::CKitImage* pImage, const void* pData, int nSize) override;

 private:
  CFenRezFileLoader* m_pRez;
  CFenText* m_pText;
};
