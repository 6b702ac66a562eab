// The ComboBox object: its record from bytes assembled field by field, the window filled from
// the stored items and saved back on release, and its events through input made by the
// program: "On Select" and the edit field's "On Key" after the control's own work, "On Key"
// of the selection list at once, Tab included.

#include <gtest/gtest.h>

#include "objects/forms/ComboBoxObject.h"
#include "platform/ui/app/application.h"
#include "platform/ui/app/keys.h"
#include "platform/ui/app/synthetic_input.h"
#include "tests/objects/object_test_support.h"

namespace lvx::test {
namespace {

using lvx::base::Rect;

TEST(ComboBoxObject, RecordFieldsInStoredOrder) {
  CRuntimeClass::Register(RUNTIME_CLASS(CKTEvent));
  CRuntimeClass::Register(RUNTIME_CLASS(CListBoxItem));
  auto b = RecordHead(10, "Combo", Rect{10, 20, 110, 70});
  // version, sort, lines, style, text colour, background colour, read order
  b.I32(1).I32(1).I32(7).I32(1).I32(0x0000FF).I32(0x00FF00).I32(1);
  b.Str("reserved");
  FontRecord(b, -12, 400, "Tahoma");
  b.U16(1);
  b.NewClass("CListBoxItem").I32(1).Str("entry").Str("data").I32(0);
  CLumivexComboBoxObject o;
  o.m_items.AddItem("stale", "", 0, false);
  LoadRecord(o, b.Bytes());
  EXPECT_EQ(o.GetKind(), 10);
  EXPECT_EQ(o.GetName(), "Combo");
  EXPECT_EQ(o.m_sort, 1);
  EXPECT_EQ(o.m_linesToDisplay, 7);
  EXPECT_EQ(o.m_comboStyle, 1);
  EXPECT_EQ(o.m_textColor, 0x0000FFu);
  EXPECT_EQ(o.m_backgroundColor, 0x00FF00u);
  EXPECT_EQ(o.m_readOrder, 1);
  EXPECT_EQ(o.m_reservedText, "reserved");
  EXPECT_EQ(o.m_font.m_face, "Tahoma");
  ASSERT_EQ(o.m_items.GetCount(), 1);
  EXPECT_EQ(o.m_items.GetItemData(1), "data");

  CLumivexComboBoxObject fresh;
  EXPECT_EQ(fresh.GetRect(), (Rect{0, 0, 200, 150}));  // the base's size until drawn
  EXPECT_EQ(fresh.m_linesToDisplay, 4);
  std::vector<std::string> events;
  for (const auto& e : fresh.GetEvents()) events.push_back(e->GetName() + "(" + e->GetArgSignature() + ")");
  EXPECT_EQ(events, (std::vector<std::string>{"On Select(number e_Selection)",
                                              "On Key(number e_Key, table e_Modifiers)", "On Focus()"}));
}

class ComboBoxWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Application::Ensure();
    ASSERT_TRUE(frame.CreateFrame("page", ui::WS_Visible, Rect{0, 0, 400, 300}));
    combo.SetContainer(&page);
    combo.SetName("C");
    combo.SetRect(Rect{10, 10, 210, 160});
    for (const char* e : {"On Select", "On Key", "On Focus"}) combo.FindEvent(e)->SetScript("x");
    combo.m_items.AddItem("alpha", "a", 0, false);
    combo.m_items.AddItem("beta", "", 0, false);
    combo.m_items.AddItem("gamma", "g", 0, false);
  }
  void TearDown() override {
    combo.ReleaseResources();
    frame.DestroyWindow();
  }
  void Draw() { combo.Draw(&frame, nullptr, nullptr, 0); }
  void Pump() {
    for (int i = 0; i < 5; ++i) ui::Application::Get()->PumpMessages();
  }
  void Key(int vk) {
    ui::input::Key(&W(), WM_KEYDOWN, vk);
    ui::input::Key(&W(), WM_KEYUP, vk);
  }
  CKTComboBox& W() { return *combo.GetComboWindow(); }
  std::vector<std::string> Prefixes(const char* event) {
    std::vector<std::string> out;
    for (const auto& r : host.runs)
      if (r.owner.ChunkName() == std::string("Page1 -> C -> ") + event) out.push_back(r.prefix);
    return out;
  }

