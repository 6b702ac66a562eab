// The RichText object: its record from bytes assembled field by field, the defaults and the
// placeholder document, its window made on the first drawing from the settings, the content
// copied back on every change (always as RTF, so a window made again never shows RTF codes),
// and its events with their values, in order; what the window reports while it is being made
// runs after the paint.

#include <gtest/gtest.h>

#include "objects/richtext/RichTextObject.h"
#include "platform/ui/app/application.h"
#include "platform/ui/app/keys.h"
#include "platform/ui/app/synthetic_input.h"
#include "platform/ui/richtext/rtf_reader.h"
#include "tests/objects/object_test_support.h"
#include "tests/support/LoopWaits.h"

namespace lvx::test {
namespace {

using lvx::base::Rect;

// An ANSI string in the archive's form for lengths from 255 to 65533: 0xFF, then a word.
ByteBuilder& LongStr(ByteBuilder& b, std::string_view text) {
  return b.U8(0xFF).U16(static_cast<std::uint16_t>(text.size())).Raw(text);
}

TEST(RichTextObject, RecordFieldsInStoredOrder) {
  CRuntimeClass::Register(RUNTIME_CLASS(CKTEvent));
  const std::string shortText = "{\\rtf1 short}";
  const std::string longText = "{\\rtf1 " + std::string(300, 'x') + "}";
  for (const std::string& text : {shortText, longText}) {
    ObjectHostDouble host;
    HostPage page{&host};
    auto b = RecordHead(14, "RT", Rect{10, 20, 110, 70});
    b.I32(7);  // the version, whatever it says
    if (text.size() < 255) b.Str(text);
    else LongStr(b, text);
    // transparent, background, read-only, auto word selection, vertical bar, horizontal bar,
    // address detection, border, reading order, context menu
    b.I32(0).I32(0x123456).I32(0).I32(0).I32(0).I32(1).I32(1).I32(1).I32(3).I32(0);
    CLumivexRichTextObject o;
    o.SetContainer(&page);
    LoadRecord(o, b.Bytes());
    EXPECT_EQ(o.GetKind(), 14);
    EXPECT_EQ(o.GetName(), "RT");
    EXPECT_EQ(o.GetRect(), (Rect{10, 20, 110, 70}));
    EXPECT_EQ(o.GetContent().text, text);
    EXPECT_TRUE(o.GetContent().isRtf);
    EXPECT_EQ(o.m_transparent, 0);
    EXPECT_EQ(o.m_backgroundColor, 0x123456u);
    EXPECT_EQ(o.m_readOnly, 0);
    EXPECT_EQ(o.m_autoWordSelection, 0);
    EXPECT_EQ(o.m_vScrollbar, 0);
    EXPECT_EQ(o.m_hScrollbar, 1);
    EXPECT_EQ(o.m_autoDetectURL, 1);
    EXPECT_EQ(o.m_border, 1);
    EXPECT_EQ(o.m_readOrder, 3);
    EXPECT_EQ(o.m_showContextMenu, 0);
    // Stored back: the same bytes but the version, which is written as 1.
    auto want = RecordHead(14, "RT", Rect{10, 20, 110, 70});
    want.I32(1);
    if (text.size() < 255) want.Str(text);
    else LongStr(want, text);
    want.I32(0).I32(0x123456).I32(0).I32(0).I32(0).I32(1).I32(1).I32(1).I32(3).I32(0);
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      o.Serialize(ar);
    }
    EXPECT_EQ(file.GetData(), want.Bytes());
  }
}

TEST(RichTextObject, DefaultsAndThePlaceholderDocument) {
  CLumivexRichTextObject o;
  EXPECT_EQ(o.GetKind(), 14);
  EXPECT_EQ(o.GetRect(), (Rect{0, 0, 350, 175}));
  EXPECT_EQ(o.m_transparent, 1);
  EXPECT_EQ(o.m_backgroundColor, 0xFFFFFFu);
  EXPECT_EQ(o.m_readOnly, 1);
  EXPECT_EQ(o.m_autoWordSelection, 1);
  EXPECT_EQ(o.m_vScrollbar, 1);
  EXPECT_EQ(o.m_hScrollbar, 0);
  EXPECT_EQ(o.m_autoDetectURL, 0);
  EXPECT_EQ(o.m_border, 2);
  EXPECT_EQ(o.m_readOrder, 0);
  EXPECT_EQ(o.m_showContextMenu, 1);
  EXPECT_TRUE(o.GetContent().isRtf);
  std::vector<std::string> events;
  for (const auto& e : o.GetEvents()) events.push_back(e->GetName() + "(" + e->GetArgSignature() + ")");
  EXPECT_EQ(events, (std::vector<std::string>{"On Key(number e_Key, table e_Modifiers)", "On Focus()",
                                              "On Link(number e_Min, number e_Max, string e_Link)",
                                              "On Selection Changed(number e_Min, number e_Max)"}));
  const std::string& text = o.GetContent().text;
  EXPECT_EQ(text.rfind("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 MS Shell Dlg;}}\r\n", 0),
            0u);
  EXPECT_EQ(text.substr(text.size() - 7), "\\par\r\n}");
  // The first line: "Lorem" bold, "ipsum" italic, "dolor" underlined, at 20 points; the
  // filler at 10 points, from the first sentence to the last.
  const ui::rtf::Document doc = ui::rtf::ReadRtf(text);
  ASSERT_EQ(doc.paragraphs.size(), 1u);
  struct Look {
    const char* text;
    std::uint32_t effects;
    bool underline;
    int size;
  };
  const Look looks[] = {{"Lorem", ui::rtf::kBold, false, 40},
                        {"ipsum", ui::rtf::kItalic, false, 40},
                        {"dolor", 0, true, 40},
                        {"sit amet, consectetur adipiscing elit.", 0, false, 20},
                        {"Aenean blandit rutrum ante, ut imperdiet sapien luctus ac.", 0, false, 20}};
  for (const Look& look : looks) {
    bool found = false;
    for (const ui::rtf::Run& run : doc.paragraphs[0].runs) {
      if (run.text.find(look.text) == std::string::npos) continue;
      found = true;
      EXPECT_EQ(run.format.effects, look.effects) << look.text;
      EXPECT_EQ(run.format.underline != 0, look.underline) << look.text;
      EXPECT_EQ(run.format.size, look.size) << look.text;
      break;  // the first run holding the words
    }
    EXPECT_TRUE(found) << look.text;
  }
}

// The host double that also logs the Tab road.
struct TabLoggingHost : ObjectHostDouble {
  std::vector<bool> tabs;  // forward or not, per Tab
  void TabToNextObject(IObjectContainer&, bool forward) override { tabs.push_back(forward); }
};

// A rich text object on a page window; every event has a script, the host logs the runs.
class RichTextWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Application::Ensure();
    ASSERT_TRUE(frame.CreateFrame("page", ui::WS_Popup | ui::WS_Visible, Rect{0, 0, 420, 300}));
    Prepare(box);
  }
  void TearDown() override {
    box.ReleaseResources();
    frame.DestroyWindow();
  }
  void Prepare(CLumivexRichTextObject& o) {
    o.SetContainer(&page);
    o.SetName("RT");
    o.SetRect(Rect{10, 10, 390, 200});
    for (const char* e : {"On Key", "On Focus", "On Link", "On Selection Changed"}) o.FindEvent(e)->SetScript("x");
  }
  void Draw(CLumivexRichTextObject& o) {
    host.painting = true;
    o.Draw(&frame, nullptr, nullptr, 0);
    host.painting = false;
  }
  CKTRichEditCtrl& Window() { return *box.GetRichEditWindow(); }
  std::string Events() const {
    std::string s;
    for (const auto& r : host.runs) s += r.owner.event + "|";
    return s;
  }
  void Press(int vk, ui::UINT modifiers = 0) {
    ui::input::Key(&Window(), WM_KEYDOWN, vk, modifiers);
    if (box.GetRichEditWindow()) ui::input::Key(&Window(), WM_KEYUP, vk, modifiers);
  }

  TabLoggingHost host;
  HostPage page{&host};
  ui::Window frame;
  CLumivexRichTextObject box;
};

