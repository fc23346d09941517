/*
 * Walks C++ source text once, character by character, and collects its string literals and the key
 * ranges declared in its comments. A stack of open brackets follows the walk: an opening bracket
 * pushes an entry, a comma advances the argument number of the innermost one, and a literal copies
 * the call and argument found on top. Comment text goes to ReadDeclaration, which splits a
 * declaration into kind, pattern and value lists and has ExpandKeyPattern build the keys. A
 * declaration that cannot be read still yields a range, with the reason in sError.
 */
#include "tests/support/sourcekeys.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace fentest {

namespace {

bool IsIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The identifier that ends just before position at (skipping blanks), or "".
std::string IdentBefore(const std::string& s, size_t at) {
  size_t e = at;
  while (e > 0 && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  size_t b = e;
  while (b > 0 && IsIdent(s[b - 1])) --b;
  return s.substr(b, e - b);
}

// One conversion of a key pattern, or npos.
size_t NextConversion(const std::string& p, size_t from, size_t* pEnd) {
  // Steps on by two characters so that the second sign of "%%" is not taken for a new conversion.
  // In "MAPS_%s_HOUSE%02i" the search from 0 returns 5 and sets *pEnd to 7; without a match *pEnd
  // is left alone.
  for (size_t i = p.find('%', from); i != std::string::npos; i = p.find('%', i + 2)) {
    if (i + 1 < p.size() && p[i + 1] == '%') continue;
    size_t j = i + 1;
    while (j < p.size() && (std::isdigit(static_cast<unsigned char>(p[j])) || p[j] == '-')) ++j;
    if (j < p.size() && std::strchr("idus", p[j])) {
      *pEnd = j + 1;
      return i;
    }
  }
  return std::string::npos;
}

void ReadDeclaration(const std::string& sComment, int nLine, SourceKeys* pOut) {
  const std::string kTag = "content-keys:";
  const size_t at = sComment.find(kTag);
  if (at == std::string::npos) return;
  KeyRange r;
  r.nLine = nLine;
  std::istringstream in(sComment.substr(at + kTag.size()));
  std::string sQuoted;
  in >> r.sKind >> sQuoted;
  // Reading by words means a pattern cannot hold a blank. The length test rejects a lone quote,
  // which would pass as both first and last character.
  if (sQuoted.size() < 2 || sQuoted.front() != '"' || sQuoted.back() != '"') {
    r.sError = "expected: content-keys: KIND \"PATTERN\" VALUES...";
  } else {
    r.sPattern = sQuoted.substr(1, sQuoted.size() - 2);
    std::vector<std::string> specs;
    for (std::string s; in >> s;) specs.push_back(s);
    ExpandKeyPattern(r.sPattern, specs, &r.keys, &r.sError);
  }
  pOut->ranges.push_back(std::move(r));
}

char Unescape(const std::string& s, size_t* pAt) {
  // Moves *pAt onto the escaped character, so the caller's ++j passes it and an escaped quote does
  // not end the literal. The caller has checked that a character follows the backslash.
  const char c = s[++*pAt];
  switch (c) {
    case 'n': return '\n';
    case 't': return '\t';
    case 'r': return '\r';
    case '0': return '\0';
    default: return c;  // \\, \", \' and the rest as written
  }
}

}  // namespace

bool ExpandKeyPattern(const std::string& sPattern, const std::vector<std::string>& specs,
                      std::vector<std::string>* pKeys, std::string* pError) {
  pKeys->clear();
  // The one empty string gives the first value list something to extend; a pattern without
  // conversions ends up as a single key.
  std::vector<std::string> partial{""};
  size_t from = 0, end = 0, nSpec = 0;
  for (size_t at = NextConversion(sPattern, 0, &end); at != std::string::npos;
       at = NextConversion(sPattern, from, &end), ++nSpec) {
    const std::string sLead = sPattern.substr(from, at - from), sConv = sPattern.substr(at, end - at);
    from = end;
    if (nSpec >= specs.size()) {
      *pError = "no values for " + sConv;
      return false;
    }
    std::vector<std::string> values;
    const std::string& spec = specs[nSpec];
    const size_t dots = spec.find("..");
    if (sConv.back() != 's') {
      char* pEnd = nullptr;
      const long a = dots == std::string::npos ? 0 : std::strtol(spec.c_str(), &pEnd, 10);
      const bool bOk = dots != std::string::npos && pEnd == spec.c_str() + dots;
      const long b = bOk ? std::strtol(spec.c_str() + dots + 2, &pEnd, 10) : 0;
      // !bOk comes first because pEnd is still null when the spec has no "..". The last test caps
      // a range at 10001 values.
      if (!bOk || *pEnd || b < a || b - a > 10000) {
        *pError = "\"" + spec + "\" is no range a..b for " + sConv;
        return false;
      }
      for (long n = a; n <= b; ++n) {
        char sz[32];
        // n is a long, so the conversion letter becomes "ld" while flags and width stay: "%02i"
        // turns into "%02ld" and 9 into "09".
        std::snprintf(sz, sizeof sz, (sConv.substr(0, sConv.size() - 1) + "ld").c_str(), n);
        values.push_back(sz);
      }
    } else {
      std::istringstream words(spec);
      for (std::string w; std::getline(words, w, ',');)
        if (!w.empty()) values.push_back(w);
      if (values.empty()) {
        *pError = "no words for " + sConv;
        return false;
      }
    }
    // Each key so far is joined with each value, so the last conversion varies fastest: two words
    // with 9..10 give four keys, both numbers for the first word and then both for the second.
    std::vector<std::string> next;
    for (const std::string& p : partial)
      for (const std::string& v : values) next.push_back(p + sLead + v);
    partial.swap(next);
  }
  if (nSpec < specs.size()) {
    *pError = "more value lists than conversions";
    return false;
  }
  for (std::string& p : partial) pKeys->push_back(p + sPattern.substr(from));
  return true;
}

SourceKeys ScanSource(const std::string& s) {
  SourceKeys out;
  struct Open {
    std::string sCall;  // "" for a bracket that is no call
    int nArg = 0;
  };
  std::vector<Open> stack;
  int nLine = 1;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\n') {
      ++nLine;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      const size_t e = s.find('\n', i);
      ReadDeclaration(s.substr(i, e == std::string::npos ? std::string::npos : e - i), nLine, &out);
      // Stops one short of the line end so that the loop's ++i lands on the newline and the first
      // branch counts it.
      i = e == std::string::npos ? s.size() : e - 1;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      const size_t e = s.find("*/", i + 2);
      // The closing mark is left out, or it would be read as one more value list.
      const std::string sComment = s.substr(i, e == std::string::npos ? std::string::npos : e - i);
      std::istringstream lines(sComment);
      int n = nLine;
      for (std::string l; std::getline(lines, l); ++n) ReadDeclaration(l, n, &out);
      for (char k : sComment) nLine += k == '\n';
      i = e == std::string::npos ? s.size() : e + 1;
    } else if (c == '#') {
      // Preprocessor lines: an #include's <...> or "..." is no key; #define bodies are code.
      size_t b = i + 1;
      while (b < s.size() && (s[b] == ' ' || s[b] == '\t')) ++b;
      if (s.compare(b, 7, "include") == 0) {
        const size_t e = s.find('\n', i);
        i = e == std::string::npos ? s.size() : e - 1;
      }
    } else if (c == 'R' && i + 1 < s.size() && s[i + 1] == '"' && (i == 0 || !IsIdent(s[i - 1]))) {
      // A raw string: R"delim( ... )delim"
      const size_t open = s.find('(', i + 2);
      if (open == std::string::npos) break;
      // For R"x(a)x" the end mark is )x", so a quote or bracket inside the text does not end it.
      const std::string sEnd = ")" + s.substr(i + 2, open - i - 2) + "\"";
      const size_t e = s.find(sEnd, open);
      SourceLiteral lit;
      lit.sText = s.substr(open + 1, (e == std::string::npos ? s.size() : e) - open - 1);
      lit.nLine = nLine;
      if (!stack.empty()) lit.sCall = stack.back().sCall, lit.nArg = stack.back().nArg;
      for (char k : lit.sText) nLine += k == '\n';
      out.literals.push_back(std::move(lit));
      i = e == std::string::npos ? s.size() : e + sEnd.size() - 1;
    } else if (c == '"' || c == '\'') {
      std::string sText;
      size_t j = i + 1;
      for (; j < s.size() && s[j] != c && s[j] != '\n'; ++j) sText += s[j] == '\\' && j + 1 < s.size() ? Unescape(s, &j) : s[j];
      // Character literals are passed over as well, so a ',' or '(' in one does not disturb the
      // stack, but they are not recorded.
      if (c == '"') {
        SourceLiteral lit;
        lit.sText = std::move(sText);
        lit.nLine = nLine;
        if (!stack.empty()) lit.sCall = stack.back().sCall, lit.nArg = stack.back().nArg;
        // Adjacent literals ("A" "B") are one.
        if (!out.literals.empty() && out.literals.back().nLine == nLine && i >= 2) {
          size_t k = i;
          while (k > 0 && std::isspace(static_cast<unsigned char>(s[k - 1]))) --k;
          if (k > 0 && s[k - 1] == '"' && out.literals.back().sCall == lit.sCall &&
              out.literals.back().nArg == lit.nArg) {
            out.literals.back().sText += lit.sText;
            i = j;
            continue;
          }
        }
        out.literals.push_back(std::move(lit));
      }
      i = j;
    } else if (c == '(') {
      stack.push_back({IdentBefore(s, i), 0});
    } else if (c == '{' || c == '[') {
      // A nameless entry keeps the commas of an initializer or index from advancing the call
      // around it.
      stack.push_back({"", 0});
    } else if ((c == ')' || c == '}' || c == ']') && !stack.empty()) {
      stack.pop_back();
    } else if (c == ',' && !stack.empty()) {
      ++stack.back().nArg;
    }
  }
  return out;
}

}  // namespace fentest
