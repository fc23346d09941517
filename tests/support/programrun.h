// Starts the game program headless for a whole-program run and waits for it: its own data folder
// (XDG_DATA_HOME), no audio device, the rest of the environment passed on. The environment and the
// null-terminated lists execve and posix_spawn take serve runs that start the program their own way.
#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace fentest {

// The test's environment with the data folder under xdg and the dummy audio driver.
inline std::vector<std::string> ProgramEnvironment(const std::filesystem::path& xdg) {
  std::vector<std::string> env = {"XDG_DATA_HOME=" + xdg.string(), "SDL_AUDIODRIVER=dummy"};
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

// The program's exit code; -1 when it could not be started or did not end by itself.
inline int RunProgram(const std::filesystem::path& exe, const std::vector<std::string>& args,
                      const std::filesystem::path& xdg) {
  std::vector<std::string> all = {exe.string()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv = CStrings(all);
  std::vector<std::string> env = ProgramEnvironment(xdg);
  std::vector<char*> envp = CStrings(env);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace fentest
