// The ListBox object: its record from bytes assembled field by field, and its windows driven
// through input made by the program (offscreen): selection and checks copied back into the
// items before the events fire, keys, double clicks, the horizontal extent, switching the list
// type and the look of the list's background.

#include <gtest/gtest.h>

#include "objects/forms/ListBoxObject.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/app/keys.h"
#include "platform/ui/app/synthetic_input.h"
#include "tests/objects/object_test_support.h"
#include "tests/platform/ui/ui_test_util.h"

namespace lvx::test {
namespace {

using lvx::base::Rect;

// Builds the stored form of one list item for the record test; the other tests fill the object's
// items directly and drive its real window. Items are the lasting state: the first draw makes a
// window from them, and the user's selections and checks are copied back into them. Items count
// from 1 and window entries from 0, so item 2 is entry 1. Changes to the object's settings are
// followed by a draw before the window is examined, and events are read from the runs logged by
// the host.
ByteBuilder& ItemRecord(ByteBuilder& b, std::string_view text, std::string_view data, int check) {
  return b.I32(1).Str(text).Str(data).I32(check);
}

TEST(ListBoxObject, RecordFieldsInStoredOrder) {
  CRuntimeClass::Register(RUNTIME_CLASS(CKTEvent));
  // Both classes occur in the record, the event in its head and the items in its list, and the
  // archive must be able to find each by name.
  CRuntimeClass::Register(RUNTIME_CLASS(CListBoxItem));
  ObjectHostDouble host;
  HostPage page{&host};
  auto b = RecordHead(9, "List", Rect{10, 20, 110, 70});
  // A COLORREF keeps red in its low byte, so 0x0000FF is red text and 0x00FF00 a green background.
  b.I32(1).I32(0x0000FF).I32(0x00FF00);
  FontRecord(b, -15, 700, "Verdana");
  // border, vertical bar, horizontal bar, sort, multiple selection, reserved, read order, type
  b.I32(1).I32(0).I32(1).I32(1).I32(1).I32(5).I32(1).I32(1);
  // The item count takes 16 bits, and that many item objects must follow it.
  b.U16(2);
  ItemRecord(b.NewClass("CListBoxItem"), "one", "1", 1);
  // The event's class took tag 1 and its object 2, the item class 3: a reference to 3.
  ItemRecord(b.U16(0x8003), "two", "", 2);
  CLumivexListBoxObject o;
  o.SetContainer(&page);
  // Planted before the load: a read that appended to the list would end with three items instead
  // of two.
  o.m_items.AddItem("stale", "", 0, false);
  LoadRecord(o, b.Bytes());
  EXPECT_EQ(o.GetKind(), 9);
  EXPECT_EQ(o.GetName(), "List");
  EXPECT_EQ(o.GetRect(), (Rect{10, 20, 110, 70}));
  EXPECT_EQ(o.m_textColor, 0x0000FFu);
  EXPECT_EQ(o.m_backgroundColor, 0x00FF00u);
  EXPECT_EQ(o.m_font.m_face, "Verdana");
  EXPECT_EQ(o.m_font.m_height, -15);
  EXPECT_EQ(o.m_border, 1);
  EXPECT_EQ(o.m_vScrollbar, 0);
  EXPECT_EQ(o.m_hScrollbar, 1);
  EXPECT_EQ(o.m_sort, 1);
  EXPECT_EQ(o.m_multipleSelection, 1);
  // The value 5 differs from the default of 1, which shows that the field is taken from the record
  // even though it is called reserved.
  EXPECT_EQ(o.m_reserved, 5);
  EXPECT_EQ(o.m_readOrder, 1);
  EXPECT_EQ(o.m_listType, 1);
  ASSERT_EQ(o.m_items.GetCount(), 2);  // the items before the read are gone
  EXPECT_EQ(o.m_items.GetItemText(1), "one");
  EXPECT_EQ(o.m_items.GetItemData(1), "1");
  EXPECT_EQ(o.m_items.GetItemCheck(2), 2);

  CLumivexListBoxObject fresh;
  EXPECT_EQ(fresh.GetKind(), 9);
  EXPECT_EQ(fresh.GetRect(), (Rect{0, 0, 275, 69}));
  EXPECT_EQ(fresh.m_backgroundColor, 0xFFFFFFu);
  EXPECT_EQ(fresh.m_border, 2);
  EXPECT_EQ(fresh.m_vScrollbar, 1);
  EXPECT_EQ(fresh.m_reserved, 1);
  EXPECT_EQ(fresh.m_update, 1);
  std::vector<std::string> events;
  for (const auto& e : fresh.GetEvents()) events.push_back(e->GetName() + "(" + e->GetArgSignature() + ")");
  EXPECT_EQ(events, (std::vector<std::string>{"On Select()", "On Double-Click()",
                                              "On Key(number e_Key, table e_Modifiers)", "On Focus()",
                                              "On Check()"}));
}

// A list box on a page window, every event with a script, events logged by the host.
class ListBoxWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Application::Ensure();
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(frame.CreateFrame("page", ui::WS_Visible, Rect{0, 0, 400, 300}));
    list.SetContainer(&page);
    list.SetName("L");
    list.SetRect(Rect{10, 10, 210, 160});
    // With a script on each default event, whatever fires leaves a run in the host's log.
    for (const char* e : {"On Select", "On Double-Click", "On Key", "On Focus", "On Check"})
      list.FindEvent(e)->SetScript("x");
    for (const char* t : {"alpha", "beta", "gamma"}) list.m_items.AddItem(t, "", 0, false);
  }
  // The list's window is released while its parent frame still exists; the frame goes last.
  void TearDown() override {
    list.ReleaseResources();
    frame.DestroyWindow();
  }
  // The first call makes the window, and later ones bring it in line with changed settings.
  // Pumping the messages lets work posted by the draw finish before a test looks at the result.
  void Draw() {
    list.Draw(&frame, nullptr, nullptr, 0);
    ui::Application::Get()->PumpMessages();
  }
  // Valid only between a draw and ReleaseResources. Fetch it again after a change of list type,
  // because the draw then builds another window.
  CLVXListBox& Window() { return *list.GetListWindow(); }
  // The point is in the list window's own coordinates, as GetEntryCenter and GetCheckCenter give
  // them, and keys carries flags such as MK_CONTROL.
  void Click(ui::Point p, ui::UINT keys = 0) {
    ui::input::Mouse(&Window(), WM_LBUTTONDOWN, p, keys);
    ui::input::Mouse(&Window(), WM_LBUTTONUP, p, keys);
  }
  // Keeps what follows the last arrow of each chunk name, so "Page1 -> L -> On Select" becomes "On
  // Select|". The order of the runs is kept, which lets a test search for two events in a row.
  std::string Events() {
    std::string s;
    for (const auto& r : host.runs) s += r.owner.ChunkName().substr(r.owner.ChunkName().rfind("> ") + 2) + "|";
    return s;
  }

