// Temporary folders with names of their own, so two runs or two users on one machine never share one.
#pragma once

#include <filesystem>
#include <string>

namespace fentest {

// A new empty folder under the test temporary folder, "<prefix>XXXXXX"; empty when it cannot be made.
std::filesystem::path MakeUniqueTempDir(const std::string& sPrefix);

// A unique folder for the life of the object, removed with everything in it.
class ScopedTempDir {
 public:
  explicit ScopedTempDir(const std::string& sPrefix) : m_path(MakeUniqueTempDir(sPrefix)) {}
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;
  bool Ok() const { return !m_path.empty(); }
  const std::filesystem::path& Path() const { return m_path; }
  // A path inside the folder, as text.
  std::string File(const std::string& sName) const { return (m_path / sName).string(); }

 private:
  std::filesystem::path m_path;
};

}  // namespace fentest
