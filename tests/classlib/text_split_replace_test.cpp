// Delimited strings, substring search and replace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/foundation/text/KTDelimitedString.h"
#include "classlib/foundation/text/KTStringSearchReplace.h"

namespace {

using Parts = std::vector<std::string>;

// Delimiters are taken from left to right without overlap, so in "aXXbXXXc" the third X of the run
// stays with "c". Empty text is one empty part when empties are kept and no part otherwise. An
// empty trim set means white space.
TEST(KTDelimitedString, SplitsByTheTableOfCases) {
  struct Case {
    std::string text, delimiter;
    bool keepEmpty, trim;
    std::string trimSet;
    Parts expected;
  } cases[] = {
      {"a,,b,", ",", true, false, "", {"a", "", "b", ""}},
      {"a,,b,", ",", false, false, "", {"a", "b"}},
      {"x", "\r\n", false, false, "", {"x"}},
      {"", ",", true, false, "", {""}},
      {"", ",", false, false, "", {}},
      {",", ",", true, false, "", {"", ""}},  // the text equal to the delimiter
      {",", ",", false, false, "", {}},
      {"one\r\ntwo\r\n\r\nthree", "\r\n", true, false, "", {"one", "two", "", "three"}},
      {"a,b", "", true, true, "", {"a,b"}},  // no delimiter: the whole text, not trimmed
      {" ;a b; ,c", ",", false, true, " ;", {"a b", "c"}},
      {" ; ,x", ",", true, true, " ;", {"", "x"}},  // a part made only of trim characters
      {"  k1 , k2\t,", ",", false, true, "", {"k1", "k2"}},
      {"«a»|«»", "|", true, true, "«»", {"a", ""}},  // trim set of non-ASCII characters
      {"aXXbXXXc", "XX", true, false, "", {"a", "b", "Xc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text '" + c.text + "' delimiter '" + c.delimiter + "'");
    CKTDelimitedString split(c.text, c.delimiter, c.keepEmpty, c.trim, c.trimSet);
    EXPECT_EQ(split.GetParts(), c.expected);
    EXPECT_EQ(split.GetCount(), static_cast<int>(c.expected.size()));
  }
}

TEST(KTDelimitedString, GetAtOutsideTheRangeIsEmptyAndSetTextReplacesEverything) {
  CKTDelimitedString split("a;b", ";");
  EXPECT_EQ(split.GetAt(-1), "");
  EXPECT_EQ(split.GetAt(2), "");
  EXPECT_EQ(split.GetAt(1), "b");
  // The new delimiter replaces the old one as well, and the trailing "|" leaves an empty part that
  // is kept.
  split.SetText("x| y |", "|", true, true);
  EXPECT_EQ(split.GetParts(), (Parts{"x", "y", ""}));
}

TEST(KTDelimitedString, FindMatchesPartsWholeOrPartlyWithOrWithoutCase) {
  CKTDelimitedString words("Alpha,Keyword,beta,KEY,Ärger", ",");
  EXPECT_EQ(words.Find("key", true, false), 1);   // partial, any case: "Keyword"
  EXPECT_EQ(words.Find("key", true, true), -1);   // partial, exact case: none
  // A whole match passes over "Keyword" at index 1.
  EXPECT_EQ(words.Find("key", false, false), 3);  // whole, any case
  EXPECT_EQ(words.Find("KEY", false, true), 3);
  EXPECT_EQ(words.Find("key", true, false, 2), 3);  // from index 2 on
  EXPECT_EQ(words.Find("ärger", false, false), 4);  // folding beyond ASCII
  // The entry already present shows what the last argument of FindAll does: false appends to the
  // vector, true clears it first. The return value counts only the new matches, so it is 2 while
  // the vector holds three.
  Parts found{"old"};
  EXPECT_EQ(words.FindAll(found, "KEY", true, false, false), 2);
  EXPECT_EQ(found, (Parts{"old", "Keyword", "KEY"}));
  EXPECT_EQ(words.FindAll(found, "a", true, true, true), 2);
  EXPECT_EQ(found, (Parts{"Alpha", "beta"}));
}

// A subclass can watch parts and stop the split early.
class FirstTwo : public CKTDelimitedString {
 public:
  // The text has to come through SetText after construction: while a base constructor runs,
  // virtual calls do not reach the overrides below, and the vector they use does not exist yet.
  FirstTwo() = default;
  Parts seen;

 protected:
  // Relies on OnPart having recorded a part before the next question whether to stop.
  bool ShouldStop() override { return seen.size() >= 2; }
  void OnPart(const std::string& part) override { seen.push_back(part); }
};

TEST(KTDelimitedString, SubclassSeesEachPartAndCanStop) {
  FirstTwo split;
  split.SetText("a,b,c,d", ",");
  // The third part is neither reported nor stored.
  EXPECT_EQ(split.seen, (Parts{"a", "b"}));
  EXPECT_EQ(split.GetCount(), 2);
}

TEST(KTCStringSearch, FindsNonOverlappingPositionsUpToAMaximum) {
  CKTCStringSearch search;
  search.FindAll("aaaa", "aa");
  // After the hit at 0 the search resumes at 2, so the overlapping hit at 1 is not listed.
  EXPECT_EQ(search.GetPositions(), (std::vector<int>{0, 2}));
  // The text also holds a hit at 7, which the maximum of 2 cuts off.
  search.FindAll("abcabcabc", "bc", 2);
  EXPECT_EQ(search.GetPositions(), (std::vector<int>{1, 4}));
  // An empty search text finds nothing, and the positions of the previous search are gone.
  search.FindAll("abc", "");
  EXPECT_TRUE(search.GetPositions().empty());
  // Without case the offsets still point into the given text, also after wider characters.
  search.FindAllNoCase("Ünd ünD", "ÜND");
  // Offsets and lengths count bytes: "Ü" takes two, so each word is 4 long and the second starts
  // at 5 after the space.
  EXPECT_EQ(search.GetPositions(), (std::vector<int>{0, 5}));
  EXPECT_EQ(search.GetLengths(), (std::vector<int>{4, 4}));
}

// Inserted text is not searched again; otherwise doubling a backslash would never end. Case
// folding works character by character, so "ß" does not match "SS" and the second word stays.
TEST(KTStringSearchReplace, ReplacesByTheTableOfCases) {
  struct Case {
    std::string text, find, replacement;
    bool caseSensitive;
    std::string expected;
  } cases[] = {
      {"aaa", "aa", "b", true, "ba"},
      {"Hello hello", "HELLO", "x", false, "x x"},
      {"Hello hello", "HELLO", "x", true, "Hello hello"},
      {"", "a", "b", true, ""},
      {"abc", "", "b", true, "abc"},
      {"a.b.c", ".", "", true, "abc"},
      {"straße STRASSE", "STRAßE", "road", false, "road STRASSE"},
      {"x\\y", "\\", "\\\\", true, "x\\\\y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.find);
    EXPECT_EQ(CKTStringSearchReplace::ReplaceAll(c.text, c.find, c.replacement, c.caseSensitive), c.expected);
    // The in-place form works on a copy and must agree with the returning form in every row.
    std::string inPlace = c.text;
    CKTStringSearchReplace::ReplaceAllInPlace(inPlace, c.find, c.replacement, c.caseSensitive);
    EXPECT_EQ(inPlace, c.expected);
  }
}

}  // namespace
