// String lists, wildcard match, versions, rounding, random values, fit factors and path
// abbreviation.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "classlib/foundation/text/KTStringList.h"
#include "classlib/foundation/text/NumericConversion.h"
#include "classlib/foundation/text/StringUtilities.h"
#include "platform/base/text.h"

namespace {

using Items = std::vector<std::string>;

// The returned index alone does not tell whether the item was appended. The list must already hold
// something before an assignment, or a copy that merely appended would pass too.
TEST(KTStringList, AddUniqueReturnsTheExistingIndexOrAppends) {
  CKTStringList list;
  EXPECT_EQ(list.AddUnique("a"), 0);
  EXPECT_EQ(list.AddUnique("b"), 1);
  EXPECT_EQ(list.AddUnique("a"), 0);
  EXPECT_EQ(list.AddUnique("A"), 2);  // exact comparison
  EXPECT_EQ(list.GetItems(), (Items{"a", "b", "A"}));
  CKTStringList copy;
  copy.AddTail("old");
  copy = list;
  EXPECT_EQ(copy.GetItems(), list.GetItems());
}

// The flag only picks the end where the search for the insert position starts, so both directions
// must give the same list and the same indexes.
TEST(SortedStringList, KeepsOrderWithoutDuplicatesFromEitherEnd) {
  for (bool fromHead : {true, false}) {
    SCOPED_TRACE(fromHead ? "from head" : "from tail");
    CSortedStringList down(false, false);
    down.Add("b", fromHead);
    down.Add("A", fromHead);
    down.Add("c", fromHead);
    EXPECT_EQ(down.GetItems(), (Items{"c", "b", "A"}));
    // The 1 is the index of the stored "b" in c, b, A.
    EXPECT_EQ(down.Add("B", fromHead), 1);  // equal ignoring case: nothing added
    EXPECT_EQ(down.GetCount(), 3);

    CSortedStringList up(true, true);
    // Six adds leave five items: only the second "a" is a duplicate here, since "B" and "b" differ
    // when case counts.
    for (const char* s : {"m", "B", "a", "z", "b", "a"}) up.Add(s, fromHead);
    EXPECT_EQ(up.GetItems(), (Items{"B", "a", "b", "m", "z"}));  // byte order, case kept apart
  }
}

TEST(SortedStringList, AssignmentCopiesSwitchesAndReplacesTheContent) {
  CSortedStringList source(false, true);
  source.Add("x");
  source.Add("y");
  CSortedStringList target(true, false);
  // The target starts with both switches opposite to the source and with another item, so each
  // check below fails if the assignment skips that part.
  target.Add("a");
  target = source;
  EXPECT_FALSE(target.IsAscending());
  EXPECT_TRUE(target.IsCaseSensitive());
  EXPECT_EQ(target.GetItems(), (Items{"y", "x"}));
  // An assignment that cleared its list before reading the source would end up empty here.
  const CSortedStringList& same = target;  // assignment to itself, by a second name
  target = same;
  EXPECT_EQ(target.GetItems(), (Items{"y", "x"}));
}

// A star must be able to move on after a failed try: in "abcabd" the first "ab" leaves "abd" over
// after "?" takes "c", and only the second "ab" reaches the end. The last row has many stars and
// no match, which would take a matcher that tries every split an extremely long time.
TEST(WildcardMatch, MatchesByTheTableOfCases) {
  struct Case {
    const char* text;
    const char* pattern;
    bool expected;
  } cases[] = {
      {"Readme.TXT", "*.txt", true},
      {"abc", "a?c", true},
      {"ac", "a?c", false},
      {"x", "[a-z]", false},  // set letters compare with the upper-cased text character
      {"x", "[A-Z]", true},
      {"q", "[A-Z]", true},
      {"5", "[0-9]", true},
      {"b", "[ABC]", true},
      {"d", "[ABC]", false},
      {"b", "[A-]", false},  // "-" before "]"
      {"b", "[A-", false},   // "-" at the end of the pattern
      {"b", "[AB", false},   // no closing "]"
      {"a", "[A", false},    // a hit without a closing "]"
      {"", "*", true},
      {"", "?", false},
      {"", "[A]", false},
      {"abc", "", false},
      {"", "", true},
      {"abc", "***", true},
      {"abcabd", "*ab?", true},
      {"abcabe", "*ab[D]", false},
      {"file.tar.gz", "*.gz", true},
      {"file.tar.gz", "*.tar", false},
      {"ÄRGER", "ä*", true},  // case folding beyond ASCII, by characters
      {"ä", "?", true},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*a*a*c", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " ~ " + c.pattern);
    EXPECT_EQ(WildcardMatch(c.text, c.pattern), c.expected);
  }
}

// Missing parts count as 0, so "1.2" equals "1.2.0". A leading "v" of either case is skipped, and
// a part too large for int counts as the largest int.
TEST(VersionStrings, CompareByTheTableOfCases) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"1.10", "1.9", 1}, {"2.0.0.1", "2", 1}, {"1.2", "1.2.0", 0}, {"V2.1", "2.1", 0},
      {"v3", "2.9", 1},   {"1b.5", "0.5", 0},  // a part that is no number counts as 0
      {"1.+2", "1.2", 0}, {"1.-2", "1.0", -1}, {"", "0", 0},        {"99999999999", "2147483647", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(CompareVersionStrings(c.a, c.b), c.expected);
    // Swapping the arguments must flip the sign, which also keeps equal versions at 0 both ways.
    EXPECT_EQ(CompareVersionStrings(c.b, c.a), -c.expected);
  }
}