TEST_F(RichTextWindow, MadeOnTheFirstDrawFromTheSettings) {
  struct Case {
    const char* name;
    int readOnly, vScroll, hScroll, transparent, border, enabled;
  } cases[] = {
      {"defaults", 1, 1, 0, 1, 2, 1},
      {"editable, plain, disabled", 0, 0, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    CLumivexRichTextObject o;
    Prepare(o);
    o.m_readOnly = c.readOnly;
    o.m_vScrollbar = c.vScroll;
    o.m_hScrollbar = c.hScroll;
    o.m_transparent = c.transparent;
    o.m_border = c.border;
    o.SetEnabled(c.enabled != 0);
    EXPECT_EQ(o.GetControlWnd(true), nullptr) << c.name;
    Draw(o);
    CKTRichEditCtrl* w = o.GetRichEditWindow();
    ASSERT_NE(w, nullptr) << c.name;
    EXPECT_EQ(w->GetOwner(), &o);
    EXPECT_EQ(w->GetRectInParent(), o.GetRect()) << c.name;
    const ui::RichEditStyle& s = w->GetRichEditStyle();
    EXPECT_EQ(s.readOnly, c.readOnly != 0) << c.name;
    EXPECT_EQ(s.vscroll, c.vScroll != 0) << c.name;
    EXPECT_EQ(s.hscroll, c.hScroll != 0) << c.name;
    EXPECT_EQ(s.transparent, c.transparent != 0) << c.name;
    EXPECT_EQ(s.border, c.border) << c.name;
    EXPECT_EQ(w->IsWindowEnabled(), c.enabled != 0) << c.name;
    EXPECT_TRUE(w->GetText().rfind("Lorem ipsum dolor sit amet", 0) == 0) << w->GetText();
    // A move follows at the next drawing; a hidden object hides its window.
    o.SetRect(Rect{20, 30, 220, 130});
    o.SetVisible(false);
    Draw(o);
    EXPECT_EQ(w->GetRectInParent(), (Rect{20, 30, 220, 130})) << c.name;
    EXPECT_FALSE(w->IsWindowVisible()) << c.name;
    o.ReleaseResources();
    EXPECT_EQ(o.GetControlWnd(false), nullptr) << c.name;
  }
  EXPECT_EQ(host.scriptsDuringPaint, 0);
}

// The user edits a box a script filled with plain text: the content comes back as RTF marked
// as RTF, and a window made again shows the edited text, not its codes.
TEST_F(RichTextWindow, EditedContentIsStoredAsRtfAndAWindowMadeAgainShowsText) {
  box.m_readOnly = 0;
  box.SetContent("plain {braces} and \\backslash", false);
  Draw(box);
  EXPECT_EQ(Window().GetText(), "plain {braces} and \\backslash");
  Window().SetFocus();
  Window().SetSel(0, 0);
  ASSERT_TRUE(ui::input::Type(&Window(), "x"));
  // At once, without waiting for the loop.
  EXPECT_TRUE(box.GetContent().isRtf);
  EXPECT_TRUE(ui::rtf::LooksLikeRtf(box.GetContent().text));
  EXPECT_EQ(ui::rtf::ReadRtf(box.GetContent().text).PlainText(), "xplain {braces} and \\backslash");
  box.ReleaseResources();
  Draw(box);
  ASSERT_NE(box.GetRichEditWindow(), nullptr);
  EXPECT_EQ(Window().GetText(), "xplain {braces} and \\backslash");
  // Content set while the window lives is kept as the window holds it.
  box.SetContent("{\\rtf1 new \\b text\\b0}", true);
  EXPECT_EQ(Window().GetText(), "new text");
  EXPECT_EQ(ui::rtf::ReadRtf(box.GetContent().text).PlainText(), "new text");
}

TEST_F(RichTextWindow, KeysFireOnKeyAfterTheirHandling) {
  box.m_readOnly = 0;
  box.SetContent("ab", false);
  Draw(box);
  Window().SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return Events() == "On Focus|"; })) << Events();
  EXPECT_EQ(host.runs.back().prefix, "local this=\"RT\";");
  Window().SetSel(2, 2);
  host.runs.clear();
  // Tab in an editable box is the box's own: a tab character, no focus move.
  Press(VK_TAB);
  // The tab moved the caret first.
  ASSERT_TRUE(PumpUntil([&] { return Events().find("On Key|") != std::string::npos; })) << Events();
  EXPECT_EQ(Events(), "On Selection Changed|On Key|");
  EXPECT_EQ(Window().GetText(), "ab\t");
  EXPECT_EQ(host.runs.back().prefix,
            "local this=\"RT\";local e_Key=9;local e_Modifiers = {};e_Modifiers.ctrl=false;e_Modifiers.alt=false;"
            "e_Modifiers.shift=false");
  // Escape moves the focus to the page and still fires "On Key" with 27; the text stays.
  host.runs.clear();
  Press(VK_ESCAPE);
  ASSERT_TRUE(PumpUntil([&] { return !host.runs.empty(); }));
  EXPECT_EQ(Events(), "On Key|");
  EXPECT_NE(host.runs.back().prefix.find("local e_Key=27;"), std::string::npos);
  EXPECT_EQ(Window().GetText(), "ab\t");
  EXPECT_EQ(ui::Window::GetFocus(), &frame);
}

