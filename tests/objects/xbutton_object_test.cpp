// The xButton object: its record with the value checks on load, the alignment map, and its
// window driven by input made by the program: toggling, the style switch, the fixed control
// id, hover events, and hyperlink clicks whose text reaches the script escaped.

#include <gtest/gtest.h>

#include "objects/forms/xButtonObject.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/app/synthetic_input.h"
#include "tests/objects/object_test_support.h"
#include "tests/support/LuaTestEngine.h"

namespace lvx::test {
namespace {

using lvx::base::Rect;

// The record is built by hand, field by field, and loaded through LoadRecord. The writes below
// must stay in the order the loader reads them, since a field added or moved on one side shifts
// every value after it.
TEST(xButtonObject, RecordWithValueChecks) {
  CRuntimeClass::Register(RUNTIME_CLASS(CKTEvent));
  struct Case {
    int textAlign, imageAlign, relation, theme, style;
    // Same order as the five inputs: text alignment, image alignment, relation, theme, style.
    int expected[5];
  } cases[] = {
      {0, 8, 0, 1, 1, {0, 8, 0, 1, 1}},
      {9, -1, 5, 7, 2, {2, 2, 1, 0, 0}},  // out of range: 2, 2, 1, 0, push button
      {4, 3, 1, 6, 0, {4, 3, 1, 6, 0}},
  };
  for (const Case& c : cases) {
    auto b = RecordHead(20, "XB", Rect{10, 20, 110, 70});
    b.I32(1).Str("Caption").I32(0x0000FF).U8(1).Str("Images\\x.png");
    // The last value, 1, is the toggle state, checked separately from the five fields of the
    // table.
    b.I32(c.textAlign).I32(c.imageAlign).I32(c.relation).I32(c.theme).I32(c.style).I32(1);
    FontRecord(b, -13, 400, "Verdana");
    // The two sound files come before the two modes. The modes differ, 2 for highlight and 1 for
    // click, so a swapped pair would show.
    b.Str("hl.wav").Str("click.wav").I32(2).I32(1);
    CLumivexxButtonObject o;
    LoadRecord(o, b.Bytes());
    EXPECT_EQ(o.GetText(), "Caption");
    EXPECT_EQ(o.m_textColor, 0x0000FFu);
    EXPECT_EQ(o.m_markup, 1);
    EXPECT_EQ(o.m_imageFile, "Images\\x.png");
    const int got[5] = {o.m_textAlignment, o.m_imageAlignment, o.m_relation, o.m_theme, o.m_style};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(got[i], c.expected[i]) << c.textAlign << " field " << i;
    EXPECT_EQ(o.m_toggleState, 1);
    EXPECT_EQ(o.m_font.m_face, "Verdana");
    EXPECT_EQ(o.m_sounds.highlight.file, "hl.wav");
    EXPECT_EQ(o.m_sounds.click.file, "click.wav");
    EXPECT_EQ(o.m_sounds.highlight.mode, 2);
    EXPECT_EQ(o.m_sounds.click.mode, 1);
  }
  // An object that never loaded a record shows the constructor's defaults. They are not the
  // fallbacks for bad values: the theme starts at 6 but falls back to 0, and the relation starts
  // at 3 but falls back to 1.
  CLumivexxButtonObject fresh;
  EXPECT_EQ(fresh.GetRect(), (Rect{0, 0, 75, 23}));
  EXPECT_EQ(fresh.GetText(), "Click Here");
  EXPECT_EQ(fresh.m_theme, 6);
  EXPECT_EQ(fresh.m_relation, 3);
  EXPECT_EQ(fresh.m_font.m_face, "Microsoft Sans Serif");
  EXPECT_EQ(fresh.m_font.m_height, -11);
  EXPECT_EQ(fresh.m_font.m_weight, 700);
  std::vector<std::string> events;
  for (const auto& e : fresh.GetEvents()) events.push_back(e->GetName() + "(" + e->GetArgSignature() + ")");
  EXPECT_EQ(events, (std::vector<std::string>{"On Click()", "On Right-Click()", "On Enter()", "On Leave()",
                                              "On Hyperlink(string e_Hyperlink)"}));
}

TEST(xButtonObject, AlignmentToButtonStyle) {
  // The index splits in two: i % 3 picks 0x100, 0x200 or 0x300 and i / 3 picks 0xC00, 0x400 or
  // 0x800. Index 5, for example, gives 0x400 | 0x300.
  const std::uint32_t expected[9] = {0xC00 | 0x100, 0xC00 | 0x200, 0xC00 | 0x300, 0x400 | 0x100, 0x400 | 0x200,
                                     0x400 | 0x300, 0x800 | 0x100, 0x800 | 0x200, 0x800 | 0x300};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(CLumivexxButtonObject::AlignmentToButtonStyle(i), expected[i]) << i;
}

// Two buttons share one page and one frame, and the host double records the scripts and sounds
// they cause. A test sets its fields first, then calls Draw, and only then uses GetButtonWindow.
class xButtonWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Application::Ensure();
    ASSERT_TRUE(frame.CreateFrame("page", ui::WS_Visible, Rect{0, 0, 400, 300}));
    for (auto* b : {&button, &other}) {
      b->SetContainer(&page);
      for (const char* e : {"On Click", "On Right-Click", "On Enter", "On Leave", "On Hyperlink"})
        b->FindEvent(e)->SetScript("x");
    }
    button.SetName("XB");
    button.SetRect(Rect{10, 10, 210, 60});
    other.SetName("Other");
    other.SetRect(Rect{10, 100, 85, 123});
  }
  void TearDown() override {
    // The buttons let go of their windows while the frame still exists, because destroying a
    // parent window destroys its children too.
    button.ReleaseResources();
    other.ReleaseResources();
    frame.DestroyWindow();
  }
  void Draw() {
    button.Draw(&frame, nullptr, nullptr, 0);
    other.Draw(&frame, nullptr, nullptr, 0);
  }
  // The point is in the button window's client coordinates, so {100, 25} is the middle of the 200
  // x 50 button wherever it sits on the page.
  void Click(ui::Point p) {
    ui::input::Mouse(button.GetButtonWindow(), WM_LBUTTONDOWN, p);
    ui::input::Mouse(button.GetButtonWindow(), WM_LBUTTONUP, p);
  }
  // Reads the runs without clearing them, so a second call returns the whole history again.
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    for (const auto& r : host.runs) out.push_back(r.owner.ChunkName());
    return out;
  }
  // The host and page are declared before the buttons that point to them, so they are destroyed
  // after them.
  ObjectHostDouble host;
  HostPage page{&host};
  ui::Window frame;
  CLumivexxButtonObject button, other;
};

