// A screenshot of the whole X screen as RGB rows, taken with ImageMagick's import.
#pragma once

#include <png.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

struct XScreenShot {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* At(int x, int y) const { return rgb.data() + (static_cast<size_t>(y) * w + x) * 3; }
};

// Writes the screen to path as PNG and reads it back; false when the tool or the file fails.
inline bool TakeXScreenShot(const std::string& path, XScreenShot* pShot) {
  const std::string target = "png:" + path;
  char* argv[] = {const_cast<char*>("import"), const_cast<char*>("-window"), const_cast<char*>("root"),
                  const_cast<char*>(target.c_str()), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "import", nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  pShot->w = static_cast<int>(image.width);
  pShot->h = static_cast<int>(image.height);
  pShot->rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, pShot->rgb.data(), 0, nullptr) != 0;
}
