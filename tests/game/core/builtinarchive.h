// The program's built-in archive with a file loader over it and the info files a test asks for.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "data/builtincontent.h"
#include "engine/rez/rezfileloader.h"
#include "engine/rez/rezmgr.h"
#include "engine/util/feninfo.h"

namespace gametest {

struct BuiltInArchive {
  CRezMgr mgr;
  CFenRezFileLoader loader{&mgr};
  CFenInfo info;
  // Fails the test when the archive or one of the info files does not load.
  void Open(std::initializer_list<const char*> infoFiles) {
    RegisterBuiltInContent();
    ASSERT_TRUE(mgr.OpenResource(nullptr, "MAIN"));
    for (const char* pszFile : infoFiles) ASSERT_TRUE(info.Load(pszFile, &loader, nullptr)) << pszFile;
  }
};

}  // namespace gametest