  ObjectHostDouble host;
  HostPage page{&host};
  ui::Window frame;
  CLumivexListBoxObject list;
};

TEST_F(ListBoxWindow, SingleSelectionShowsTheLastFlaggedItemAndTheUserLeavesOne) {
  // Items 1 and 3 are both flagged, but a single-selection window can show only one: the last,
  // item 3, which is entry 2.
  list.m_items.SelectItem(1);
  list.m_items.SelectItem(3);
  Draw();
  ASSERT_NE(list.GetListWindow(), nullptr);
  EXPECT_EQ(Window().GetCount(), 3);
  EXPECT_EQ(Window().GetCurSel(), 2);
  EXPECT_FALSE(Window().GetSel(0));
  Click(Window().GetEntryCenter(1));
  // The click replaces the flags of items 1 and 3 with one on item 2, so the copy back also clears
  // old flags.
  EXPECT_EQ(list.m_items.GetSelectedCount(), 1);
  EXPECT_EQ(list.m_items.IsItemSelected(2), 1);
  ASSERT_FALSE(host.runs.empty());
  // Only the last run is compared, because gaining the focus can log a run of its own earlier.
  EXPECT_EQ(host.runs.back().prefix, "local this=\"L\";");
  EXPECT_EQ(host.runs.back().owner.ChunkName(), "Page1 -> L -> On Select");
}

TEST_F(ListBoxWindow, MultipleSelectionKeepsEveryFlag) {
  list.m_multipleSelection = 1;
  list.m_items.SelectItem(1);
  list.m_items.SelectItem(3);
  Draw();
  EXPECT_TRUE(Window().GetSel(0));
  EXPECT_FALSE(Window().GetSel(1));
  EXPECT_TRUE(Window().GetSel(2));
  // With Control held the click adds entry 1 to entries 0 and 2, giving three selected items; a
  // plain click would drop the others.
  Click(Window().GetEntryCenter(1), MK_CONTROL);
  EXPECT_EQ(list.m_items.GetSelectedCount(), 3);
  EXPECT_NE(Events().find("On Select|"), std::string::npos) << Events();
}

