/*
 * Checks the two encodings of fencrypt: the letter form, which writes two lower-case letters per
 * data byte plus a final check pair, and the simpbin form, which keeps one byte per byte and adds
 * a scrambled terminator. Fixed vectors pin the exact output, and round trips, damaged texts and
 * tight buffers test the limits. The last two tests cover the request wrappers, where a text
 * prefix is put before the encoded data and has to be recognised again when decoding.
 */
#include "engine/util/fencrypt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Encode(const std::vector<unsigned char>& data) {
  // The encoder asks for 2 * n + 4 characters, though letters and terminator fill only 2 * n + 3;
  // the resize below cuts the rest.
  std::string out(2 * data.size() + 4, '\0');
  if (!FenEncodeBytes(data.data(), static_cast<int>(data.size()), out.data(), static_cast<int>(out.size()),
                      0))
    return "<fail>";
  out.resize(strlen(out.c_str()));
  return out;
}

// These texts are what saved games and settings files hold: if they change, old files no
// longer load.
TEST(FenEnc1, GoldenVectors) {
  // Eight bytes give 16 letters and the check pair "mc". The three equal bytes at the end become
  // "ro", "kl" and "ka", so a pair depends on more than its byte.
  EXPECT_EQ(Encode({0x00, 0x01, 0x7f, 0x80, 0xff, 'A', 'A', 'A'}), "finitonrberoklkamc");
  EXPECT_EQ(Encode({0x00}), "fits");
  char out[64];
  ASSERT_TRUE(FenEncodeString("Gablestone", out, sizeof out, 0));
  EXPECT_STREQ(out, "tybtdcvuwbwumgjipownkc");

  unsigned char bytes[8];
  int n = 0;
  ASSERT_TRUE(FenDecodeBytes("finitonrberoklkamc", bytes, sizeof bytes, n, 0));
  const unsigned char expected[] = {0x00, 0x01, 0x7f, 0x80, 0xff, 'A', 'A', 'A'};
  ASSERT_EQ(n, 8);
  EXPECT_EQ(memcmp(bytes, expected, 8), 0);
  ASSERT_TRUE(FenDecodeString("tybtdcvuwbwumgjipownkc", out, sizeof out, 0));
  EXPECT_STREQ(out, "Gablestone");

  unsigned char s[4];
  // The length 3 leaves out the terminator, yet four bytes are written: the output needs room for
  // one more than the length.
  ASSERT_TRUE(SimpbinEncode("abc", s, 3, 0));
  const unsigned char simp[] = {0x8b, 0x3f, 0xde, 0xb1};
  EXPECT_EQ(memcmp(s, simp, 4), 0);
}

TEST(FenEnc1, CapacityAndLengthLimits) {
  const unsigned char data[5] = {1, 2, 3, 4, 5};
  char out[32];
  EXPECT_FALSE(FenEncodeBytes(data, 0, out, sizeof out, 0));
  EXPECT_FALSE(FenEncodeBytes(data, -1, out, sizeof out, 0));
  // For five bytes 13 characters are refused and 14 accepted, although the 12 letters and the
  // terminator would fit in 13.
  EXPECT_FALSE(FenEncodeBytes(data, 5, out, 2 * 5 + 3, 0));
  EXPECT_TRUE(FenEncodeBytes(data, 5, out, 2 * 5 + 4, 0));
  EXPECT_EQ(strlen(out), 12u);
  EXPECT_FALSE(FenEncodeBytes(nullptr, 5, out, sizeof out, 0));
  EXPECT_FALSE(FenEncodeString("", out, sizeof out, 0));

  // Decoding needs room for the data (bytes) or the data and its terminator (strings).
  unsigned char back[5];
  int n = 0;
  // Decodes the text made above, so the refused encode calls in between must have left the buffer
  // alone.
  EXPECT_FALSE(FenDecodeBytes(out, back, 4, n, 0));
  EXPECT_TRUE(FenDecodeBytes(out, back, 5, n, 0));
  char text[8];
  ASSERT_TRUE(FenEncodeString("hello", out, sizeof out, 0));
  EXPECT_FALSE(FenDecodeString(out, text, 5, 0));
  EXPECT_TRUE(FenDecodeString(out, text, 6, 0));
  EXPECT_STREQ(text, "hello");
  // Too few letters for a data byte and its check byte.
  EXPECT_FALSE(FenDecodeBytes("fi", back, sizeof back, n, 0));
  EXPECT_FALSE(FenDecodeBytes("", back, sizeof back, n, 0));
}