TEST_F(xButtonWindow, ToggleFollowsTheClicksAndTheStyle) {
  button.m_style = 1;
  Draw();
  ASSERT_NE(button.GetButtonWindow(), nullptr);
  EXPECT_EQ(button.GetButtonWindow()->GetDlgCtrlID(), kxButtonControlId);
  EXPECT_EQ(other.GetButtonWindow()->GetDlgCtrlID(), kxButtonControlId);
  Click({100, 25});
  EXPECT_EQ(button.GetToggleState(), 1);
  Click({100, 25});
  EXPECT_EQ(button.GetToggleState(), 0);
  int clicks = 0;
  // Counts only this button's clicks, since the mouse input may fire hover events as well.
  for (const auto& e : Events()) clicks += e == "Page1 -> XB -> On Click";
  EXPECT_EQ(clicks, 2);
  button.SetToggleState(1);
  EXPECT_TRUE(button.GetButtonWindow()->IsChecked());
  button.SetStyle(0);  // to a push button: unchecked
  EXPECT_FALSE(button.GetButtonWindow()->IsChecked());
  EXPECT_EQ(button.GetToggleState(), 1);  // the stored field, no longer the window's
  // With the push style the value is kept as given: 2 comes back as 2, not reduced to checked or
  // unchecked.
  button.SetToggleState(2);
  EXPECT_EQ(button.GetToggleState(), 2);
}

