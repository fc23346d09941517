// Finds the content keys a source file names: its string literals, each with the call it is an
// argument of, and the key ranges declared in comments beside the code that formats them:
//
//   // content-keys: sound "GAME_STARRATING%i" 0..4
//   // content-keys: image "MAPS_HOUSES_%s_HOUSE%i" NORMAL,WINTER 1..12
//
// Each conversion of the pattern (%i, %d, %02i, %s ...) takes the next value list: "a..b" for the
// whole numbers a to b, or words separated by commas.
#pragma once

#include <string>
#include <vector>

namespace fentest {

struct SourceLiteral {
  std::string sText;  // with its escapes resolved
  std::string sCall;  // the function or macro it is an argument of ("" outside any call)
  int nArg = -1;      // which argument, from 0
  int nLine = 0;
};

struct KeyRange {
  std::string sKind;
  std::string sPattern;
  std::vector<std::string> keys;  // every key the pattern makes
  int nLine = 0;
  std::string sError;  // a declaration that cannot be read says why here
};

struct SourceKeys {
  std::vector<SourceLiteral> literals;
  std::vector<KeyRange> ranges;
};

SourceKeys ScanSource(const std::string& sCode);

// The keys a pattern makes with one value list per conversion; false with a reason when the lists
// do not fit the pattern.
bool ExpandKeyPattern(const std::string& sPattern, const std::vector<std::string>& specs,
                      std::vector<std::string>* pKeys, std::string* pError);

}  // namespace fentest
