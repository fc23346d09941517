// Packs items into a resource archive: header, item data, then the directory blocks, each written
// after the blocks of its sub-directories so that every offset is known when a block is written.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/win/windef.h"

class CRezWriter {
 public:
  // The time stamped on the archive, its directories and its items (seconds since 1970); a fixed
  // value keeps builds repeatable.
  void SetTime(DWORD dwTime) { m_dwTime = dwTime; }
  // The user title in the header, at most 60 characters.
  void SetUserTitle(const std::string& sTitle) { m_sUserTitle = sTitle; }

  // Adds an item by its path, e.g. "INFO\\BUILD.FIF" ("\\", "/" and ":" separate directories; the
  // last dot of the last part gives the type). Names are upper-cased. False for a path without a
  // name, an extension longer than four characters, or an item that was already added.
  bool AddItem(const std::string& sPath, std::vector<BYTE> data);
  // Adds every file below a directory on disk, under the given archive folder (empty: the root).
  // Names beginning with "." and folders whose names contain ".SVN" are left out. The error text
  // says what went wrong.
  bool AddTree(const std::string& sDiskPath, const std::string& sUnder, std::string* pError);

  std::vector<BYTE> Build() const;
  // Writes the archive through a temporary file and a rename.
  bool WriteFile(const std::string& sPath, std::string* pError) const;

  static constexpr int kHeaderSize = 168;
  static constexpr DWORD kFirstItemId = 10000000;

 private:
  struct Item {
    std::string sName;
    DWORD dwType = 0;
    std::vector<BYTE> data;
  };
  struct Dir {
    std::map<std::string, Dir> subDirs;
    std::map<std::pair<std::string, DWORD>, Item> items;
  };
  struct Layout;

  Dir* FindDir(const std::vector<std::string>& parts, bool bCreate);
  void WriteData(const Dir& dir, Layout& out) const;
  void WriteBlocks(const Dir& dir, Layout& out, DWORD& dwOffset, DWORD& dwSize, bool bRoot) const;

  Dir m_Root;
  DWORD m_dwTime = 0;
  std::string m_sUserTitle;
};
