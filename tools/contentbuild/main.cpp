// contentbuild [--font-dir DIR] SOURCE OUTPUT: makes the archive's files from data/archive/.
#include <cstdio>
#include <cstring>

#include "tools/contentbuild/contentbuild.h"

// Reads the options, then passes the two remaining arguments to the builder. Bad usage exits with
// 2, a failed build with 1.
int main(int argc, char** argv) {
  CContentSettings settings;
  settings.sFontDir = "/usr/share/fonts/truetype/dejavu";
  int i = 1;
  // Options come in pairs; a lone "--font-dir" fails this test and falls through to the usage
  // message.
  for (; i + 1 < argc && strncmp(argv[i], "--", 2) == 0; i += 2) {
    if (strcmp(argv[i], "--font-dir") == 0) {
      settings.sFontDir = argv[i + 1];
    } else {
      fprintf(stderr, "contentbuild: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  if (argc - i != 2) {
    fprintf(stderr, "usage: contentbuild [--font-dir DIR] SOURCE OUTPUT\n");
    return 2;
  }
  CContentBuilder builder(settings);
  if (!builder.Build(argv[i], argv[i + 1])) {
    fprintf(stderr, "contentbuild: %s\n", builder.GetError().c_str());
    return 1;
  }
  return 0;
}
