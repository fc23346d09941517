// rezwriter [--time SECONDS] [--title TEXT] OUTPUT.rez FOLDER: packs a folder tree into an archive.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/rezwriter/rezwriter.h"

int main(int argc, char** argv) {
  CRezWriter writer;
  int i = 1;
  // Options come as pairs of name and value. The loop ends at the first argument without a leading
  // "--", so options must stand before the two paths.
  for (; i + 1 < argc && strncmp(argv[i], "--", 2) == 0; i += 2) {
    if (strcmp(argv[i], "--time") == 0) {
      writer.SetTime(static_cast<DWORD>(strtoul(argv[i + 1], nullptr, 10)));
    } else if (strcmp(argv[i], "--title") == 0) {
      writer.SetUserTitle(argv[i + 1]);
    } else {
      fprintf(stderr, "rezwriter: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  if (argc - i != 2) {
    fprintf(stderr, "usage: rezwriter [--time SECONDS] [--title TEXT] OUTPUT.rez FOLDER\n");
    return 2;
  }
  std::string sError;
  // AddTree runs first, and if it fails nothing is written, so an existing archive stays as it
  // was.
  if (!writer.AddTree(argv[i + 1], "", &sError) || !writer.WriteFile(argv[i], &sError)) {
    fprintf(stderr, "rezwriter: %s\n", sError.c_str());
    return 1;
  }
  return 0;
}
