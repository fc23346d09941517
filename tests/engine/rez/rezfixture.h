// Helpers of the archive tests: archives made with the writer, and scratch folders on disk.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/rez/rezmgr.h"
#include "tools/rezwriter/rezwriter.h"

namespace reztest {

inline std::vector<BYTE> Bytes(const std::string& s) { return std::vector<BYTE>(s.begin(), s.end()); }

// An archive of (path, content) pairs.
inline std::vector<BYTE> MakeArchive(std::initializer_list<std::pair<const char*, std::string>> items) {
  CRezWriter writer;
  for (const auto& [path, text] : items) EXPECT_TRUE(writer.AddItem(path, Bytes(text))) << path;
  return writer.Build();
}

// The whole data of an item as text; "<none>" for a missing item.
inline std::string Text(CRezItem* item) {
  if (!item) return "<none>";
  BYTE* p = item->Load();
  return p ? std::string(reinterpret_cast<char*>(p), item->GetSize()) : "";
}

inline DWORD U32(const std::vector<BYTE>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<DWORD>(b[at + 3]) << 24;
}

inline void PutU32(std::vector<BYTE>& b, size_t at, DWORD v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<BYTE>(v >> (8 * i));
}

// A scratch folder removed with everything in it when the test ends.
class ScratchDir {
 public:
  ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "reztest-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    if (mkdtemp(buf.data())) m_path = buf.data();
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  const std::string& Path() const { return m_path; }
  // Writes a file below the folder, making its folders.
  std::string Write(const std::string& rel, const std::string& content) const {
    std::filesystem::path p = std::filesystem::path(m_path) / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
    return p.string();
  }
  std::string WriteBytes(const std::string& rel, const std::vector<BYTE>& bytes) const {
    return Write(rel, std::string(bytes.begin(), bytes.end()));
  }

 private:
  std::string m_path;
};

}  // namespace reztest
