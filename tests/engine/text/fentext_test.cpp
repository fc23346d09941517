// Fixed strings, UTF conversions, the character map and the intrusive lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/util/fencharmap.h"
#include "engine/util/fenlist.h"
#include "engine/util/fenstring.h"
#include "engine/util/fenutf.h"

namespace {

TEST(FixedString, InlineHeapAndFree) {
  CFixedString32 s;
  EXPECT_STREQ(s.GetString(), "");
  EXPECT_EQ(s.GetCapacity(), 31u);
  s.Set("short");
  EXPECT_STREQ(s.GetString(), "short");
  std::string sLong(100, 'q');
  s.Set(sLong.c_str());
  EXPECT_EQ(s.GetString(), sLong);
  EXPECT_EQ(s.GetCapacity(), 100u);
  s.Set("tiny");  // the capacity never shrinks
  EXPECT_EQ(s.GetCapacity(), 100u);
  EXPECT_STREQ(s.GetString(), "tiny");
  s.Set(s.GetString() + 1);  // its own text, overlapping
  EXPECT_STREQ(s.GetString(), "iny");
  CFixedString32 copy(s);
  s.Set(nullptr);
  EXPECT_STREQ(s.GetString(), "");
  EXPECT_STREQ(copy.GetString(), "iny");
  // After Free the inline buffer is in use again, and a long text still fits.
  s.Free();
  EXPECT_EQ(s.GetCapacity(), 31u);
  s.Set(sLong.c_str());
  EXPECT_EQ(s.GetString(), sLong);
  CFixedString256 big("abc");
  EXPECT_EQ(big.GetCapacity(), 255u);
}

TEST(Utf, WrappersRoundTrip) {
  const char* pszText = "A\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80";  // A, a-umlaut, euro, emoji
  UTF16 a16[16];
  ASSERT_TRUE(Utf8ToUtf16(pszText, a16, 16, strictConversion));
  EXPECT_EQ(a16[0], u'A');
  EXPECT_EQ(a16[1], 0xE4);
  EXPECT_EQ(a16[2], 0x20AC);
  EXPECT_EQ(a16[3], 0xD83D);
  EXPECT_EQ(a16[4], 0xDE00);
  EXPECT_EQ(a16[5], 0);
  UTF32 a32[16];
  ASSERT_TRUE(Utf16ToUtf32(a16, a32, 16, strictConversion));
  EXPECT_EQ(a32[3], 0x1F600u);
  EXPECT_EQ(a32[4], 0u);
  char a8[16];
  ASSERT_TRUE(Utf32ToUtf8(a32, a8, 16, strictConversion));
  EXPECT_STREQ(a8, pszText);
  UTF16 b16[16];
  ASSERT_TRUE(Utf32ToUtf16(a32, b16, 16, strictConversion));
  EXPECT_EQ(std::memcmp(a16, b16, sizeof(UTF16) * 6), 0);
}

TEST(Utf, TargetExhaustedKeepsTerminator) {
  UTF16 dst[4] = {9, 9, 9, 9};
  EXPECT_FALSE(Utf8ToUtf16("abcdefghij", dst, 4, strictConversion));
  EXPECT_EQ(dst[0], u'a');
  EXPECT_EQ(dst[2], u'c');
  EXPECT_EQ(dst[3], 0);
  // A pair that does not fit in the last free units is left out whole.
  UTF32 src[] = {'x', 0x1F600, 0};
  UTF16 two[3] = {9, 9, 9};
  EXPECT_FALSE(Utf32ToUtf16(src, two, 3, strictConversion));
  EXPECT_EQ(two[0], u'x');
  EXPECT_EQ(two[1], 0);
  // Three bytes of the euro sign do not fit two free bytes.
  char small[3];
  UTF32 euro[] = {0x20AC, 0};
  EXPECT_FALSE(Utf32ToUtf8(euro, small, 3, strictConversion));
  EXPECT_EQ(small[0], 0);
}

TEST(Utf, IllegalInput) {
  struct Case {
    const char* psz;
    ConversionResult strict;
    std::vector<UTF32> lenient;
  };
  const Case cases[] = {
      {"a\xff" "b", sourceIllegal, {'a', 0xFFFD, 'b'}},
      {"\xc0\xaf", sourceIllegal, {0xFFFD, 0xFFFD}},            // overlong "/"
      {"\xed\xa0\x80", sourceIllegal, {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
      {"\xf4\x90\x80\x80", sourceIllegal, {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // above U+10FFFF
      {"\xe2\x82" "A", sourceIllegal, {0xFFFD, 'A'}},             // cut short: one replacement
      {"\x80", sourceIllegal, {0xFFFD}},
      {"ok\xe2\x82", sourceExhausted, {'o', 'k'}},                // ends inside a character
  };
  for (const Case& c : cases) {
    const UTF8* pSrc = reinterpret_cast<const UTF8*>(c.psz);
    const UTF8* pEnd = pSrc + std::strlen(c.psz);
    UTF32 out[8];
    UTF32* pOut = out;
    EXPECT_EQ(ConvertUTF8toUTF32(&pSrc, pEnd, &pOut, out + 8, strictConversion), c.strict) << c.psz;
    pSrc = reinterpret_cast<const UTF8*>(c.psz);
    pOut = out;
    ConversionResult r = ConvertUTF8toUTF32(&pSrc, pEnd, &pOut, out + 8, lenientConversion);
    EXPECT_EQ(r, c.strict == sourceExhausted ? sourceExhausted : conversionOK);
    EXPECT_EQ(std::vector<UTF32>(out, pOut), c.lenient) << c.psz;
  }
  // The strict stop leaves the source on the offending byte.
  const char* psz = "ab\xff";
  const UTF8* pSrc = reinterpret_cast<const UTF8*>(psz);
  UTF16 out[4];
  UTF16* pOut = out;
  EXPECT_EQ(ConvertUTF8toUTF16(&pSrc, pSrc + 3, &pOut, out + 4, strictConversion), sourceIllegal);
  EXPECT_EQ(reinterpret_cast<const char*>(pSrc), psz + 2);
  EXPECT_EQ(pOut - out, 2);
  // Lone surrogates in UTF-16 and bad codes in UTF-32.
  UTF16 lone[] = {u'a', 0xDC00, 0};
  UTF32 o32[4];
  EXPECT_FALSE(Utf16ToUtf32(lone, o32, 4, strictConversion));
  EXPECT_TRUE(Utf16ToUtf32(lone, o32, 4, lenientConversion));
  EXPECT_EQ(o32[1], 0xFFFDu);
  UTF16 cut[] = {u'a', 0xD800, 0};  // a high surrogate with nothing after it
  EXPECT_FALSE(Utf16ToUtf32(cut, o32, 4, lenientConversion));
  UTF32 bad[] = {0x110000, 0xD800, 0};
  char o8[16];
  EXPECT_FALSE(Utf32ToUtf8(bad, o8, 16, strictConversion));
  EXPECT_TRUE(Utf32ToUtf8(bad, o8, 16, lenientConversion));
  EXPECT_STREQ(o8, "\xef\xbf\xbd\xef\xbf\xbd");
}

TEST(Utf, LegalityTest) {
  struct Case {
    const char* psz;
    bool bLegal;
  };
  const Case cases[] = {{"a", true},           {"\xc3\xa4", true},      {"\xef\xbf\xbd", true},
                        {"\xf4\x8f\xbf\xbf", true}, {"\xc1\xbf", false}, {"\xe0\x9f\xbf", false},
                        {"\xc3", false},       {"\xc3\xa4x", false},    {"\xf8\x88\x80\x80\x80", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(isLegalUTF8(reinterpret_cast<const UTF8*>(c.psz), static_cast<int>(std::strlen(c.psz))), c.bLegal)
        << c.psz;
  }
}

TEST(CharMap, MappingLines) {
  auto pMap = std::make_unique<CCharMap>();
  EXPECT_EQ(pMap->Map(0x41), 0x41);
  const char szText[] =
      "0x0041, 0x00C4   # A becomes A-umlaut\r\n"
      "0X00E4,0X00C5\n"         // upper case reads the same
      "junk 0x0042 ,\t0x0043 tail 0x0044,0x0045\n"
      "0x0046,0x00\n"           // incomplete: ignored
      "0x0047,0x0048";          // no line end at the end
  ASSERT_TRUE(pMap->LoadFromBuffer(szText, sizeof(szText) - 1));
  EXPECT_EQ(pMap->Map(0x41), 0xC4);
  EXPECT_EQ(pMap->Map(0xE4), 0xC5);
  EXPECT_EQ(pMap->Map(0x42), 0x43);
  EXPECT_EQ(pMap->Map(0x44), 0x44);  // the rest of a finished line is ignored
  EXPECT_EQ(pMap->Map(0x46), 0x46);
  EXPECT_EQ(pMap->Map(0x47), 0x48);
  EXPECT_EQ(pMap->Map(0x10041), 0xC4);  // only the low 16 bits select
  EXPECT_FALSE(pMap->LoadFromBuffer(szText, 0));
  EXPECT_FALSE(pMap->LoadFromBuffer(nullptr, 4));
  pMap->Reset();
  EXPECT_EQ(pMap->Map(0x41), 0x41);
}

struct Node : CFenListLink<Node> {
  explicit Node(int n) : m_n(n) {}
  int m_n;
};

std::vector<int> Forward(const CIntrusiveList<Node>& list) {
  std::vector<int> v;
  for (Node* p = list.GetHead(); p; p = p->m_pNext) v.push_back(p->m_n);
  return v;
}

std::vector<int> Backward(const CIntrusiveList<Node>& list) {
  std::vector<int> v;
  for (Node* p = list.GetTail(); p; p = p->m_pPrev) v.insert(v.begin(), p->m_n);
  return v;
}

TEST(IntrusiveList, LinkAndUnlink) {
  Node a(1), b(2), c(3), d(4), e(5);
  CIntrusiveList<Node> list;
  EXPECT_TRUE(list.IsEmpty());
  list.AddTail(&b);
  list.AddHead(&a);
  list.AddTail(&d);
  list.InsertAfter(&b, &c);
  list.InsertAfter(&d, &e);  // after the tail: becomes the tail
  EXPECT_EQ(Forward(list), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(Backward(list), Forward(list));
  EXPECT_EQ(list.GetTail(), &e);

  // Removing while walking: the removed node's links still lead on.
  for (Node* p = list.GetHead(); p; p = p->m_pNext) {
    if (p->m_n % 2) list.Remove(p);
  }
  EXPECT_EQ(Forward(list), (std::vector<int>{2, 4}));
  EXPECT_EQ(Backward(list), Forward(list));
  list.Remove(&b);
  list.Remove(&d);
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetTail(), nullptr);
  list.InsertAfter(nullptr, &c);
  EXPECT_EQ(Forward(list), (std::vector<int>{3}));
}

TEST(NameList, AddAndFind) {
  CNameList list;
  EXPECT_TRUE(list.Add("Alpha"));
  EXPECT_TRUE(list.Add("beta"));
  EXPECT_TRUE(list.Add("ALPHA"));
  EXPECT_FALSE(list.Add(nullptr));
  EXPECT_STREQ(list.GetHead()->GetName(), "ALPHA");  // added at the head
  EXPECT_EQ(FindNamedNode(list, "alpha"), list.GetHead());
  EXPECT_EQ(FindNamedNode(list, "BETA"), list.GetHead()->m_pNext);
  EXPECT_EQ(FindNamedNode(list, "gamma"), nullptr);
  EXPECT_EQ(FindNamedNode(list, nullptr), nullptr);
}

}  // namespace
