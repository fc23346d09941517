/*
 * Collects files into a tree of upper-case directories and lays them out as one archive in memory
 * before writing it to disk. AddTree walks a folder and hands each file to AddItem, which files it
 * under its name and type. Build then reserves the header, appends the data of all items, appends
 * the directory blocks and fills in the header last, when the offsets are known. The two passes
 * share a Layout and must visit directories and items in the same order, because offsets are
 * matched by position alone. Offsets and sizes are stored in 32 bits.
 */
#include "tools/rezwriter/rezwriter.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/sys/atomicfile.h"
#include "engine/rez/rezmgr.h"

namespace {

// Overwrites four bytes, lowest first, that must already exist; AppendU32 uses the same byte order
// but grows the vector.
void PutU32(std::vector<BYTE>& out, size_t nAt, DWORD v) {
  for (int i = 0; i < 4; ++i) out[nAt + i] = static_cast<BYTE>(v >> (8 * i));
}

void AppendU32(std::vector<BYTE>& out, DWORD v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

void AppendText(std::vector<BYTE>& out, const std::string& s) {
  out.insert(out.end(), s.begin(), s.end());
  out.push_back(0);
}

// Changes a to z alone, whatever the locale; other bytes pass through.
std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// Empty parts are dropped, so leading, doubled and trailing separators make no difference:
// "/a//b/" gives a and b.
std::vector<std::string> SplitPath(const std::string& sPath) {
  std::vector<std::string> parts;
  std::string sPart;
  for (char c : sPath) {
    if (c == '\\' || c == '/' || c == ':') {
      if (!sPart.empty()) parts.push_back(sPart);
      sPart.clear();
    } else {
      sPart += c;
    }
  }
  if (!sPart.empty()) parts.push_back(sPart);
  return parts;
}

}  // namespace

struct CRezWriter::Layout {
  std::vector<BYTE> bytes;
  DWORD dwNextId = kFirstItemId;
  DWORD dwMaxDirName = 0;
  DWORD dwMaxItemName = 0;
  // Data offsets of the items in the order WriteData met them.
  std::vector<DWORD> offsets;
  // Index into offsets of the first item that WriteBlocks has not yet claimed.
  size_t nNextItem = 0;
  DWORD dwTime = 0;
};

// An empty list of parts gives the root. Without bCreate a missing part gives null and the tree
// stays unchanged.
CRezWriter::Dir* CRezWriter::FindDir(const std::vector<std::string>& parts, bool bCreate) {
  Dir* pDir = &m_Root;
  for (const std::string& sPart : parts) {
    auto it = pDir->subDirs.find(sPart);
    if (it == pDir->subDirs.end()) {
      if (!bCreate) return nullptr;
      it = pDir->subDirs.emplace(sPart, Dir{}).first;
    }
    pDir = &it->second;
  }
  return pDir;
}

bool CRezWriter::AddItem(const std::string& sPath, std::vector<BYTE> data) {
  std::vector<std::string> parts = SplitPath(Upper(sPath));
  if (parts.empty()) return false;
  std::string sFile = parts.back();
  parts.pop_back();
  // The last dot splits the name, so "town.a.png" becomes TOWN.A with the extension PNG. Without a
  // dot the whole text is the name, and ".png" is refused for having none.
  size_t nDot = sFile.rfind('.');
  std::string sName = sFile.substr(0, nDot);
  std::string sExt = nDot == std::string::npos ? "" : sFile.substr(nDot + 1);
  if (sName.empty() || sExt.size() > 4) return false;
  DWORD dwType = RezExtToType(sExt.c_str());
  Dir* pDir = FindDir(parts, true);
  auto key = std::make_pair(sName, dwType);
  // Names are compared in upper case together with the type, so "a.txt" clashes with "A.TXT" but
  // not with "a.png". The item added first stays.
  if (pDir->items.count(key)) return false;
  pDir->items[key] = Item{sName, dwType, std::move(data)};
  return true;
}

bool CRezWriter::AddTree(const std::string& sDiskPath, const std::string& sUnder, std::string* pError) {
  DIR* pListing = opendir(sDiskPath.c_str());
  if (!pListing) {
    if (pError) *pError = "cannot list " + sDiskPath;
    return false;
  }
  std::vector<std::string> names;
  while (dirent* pEntry = readdir(pListing)) {
    // This also drops "." and "..", which would otherwise send the walk round in circles.
    if (pEntry->d_name[0] != '.') names.emplace_back(pEntry->d_name);
  }
  closedir(pListing);
  // readdir promises no order; sorting makes the walk, and the file named in an error, the same
  // each time.
  std::sort(names.begin(), names.end());
  // Done even when no file follows, so an empty folder still gets its directory in the archive.
  FindDir(SplitPath(Upper(sUnder)), true);
  for (const std::string& sName : names) {
    std::string sFull = sDiskPath + "/" + sName;
    std::string sInside = sUnder.empty() ? sName : sUnder + "/" + sName;
    struct stat st;
    // An entry that cannot be examined, such as a link to nothing, is passed over without an
    // error.
    if (stat(sFull.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (Upper(sName).find(".SVN") != std::string::npos) continue;
      if (!AddTree(sFull, sInside, pError)) return false;
      continue;
    }
    if (!S_ISREG(st.st_mode)) continue;
    std::string sData;
    if (!fenplat::ReadWholeFile(sFull.c_str(), sData)) {
      if (pError) *pError = "cannot read " + sFull;
      return false;
    }
    std::vector<BYTE> data(sData.begin(), sData.end());
    if (!AddItem(sInside, std::move(data))) {
      if (pError) *pError = "cannot pack " + sFull + " (no name, a long extension, or a name used twice)";
      return false;
    }
  }
  return true;
}

void CRezWriter::WriteData(const Dir& dir, Layout& out) const {
  for (const auto& [key, item] : dir.items) {
    // The header's bytes are already in the buffer, so this is the offset from the start of the
    // archive.
    out.offsets.push_back(static_cast<DWORD>(out.bytes.size()));
    out.bytes.insert(out.bytes.end(), item.data.begin(), item.data.end());
    out.dwMaxItemName = std::max(out.dwMaxItemName, static_cast<DWORD>(item.sName.size() + 1));
  }
  for (const auto& [name, sub] : dir.subDirs) {
    out.dwMaxDirName = std::max(out.dwMaxDirName, static_cast<DWORD>(name.size() + 1));
    WriteData(sub, out);
  }
}

void CRezWriter::WriteBlocks(const Dir& dir, Layout& out, DWORD& dwOffset, DWORD& dwSize, bool bRoot) const {
  // The item offsets of this directory come first in data order, then those of its sub-directories.
  size_t nFirstItem = out.nNextItem;
  out.nNextItem += dir.items.size();
  std::vector<std::pair<DWORD, DWORD>> subBlocks;
  for (const auto& [name, sub] : dir.subDirs) {
    DWORD dwSubOffset = 0, dwSubSize = 0;
    // Sub-directories are written before their parent, because the parent's entries hold their
    // offsets and sizes.
    WriteBlocks(sub, out, dwSubOffset, dwSubSize, false);
    subBlocks.emplace_back(dwSubOffset, dwSubSize);
  }
  std::vector<BYTE> block;
  size_t i = 0;
  for (const auto& [name, sub] : dir.subDirs) {
    // The first word tells the entries apart, 1 for a directory and 0 for an item. A directory
    // named MAPS takes 16 bytes of numbers and 5 of text, 21 in all.
    AppendU32(block, 1);
    AppendU32(block, subBlocks[i].first);
    AppendU32(block, subBlocks[i].second);
    AppendU32(block, out.dwTime);
    AppendText(block, name);
    ++i;
  }
  i = nFirstItem;
  for (const auto& [key, item] : dir.items) {
    AppendU32(block, 0);
    AppendU32(block, out.offsets[i]);
    AppendU32(block, static_cast<DWORD>(item.data.size()));
    AppendU32(block, out.dwTime);
    // Ids are given out after the sub-directories have taken theirs, so the root's items get the
    // highest ones.
    AppendU32(block, out.dwNextId++);
    AppendU32(block, item.dwType);
    AppendU32(block, 0);  // no keys
    AppendText(block, item.sName);
    AppendText(block, "");  // no description
    ++i;
  }
  dwOffset = static_cast<DWORD>(out.bytes.size());
  // The size leaves out the padding that follows: a sub-directory block of 34 bytes takes up 68
  // but is recorded as 34.
  dwSize = static_cast<DWORD>(block.size());
  out.bytes.insert(out.bytes.end(), block.begin(), block.end());
  // Room after each sub-directory block, as archives of this format leave it for a block to grow.
  if (!bRoot) out.bytes.insert(out.bytes.end(), block.size(), 0);
}

std::vector<BYTE> CRezWriter::Build() const {
  Layout out;
  out.dwTime = m_dwTime;
  out.bytes.assign(kHeaderSize, ' ');
  WriteData(m_Root, out);
  // Must be read between the two passes: it is the end of the item data, where the first directory
  // block will go.
  DWORD dwNextWrite = static_cast<DWORD>(out.bytes.size());
  DWORD dwRootOffset = 0, dwRootSize = 0;
  WriteBlocks(m_Root, out, dwRootOffset, dwRootSize, true);

  std::vector<BYTE>& b = out.bytes;
  static const char kBanner[] = "Resource archive, version 1";
  b[0] = 13;
  b[1] = 10;
  memcpy(&b[2], kBanner, sizeof(kBanner) - 1);
  b[62] = 13;
  b[63] = 10;
  // The title may fill bytes 64 to 123 and is cut there; a shorter one keeps the spaces put in at
  // the start.
  memcpy(&b[64], m_sUserTitle.data(), std::min<size_t>(m_sUserTitle.size(), 60));
  b[124] = 13;
  b[125] = 10;
  b[126] = 0x1A;
  PutU32(b, 127, 1);
  PutU32(b, 131, dwRootOffset);
  PutU32(b, 135, dwRootSize);
  PutU32(b, 139, m_dwTime);
  PutU32(b, 143, dwNextWrite);
  PutU32(b, 147, m_dwTime);
  PutU32(b, 151, 0);
  PutU32(b, 155, out.dwMaxDirName);
  PutU32(b, 159, out.dwMaxItemName);
  PutU32(b, 163, 0);
  b[167] = 1;
  // A member of a local object is not moved on return by itself, so without std::move the whole
  // archive would be copied.
  return std::move(out.bytes);
}

bool CRezWriter::WriteFile(const std::string& sPath, std::string* pError) const {
  std::vector<BYTE> bytes = Build();
  if (fenplat::WriteFileAtomic(sPath.c_str(), bytes.data(), bytes.size())) return true;
  if (pError) *pError = "cannot write " + sPath + ": " + strerror(errno);
  return false;
}