  ObjectHostDouble host;
  HostPage page{&host};
  ui::Window frame;
  CLumivexComboBoxObject combo;
};

TEST_F(ComboBoxWindow, FilledFromTheItemsAndSavedBackOnRelease) {
  Draw();
  ASSERT_NE(combo.GetComboWindow(), nullptr);
  EXPECT_EQ(W().GetCount(), 3);
  EXPECT_EQ(W().GetCurSel(), 0);  // a drop-down list shows its first entry
  EXPECT_EQ(W().GetItemData(2).value_or("none"), "g");
  // The object takes the height the combo box really has.
  EXPECT_EQ(combo.GetRect().Height(), W().GetFieldHeight());
  EXPECT_LT(combo.GetRect().Height(), 150);
  W().AddString("delta");
  W().SetCurSel(3);
  combo.ReleaseResources();
  ASSERT_EQ(combo.m_items.GetCount(), 4);
  EXPECT_EQ(combo.m_items.GetItemText(4), "delta");
  EXPECT_EQ(combo.m_items.IsItemSelected(4), 1);
  EXPECT_EQ(combo.m_items.GetSelectedCount(), 1);
  Draw();
  EXPECT_EQ(W().GetCurSel(), 3);

  // An editable drop-down without a selected item shows an empty field.
  combo.ReleaseResources();
  combo.m_items.DeselectItem(-1);
  combo.m_comboStyle = 1;
  Draw();
  EXPECT_EQ(W().GetText(), "");
}

TEST_F(ComboBoxWindow, SelectionByKeysFiresOnSelectOnceAfterTheChange) {
  Draw();
  W().SetFocus();
  Pump();
  host.runs.clear();
  Key(VK_DOWN);
  // The selection event waits for its posted message; "On Key" of the list fires at once.
  EXPECT_TRUE(Prefixes("On Select").empty());
  ASSERT_EQ(Prefixes("On Key").size(), 1u);
  EXPECT_EQ(Prefixes("On Key")[0],
            "local e_Key=40;local e_Modifiers = {};e_Modifiers.ctrl=false;e_Modifiers.alt=false;"
            "e_Modifiers.shift=false;local this=\"C\"");
  Pump();
  EXPECT_EQ(Prefixes("On Select"), (std::vector<std::string>{"local e_Selection=2;local this=\"C\""}));
  host.runs.clear();
  Key(VK_TAB);  // Tab moves the focus and still fires "On Key" with 9
  ASSERT_EQ(Prefixes("On Key").size(), 1u);
  EXPECT_NE(Prefixes("On Key")[0].find("e_Key=9;"), std::string::npos);
}

TEST_F(ComboBoxWindow, TypedKeysFireOneOnKeyForTheLastAndTabInsertsNothing) {
  combo.m_comboStyle = 1;
  Draw();
  W().SetFocus();
  Pump();
  host.runs.clear();
  for (int vk : {'A', 'B', 'C'}) Key(vk);
  EXPECT_TRUE(Prefixes("On Key").empty());
  Pump();
  ASSERT_EQ(Prefixes("On Key").size(), 1u);
  EXPECT_EQ(Prefixes("On Key")[0],
            "local e_Key=67;local e_Modifiers = {};e_Modifiers.ctrl=false;e_Modifiers.alt=false;"
            "e_Modifiers.shift=false;local this=\"C\"");
  EXPECT_EQ(W().GetText(), "abc");
  Key(VK_TAB);
  Pump();
  EXPECT_EQ(W().GetText(), "abc");
  EXPECT_NE(host.runs.back().prefix.find("e_Key=9;"), std::string::npos);
}

}  // namespace
}  // namespace lvx::test