TEST(FenEnc1, KeyOtherThanZeroFailsEverywhere) {
  char out[128];
  unsigned char bin[64];
  int n = 0;
  EXPECT_FALSE(FenEncodeBytes("x", 1, out, sizeof out, 1));
  // "fits" decodes with key 0, as the golden vectors show, so here the key alone causes the
  // failure.
  EXPECT_FALSE(FenDecodeBytes("fits", bin, sizeof bin, n, 1));
  EXPECT_FALSE(FenEncodeString("x", out, sizeof out, 1));
  EXPECT_FALSE(FenDecodeString("fits", out, sizeof out, 1));
  EXPECT_FALSE(FenMakeDecryptRequest("x", out, sizeof out, 1));
  EXPECT_FALSE(SimpbinEncode("x", bin, 1, 1));
  // This one returns a length, so its failure is 0 and not false.
  EXPECT_EQ(SimpbinBuildRequest("x", bin, 1, sizeof bin, 1), 0);
  EXPECT_FALSE(SimpbinDecode("x", bin, 1, 1));
}

TEST(FenEnc1, TrailingLineBreakIgnoredOtherDamageDetected) {
  char text[64];
  ASSERT_TRUE(FenEncodeString("score=12345", text, sizeof text, 0));
  const std::string good = text;
  char out[64];
  ASSERT_TRUE(FenDecodeString((good + "\r\n").c_str(), out, sizeof out, 0));
  EXPECT_STREQ(out, "score=12345");

  // Any changed letter fails the check or gives other data; a changed check pair always fails.
  for (size_t i = 0; i < good.size(); ++i) {
    for (char c : {'a', 'k', 'z'}) {
      if (good[i] == c) continue;
      std::string bad = good;
      bad[i] = c;
      const bool ok = FenDecodeString(bad.c_str(), out, sizeof out, 0);
      // The 11 characters give 24 letters, so the check pair sits at 22 and 23. Changing only that
      // pair leaves the data as it was and must therefore fail.
      if (i + 2 >= good.size()) {
        EXPECT_FALSE(ok) << i;
      } else if (ok) {
        EXPECT_STRNE(out, "score=12345") << i;
      }
    }
  }
  // A character that is not a letter inside the text fails.
  std::string bad = good;
  bad[4] = '1';
  EXPECT_FALSE(FenDecodeString(bad.c_str(), out, sizeof out, 0));
}

TEST(FenEnc1, BoundedDecodeStopsAtGivenLength) {
  char text[64];
  ASSERT_TRUE(FenEncodeString("abc", text, sizeof text, 0));
  // A text without its terminator, followed by more letters that must not be read.
  std::string unterminated = std::string(text) + "kakakaka";
  char out[16];
  EXPECT_TRUE(FenDecodeStringN(unterminated.data(), strlen(text), out, sizeof out, 0));
  EXPECT_STREQ(out, "abc");
  // Over the full 16 letters the last pair "ka" is taken as the check, and it does not match.
  EXPECT_FALSE(FenDecodeStringN(unterminated.data(), unterminated.size(), out, sizeof out, 0));
}

TEST(FenEnc1, RandomRoundTripsWithZeroBytes) {
  // A fixed seed gives the same data in each run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int n : {1, 2, 3, 17, 255, 256, 1000, 104951}) {
    std::vector<unsigned char> data(static_cast<size_t>(n));
    // About a quarter of the bytes are zero, which shows that lengths come from the arguments and
    // not from a terminator inside the data.
    for (auto& b : data) b = static_cast<unsigned char>(rng() % 4 == 0 ? 0 : rng());
    // The text and decode buffers have exactly the smallest size allowed, so an extra demand for
    // room fails here.
    std::vector<char> text(2 * data.size() + 4);
    ASSERT_TRUE(FenEncodeBytes(data.data(), n, text.data(), static_cast<int>(text.size()), 0));
    ASSERT_EQ(strlen(text.data()), 2 * data.size() + 2);
    std::vector<unsigned char> back(data.size());
    int nOut = 0;
    ASSERT_TRUE(FenDecodeBytes(text.data(), back.data(), n, nOut, 0)) << n;
    EXPECT_EQ(nOut, n);
    EXPECT_EQ(back, data);

    // One byte more than the data, for the scrambled terminator.
    std::vector<unsigned char> simp(data.size() + 1), plain(data.size());
    ASSERT_TRUE(SimpbinEncode(data.data(), simp.data(), n, 0));
    ASSERT_TRUE(SimpbinDecode(simp.data(), plain.data(), n, 0));
    EXPECT_EQ(plain, data);
  }
}

// A saved game is one letter text of a 210000-byte file, holding up to 104951 data bytes.
TEST(FenEnc1, LetterFormOfSavedGames) {
  std::vector<unsigned char> play(104951);
  // i * 31 alone repeats every 256 bytes; adding i >> 8 shifts each block, so that swapped or
  // repeated blocks are noticed.
  for (size_t i = 0; i < play.size(); ++i) play[i] = static_cast<unsigned char>(i * 31 + (i >> 8));
  std::vector<char> file(210000, '\0');
  ASSERT_TRUE(FenEncodeBytes(play.data(), static_cast<int>(play.size()), file.data(), 210000, 0));
  const size_t nLetters = strlen(file.data());
  // 2 * 104951 + 2, which leaves 96 bytes of the file as zeros, the first of them ending the text.
  EXPECT_EQ(nLetters, 209904u);
  for (size_t i = 0; i < nLetters; ++i) ASSERT_TRUE(file[i] >= 'a' && file[i] <= 'z') << i;
  std::vector<unsigned char> back(420000);
  int n = 0;
  // The capacity is far larger than the data, so n must report the decoded length and not the room
  // given.
  ASSERT_TRUE(FenDecodeBytes(file.data(), back.data(), 420000, n, 0));
  ASSERT_EQ(n, 104951);
  EXPECT_EQ(memcmp(back.data(), play.data(), play.size()), 0);
}

