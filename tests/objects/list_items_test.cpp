// The list items of the ListBox and ComboBox objects: positions from 1 with the -1 and -2
// meanings, sorted adding (case counts) against sorting (case ignored), wildcard search, and
// the stored item list read from bytes assembled field by field.

#include <gtest/gtest.h>

#include "objects/forms/ListBoxList.h"
#include "tests/objects/object_test_support.h"

namespace lvx::test {
namespace {

CListBoxList Make(std::initializer_list<const char*> texts) {
  CListBoxList list;
  for (const char* t : texts) list.AddItem(t, std::string("d:") + t, 0, false);
  return list;
}

std::string Texts(const CListBoxList& list) {
  std::string s;
  for (const auto& item : list.Items()) s += item->m_text + ",";
  return s;
}

TEST(ListItems, PositionsCountFromOneAndMinusOneIsTheLast) {
  CListBoxList empty;
  EXPECT_EQ(empty.GetItem(-1), nullptr);
  EXPECT_EQ(empty.GetItem(0), nullptr);
  CListBoxList list = Make({"a", "b", "c"});
  struct Case {
    int index;
    const char* text;  // "" for none
  } cases[] = {{1, "a"}, {3, "c"}, {-1, "c"}, {0, ""}, {4, ""}, {-2, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(list.GetItemText(c.index), c.text) << c.index;
    EXPECT_EQ(list.GetItem(c.index) != nullptr, *c.text != 0) << c.index;
  }
}

TEST(ListItems, InsertAndDelete) {
  struct Case {
    std::initializer_list<const char*> start;
    int at;
    int result;
    const char* after;
  } cases[] = {
      {{}, -1, 1, "x,"},            // -1 on an empty list appends
      {{}, 1, -1, ""},              // no position 1 in an empty list
      {{"a", "b"}, 3, -1, "a,b,"},  // count + 1 does not exist
      {{"a", "b"}, 1, 1, "x,a,b,"},
      {{"a", "b"}, 2, 2, "a,x,b,"},
      {{"a", "b"}, 0, -1, "a,b,"},
  };
  for (const Case& c : cases) {
    CListBoxList list = Make(c.start);
    EXPECT_EQ(list.InsertItem(c.at, "x", "", 0), c.result) << c.at;
    EXPECT_EQ(Texts(list), c.after) << c.at;
  }
  CListBoxList list = Make({"a", "b", "c"});
  list.DeleteItem(2);
  EXPECT_EQ(Texts(list), "a,c,");
  list.DeleteItem(5);  // missing: nothing
  EXPECT_EQ(Texts(list), "a,c,");
  list.DeleteItem(-1);  // every item
  EXPECT_TRUE(list.IsEmpty());
}

TEST(ListItems, SortedAddRespectsCaseAndSortIgnoresIt) {
  struct Case {
    std::initializer_list<const char*> start;
    const char* added;
    int position;
  } cases[] = {
      {{"A", "c"}, "b", 2},  // byte-wise A < b < c
      {{"B"}, "a", 2},       // 'a' sorts after 'B'
      {{"b"}, "a", 1},
      {{}, "z", 1},
      {{"a", "b", "b", "c"}, "b", 4},  // after the equal ones
      {{"a", "b"}, "z", 3},
  };
  for (const Case& c : cases) {
    CListBoxList list = Make(c.start);
    EXPECT_EQ(list.AddItem(c.added, "", 0, true), c.position) << c.added;
  }

  CListBoxList list = Make({"b", "A", "a"});
  list.GetItem(1)->m_selected = 1;
  list.GetItem(1)->m_checkState = 2;
  list.Sort();
  EXPECT_EQ(Texts(list), "A,a,b,");  // "A" stays before "a"
  // Every item keeps its data, check and selection.
  EXPECT_EQ(list.GetItemData(3), "d:b");
  EXPECT_EQ(list.GetItemCheck(3), 2);
  EXPECT_EQ(list.IsItemSelected(3), 1);
  EXPECT_EQ(list.IsItemSelected(1), 0);
}

TEST(ListItems, FlagsWithTheirAllAndLastIndexes) {
  CListBoxList list = Make({"a", "b", "c"});
  list.SetItemCheck(-1, 1);
  EXPECT_EQ(list.GetCheckedCount(1), 1);
  EXPECT_EQ(list.GetItemCheck(3), 1);
  list.SetItemCheck(-2, 2);
  EXPECT_EQ(list.GetCheckedCount(2), 3);
  list.SetItemCheck(7, 0);  // missing: nothing
  EXPECT_EQ(list.GetCheckedCount(2), 3);
  list.SelectItem(-1);
  EXPECT_EQ(list.GetSelectedCount(), 3);
  list.DeselectItem(2);
  EXPECT_EQ(list.GetSelectedCount(), 2);
  EXPECT_EQ(list.IsItemSelected(2), 0);
  list.DeselectItem(-1);
  EXPECT_EQ(list.GetSelectedCount(), 0);
  list.SetItemText(-1, "z");
  list.SetItemData(1, "one");
  EXPECT_EQ(Texts(list), "a,b,z,");
  EXPECT_EQ(list.GetItemData(1), "one");
  EXPECT_EQ(list.GetItemData(9), "");
}

TEST(ListItems, FindItemMatchesWildcardsFromAZeroBasedStart) {
  CListBoxList list;
  list.AddItem("Abc", "x1", 0, false);
  list.AddItem("abd", "", 0, false);
  list.AddItem("zzz", "ab-data", 0, false);
  struct Case {
    int start, mode;
    const char* pattern;
    int result;
  } cases[] = {
      {-1, 0, "ab*", 1},        // case ignored
      {0, 0, "ab*", 1},         // 0 is the first item
      {1, 0, "ab*", 2},         // begins at the second
      {2, 0, "ab*", -1},
      {-1, 1, "ab*", 3},        // data
      {-1, 2, "ZZ?", 3},        // text first
      {1, 2, "x1", -1},         // the data of item 1 lies before the start
      {-1, 2, "x1", 1},
      {-1, 3, "*", -1},         // no such mode
      {3, 0, "*", -1},          // start past the end
      {-5, 0, "*", -1},
      {-1, 0, "[A]B?", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(list.FindItem(c.start, c.mode, c.pattern), c.result) << c.start << " " << c.mode << " " << c.pattern;
}

// An item record: version, text, data, check state.
ByteBuilder& ItemRecord(ByteBuilder& b, std::string_view text, std::string_view data, int check) {
  return b.I32(1).Str(text).Str(data).I32(check);
}

TEST(ListItems, StoredListReadsItemsUnselected) {
  ByteBuilder b;
  b.U16(2);
  ItemRecord(b.NewClass("CListBoxItem"), "first", "one", 1);
  // The class is met again: a reference to its tag (index 1).
  ItemRecord(b.U16(0x8001), "second", "", 2);
  CRuntimeClass::Register(RUNTIME_CLASS(CListBoxItem));
  CListBoxList list = Make({"old"});
  list.GetItem(1)->m_selected = 1;
  CMemFile file(b.Bytes());
  CArchive ar(&file, CArchive::load);
  list.Serialize(ar);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(Texts(list), "first,second,");
  EXPECT_EQ(list.GetItemData(1), "one");
  EXPECT_EQ(list.GetItemCheck(1), 1);
  EXPECT_EQ(list.GetItemCheck(2), 2);
  EXPECT_EQ(list.GetSelectedCount(), 0);

  // A count beyond the bytes present fails the read instead of allocating.
  ByteBuilder bad;
  bad.U16(0xFFFF).U32(0x7FFFFFFF);
  CMemFile badFile(bad.Bytes());
  CArchive badAr(&badFile, CArchive::load);
  CListBoxList other;
  EXPECT_ANY_THROW(other.Serialize(badAr));
}

}  // namespace
}  // namespace lvx::test
