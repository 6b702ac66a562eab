// Dotted node paths: the arithmetic every walk uses, the comparison of a wanted path with a
// visited one, and which texts name a place (empty, zero, negative, huge and too deep parts
// never do, and never wrap into another place).

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "objects/tree/TreeNodeData.h"

namespace {

TEST(TreeNodePath, Arithmetic) {
  struct Case {
    const char* text;
    int depth, part0, part1, last;
    const char* parent;
    const char* firstChild;
    const char* nextSibling;
  } cases[] = {
      {"", 0, -1, -1, -1, "", "", ""},
      {"4", 1, 4, -1, 4, "", "4.1", "5"},
      {"9", 1, 9, -1, 9, "", "9.1", "10"},
      {"1.9", 2, 1, 9, 9, "1", "1.9.1", "1.10"},
      {"1.10", 2, 1, 10, 10, "1", "1.10.1", "1.11"},
      {"1.2.3", 3, 1, 2, 3, "1.2", "1.2.3.1", "1.2.4"},
      // Empty parts do not count in depth and parts; the text arithmetic keeps them.
      {"1..2", 2, 1, 2, 2, "1.", "1..2.1", "1..3"},
      // Parts: blanks and one sign before the digits, reading stops at a non-digit.
      {" 3.+4", 2, 3, 4, 4, " 3", " 3.+4.1", " 3.5"},
      {"2abc.-2", 2, 2, -2, -2, "2abc", "2abc.-2.1", "2abc.-1"},
      {"x", 1, 0, -1, 0, "", "x.1", "1"},
      // Numbers beyond an int read as the largest one; a last part that cannot grow has no
      // next sibling instead of wrapping to a negative one.
      {"99999999999", 1, INT_MAX, -1, INT_MAX, "", "99999999999.1", ""},
      {"1.2147483647", 2, 1, INT_MAX, INT_MAX, "1", "1.2147483647.1", ""},
      {"1.2147483646", 2, 1, 2147483646, 2147483646, "1", "1.2147483646.1", "1.2147483647"},
      {"-99999999999", 1, INT_MIN, -1, INT_MIN, "", "-99999999999.1", "-2147483647"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const CLVXTreeNodeIndex p(c.text);
    EXPECT_EQ(p.GetText(), c.text);
    EXPECT_EQ(p.GetDepth(), c.depth);
    EXPECT_EQ(p.GetPart(0), c.part0);
    EXPECT_EQ(p.GetPart(1), c.part1);
    EXPECT_EQ(p.GetPart(-1), -1);
    EXPECT_EQ(p.GetLastNumber(), c.last);
    EXPECT_EQ(p.GetParentText(), c.parent);
    EXPECT_EQ(p.GetFirstChildText(), c.firstChild);
    EXPECT_EQ(p.GetNextSiblingText(), c.nextSibling);
  }
}

TEST(TreeNodePath, CompareTellsAWalkWhereToGo) {
  struct Case {
    const char* wanted;
    const char* visited;  // null: no visited node
    int code;
  } cases[] = {
      {"2.3", "1", 1},   {"2.3", "2", 3},      {"2.3", "2.1", 1},    {"2.3", "2.3", 0},
      {"2.3", "2.4", 2}, {"2.3", "2.3.1", -1}, {"2.3", nullptr, -1}, {"1", "2", 2},
      {"3", "3", 0},     {"", "1", -1},        {"2", "", -1},
  };
  for (const Case& c : cases) {
    const CLVXTreeNodeIndex wanted(c.wanted);
    const CLVXTreeNodeIndex visited(c.visited ? c.visited : "");
    EXPECT_EQ(wanted.Compare(c.visited ? &visited : nullptr), c.code)
        << c.wanted << " at " << (c.visited ? c.visited : "null");
  }
}

TEST(TreeNodePath, OnlyPositiveBoundedPartsNameAPlace) {
  std::string deepest, tooDeep;
  for (int i = 0; i < kMaxTreeDepth; ++i) deepest += i ? ".1" : "1";
  tooDeep = deepest + ".1";
  struct Case {
    std::string text;
    std::vector<int> positions;  // empty: names no place
  } cases[] = {
      {"1", {1}},
      {"1.2.3", {1, 2, 3}},
      {" 2.+3", {2, 3}},
      {"2abc", {2}},
      {"3x.4", {3, 4}},
      {"007.010", {7, 10}},
      {"123456789", {123456789}},
      {"2147483647.1", {INT_MAX, 1}},
      {"99999999999", {INT_MAX}},  // clamped, found nowhere, never wrapped
      {deepest, std::vector<int>(kMaxTreeDepth, 1)},
      {"", {}},
      {"0", {}},
      {"1.0", {}},
      {"-1", {}},
      {"2.-3", {}},
      {"-99999999999", {}},
      {"1..2", {}},
      {".1", {}},
      {"1.", {}},
      {"abc", {}},
      {" ", {}},
      {tooDeep, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    const auto positions = CLVXTreeNodeIndex(c.text).GetPositions();
    if (c.positions.empty()) {
      EXPECT_FALSE(positions.has_value());
    } else {
      ASSERT_TRUE(positions.has_value());
      EXPECT_EQ(*positions, c.positions);
    }
  }
  EXPECT_EQ(CLVXTreeNodeIndex::FromPositions(std::vector<int>{3, 1, 12}), "3.1.12");
  EXPECT_EQ(CLVXTreeNodeIndex::FromPositions(std::vector<int>{INT_MAX, 1}), "2147483647.1");
  EXPECT_EQ(CLVXTreeNodeIndex::FromPositions(std::vector<int>(kMaxTreeDepth, 1)), deepest);
  EXPECT_EQ(CLVXTreeNodeIndex::FromPositions(std::vector<int>(kMaxTreeDepth + 1, 1)), tooDeep);
  EXPECT_TRUE(CLVXTreeNodeIndex("0").IsTop());
  EXPECT_FALSE(CLVXTreeNodeIndex("00").IsTop());
}

}  // namespace