TEST_F(ListBoxWindow, KeysFireOnKeyExceptTabAndSpaceChecksFirst) {
  list.m_listType = 1;
  Draw();
  ASSERT_NE(dynamic_cast<CLVXCheckListBox*>(list.GetListWindow()), nullptr);
  // Taking the focus can fire On Focus. The messages are pumped and the log cleared so that it
  // holds nothing but what the keys cause.
  Window().SetFocus();
  ui::Application::Get()->PumpMessages();
  host.runs.clear();
  ui::input::Key(&Window(), WM_KEYDOWN, VK_TAB);
  ui::input::Key(&Window(), WM_KEYUP, VK_TAB);
  EXPECT_EQ(Events(), "");  // Tab moves the focus and fires nothing
  // Tab has moved the focus away, so it must be brought back before the next keys.
  Window().SetFocus();
  ui::Application::Get()->PumpMessages();
  host.runs.clear();
  ui::input::Key(&Window(), WM_KEYDOWN, VK_DOWN);
  ui::input::Key(&Window(), WM_KEYUP, VK_DOWN);
  ui::input::Key(&Window(), WM_KEYDOWN, VK_SPACE);
  ui::input::Key(&Window(), WM_KEYUP, VK_SPACE);
  const std::string events = Events();
  // Space toggles the current entry's check, then "On Key" (32).
  EXPECT_NE(events.find("On Check|On Key|"), std::string::npos) << events;
  ASSERT_FALSE(host.runs.empty());
  EXPECT_EQ(host.runs.back().prefix,
            "local this=\"L\";local e_Key=32;local e_Modifiers = {};e_Modifiers.ctrl=false;e_Modifiers.alt=false;"
            "e_Modifiers.shift=false");
  // Space took the current item's check from 0 to 1 and the new state is already in the items, so
  // a script run by the event can read it.
  EXPECT_EQ(list.m_items.GetCheckedCount(1), 1);
  // The Control state travels in the flags of the made-up key message and arrives as
  // e_Modifiers.ctrl=true; the key is the virtual key code, 65 for A.
  ui::input::Key(&Window(), WM_KEYDOWN, 'A', MK_CONTROL);
  ui::input::Key(&Window(), WM_KEYUP, 'A', MK_CONTROL);
  EXPECT_EQ(host.runs.back().prefix,
            "local this=\"L\";local e_Key=65;local e_Modifiers = {};e_Modifiers.ctrl=true;e_Modifiers.alt=false;"
            "e_Modifiers.shift=false");
}

TEST_F(ListBoxWindow, ClickOnTheCheckBoxTogglesAndFiresOnCheck) {
  list.m_listType = 1;
  // Item 2 is checked beforehand to show that copying the checks back after a click on entry 0
  // leaves the other items' states as they were.
  list.m_items.SetItemCheck(2, 1);
  Draw();
  EXPECT_EQ(Window().GetCheck(1), 1);
  Click(Window().GetCheckCenter(0));
  EXPECT_EQ(list.m_items.GetItemCheck(1), 1);
  EXPECT_EQ(list.m_items.GetItemCheck(2), 1);
  EXPECT_NE(Events().find("On Check|"), std::string::npos) << Events();
}

TEST_F(ListBoxWindow, DoubleClickFiresAfterItsHandling) {
  Draw();
  const ui::Point p = Window().GetEntryCenter(0);
  // A real double click starts with an ordinary click. Its runs are cleared so that the log begins
  // with the double-click message.
  Click(p);
  host.runs.clear();
  ui::input::Mouse(&Window(), WM_LBUTTONDBLCLK, p);
  ui::input::Mouse(&Window(), WM_LBUTTONUP, p);
  EXPECT_NE(Events().find("On Double-Click|"), std::string::npos) << Events();
  // The counter is not cleared with the runs, so it covers the first draw and the first click as
  // well.
  EXPECT_EQ(host.refreshes, 0);
}

TEST_F(ListBoxWindow, HorizontalExtentOnlyWithTheScrollBar) {
  struct Case {
    int hScroll;
    bool items;
    bool wide;
  } cases[] = {{0, true, false}, {1, false, false}, {1, true, true}};
  for (const Case& c : cases) {
    // Releasing the window makes the next draw build a new one from this case's settings, with no
    // extent left from the case before.
    list.ReleaseResources();
    list.m_hScrollbar = c.hScroll;
    list.m_items.DeleteItem(-1);
    if (c.items)
      for (const char* t : {"alpha", "beta", "gamma"}) list.m_items.AddItem(t, "", 0, false);
    Draw();
    // The text is measured by the window itself, so the check holds for any font: a width of 40
    // gives an extent of 43. With the bar but no items the extent is 0, not 3.
    if (c.wide)
      EXPECT_EQ(Window().GetHorizontalExtent(), Window().GetTextWidth("gamma") + 3) << c.hScroll;
    else
      EXPECT_EQ(Window().GetHorizontalExtent(), 0) << c.hScroll;
  }
}

