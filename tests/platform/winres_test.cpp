/*
 * Checks the Win32 resource calls against a table that the program fills at run time.
 * RegisterResource files a block of bytes under a type and a name, FindResourceA gives a handle to
 * that entry, and the size, load and lock calls work from the handle. Entries stay in the table
 * after a test ends, so each test uses a resource name of its own.
 */
#include "platform/win/winres.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The two texts differ in length by one (28 and 27 bytes without the NUL), so the size alone tells
// which one an entry holds.
const char kFirst[] = "[startup] nowindowmenu=false";
const char kSecond[] = "[startup] nowindowmenu=true";

TEST(WinRes, FindSizeLoadLock) {
  ASSERT_TRUE(fenplat::RegisterResource("FIFFILE", "RESTEST1", kFirst, sizeof kFirst - 1));
  // Names and types match without regard to case.
  HRSRC res = FindResourceA(nullptr, "restest1", "FifFile");
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(SizeofResource(nullptr, res), sizeof kFirst - 1);
  HGLOBAL mem = LoadResource(nullptr, res);
  ASSERT_NE(mem, nullptr);
  // The very pointer that was registered comes back, not a copy, so registered data must outlive
  // its entry.
  EXPECT_EQ(LockResource(mem), static_cast<const void*>(kFirst));
  FreeResource(mem);
}

TEST(WinRes, ReRegisterReplacesAndKeepsHandles) {
  ASSERT_TRUE(fenplat::RegisterResource("FIFFILE", "RESTEST2", kFirst, sizeof kFirst - 1));
  HRSRC before = FindResourceA(nullptr, "RESTEST2", "FIFFILE");
  ASSERT_TRUE(fenplat::RegisterResource("fiffile", "restest2", kSecond, sizeof kSecond - 1));
  HRSRC after = FindResourceA(nullptr, "RESTEST2", "FIFFILE");
  // Registering again under the same type and name, in whatever case, updates the entry in place:
  // a handle found earlier now leads to the new data.
  EXPECT_EQ(before, after);
  EXPECT_EQ(SizeofResource(nullptr, after), sizeof kSecond - 1);
  EXPECT_EQ(LockResource(LoadResource(nullptr, after)), static_cast<const void*>(kSecond));
}

TEST(WinRes, MissingAndInvalid) {
  ASSERT_TRUE(fenplat::RegisterResource("FIFFILE", "RESTEST3", kFirst, sizeof kFirst - 1));
  EXPECT_EQ(FindResourceA(nullptr, "NOSUCHNAME", "FIFFILE"), nullptr);
  EXPECT_EQ(FindResourceA(nullptr, "RESTEST3", "OTHERTYPE"), nullptr);
  EXPECT_EQ(FindResourceA(nullptr, nullptr, "FIFFILE"), nullptr);
  // Only the program itself has resources.
  int dummy = 0;
  HMODULE other = reinterpret_cast<HMODULE>(&dummy);
  EXPECT_EQ(FindResourceA(other, "RESTEST3", "FIFFILE"), nullptr);
  // A handle that did not come from the table is not read.
  HRSRC stray = reinterpret_cast<HRSRC>(&dummy);
  EXPECT_EQ(SizeofResource(nullptr, stray), 0u);
  EXPECT_EQ(LoadResource(nullptr, stray), nullptr);
  EXPECT_EQ(LockResource(nullptr), nullptr);
  EXPECT_FALSE(fenplat::RegisterResource(nullptr, "X", kFirst, 1));
  EXPECT_FALSE(fenplat::RegisterResource("FIFFILE", "X", nullptr, 1));

  // Taken before the entry is removed, to show that an old handle no longer loads anything
  // afterwards. Removing the entry a second time reports false.
  HRSRC res = FindResourceA(nullptr, "RESTEST3", "FIFFILE");
  ASSERT_TRUE(fenplat::UnregisterResource("FIFFILE", "RESTEST3"));
  EXPECT_EQ(FindResourceA(nullptr, "RESTEST3", "FIFFILE"), nullptr);
  EXPECT_EQ(LoadResource(nullptr, res), nullptr);
  EXPECT_FALSE(fenplat::UnregisterResource("FIFFILE", "RESTEST3"));
}

}  // namespace

namespace {

TEST(WinRes, ProgramModuleHandle) {
  ASSERT_TRUE(fenplat::RegisterResource("FIFFILE", "RESTEST4", kFirst, sizeof kFirst - 1));
  // The program's own handle is non-null, stays the same between calls and finds the same entries
  // as a null module does.
  HMODULE hProgram = GetModuleHandleA(nullptr);
  ASSERT_NE(hProgram, nullptr);
  EXPECT_EQ(GetModuleHandleA(nullptr), hProgram);
  EXPECT_EQ(GetModuleHandleA("other.dll"), nullptr);
  HRSRC res = FindResourceA(hProgram, "RESTEST4", "FIFFILE");
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(res, FindResourceA(nullptr, "RESTEST4", "FIFFILE"));
  EXPECT_EQ(SizeofResource(hProgram, res), sizeof kFirst - 1);
}

}  // namespace
