// Archive look-ups in a large archive, and opening the built-in archive. The reference for the
// look-ups: a standard hash map of the same 20,000 names asked for the same keys.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/builtincontent.h"
#include "engine/rez/rezmgr.h"
#include "tools/rezwriter/rezwriter.h"

namespace {

// Times finding items by path in two generated archives of 20,000 items, and opening an archive
// from memory or from the built-in content. The generated archives are built on first use and kept
// in statics, so their bytes outlive the managers that open them and building them stays outside
// the timed loops. The hash map reference uses the flat archive's names and key sequence, so it
// compares directly with that look-up only.
const DWORD kPNG = 0x504E47;

// 20,000 items: 200 image sets of 100 frames each, as the game's folders hold them.
const std::vector<BYTE>& NestedArchive() {
  static const std::vector<BYTE> archive = [] {
    CRezWriter w;
    char path[64];
    for (int set = 0; set < 200; ++set) {
      for (int frame = 0; frame < 100; ++frame) {
        snprintf(path, sizeof(path), "GAME\\IMAGES\\SET%d\\FRAME%d.PNG", set, frame);
        w.AddItem(path, {1, 2, 3});
      }
    }
    return w.Build();
  }();
  return archive;
}

// 20,000 items in one folder with names of one length: every look-up walks one long bucket.
const std::vector<BYTE>& FlatArchive() {
  static const std::vector<BYTE> archive = [] {
    CRezWriter w;
    char path[64];
    for (int i = 0; i < 20000; ++i) {
      // The padding to five digits is what keeps the names at one length.
      snprintf(path, sizeof(path), "FLAT\\ITEM%05d.PNG", i);
      w.AddItem(path, {1});
    }
    return w.Build();
  }();
  return archive;
}

void BM_LookUpItemInNestedArchive(benchmark::State& state) {
  const std::vector<BYTE>& a = NestedArchive();
  CRezMgr mgr;
  // Once an error is set the timed loop runs no pass, so no return is needed.
  if (!mgr.OpenMemory(a.data(), a.size())) state.SkipWithError("archive did not open");
  std::vector<std::string> keys;
  for (int i = 0; i < 1000; ++i) {
    // Underscores join the folders and the type goes in separately: i = 1 gives
    // GAME_IMAGES_SET37\FRAME53, stored as GAME\IMAGES\SET37\FRAME53.PNG. The pairs repeat after
    // 200 keys, one item from each set.
    keys.push_back("GAME_IMAGES_SET" + std::to_string((i * 37) % 200) + "\\FRAME" +
                   std::to_string((i * 53) % 100));
  }
  size_t n = 0;
  for (auto _ : state) {
    CRezItem* item = mgr.GetItemByPath(keys[n++ % keys.size()].c_str(), kPNG);
    benchmark::DoNotOptimize(item);
  }
}
BENCHMARK(BM_LookUpItemInNestedArchive);

void BM_LookUpItemInFlatArchive(benchmark::State& state) {
  const std::vector<BYTE>& a = FlatArchive();
  CRezMgr mgr;
  if (!mgr.OpenMemory(a.data(), a.size())) state.SkipWithError("archive did not open");
  char key[32];
  int i = 0;
  for (auto _ : state) {
    // The key is formatted inside the timed loop, as in the hash map reference, so both carry that
    // cost.
    snprintf(key, sizeof(key), "FLAT\\ITEM%05d", (i++ * 7919) % 20000);
    benchmark::DoNotOptimize(mgr.GetItemByPath(key, kPNG));
  }
}
BENCHMARK(BM_LookUpItemInFlatArchive);

void BM_OpenArchiveOf20000Items(benchmark::State& state) {
  const std::vector<BYTE>& a = NestedArchive();
  for (auto _ : state) {
    // A new manager for each pass, so its construction and destruction are timed along with the
    // opening.
    CRezMgr mgr;
    benchmark::DoNotOptimize(mgr.OpenMemory(a.data(), a.size()));
  }
}
BENCHMARK(BM_OpenArchiveOf20000Items)->Unit(benchmark::kMillisecond);

void BM_OpenBuiltInArchive(benchmark::State& state) {
  RegisterBuiltInContent();
  for (auto _ : state) {
    CRezMgr mgr;
    if (!mgr.OpenResource(nullptr, "MAIN")) state.SkipWithError("no built-in archive");
  }
}
BENCHMARK(BM_OpenBuiltInArchive)->Unit(benchmark::kMicrosecond);

void BM_HashMapReference(benchmark::State& state) {
  std::unordered_map<std::string, int> names;
  char key[32];
  for (int i = 0; i < 20000; ++i) {
    snprintf(key, sizeof(key), "FLAT\\ITEM%05d", i);
    names.emplace(key, i);
  }
  int i = 0;
  for (auto _ : state) {
    snprintf(key, sizeof(key), "FLAT\\ITEM%05d", (i++ * 7919) % 20000);
    // The find makes a temporary std::string from the buffer, which is part of the measured time.
    benchmark::DoNotOptimize(names.find(key));
  }
}
BENCHMARK(BM_HashMapReference);

}  // namespace

BENCHMARK_MAIN();