TEST(VersionStrings, SplitTakesAtMostTwoHundredParts) {
  std::array<int, kMaxVersionParts> parts{};
  // The final dot opens a fourth, empty part; it counts in the result like the others.
  EXPECT_EQ(SplitVersionString("V1.x.3.", parts), 4);
  EXPECT_EQ(parts[0], 1);
  EXPECT_EQ(parts[1], 0);
  EXPECT_EQ(parts[2], 3);
  std::string many;
  // Each of the 250 numbers is followed by a dot, well over the limit. The values cycle through 0
  // to 6, so the last slot can be checked: part 199 must hold 3.
  for (int i = 0; i < 250; ++i) many += std::to_string(i % 7) + ".";
  parts.fill(0);
  EXPECT_EQ(SplitVersionString(many, parts), 200);
  EXPECT_EQ(parts[199], 199 % 7);
}

TEST(VersionStrings, DecimalNumberText) {
  // A sign and a missing digit before the point are accepted, but a point needs a digit after it.
  for (const char* yes : {"0", "12", "+1", "-1", ".5", "1.5"}) EXPECT_TRUE(IsDecimalNumberText(yes)) << yes;
  for (const char* no : {"", "1.", "1.2.3", "a", "1a", "--1", "1-"})
    EXPECT_FALSE(IsDecimalNumberText(no)) << no;
}

// The two functions treat negative halves differently: -2.5 goes away from zero to -3, while
// RoundToDecimals takes -1.5 up to -1. Negative decimals round left of the point, so -2 rounds to
// hundreds.
TEST(Rounding, HalvesAwayFromZeroAndToDecimals) {
  EXPECT_EQ(RoundHalfAwayFromZero(-2.5), -3);
  EXPECT_EQ(RoundHalfAwayFromZero(2.5), 3);
  EXPECT_EQ(RoundHalfAwayFromZero(2.49), 2);
  EXPECT_EQ(RoundHalfAwayFromZero(-0.4), 0);
  EXPECT_EQ(RoundHalfAwayFromZero(std::nan("")), 0);
  EXPECT_EQ(RoundHalfAwayFromZero(1e300), std::numeric_limits<int>::max());
  EXPECT_DOUBLE_EQ(RoundToDecimals(1234.5678, -2), 1200.0);
  EXPECT_DOUBLE_EQ(RoundToDecimals(1234.5678, 2), 1234.57);
  EXPECT_DOUBLE_EQ(RoundToDecimals(-1.5, 0), -1.0);  // floor(x + 0.5)
  EXPECT_DOUBLE_EQ(RoundToDecimals(2.5, 400), 2.5);  // factor out of range: unchanged, not NaN
}