TEST_F(xButtonWindow, HoverFiresEnterAndLeaveWithTheHighlightSound) {
  button.m_sounds.highlight.mode = 2;
  button.m_sounds.highlight.file = "hl.wav";
  Draw();
  ui::input::Mouse(button.GetButtonWindow(), WM_MOUSEMOVE, {50, 20});
  // This point lies outside the button's rectangle, so the move over the frame ends the hover.
  ui::input::Mouse(&frame, WM_MOUSEMOVE, {300, 250});
  const auto events = Events();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0], "Page1 -> XB -> On Enter");
  EXPECT_EQ(events[1], "Page1 -> XB -> On Leave");
  EXPECT_EQ(host.played, (std::vector<std::string>{"hl.wav"}));
}

TEST_F(xButtonWindow, HyperlinkTextReachesTheScriptAsData) {
  // A link text that would end the string literal and run code if it were spliced in.
  button.SetText("<TextBlock><Hyperlink>x\";os.exit(3)--<Bold>tail</Bold></Hyperlink></TextBlock>", false);
  // Markup has to be on before the window is drawn, or the tags would be plain caption text with
  // no link to find.
  button.m_markup = 1;
  button.m_textAlignment = 0;
  Draw();
  const ui::Point p = button.GetButtonWindow()->GetHyperlinkPoint(0);
  ASSERT_GE(p.x, 0);
  Click(p);
  ASSERT_FALSE(host.runs.empty());
  const auto& run = host.runs.back();
  EXPECT_EQ(run.owner.ChunkName(), "Page1 -> XB -> On Hyperlink");
  // The link's text is joined across the nested Bold tag, giving "tail" at the end, and its quote
  // gains a backslash so that the literal stays open until the real end.
  EXPECT_EQ(run.prefix, "local this=\"XB\";local e_Hyperlink=\"x\\\";os.exit(3)--tail\";");
  for (const auto& e : Events()) EXPECT_NE(e, "Page1 -> XB -> On Click");  // a link click is no press
  // Run through Lua, the prefix hands the text over unchanged.
  LuaTestEngine lua;
  const LuaResult r = lua.Eval(run.prefix + "\nreturn e_Hyperlink");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r[0], "x\";os.exit(3)--tail");
}

TEST_F(xButtonWindow, TextAlignmentPlacesTheCaption) {
  struct Case {
    int alignment;
    bool left, right;  // dark caption pixels in the left and right thirds
  } cases[] = {{0, true, false}, {1, false, true}, {2, false, false}};
  for (const Case& c : cases) {
    // Dropping the window makes the next Draw build one with this case's alignment.
    button.ReleaseResources();
    button.SetText("MMMM", false);
    button.m_textAlignment = c.alignment;
    button.m_theme = 0;
    Draw();
    ui::DC dc(200, 50);
    ASSERT_TRUE(button.GetButtonWindow()->PrintWindow(dc));
    // The scan leaves out five rows at the top and bottom, and the ranges below leave out four
    // columns at each side, so the button's border is not taken for text.
    auto darkIn = [&](int x0, int x1) {
      for (int x = x0; x < x1; ++x)
        for (int y = 5; y < 45; ++y)
          if (GetRValue(dc.GetPixel({x, y})) < 60) return true;
      return false;
    };
    EXPECT_EQ(darkIn(4, 66), c.left) << c.alignment;
    EXPECT_EQ(darkIn(134, 196), c.right) << c.alignment;
    // Proves that a caption was drawn at all. Without it, the centred case, which expects both
    // outer thirds empty, would also pass on a blank button.
    EXPECT_TRUE(darkIn(4, 196)) << c.alignment;
  }
}

}  // namespace
}  // namespace lvx::test