// Tab in a read-only box moves the focus by the Tab road (backwards with Shift), inserts
// nothing, and still fires "On Key".
TEST_F(RichTextWindow, TabInAReadOnlyBoxMovesTheFocusOn) {
  box.SetContent("ab", false);
  Draw(box);
  Window().SetFocus();
  PumpPast(0);
  host.runs.clear();
  Press(VK_TAB);
  Press(VK_TAB, MK_SHIFT);
  ASSERT_TRUE(PumpUntil([&] { return host.runs.size() >= 2; })) << Events();
  EXPECT_EQ(Events(), "On Key|On Key|");
  EXPECT_EQ(host.tabs, (std::vector<bool>{true, false}));
  EXPECT_EQ(Window().GetText(), "ab");
  EXPECT_TRUE(box.GetContent().text == "ab" && !box.GetContent().isRtf);  // no change to copy back
}

TEST_F(RichTextWindow, ALeftPressOnALinkSelectsItAndFiresOnLinkWithItsText) {
  box.SetContent("{\\rtf1 go {\\field{\\*\\fldinst HYPERLINK \"http://a.test/\"}{\\fldrslt{\\ul say \"hi\\\\\"}}} now}",
                 true);
  Draw(box);
  PumpPast(0);
  host.runs.clear();
  const ui::Point onLink = Window().PositionToPoint(5);
  ASSERT_TRUE(ui::input::Mouse(&Window(), WM_LBUTTONDOWN, onLink, MK_LBUTTON));
  ui::input::Mouse(&Window(), WM_LBUTTONUP, onLink);
  ASSERT_TRUE(PumpUntil([&] { return Events().find("On Link|") != std::string::npos; })) << Events();
  // The link's range was selected first.
  EXPECT_EQ(Events().substr(0, Events().find("On Link|")).find("On Selection Changed|"), 0u) << Events();
  const auto& link = host.runs.back();
  EXPECT_EQ(link.owner.event, "On Link");
  EXPECT_EQ(link.prefix, "local e_Min=4;local e_Max=13;local e_Link=\"say \\\"hi\\\\\\\"\";local this=\"RT\";");
  int s = 0, e = 0;
  Window().GetSel(s, e);
  EXPECT_EQ(Window().GetSelText(), "say \"hi\\\"");
  // A press elsewhere fires no link.
  host.runs.clear();
  const ui::Point away = Window().PositionToPoint(1);
  ui::input::Mouse(&Window(), WM_LBUTTONDOWN, away, MK_LBUTTON);
  ui::input::Mouse(&Window(), WM_LBUTTONUP, away);
  PumpPast(0);
  EXPECT_EQ(Events().find("On Link|"), std::string::npos) << Events();
}