TEST(NumericConversion, TruncatesTowardZeroAndSaturates) {
  EXPECT_EQ(TruncateToInteger<int>(3.9), 3);
  EXPECT_EQ(TruncateToInteger<int>(-3.9), -3);
  EXPECT_EQ(TruncateToInteger<int>(std::nan("")), 0);
  EXPECT_EQ(TruncateToInteger<int>(1e10), std::numeric_limits<int>::max());
  EXPECT_EQ(TruncateToInteger<int>(-1e10), std::numeric_limits<int>::min());
  // The value lies above the largest int but truncates to exactly that number, so cutting and
  // saturating agree at this edge.
  EXPECT_EQ(TruncateToInteger<int>(2147483647.9), 2147483647);
  EXPECT_EQ(TruncateToInteger<int>(-2147483648.9), std::numeric_limits<int>::min());
  // The largest long long is about 9.22e18, so this input is just past it.
  EXPECT_EQ(TruncateToInteger<long long>(9.3e18), std::numeric_limits<long long>::max());
  EXPECT_EQ(TruncateToInteger<long long>(-HUGE_VAL), std::numeric_limits<long long>::min());
  EXPECT_EQ(TruncateToInteger<unsigned>(-5.0), 0u);
}

TEST(RandomValueMaker, StaysInsideTheRange) {
  CRandomValueMaker maker;
  EXPECT_EQ(maker.GetRandomValue(5, 5), 5);
  // With the maximum below the minimum, the minimum comes back.
  EXPECT_EQ(maker.GetRandomValue(5, 1), 5);
  // Only the bounds are checked, not the distribution, so the test cannot fail by chance.
  for (int i = 0; i < 200; ++i) {
    int v = maker.GetRandomValue(-2, 3);
    EXPECT_GE(v, -2);
    EXPECT_LE(v, 3);
  }
  // The span from the smallest to the largest int does not fit in an int. Every int is a valid
  // result, so there is nothing to compare.
  int wide = maker.GetRandomValue(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  (void)wide;  // no overflow in the span
}

TEST(FitScale, TakesTheSmallerRatio) {
  // Width gives 100/200 = 0.5 and height 100/100 = 1; the smaller one wins so that both sides fit.
  EXPECT_DOUBLE_EQ(FitScale({0, 0, 200, 100}, {0, 0, 100, 100}), 0.5);
  EXPECT_DOUBLE_EQ(FitScale({0, 0, 0, 50}, {0, 0, 100, 100}), 1.0);  // width ratio counts as 1
  // The zero height counts as ratio 1, which is below the width ratio 30/10 = 3.
  EXPECT_DOUBLE_EQ(FitScaleFromSizes(10, 0, 30, 5), 1.0);
  EXPECT_DOUBLE_EQ(FitScaleFromSizes(10, 20, 30, 80), 3.0);
}

// The limit is inclusive: "D:\alpha\...\file.txt" has 21 characters, so it is kept at 21 and loses
// "alpha" at 20.
TEST(AbbreviatePath, ShortensByTheTableOfCases) {
  struct Case {
    const char* path;
    int max;
    const char* expected;
  } cases[] = {
      {"D:\\alpha\\beta\\gamma\\file.txt", 100, "D:\\alpha\\beta\\gamma\\file.txt"},
      {"D:\\alpha\\beta\\gamma\\file.txt", 21, "D:\\alpha\\...\\file.txt"},
      {"D:\\alpha\\beta\\gamma\\file.txt", 20, "D:\\...\\file.txt"},
      {"D:\\alpha\\beta\\gamma\\file.txt", 5, "D:\\...\\file.txt"},  // still too long: the shortest form
      {"\\\\server\\share\\deep\\file.txt", 27, "\\\\server\\share\\...\\file.txt"},
      {"\\\\server", 3, "\\\\server"},
      {"D:\\file.txt", 4, "D:\\file.txt"},  // nothing to drop
      {"/home/user/projects/demo/file.txt", 25, "/home/user/.../file.txt"},
      {"/home/user/projects/demo/file.txt", 15, "/.../file.txt"},
      {"docs/a/b/c/d/readme.md", 20, "docs/a/.../readme.md"},
      {"/äöü/äöü/äöü/f", 13, "/äöü/.../f"},  // characters, not bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " max " + std::to_string(c.max));
    EXPECT_EQ(AbbreviatePath(c.path, c.max), c.expected);
  }
}

// The rule stated literally: drop folders from the end, one at a time, until the path fits.
std::string AbbreviateByCandidates(const std::string& path, int maxLength) {
  // Signed, because the random test also passes negative limits; compared with an unsigned length,
  // such a limit would turn into a huge one.
  auto length = [](const std::string& s) { return static_cast<long long>(lvx::base::Utf8Length(s)); };
  if (length(path) <= maxLength) return path;
  // A single backslash anywhere makes backslash the separator for the gap and for rejoining the
  // folders.
  const char sep = path.find('\\') != std::string::npos ? '\\' : '/';
  auto isSep = [](char c) { return c == '\\' || c == '/'; };
  std::string root, remainder;
  if (path.size() >= 2 && isSep(path[0]) && isSep(path[1])) {
    // The search starts behind the two leading separators, so the root is "\\server" and the share
    // is the first folder that can be dropped.
    size_t next = path.find_first_of("\\/", 2);
    if (next == std::string::npos) return path;
    root = path.substr(0, next);
    remainder = path.substr(next + 1);
  } else if (path.size() >= 2 && path[1] == ':') {
    root = path.substr(0, 2);
    // For a bare "D:" substr(3) would throw, hence the length check.
    remainder = path.size() > 3 ? path.substr(3) : std::string();
  } else if (!path.empty() && isSep(path[0])) {
    // The root stays empty; the separator that starts the gap or the first folder restores the
    // leading one.
    remainder = path.substr(1);
  } else {
    // In a relative path the first folder serves as the root and is therefore never dropped.
    size_t next = path.find_first_of("\\/");
    if (next == std::string::npos) return path;
    root = path.substr(0, next);
    remainder = path.substr(next + 1);
  }
  size_t lastSep = remainder.find_last_of("\\/");
  // No folder stands between root and last part, so the path comes back whole even if it is too
  // long.
  if (lastSep == std::string::npos) return path;
  std::string last = remainder.substr(lastSep + 1);
  std::vector<std::string> folders;
  // Cuts the folders up to the last separator. Adjacent separators give empty names, which still
  // count as folders, so the list holds at least one entry.
  for (size_t pos = 0; pos <= lastSep;) {
    size_t end = remainder.find_first_of("\\/", pos);
    if (end == std::string::npos || end > lastSep) end = lastSep;
    folders.push_back(remainder.substr(pos, end - pos));
    pos = end + 1;
  }
  const std::string gap = std::string(1, sep) + "..." + sep;
  // 5 is the length of the gap. At equality only the form without folders can fit, since even an
  // empty folder adds a separator.
  if (length(last) + length(root) + 5 < maxLength) {
    // The first folder goes before any length check, because the gap must replace something. With
    // alpha, beta, gamma and limit 21, alpha and beta give 26 characters, then alpha alone gives
    // 21 and is returned.
    while (folders.size() > 1) {
      folders.pop_back();
      std::string candidate = root;
      for (const std::string& f : folders) candidate += sep + f;
      candidate += gap + last;
      if (length(candidate) <= maxLength) return candidate;
    }
  }
  // The shortest form is the answer even when it exceeds the limit.
  return root + gap + last;
}

// Paths of every form, parts of ASCII, two-byte characters and stray bytes, both separators.
TEST(AbbreviatePath, KeepsTheLongestRunOfFoldersThatFitsOnManyPaths) {
  // The empty part produces adjacent separators and paths that end in one.
  const char* const parts[] = {"a", "alpha", "\xC3\xA4\xC3\xB6", "\xE2\x82\xAC\x78", "\x80", "\xC3", "", "file.txt"};
  const char* const starts[] = {"", "D:\\", "D:", "\\\\srv\\", "/", "rel/"};
  // The fixed seed yields the same paths on every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int i = 0; i < 4000; ++i) {
    std::string path = starts[random() % std::size(starts)];
    const int count = static_cast<int>(random() % 7);
    for (int k = 0; k < count; ++k) {
      path += parts[random() % std::size(parts)];
      path += random() % 3 == 0 ? '/' : '\\';
    }
    path += parts[random() % std::size(parts)];
    // Limits run from -2 to 37, so zero and negative ones occur as well.
    const int max = static_cast<int>(random() % 40) - 2;
    SCOPED_TRACE(path + " max " + std::to_string(max));
    // ASSERT ends the test at the first mismatch instead of reporting up to 4000 of them.
    ASSERT_EQ(AbbreviatePath(path, max), AbbreviateByCandidates(path, max));
  }
}

}  // namespace
