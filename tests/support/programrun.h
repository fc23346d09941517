// What the tests that start the program itself share: the environment of a run and the
// null-terminated lists execve and posix_spawn take.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace fentest {

// The test's environment with the data folder under xdgHome and the dummy audio driver.
inline std::vector<std::string> ProgramEnvironment(const std::filesystem::path& xdgHome) {
  std::vector<std::string> env = {"XDG_DATA_HOME=" + xdgHome.string(), "SDL_AUDIODRIVER=dummy"};
  for (char** e = environ; *e; ++e) {
    const std::string s = *e;
    if (s.rfind("XDG_DATA_HOME=", 0) != 0 && s.rfind("SDL_AUDIODRIVER=", 0) != 0) env.push_back(s);
  }
  return env;
}

// Pointers into the strings, then a null; valid while the strings live unchanged.
inline std::vector<char*> CStrings(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace fentest