TEST_F(ListBoxWindow, ChangingTheTypeBuildsTheOtherWindowWithTheSameItems) {
  // The check is set while the list is still of the plain type. The item keeps it, and it appears
  // once the check list is built.
  list.m_items.SetItemCheck(1, 1);
  list.m_items.SelectItem(2);
  Draw();
  ASSERT_EQ(dynamic_cast<CLVXCheckListBox*>(list.GetListWindow()), nullptr);
  list.m_listType = 1;
  Draw();
  auto* check = dynamic_cast<CLVXCheckListBox*>(list.GetListWindow());
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->GetCount(), 3);
  EXPECT_EQ(check->GetCheck(0), 1);
  EXPECT_EQ(check->GetCurSel(), 1);
  // Switching back must also carry the selection: item 2 stays selected as entry 1 through both
  // rebuilds.
  list.m_listType = 0;
  Draw();
  EXPECT_EQ(dynamic_cast<CLVXCheckListBox*>(list.GetListWindow()), nullptr);
  EXPECT_EQ(Window().GetCurSel(), 1);
}

// The list takes in entries added at its end a batch at a time; every read and change of the
// window still sees each entry in its place, with its check state.
TEST_F(ListBoxWindow, ALongFillIsSeenWholeByEveryOperation) {
  list.m_listType = 1;
  Draw();
  CLVXListBox& w = Window();
  // From here on the test works on the window alone; the three items of the set-up are cleared
  // from it but not from the object.
  w.ResetContent();
  constexpr int kCount = 2500;  // more than one batch, and a part batch
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(w.AddString("Item " + std::to_string(i)), i);
  w.SetCheck(kCount - 1, 1);  // an entry that has not reached the view yet
  w.SetCheck(3, 2);
  // The insertion moves each entry from 5 on down by one, so "Item 2499" goes from index 2499 to
  // 2500 and must take its check of 1 along. Entry 3 lies before it and keeps both its place and
  // its 2.
  EXPECT_EQ(w.InsertString(5, "middle"), 5);
  EXPECT_EQ(w.GetCount(), kCount + 1);
  EXPECT_EQ(w.GetText(5), "middle");
  EXPECT_EQ(w.GetText(kCount), "Item " + std::to_string(kCount - 1));
  EXPECT_EQ(w.GetCheck(kCount), 1);
  EXPECT_EQ(w.GetCheck(3), 2);
  EXPECT_EQ(w.GetCheck(4), 0);
  EXPECT_EQ(w.AddString("last"), kCount + 1);
  w.SetCurSel(kCount + 1);
  EXPECT_EQ(w.GetCurSel(), kCount + 1);
  EXPECT_TRUE(w.GetSel(kCount + 1));
  w.SetTopIndex(1000);
  EXPECT_EQ(w.GetTopIndex(), 1000);
  EXPECT_NE(w.GetEntryCenter(kCount + 1).y, -1);
  w.ResetContent();
  EXPECT_EQ(w.GetCount(), 0);
  EXPECT_EQ(w.GetCurSel(), -1);
  // Asking for an entry that does not exist gives an empty text rather than a failure.
  EXPECT_EQ(w.GetText(0), "");
}

// An entry added at the end is drawn once the loop runs.
TEST_F(ListBoxWindow, AnEntryAddedAtTheEndIsDrawnWhenTheLoopRuns) {
  list.m_border = 0;
  Draw();
  ui::DC before(200, 150);
  ASSERT_TRUE(Window().PrintWindow(before));
  const ui::Point third = Window().GetEntryCenter(2);
  ASSERT_NE(third.y, -1);
  const int rowHeight = third.y - Window().GetEntryCenter(1).y;
  ASSERT_GT(rowHeight, 0);
  // The area where a fourth row would be, from half a row below the third centre to one and a
  // half. With centres at 24 and 40 the row height is 16 and the area runs from 48 to 64.
  const ui::Rect fourth{0, third.y + rowHeight / 2, 200, third.y + rowHeight * 3 / 2};
  EXPECT_FALSE(uitest::HasInk(before, fourth, RGB(255, 255, 255)));
  Window().AddString("delta");
  // Adding the entry does not draw it at once; the message loop must run first, and a fresh DC
  // then takes the new picture.
  uitest::RunPast(30);
  ui::DC after(200, 150);
  ASSERT_TRUE(Window().PrintWindow(after));
  EXPECT_TRUE(uitest::HasInk(after, fourth, RGB(255, 255, 255)));
}

TEST_F(ListBoxWindow, BackgroundColourFillsTheEmptyPart) {
  list.m_backgroundColor = RGB(10, 200, 30);
  // Without a border, no frame is drawn over the pixel tested near the lower edge. The window is
  // 150 high, and y = 140 lies below its three rows.
  list.m_border = 0;
  Draw();
  ui::DC dc(200, 150);
  ASSERT_TRUE(Window().PrintWindow(dc));
  EXPECT_EQ(dc.GetPixel({100, 140}), RGB(10, 200, 30));
}

}  // namespace
}  // namespace lvx::test