TEST_F(RichTextWindow, SelectionChangesCarryOneBasedPositions) {
  Draw(box);
  host.runs.clear();
  Window().SetSel(2, 5);
  ASSERT_EQ(Events(), "On Selection Changed|");
  EXPECT_EQ(host.runs.back().prefix, "local e_Min=3;local e_Max = 6;local this=\"RT\"");
}

// A kind whose window reports a selection while it is made (inside the paint).
class SelectingRichText : public CLumivexRichTextObject {
 protected:
  void OnControlCreated(CKTRichEditCtrl& window) override { window.SetSel(1, 3); }
};

TEST_F(RichTextWindow, EventsReportedWhileTheWindowIsMadeRunAfterThePaint) {
  SelectingRichText o;
  Prepare(o);
  Draw(o);
  ASSERT_NE(o.GetRichEditWindow(), nullptr);
  EXPECT_EQ(host.scriptsDuringPaint, 0);
  EXPECT_TRUE(host.runs.empty());
  ASSERT_TRUE(PumpUntil([&] { return !host.runs.empty(); }));
  EXPECT_EQ(Events(), "On Selection Changed|");
  EXPECT_EQ(host.runs[0].prefix, "local e_Min=2;local e_Max = 4;local this=\"RT\"");
  // Once made, the window's reports run at once again.
  o.GetRichEditWindow()->SetSel(0, 1);
  EXPECT_EQ(Events(), "On Selection Changed|On Selection Changed|");
  o.ReleaseResources();
}

TEST_F(RichTextWindow, AReleasedWindowDropsItsHeldEvents) {
  SelectingRichText o;
  Prepare(o);
  Draw(o);
  o.ReleaseResources();
  PumpPast(0);
  EXPECT_TRUE(host.runs.empty()) << Events();
}

}  // namespace
}  // namespace lvx::test
