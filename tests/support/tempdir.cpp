/*
 * Makes a uniquely named folder under the test temporary folder with mkdtemp and, for the scoped
 * type, deletes it with its contents on destruction.
 */
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>

#include <vector>

namespace fentest {

std::filesystem::path MakeUniqueTempDir(const std::string& sPrefix) {
  std::string s = ::testing::TempDir();
  if (!s.empty() && s.back() != '/') s += '/';
  s += sPrefix + "XXXXXX";
  // mkdtemp overwrites the X's in place, so it needs a writable, terminated buffer.
  std::vector<char> name(s.begin(), s.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) {
    ADD_FAILURE() << "cannot make a folder " << s << ": " << std::strerror(errno);
    return {};
  }
  return std::filesystem::path(name.data());
}

ScopedTempDir::~ScopedTempDir() {
  std::error_code ec;
  if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
}

}  // namespace fentest
