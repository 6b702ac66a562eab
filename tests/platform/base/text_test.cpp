/*
 * Checks the text helpers on raw bytes: comparing and overwriting, decoding and cutting UTF-8,
 * converting to and from UTF-16 and code pages, and ignoring case. The last test covers rectangles
 * and colours instead. Positions come in two kinds that must not be mixed: the cutting functions
 * count characters, while searches and offsets count bytes. Malformed text is replaced rather than
 * refused, with U+FFFD marking the place. The tests share no state and can run in any order.
 */
#include "platform/base/text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/types.h"

using namespace lvx::base;

// The comparison and the copy read short texts as words that may overlap: every length up to
// and past the word sizes, with a difference at every place (a zero byte among them), and
// against the neighbouring lengths.
TEST(Bytes, SameBytesAndOverwriteBytesAtEveryLengthAndPlace) {
  for (std::size_t n = 0; n <= 40; ++n) {
    SCOPED_TRACE(n);
    std::string a;
    for (std::size_t i = 0; i < n; ++i) a.push_back(static_cast<char>('a' + i % 26));
    const std::string b = a;
    EXPECT_TRUE(SameBytes(a, b));
    EXPECT_FALSE(SameBytes(a, a + "x"));
    // At length 0 there is no shorter text: n - 1 would wrap round, substr would return the same
    // empty text, and the check would fail.
    if (n > 0) EXPECT_FALSE(SameBytes(a, a.substr(0, n - 1)));
    for (std::size_t at = 0; at < n; ++at) {
      // The base text holds only lower-case letters, so each of these bytes is a real difference
      // at every place. The zero would expose a comparison that stops at the end of a C string.
      for (const char other : {'\0', '\xC3', 'A'}) {
        std::string c = a;
        c[at] = other;
        EXPECT_FALSE(SameBytes(a, c)) << "at " << at;
        EXPECT_FALSE(SameBytes(c, a)) << "at " << at;
        std::string target = a;
        // Both strings have the same length here; the call replaces content and is not asked to
        // resize.
        OverwriteBytes(target, c);
        EXPECT_EQ(target, c) << "at " << at;
      }
    }
  }
}

// A byte that cannot be part of a valid character counts as one character by itself, and decoding
// goes on at the next byte. So a truncated E2 82 counts as two, an encoded surrogate as three and
// a value above the range as four.
TEST(Utf8, DecodeRejectsMalformedSequencesOneByteAtATime) {
  struct Case {
    const char* bytes;
    std::size_t expectedChars;
    bool valid;
  } cases[] = {
      {"abc", 3, true},
      {"\xC3\xA9t\xC3\xA9", 3, true},           // été
      {"\xF0\x9F\x98\x80", 1, true},            // one astral character
      {"\xC3", 1, false},                       // truncated
      {"\xE2\x82", 2, false},                   // truncated three-byte form
      {"\xC0\xAF", 2, false},                   // overlong slash
      {"\xED\xA0\x80", 3, false},               // encoded surrogate
      {"\xF4\x90\x80\x80", 4, false},           // above U+10FFFF
      {"a\xFF" "b", 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(Utf8Length(c.bytes), c.expectedChars);
    const std::u32string points = Utf8ToCodePoints(c.bytes);
    EXPECT_EQ(points.size(), c.expectedChars);
    // None of the inputs contains U+FFFD itself, so finding it proves that something was replaced.
    EXPECT_EQ(points.find(U'\uFFFD') == std::u32string::npos, c.valid);
    EXPECT_EQ(IsValidUtf8(c.bytes), c.valid);
    EXPECT_TRUE(IsValidUtf8(SanitizeUtf8(c.bytes)));
  }
}

TEST(Utf8, CuttingNeverSplitsACharacter) {
  // The characters start at bytes 0, 1, 3, 6 and 10, and the text is 11 bytes long. The numbers
  // below follow from that.
  const std::string s = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a é € 😀 z
  EXPECT_EQ(Utf8Length(s), 5u);
  EXPECT_EQ(Utf8ToCodePoints(s), U"a\u00E9\u20AC\U0001F600z");
  EXPECT_EQ(Utf8Mid(s, 1, 2), "\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(Utf8Left(s, 2), "a\xC3\xA9");
  EXPECT_EQ(Utf8Right(s, 2), "\xF0\x9F\x98\x80z");
  // The start counts characters, and there are only five, so 10 lies past the end and gives an
  // empty text, not an error.
  EXPECT_EQ(Utf8Mid(s, 10), "");
  EXPECT_EQ(Utf8Right(s, 99), s);
  EXPECT_EQ(Utf8TruncateBytes(s, 2), "a");   // é would be cut
  EXPECT_EQ(Utf8TruncateBytes(s, 3), "a\xC3\xA9");
  // Three characters take 1 + 2 + 3 bytes, so the fourth begins at byte 6.
  EXPECT_EQ(Utf8Offset(s, 3), 6u);
  EXPECT_EQ(Utf8IndexOfOffset(s, 4), 2u);  // inside €
}

TEST(Utf8, Utf16RoundTripAndLoneSurrogates) {
  const std::string s = "x\xC3\xA9\xF0\x9F\x98\x80";
  std::u16string u = Utf8ToUtf16(s);
  // The last character lies above U+FFFF and takes two units, so three characters make four units,
  // and u[2] is the first half of the pair.
  ASSERT_EQ(u.size(), 4u);
  EXPECT_EQ(u[2], 0xD83D);
  EXPECT_EQ(Utf16ToUtf8(u), s);
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
  const std::uint8_t le[] = {0x41, 0x00, 0xE9, 0x00, 0xAC, 0x20};
  // The length counts 16-bit units, not bytes: 3 for an array of six.
  EXPECT_EQ(Utf16LeToUtf8(le, 3), "A\xC3\xA9\xE2\x82\xAC");
}

TEST(Case, FoldsAsciiAndLatinAlikeWithoutLocale) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"Hello", "hELLO", 0},
      {"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89", 0},  // Été / éTÉ
      {"\xC5\x81\xC3\xB3\x64\xC5\xBA", "\xC5\x82\xC3\x93\x44\xC5\xB9", 0},  // Łódź / łÓDŹ
      {"\xCE\xA3", "\xCF\x83", 0},                    // Greek sigma
      {"\xD0\x96", "\xD0\xB6", 0},                    // Cyrillic zhe
      {"abc", "abd", -1},
      {"abc", "ab", 1},
      {"", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    int r = CompareNoCase(c.a, c.b);
    // Only the sign of the result is compared, as the size of the number carries no promise.
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
  }
  // The literal is split after 9f because a hex escape would take the following e as another
  // digit.
  EXPECT_EQ(ToUpper("stra\xC3\x9f" "e \xC3\xBF"), "STRA\xC3\x9f" "E \xC5\xB8");  // ß stays, ÿ -> Ÿ
  EXPECT_EQ(ToLower("\xC3\x84Z"), "\xC3\xA4z");
  // The result is a byte offset into the first text, and the two spellings of the umlaut match
  // although their bytes differ.
  EXPECT_EQ(FindNoCase("Das \xC3\x84pfel", "\xC3\xA4PF"), 4u);
  // The search starts at byte 2 and so passes the match at 1, but the result still counts from the
  // start of the text.
  EXPECT_EQ(FindNoCase("abcabc", "BC", 2), 4u);
  EXPECT_EQ(FindNoCase("abc", "x"), std::string_view::npos);
  // An empty needle is found right where the search starts.
  EXPECT_EQ(FindNoCase("abc", "", 1), 1u);
}

