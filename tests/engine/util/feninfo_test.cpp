/*
 * The tests feed short texts to CFenInfo from memory, from files in a temporary folder and from
 * registered resources, then read the result back through its lookups. Loaded data forms a tree:
 * types hold instances in text order, and each instance holds its key and value pairs. Most tests
 * go through two helpers, one that loads a string and one that looks up a key in the first
 * instance of a type. Loads on the same object add to the tree, so a test that loads twice counts
 * on the order of its calls.
 */
#include "engine/util/feninfo.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/util/fenlog.h"
#include "platform/win/winres.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

// The length is passed explicitly, so a text may hold NUL bytes and needs no terminator. With
// pszBlock left null, block markers get no special treatment.
bool Parse(CFenInfo& info, const std::string& sText, const char* pszBlock = nullptr) {
  return info.Load(sText.data(), static_cast<int>(sText.size()), pszBlock);
}

const char* Get(const CFenInfo& info, const char* pszType, const char* pszKey) {
  return info.GetStringWhere(pszType, nullptr, nullptr, pszKey, "<none>", false);
}

// A log written to a file in the build tree, read back whole.
class LogFile {
 public:
  // m_path is built from m_tmp.Path(), which works because members are initialised in declaration
  // order, and m_tmp is declared first.
  explicit LogFile(const char* pszName) : m_tmp("feninfo_test"), m_path(m_tmp.Path() / pszName) {
    EXPECT_TRUE(m_tmp.Ok());
    EXPECT_TRUE(m_log.Open(m_path.c_str(), false, false)) << m_path;
  }
  CLog* Get() { return &m_log; }
  // Closing comes first so that everything logged is in the file before it is read. A closed log
  // refuses further prints, so call this after the last action whose output matters.
  std::string Text() {
    m_log.Close();
    std::ifstream in(m_path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

 private:
  // Keep this order of members: destruction runs backwards, so the log goes before the folder that
  // holds its file.
  fentest::ScopedTempDir m_tmp;
  fs::path m_path;
  CLog m_log;
};

TEST(InfoParse, LinesEscapesAndComments) {
  CFenInfo info;
  // The blank after "=" belongs to the value, so "Name = Joe" yields " Joe", while the blank
  // before "=" does not hinder finding the key. In "tab=\t\q" the first escape becomes a tab and
  // the unknown one just loses its backslash, giving a tab and "q".
  ASSERT_TRUE(Parse(info,
                    "early=dropped\n"
                    "[Main]\n"
                    "Mode=1\n"
                    "MODE = 2\n"                // equal key: the first one wins
                    "Name = Joe\n"
                    "text=Hello\\nWorld\n"
                    "path=a\\\\b\n"
                    "hash=x\\#y # comment\n"    // the blank before the comment stays
                    "tab=\\t\\q\n"
                    "key\\=part=rest\n"         // an escaped "=" still splits
                    "tail=end\\\n"              // a trailing backslash is dropped
                    "=novalue\n"
                    "no equals here\n"
                    "   # a whole comment line\n"
                    "   indented=yes\n"
                    "empty=\n"
                    "[Level 1] trailing words\n"
                    "k=v"));                    // last line without a terminator
  // Each row is type, key and expected value. The mixed spellings "main", "MAIN" and "mode" show
  // that type and key names are matched without regard to case.
  const char* cases[][3] = {
      {"main", "mode", "1"},         {"MAIN", "Name", " Joe"},     {"main", "text", "Hello\nWorld"},
      {"main", "path", "a\\b"},     {"main", "hash", "x#y "},     {"main", "tab", "\tq"},
      {"main", "key", "part=rest"},  {"main", "tail", "end"},      {"main", "indented", "yes"},
      {"main", "empty", ""},         {"main", "early", "<none>"},  {"Level 1", "k", "v"},
  };
  for (const auto& c : cases) EXPECT_STREQ(Get(info, c[0], c[1]), c[2]) << c[0] << " " << c[1];
  // The ten pairs are the ten keys of [Main] found above. The second MODE, the line that starts
  // with "=" and the line without "=" therefore add no pair.
  int nPairs = 0;
  for (CFenInfoPair* p = info.FindType("main")->GetFirstInstance()->GetFirstPair(); p; p = p->m_pNext) nPairs++;
  EXPECT_EQ(nPairs, 10);
}

TEST(InfoParse, BrokenHeaderDropsKeysUntilNextHeader) {
  CFenInfo info;
  // "[broken" has no closing bracket, so y=2 goes neither into the first [a] nor into a type
  // called broken. The next complete header opens a second instance of [a], which takes z=3.
  ASSERT_TRUE(Parse(info, "[a]\nx=1\n[broken\ny=2\n[a]\nz=3\n"));
  CFenInfoType* pType = info.FindType("a");
  ASSERT_NE(pType, nullptr);
  CFenInfoSection* pFirst = pType->GetFirstInstance();
  // This has to be an ASSERT, because the pointer is followed two lines further down.
  ASSERT_NE(pFirst->GetNext(), nullptr);
  EXPECT_EQ(pFirst->FindKey("y"), nullptr);
  EXPECT_STREQ(pFirst->GetNext()->GetString("z", ""), "3");
  EXPECT_EQ(info.FindType("broken"), nullptr);
}

TEST(InfoParse, CarriageReturnsAndBadBytes) {
  // The carriage return is part of the line end and must not show up in the values, whereas the
  // bytes 0xFF and 0xFE must come through unchanged.
  std::string sText = "[s]\r\nA=1\r\nB=\xff\xfe\r\n";
  // The count 7 covers C, =, x, NUL, y, CR and LF. Without it the std::string constructor would
  // stop at the NUL and the parser would not see the rest.
  sText += std::string("C=x\0y\r\n", 7);  // a NUL cuts the stored text, nothing more
  sText += "\x01\x02=odd\n";
  CFenInfo info;
  ASSERT_TRUE(Parse(info, sText));
  EXPECT_STREQ(Get(info, "s", "A"), "1");
  EXPECT_STREQ(Get(info, "s", "B"), "\xff\xfe");
  EXPECT_STREQ(Get(info, "s", "C"), "x");
}

TEST(InfoParse, LongLineIsSplit) {
  std::string sValue(12000, 'v');
  CFenInfo info;
  ASSERT_TRUE(Parse(info, "[s]\nk=" + sValue + "\nafter=1\n"));
  const char* psz = Get(info, "s", "k");
  // The line buffer holds kLineSize - 1 characters and a terminator, and "k=" takes two of them.
  // The rest of the long line holds nothing but "v", so without an "=" it makes no pair and leaves
  // "after" undisturbed.
  EXPECT_EQ(std::strlen(psz), static_cast<size_t>(CFenInfo::kLineSize - 1 - 2));
  EXPECT_STREQ(Get(info, "s", "after"), "1");
}

TEST(InfoParse, EmptyAndNullInput) {
  CFenInfo info;
  // No data and zero length both count as failure. The text below is different: it has bytes but
  // no content, so the load succeeds and leaves no types.
  EXPECT_FALSE(info.Load(nullptr, 5, nullptr));
  EXPECT_FALSE(info.Load("x", 0, nullptr));
  EXPECT_TRUE(Parse(info, "\n\n   \n# only a comment"));
  EXPECT_EQ(info.GetFirstType(), nullptr);
}

TEST(InfoLookup, InstancesAndWhere) {
  CFenInfo info;
  // The three headers differ in case but form one type with three instances. The ids "Second" and
  // "second" differ in case alone, which lets the cases below tell exact matching from loose
  // matching.
  ASSERT_TRUE(Parse(info,
                    "[BUILD]\nid=first\nname=One\n"
                    "[build]\nid=Second\nname=Two\nextra=2\n"
                    "[BUILD]\nid=second\nextra=3\n"));
  // Blanks around the type name are ignored too, and without a where condition the first instance
  // answers.
  EXPECT_STREQ(Get(info, " build ", "name"), "One");
  struct Case {
    const char* whereKey;
    const char* whereValue;
    const char* key;
    bool bIgnoreCase;
    const char* expected;
  };
  const Case cases[] = {
      {"id", "Second", "name", false, "Two"},
      {"id", " Second ", "name", false, "Two"},   // surrounding blanks ignored
      {"id", "second", "name", false, "<none>"},  // third instance matches and lacks the key
      {"id", "SECOND", "name", true, "Two"},
      {"ID", "second", "extra", false, "3"},
      {"id", nullptr, "name", false, "<none>"},
      {"id", "third", "name", false, "<none>"},
      {"missing", "x", "name", false, "<none>"},
  };
  for (const Case& c : cases) {
    // The first instance whose where key has the wanted value is chosen, and the key is then
    // looked up in that instance alone. For id=second and name that is the third instance, which
    // has no name, so the default comes back although the second instance has one. The flag
    // governs the where value; the where key "ID" matches "id" even when the flag is false.
    EXPECT_STREQ(info.GetStringWhere("build", c.whereKey, c.whereValue, c.key, "<none>", c.bIgnoreCase), c.expected)
        << c.whereKey << "=" << (c.whereValue ? c.whereValue : "(null)") << " " << c.key;
  }
  EXPECT_STREQ(info.GetStringWhere(nullptr, nullptr, nullptr, "name", "d", false), "d");
  EXPECT_STREQ(info.GetStringWhere("build", nullptr, nullptr, nullptr, "d", false), "d");
  EXPECT_STREQ(info.GetStringWhere("nosuch", nullptr, nullptr, "name", "d", false), "d");
  EXPECT_EQ(info.GetIntWhere("build", "id", "second", "extra", -1, false), 3);
  EXPECT_EQ(info.GetIntWhere("build", "id", "none", "extra", -1, false), -1);
  // A where key with a null value matches no instance. That differs from passing null for both,
  // which gives the first instance.
  EXPECT_EQ(info.FindInstance("build", "id", nullptr, false), nullptr);
}

TEST(InfoLookup, IntAndBoolValues) {
  CFenInfo info;
  ASSERT_TRUE(Parse(info,
                    "[v]\na=12abc\nb= 42 \nc=-7\nd=+5\ne=-\nf=abc\ng=99999999999\nh=-99999999999\n"
                    "t1= TRUE \nt2=false\nt3=yes\nt4=\n"));
  struct IntCase {
    const char* key;
    int expected;
  };
  // Reading stops at the first character that is not a digit, so "12abc" gives 12. "-" and "abc"
  // hold no digits and give the default -1, and numbers too large for an int are clamped to
  // INT_MAX or INT_MIN.
  const IntCase ints[] = {{"a", 12},       {"b", 42},  {"c", -7},          {"d", 5},
                          {"e", -1},       {"f", -1},  {"g", INT_MAX},     {"h", INT_MIN},
                          {"missing", -1}, {nullptr, -1}};
  for (const IntCase& c : ints) {
    EXPECT_EQ(info.GetIntWhere("v", nullptr, nullptr, c.key, -1, false), c.expected) << (c.key ? c.key : "(null)");
  }
  CFenInfoSection* pSection = info.FindInstance("v", nullptr, nullptr, false);
  ASSERT_NE(pSection, nullptr);
  // " TRUE " counts as true despite its blanks and capitals. "yes" is neither true nor false, so
  // the default decides, which is why t3 is asked with both defaults; the empty t4 falls back in
  // the same way.
  EXPECT_TRUE(pSection->GetBool("t1", false));
  EXPECT_FALSE(pSection->GetBool("t2", true));
  EXPECT_TRUE(pSection->GetBool("t3", true));
  EXPECT_FALSE(pSection->GetBool("t3", false));
  EXPECT_TRUE(pSection->GetBool("t4", true));
  EXPECT_TRUE(info.GetBoolWhere("v", nullptr, nullptr, "missing", true, false));
}

TEST(InfoLookup, SecondLoadAppends) {
  CFenInfo info;
  ASSERT_TRUE(Parse(info, "[string]\nID=A\nval=first\n"));
  // The first line stands before any header of this text. It must be dropped and not join the
  // [string] section left over from the first load.
  ASSERT_TRUE(Parse(info, "key=no section carried over\n[string]\nID=A\nval=second\n[other]\nx=1\n"));
  EXPECT_STREQ(info.GetStringWhere("string", "ID", "A", "val", "", false), "first");
  CFenInfoSection* pFirst = info.FindType("string")->GetFirstInstance();
  ASSERT_NE(pFirst->GetNext(), nullptr);
  EXPECT_STREQ(pFirst->GetNext()->GetString("val", ""), "second");
  EXPECT_EQ(pFirst->FindKey("key"), nullptr);
  // The second [string] becomes another instance of the existing type, so the type list has
  // "other" directly after "string".
  EXPECT_STREQ(info.GetFirstType()->GetNext()->GetName(), "other");
}

// Lines of the form [[name]] cut the text into blocks. The english block occurs twice in different
// case, one marker differs by a blank, and ID=Z follows a marker without a header of its own.
const char kMeta[] =
    "[string]\nID=top\nval=before any marker\n"
    "[[english]]\n[string]\nID=X\nval=Hi\n"
    "[[german]]\n[string]\nID=X\nval=Hallo\n"
    "[[x]]\n[string]\nID=short\nval=one-character marker\n"
    "[[ english]]\n[string]\nID=Y\nval=blank name differs\n"
    "[[ENGLISH]]\nID=Z\nval=no header in this block\n[string]\nID=W\nval=again\n";

TEST(InfoMeta, BlocksByName) {
  struct Case {
    const char* block;
    const char* ids;  // the ID of every [string] instance, in order
  };
  const Case cases[] = {
      {"ENGLISH", "X,W,"},
      {"english", "X,W,"},
      {"german", "X,"},
      {"french", ""},
      {"", "top,short,"},
  };
  // For "english" both matching blocks are read, giving X and then W. Y is left out because the
  // blank in its marker counts, and Z because a section does not carry over from an earlier block.
  // For "french" no block matches, yet the load still returns true and leaves no [string] type.
  for (const Case& c : cases) {
    CFenInfo info;
    EXPECT_TRUE(Parse(info, kMeta, c.block)) << c.block;
    std::string sIds;
    if (CFenInfoType* pType = info.FindType("string")) {
      for (CFenInfoSection* p = pType->GetFirstInstance(); p; p = p->GetNext()) sIds += std::string(p->GetString("ID", "?")) + ",";
    }
    EXPECT_EQ(sIds, c.ids) << c.block;
  }
  // Without a block name markers are headers of a type whose name starts with "[".
  CFenInfo plain;
  ASSERT_TRUE(Parse(plain, kMeta));
  // The name runs from after the first "[" to the first "]", so "[[english]]" is stored as the
  // type "[english".
  EXPECT_NE(plain.FindType("[english"), nullptr);
}

TEST(InfoMeta, MarkerWithoutBracketEndsWithFalse) {
  CFenInfo info;
  // The marker "[[broken" ends the load with false, but what was read before it stays: k=1 is
  // there and k=2 is not.
  EXPECT_FALSE(Parse(info, "[[bb]]\n[s]\nk=1\n[[broken\n[s]\nk=2\n", "bb"));
  EXPECT_STREQ(Get(info, "s", "k"), "1");
  EXPECT_EQ(info.FindType("s")->GetFirstInstance()->GetNext(), nullptr);
}

TEST(InfoLog, LinesDumpAndLoadTexts) {
  LogFile log("feninfo-test.log");
  CFenInfo info;
  // The log is declared before info, so it outlives the object that writes to it.
  info.SetLog(log.Get());
  ASSERT_TRUE(Parse(info, "[a]\nk=v\n"));
  // The marker [[nn]] is met while block mm is still being read, so it is logged as included, and
  // skipping starts with the line after it.
  ASSERT_TRUE(Parse(info, "[[mm]]\n[b]\nx=1\n[[nn]]\ny=2\n", "mm"));
  info.DumpToLog();
  EXPECT_FALSE(info.Load("no-such-dir/none.fif", nullptr, nullptr));
  // With a meta file given, the first argument is the name of a block and the third is the file to
  // open.
  EXPECT_FALSE(info.Load("blockname", nullptr, "no-such-dir/meta.fif"));
  std::string sText = log.Text();
  // "(nil)" and "(null)" match how glibc prints a null pointer and a null string, so these entries
  // depend on that spelling. The dump is a single entry, which checks its lines as one unbroken
  // piece.
  const char* expected[] = {
      "CFenInfo::Load line = [a]\n",
      "CFenInfo::Load line = k=v\n",
      "CFenInfo::Load skipping line = [[mm]]\n",
      "CFenInfo::Load including line = [b]\n",
      "CFenInfo::Load including line = [[nn]]\n",
      "CFenInfo::Load skipping line = y=2\n",
      "CFenInfo::DumpToLog start\n  type = a\n    ---\n      name = k val = v\n  type = b\n    ---\n"
      "      name = x val = 1\nCFenInfo::DumpToLog end\n",
      "CFenInfo::Load file name = no-such-dir/none.fif pRez = (nil) sMetaFile = (null)\n"
      "CFenInfo::Load failed error = No such file or directory\n",
      "CFenInfo::Load file name = blockname pRez = (nil) sMetaFile = no-such-dir/meta.fif\n",
  };
  for (const char* psz : expected) EXPECT_NE(sText.find(psz), std::string::npos) << psz << "\n---\n" << sText;
}

TEST(InfoSources, DiskFileAndMetaFile) {
  fentest::ScopedTempDir tmp("feninfo_test");
  ASSERT_TRUE(tmp.Ok());
  const fs::path& dir = tmp.Path();
  fs::create_directories(dir / "info");
  // The stream is a temporary, so the file is written and closed at the end of the statement,
  // before any load reads it.
  std::ofstream(dir / "info" / "startup.fif") << "[startup]\nnowindowmenu=true\n";
  // The file holds two backslashes in the marker. The escape turns them into one, and the name
  // then equals the block name passed below.
  std::ofstream(dir / "info" / "meta-english.fif") << "[[info\\\\lang-english.fif]]\n[string]\nID=A\nval=B\n";
  std::ofstream(dir / "empty.fif");
  std::string sBase = dir.string();

  CFenInfo info;
  // Backslashes and different capitals in the path must still find info/startup.fif on disk.
  EXPECT_TRUE(info.Load((sBase + "\\INFO\\Startup.fif").c_str(), nullptr, nullptr));
  EXPECT_TRUE(info.GetBoolWhere("startup", nullptr, nullptr, "nowindowmenu", false, false));
  EXPECT_TRUE(info.Load("info\\lang-english.fif", nullptr, (sBase + "/info/meta-english.fif").c_str()));
  EXPECT_STREQ(info.GetStringWhere("string", "ID", "A", "val", "", false), "B");
  EXPECT_FALSE(info.Load((sBase + "/empty.fif").c_str(), nullptr, nullptr));
  EXPECT_FALSE(info.Load(sBase.c_str(), nullptr, nullptr));  // a folder
  EXPECT_FALSE(info.Load("", nullptr, nullptr));
  EXPECT_FALSE(info.Load(static_cast<const char*>(nullptr), nullptr, nullptr));
  fs::remove_all(dir);
}

TEST(InfoSources, BuiltInResource) {
  // The texts are static, so they stay valid after the test ends while the resources remain
  // registered.
  static const char kStartup[] = "[startup] nowindowmenu=false\n[startup]\nnowindowmenu=true";
  static const char kMetaRes[] = "[[STARTUP2]]\n[startup]\nDataPathSubName=Sub\n";
  ASSERT_TRUE(fenplat::RegisterResource("FIFFILE", "INFOTEST", kStartup, sizeof kStartup - 1));
  ASSERT_TRUE(fenplat::RegisterResource("FIFFILE", "INFOTESTMETA", kMetaRes, sizeof kMetaRes - 1));
  HMODULE hProgram = GetModuleHandleA(nullptr);
  CFenInfo info;
  ASSERT_TRUE(info.LoadFromResource("INFOTEST", "FIFFILE", hProgram, nullptr));
  // The text after "]" is ignored, so the first instance is empty and the default counts.
  EXPECT_TRUE(info.GetBoolWhere("startup", nullptr, nullptr, "nowindowmenu", true, false));
  // "startup2" is the block to pick, without regard to case, inside the resource INFOTESTMETA.
  ASSERT_TRUE(info.LoadFromResource("startup2", "FIFFILE", hProgram, "INFOTESTMETA"));
  // This is the third instance, since the first load already made two.
  EXPECT_STREQ(info.FindType("startup")->GetFirstInstance()->GetNext()->GetNext()->GetString("DataPathSubName", ""),
               "Sub");
  EXPECT_FALSE(info.LoadFromResource("NOSUCH", "FIFFILE", hProgram, nullptr));
  EXPECT_FALSE(info.LoadFromResource("INFOTEST", "FIFFILE", nullptr, nullptr));
  EXPECT_FALSE(info.LoadFromResource(nullptr, "FIFFILE", hProgram, nullptr));
}

TEST(InfoEdit, ReplaceChars) {
  CFenInfo info;
  ASSERT_TRUE(Parse(info, "[string]\nID=a1\nval=Hello World\n[other]\nval=keep me\n"));
  // The last argument lists the characters to keep. In "Hello World" the letters l and o and the
  // blank stay and the rest becomes "*", which gives "**llo *o*l*".
  info.ReplaceChars("string", "val", '*', "lo ");
  EXPECT_STREQ(Get(info, "string", "val"), "**llo *o*l*");
  EXPECT_STREQ(Get(info, "string", "ID"), "a1");
  EXPECT_STREQ(Get(info, "other", "val"), "keep me");
  // Null for type, key and kept characters means no restriction, so the values of both types are
  // overwritten character by character and keep their length.
  info.ReplaceChars(nullptr, nullptr, 'x', nullptr);
  EXPECT_STREQ(Get(info, "other", "val"), "xxxxxxx");
  EXPECT_STREQ(Get(info, "string", "ID"), "xx");
}

TEST(InfoRead, SkipBlanksAndReadLine) {
  const char szData[] = " \t\r\n x";
  int nPos = 0;
  // Position 5 is the "x". With a length of 5 the same scan runs into the end and returns false,
  // with nPos left there.
  EXPECT_TRUE(SkipBlanks(szData, 6, nPos));
  EXPECT_EQ(nPos, 5);
  nPos = 0;
  EXPECT_FALSE(SkipBlanks(szData, 5, nPos));
  EXPECT_EQ(nPos, 5);
  // ReadLine is given no buffer size, so the caller must supply kLineSize bytes.
  char szLine[CFenInfo::kLineSize];
  // After "one" comes a line with a lone backslash, which is dropped and leaves nothing, and then
  // a comment. The second call passes over both and returns "two", which has no line end.
  const char szText[] = "  one  \n\\\n#c\n two";
  nPos = 0;
  ASSERT_TRUE(CFenInfo::ReadLine(szText, sizeof szText - 1, nPos, szLine));
  EXPECT_STREQ(szLine, "one  ");  // trailing blanks stay
  ASSERT_TRUE(CFenInfo::ReadLine(szText, sizeof szText - 1, nPos, szLine));  // lines left empty are skipped
  EXPECT_STREQ(szLine, "two");
  EXPECT_FALSE(CFenInfo::ReadLine(szText, sizeof szText - 1, nPos, szLine));
}

}  // namespace
