// Writes the fuzz seeds that need the game's own encoders: scrambled saved games and server
// replies, and the saved data of a level played on each track. seedgen DIR makes DIR/savegame,
// DIR/savedata, DIR/world and DIR/server.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/util/fencrypt.h"
#include "fuzz/playkit.h"
#include "fuzz/worldkit.h"
#include "game/core/savegame.h"

namespace {

bool Write(const std::filesystem::path& path, const std::string& data) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: seedgen DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir / "savegame");
  std::filesystem::create_directories(dir / "server");
  std::filesystem::create_directories(dir / "savedata");
  std::filesystem::create_directories(dir / "world");
  bool ok = true;

  // Saved games: the letter text of a few data blocks, as forms 1 and 2 of the target take it.
  const std::vector<std::vector<unsigned char>> blocks = {{1}, {0, 0, 0, 0}, {31, 1, 200, 7, 255, 0, 9, 9, 9, 9, 9}};
  for (size_t i = 0; i < blocks.size(); ++i) {
    std::vector<char> letters(2 * blocks[i].size() + 4);
    ok &= FenEncodeBytes(blocks[i].data(), static_cast<int>(blocks[i].size()), letters.data(),
                         static_cast<int>(letters.size()), 0);
    for (char form : {'\1', '\2'})
      ok &= Write(dir / "savegame" / ("save" + std::to_string(i) + "-" + std::to_string(int(form))),
                  std::string(1, form) + letters.data());
  }

  // Saved data of each track: whole (form 0), and its form with no patch yet; one whole save also
  // as the envelope target's whole file.
  const auto& saves = playkit::Saves();
  for (size_t i = 0; i < saves.size(); ++i) {
    const std::string level = "level" + std::to_string(i + 1);
    ok &= Write(dir / "savedata" / level, std::string(1, '\0') + std::string(saves[i].begin(), saves[i].end()));
    ok &= Write(dir / "savedata" / (level + "-form"), std::string(1, static_cast<char>(i + 1)));
    std::vector<char> image(kSaveFileSize, 0);
    ok &= FenEncodeBytes(saves[i].data(), static_cast<int>(saves[i].size()), image.data(), kSaveFileSize, 0);
    image[kSaveVersionOffset] = static_cast<char>(kSaveVersion);
    image[kSaveModeOffset] = static_cast<char>(playkit::kLevels[i].nMode);
    ok &= Write(dir / "savegame" / ("file-" + level), std::string(1, '\0') + std::string(image.begin(), image.end()));
  }

  // World records in each form of the target: whole, whole and compressed, over the good record,
  // and as the compressed body behind its header.
  const worldrec::Bytes& rec = worldkit::Template();
  const worldrec::Bytes packed = worldrec::Compress(rec);
  auto bytes = [](char form, const worldrec::Bytes& b) { return std::string(1, form) + std::string(b.begin(), b.end()); };
  ok &= Write(dir / "world" / "whole", bytes('\0', rec));
  ok &= Write(dir / "world" / "packed", bytes('\0', packed));
  ok &= Write(dir / "world" / "over", bytes('\1', worldrec::Bytes(8, 0)));
  ok &= Write(dir / "world" / "over-packed", bytes('\2', worldrec::Bytes(8, 0)));
  ok &= Write(dir / "world" / "body", bytes('\3', worldrec::Bytes(packed.begin() + kWorldHeaderMax, packed.end())));

  // Server replies, the first byte the board's flags: plain, raw, fenenc1 and simpbin scrambled.
  const char kReply[] = "retval=ok&rank=3&dailyrank[3]=1&name[1]=Tess\\046Co&score[1]=120&time[2]=9000000000&won[3]=true";
  ok &= Write(dir / "server" / "plain", std::string("\0", 1) + kReply);
  ok &= Write(dir / "server" / "raw", std::string("\1") + kReply);
  std::vector<char> fen(4 * sizeof kReply + 64);
  ok &= FenMakeDecryptRequest(kReply, fen.data(), static_cast<int>(fen.size()), 0);
  ok &= Write(dir / "server" / "fenenc1", std::string("\0", 1) + fen.data());
  std::vector<char> simp(sizeof kReply + 64);
  const int nSimp = SimpbinBuildRequest(kReply, simp.data(), static_cast<int>(sizeof kReply - 1),
                                        static_cast<int>(simp.size()), 0);
  ok &= nSimp > 0 && Write(dir / "server" / "simpbin", std::string("\2") + std::string(simp.data(), size_t(nSimp)));
  if (!ok) std::fprintf(stderr, "seedgen: could not write the seeds\n");
  return ok ? 0 : 1;
}