TEST(CodePage, Windows1252BothWays) {
  // Bytes of the high half that differ from Latin-1, and an undefined one.
  const std::string ansi = "\x80\x8A\x9F\xE9\x81";
  EXPECT_EQ(AnsiToUtf8(ansi, 1252), "\xE2\x82\xAC\xC5\xA0\xC5\xB8\xC3\xA9\xEF\xBF\xBD");
  // Starts as false, so the check for true below proves that the call wrote it.
  bool lossless = false;
  EXPECT_EQ(Utf8ToAnsi("\xE2\x82\xAC\xC3\xA9", 1252, &lossless), "\x80\xE9");
  EXPECT_TRUE(lossless);
  EXPECT_EQ(Utf8ToAnsi("\xE4\xB8\xAD", 1252, &lossless), "?");
  EXPECT_FALSE(lossless);
  EXPECT_FALSE(IsRepresentableInAnsi("\xCE\xA3", 1252));
  EXPECT_TRUE(IsRepresentableInAnsi("plain", 1252));
}

TEST(CodePage, OtherCodePagesGoThroughTheSystemConverter) {
  // Windows-1251 0xC0 is Cyrillic A; 1250 0x8A is S with caron.
  EXPECT_EQ(AnsiToUtf8("\xC0", 1251), "\xD0\x90");
  EXPECT_EQ(AnsiToUtf8("\x8A", 1250), "\xC5\xA0");
  EXPECT_EQ(Utf8ToAnsi("\xD0\x90", 1251), "\xC0");
  // 65001 is the number Windows gives UTF-8, so the text comes through unchanged.
  EXPECT_EQ(AnsiToUtf8("ok\xC3\xA9", 65001), "ok\xC3\xA9");
}

TEST(Types, RectFollowsWindowsRules) {
  Rect a{0, 0, 10, 10}, b{5, 5, 20, 20}, r;
  EXPECT_TRUE(r.IntersectRect(a, b));
  EXPECT_EQ(r, (Rect{5, 5, 10, 10}));
  EXPECT_FALSE(r.IntersectRect(a, Rect{10, 0, 20, 10}));  // touching edges do not intersect
  // A failed intersection also clears the target, so the earlier result cannot be taken for a new
  // one.
  EXPECT_EQ(r, Rect{});
  // An empty rectangle adds nothing to a union; otherwise its zero corner would count as area.
  EXPECT_TRUE(r.UnionRect(a, Rect{}));
  EXPECT_EQ(r, a);
  // The left and top edges belong to the rectangle and the right and bottom edges do not, so x =
  // 10 is already outside.
  EXPECT_TRUE(a.PtInRect({0, 0}));
  EXPECT_FALSE(a.PtInRect({10, 5}));
  // Red sits in the lowest byte: 3 << 16 | 2 << 8 | 1 is 0x030201.
  EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
  EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3);
}