TEST(FenEnc1, RequestWrapper) {
  char req[128];
  ASSERT_TRUE(FenMakeDecryptRequest("rank=3", req, sizeof req, 0));
  const std::string head = "action=decrypt&type=fenenc1&key=0&data=";
  ASSERT_EQ(std::string(req).substr(0, head.size()), head);
  // Six characters give 2 * 6 letters and the check pair, 14 in all.
  EXPECT_EQ(strlen(req), head.size() + 2 * 7);
  // Room after the wrapper must be 2 * length + 4.
  EXPECT_FALSE(FenMakeDecryptRequest("rank=3", req, static_cast<int>(head.size() + 15), 0));
  // Succeeds with exactly 2 * 6 + 4 characters after the head and writes the request that the
  // decoding below uses.
  EXPECT_TRUE(FenMakeDecryptRequest("rank=3", req, static_cast<int>(head.size() + 16), 0));

  char out[64];
  EXPECT_TRUE(FenDecodeRequest(req, out, sizeof out, 0));
  EXPECT_STREQ(out, "rank=3");
  // Case of the prefix does not matter.
  std::string upper = req;
  // Only the 15 characters of "action=decrypt&" are changed; the encoded letters must stay lower
  // case.
  for (size_t i = 0; i < 15; ++i) upper[i] = static_cast<char>(toupper(upper[i]));
  EXPECT_TRUE(FenDecodeRequest(upper.c_str(), out, sizeof out, 0));

  // Text that is no valid request makes the call return false but is still copied to the output,
  // cut to the capacity with its terminator: "retval=ok" with room for 4 becomes "ret".
  struct Case {
    const char* text;
    int capacity;
    const char* copied;
  } cases[] = {
      {"retval=ok", 64, "retval=ok"},
      {"retval=ok", 4, "ret"},
      {"action=decrypt&", 64, "action=decrypt&"},                    // not longer than 15
      {"action=decrypt&data=zzzz", 64, "action=decrypt&data=zzzz"},  // letters fail
      {"action=decrypt", 64, "action=decrypt"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(FenDecodeRequest(c.text, out, c.capacity, 0)) << c.text;
    EXPECT_STREQ(out, c.copied) << c.text;
  }
}

TEST(Simpbin, RequestAndReply) {
  const char form[] = "name[1]=bob&score[1]=10&";
  const int n = static_cast<int>(strlen(form));
  std::vector<char> req(n + 64);
  const int nLen = SimpbinBuildRequest(form, req.data(), n, static_cast<int>(req.size()), 0);
  const std::string head = "action=decrypt&type=simpbin&key=0&data=";
  // The returned length leaves out the scrambled terminator: 39 for the head and 24 for the form
  // make 63, while 64 bytes are needed. Hence a capacity of 63 is refused below.
  ASSERT_EQ(nLen, static_cast<int>(head.size()) + n);
  EXPECT_EQ(std::string(req.data(), head.size()), head);
  // No room for the wrapper, the data and the scrambled terminator.
  EXPECT_EQ(SimpbinBuildRequest(form, req.data(), n, static_cast<int>(head.size()) + n, 0), 0);

  // The request is also a valid reply.
  char out[64];
  int nOut = 0;
  // The length is passed along because scrambled data may contain zero bytes, where strlen would
  // stop too early.
  ASSERT_TRUE(SimpbinDecodeReply(req.data(), nLen, out, sizeof out, nOut, 0));
  EXPECT_EQ(nOut, n);
  EXPECT_STREQ(out, form);
  // The caller's buffer must hold the data and a terminator.
  EXPECT_FALSE(SimpbinDecodeReply(req.data(), nLen, out, n, nOut, 0));
  EXPECT_TRUE(SimpbinDecodeReply(req.data(), nLen, out, n + 1, nOut, 0));

  // Like a real request this has four equals signs, but the second stands at offset 76 instead of
  // 19.
  const std::string farEq = "action=decrypt&" + std::string(60, 'x') + "a=b=c=d";
  // The others fail on a different prefix, on too few equals signs, and on having no data after
  // the fourth one.
  const std::string cases[] = {"retval=ok&rank=1", "action=decrypt&x", farEq, "action=decrypt&a=b=c="};
  for (const auto& c : cases)
    EXPECT_FALSE(SimpbinDecodeReply(c.data(), static_cast<int>(c.size()), out, sizeof out, nOut, 0)) << c;
}

}  // namespace
