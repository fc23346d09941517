/*
 * Checks the bucket hash table with small entries that supply either a name or a number as their
 * key. The entries live in the tests and the table gets their addresses, so a lookup is checked
 * against the entry's own address. Bucket counts of 5 and 9 are small enough to make entries
 * collide and to let the walk order be worked out by hand.
 */
#include "engine/rez/rezhash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Named : CRezHashEntry {
  explicit Named(std::string n) : name(std::move(n)) {}
  const char* GetHashName() const override { return name.c_str(); }
  std::string name;
};

struct Coded : CRezCodeHashEntry {
  explicit Coded(DWORD c) : code(c) {}
  DWORD GetHashCode() const override { return code; }
  DWORD code;
};

// The cast holds only for tables filled with Named entries; a Coded entry here would be misread.
std::vector<std::string> Walk(const CRezHashTable& t) {
  std::vector<std::string> out;
  for (CRezHashEntry* e = t.First(); e; e = t.Next(e)) out.push_back(static_cast<Named*>(e)->name);
  return out;
}

TEST(RezHashTable, NamesOfEqualLengthShareABucketAndAreEachFound) {
  CRezHashTable t(5);
  Named ab("AB"), cd("CD"), xyz("XYZ");
  t.Insert(&ab);
  t.Insert(&cd);
  t.Insert(&xyz);
  EXPECT_EQ(ab.Hash(5), 2u);
  EXPECT_EQ(cd.Hash(5), 2u);
  EXPECT_EQ(t.FindByName("ab", true), &ab);
  EXPECT_EQ(t.FindByName("CD", true), &cd);
  EXPECT_EQ(t.FindByName("cd", false), nullptr);
  EXPECT_EQ(t.FindByName("EF", true), nullptr);
  EXPECT_EQ(t.FindByName(nullptr, true), nullptr);
}

TEST(RezHashTable, IteratesByBucketThenLastInsertedFirst) {
  CRezHashTable t(5);
  Named a("A"), bc("BC"), de("DE"), f("F"), ghijk("GHIJK");
  for (Named* n : {&a, &bc, &de, &f, &ghijk}) t.Insert(n);
  // GHIJK is in bucket 0 (5 mod 5); F was inserted after A, DE after BC.
  EXPECT_EQ(Walk(t), (std::vector<std::string>{"GHIJK", "F", "A", "DE", "BC"}));
  t.Remove(&f);
  t.Remove(&ghijk);
  EXPECT_EQ(Walk(t), (std::vector<std::string>{"A", "DE", "BC"}));
}

// Four letters give bucket 4 of 5, so First has to pass four empty buckets and Next has to stop
// after the last one.
TEST(RezHashTable, WalksATableWhoseEntriesAreAllInTheLastBucket) {
  CRezHashTable t(5);
  Named a("ABCD"), b("EFGH"), c("IJKL");
  for (Named* n : {&a, &b, &c}) t.Insert(n);
  EXPECT_EQ(Walk(t), (std::vector<std::string>{"IJKL", "EFGH", "ABCD"}));
}

// The entry gone is destroyed at the end of its block without a Remove call; the final count of 2
// shows that it unlinked itself.
TEST(RezHashTable, CodesHashByValueAndAnEntryLeavesItsTableWhenDestroyed) {
  CRezHashTable t(9);
  Coded png(0x504E47), fif(0x464946);
  t.Insert(&png);
  {
    Coded gone(0x504E47 + 9);  // the same bucket as PNG
    t.Insert(&gone);
    EXPECT_EQ(t.FindById(0x504E47 + 9), &gone);
  }
  t.Insert(&fif);
  EXPECT_EQ(png.Hash(9), 0x504E47u % 9);
  EXPECT_EQ(t.FindById(0x504E47), &png);
  EXPECT_EQ(t.FindById(0x464946), &fif);
  EXPECT_EQ(t.FindById(0x414E49), nullptr);
  int n = 0;
  for (CRezHashEntry* e = t.First(); e; e = t.Next(e)) ++n;
  EXPECT_EQ(n, 2);
}

}  // namespace
