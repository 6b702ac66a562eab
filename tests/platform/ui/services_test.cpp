// Message boxes, the virtual-key table, cursors, the wait cursor, tooltips and fonts.

#include "tests/support/TestPaths.h"
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/image/bitmap.h"
#include "platform/ui/app/cursor.h"
#include "platform/ui/app/keys.h"
#include "platform/ui/shell/prompt.h"
#include "platform/ui/shell/tooltip.h"
#include "tests/platform/ui/ui_test_util.h"

namespace {

using uitest::App;

TEST(UiPrompt, WithoutADisplayABoxWritesOneLineAndAnswersItsDefault) {
  App();
  ASSERT_TRUE(ui::Application::IsHeadless());
  // The answer is the box's default button: the first one unless the type names another. MB_YESNO
  // gives IDYES, and adding MB_DEFBUTTON2 turns it into IDNO.
  struct Case {
    unsigned type;
    int answer;
  } cases[] = {{MB_OK | MB_ICONEXCLAMATION, IDOK},
               {MB_RETRYCANCEL | MB_ICONWARNING, IDRETRY},
               {MB_YESNO | MB_ICONQUESTION, IDYES},
               {MB_YESNO | MB_DEFBUTTON2, IDNO},
               {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL}};
  for (const Case& c : cases) {
    // The capture starts just before the call and is read straight after it, so each case sees the
    // output of its own box and nothing else.
    testing::internal::CaptureStderr();
    int answer = ui::MessageBox(nullptr, "Could not find\r\ndata file.", "Lumivex", c.type);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, c.answer) << c.type;
    // The caption leads, then a colon and the text. CR and LF each turn into one space, hence the
    // two spaces after "found", and the message stays on one line.
    EXPECT_EQ(err, "Lumivex: Could not find  data file.\n");
  }
}

TEST(UiPrompt, TestsAnswerThroughTheService) {
  // Declared outside the inner block because the lambda fills it by reference and the checks read
  // it after the scoped answer has gone.
  std::vector<ui::PromptRequest> asked;
  {
    ui::ScopedPromptAnswer answer([&](const ui::PromptRequest& r) {
      asked.push_back(r);
      return IDCANCEL;
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(ui::MessageBox(nullptr, "Retry?", "Media", MB_RETRYCANCEL), IDCANCEL);
    // An installed answer replaces the default service entirely, so nothing reaches stderr.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "Retry?");
  EXPECT_EQ(asked[0].caption, "Media");
  EXPECT_EQ(asked[0].type, MB_RETRYCANCEL);
  // The default service is back.
  testing::internal::CaptureStderr();
  // The same type got IDCANCEL inside the block; IDRETRY here shows that the scoped answer no
  // longer applies.
  EXPECT_EQ(ui::MessageBox(nullptr, "x", "y", MB_RETRYCANCEL), IDRETRY);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "y: x\n");
}

TEST(UiKeys, QtKeysMapToTheVirtualKeysScriptsSee) {
  // Qt's key numbers are part of its stable interface; written out here so that the table is
  // checked against independent values.
  struct Case {
    // Shifted characters map to the key that types them on a US layout: 0x21, the exclamation
    // mark, gives '1', and 0x29, the closing parenthesis, gives '0'.
    int qtKey;
    // Tells apart keys that share a Qt number: 0x30 is '0' on the main block but VK_NUMPAD0 on the
    // keypad. Return and Home give the same result either way.
    bool keypad;
    // Zero means that the key has no virtual key, as in the last row.
    int vk;
  } cases[] = {
      {0x41, false, 'A'},          {0x5A, false, 'Z'},          {0x30, false, '0'},
      {0x21, false, '1'},          {0x40, false, '2'},          {0x29, false, '0'},
      {0x01000000, false, VK_ESCAPE}, {0x01000001, false, VK_TAB}, {0x01000002, false, VK_TAB},
      {0x01000003, false, VK_BACK}, {0x01000004, false, VK_RETURN}, {0x01000005, false, VK_RETURN},
      {0x01000006, false, VK_INSERT}, {0x01000007, false, VK_DELETE}, {0x01000008, false, VK_PAUSE},
      {0x01000010, false, VK_HOME}, {0x01000011, false, VK_END},  {0x01000012, false, VK_LEFT},
      {0x01000013, false, VK_UP},   {0x01000014, false, VK_RIGHT}, {0x01000015, false, VK_DOWN},
      {0x01000016, false, VK_PRIOR}, {0x01000017, false, VK_NEXT}, {0x01000020, false, VK_SHIFT},
      {0x01000021, false, VK_CONTROL}, {0x01000023, false, VK_MENU}, {0x01000024, false, VK_CAPITAL},
      {0x01000025, false, VK_NUMLOCK}, {0x01000030, false, VK_F1}, {0x01000039, false, VK_F10},
      {0x01000047, false, VK_F24},  {0x20, false, VK_SPACE},     {0x2D, false, VK_OEM_MINUS},
      {0x3D, false, VK_OEM_PLUS},   {0x2C, false, VK_OEM_COMMA}, {0x2E, false, VK_OEM_PERIOD},
      {0x2F, false, VK_OEM_2},      {0x3B, false, VK_OEM_1},     {0x27, false, VK_OEM_7},
      {0x5B, false, VK_OEM_4},      {0x5C, false, VK_OEM_5},     {0x5D, false, VK_OEM_6},
      {0x60, false, VK_OEM_3},      {0x30, true, VK_NUMPAD0},    {0x39, true, VK_NUMPAD0 + 9},
      {0x2A, true, VK_MULTIPLY},    {0x2B, true, VK_ADD},        {0x2D, true, VK_SUBTRACT},
      {0x2E, true, VK_DECIMAL},     {0x2F, true, VK_DIVIDE},     {0x01000005, true, VK_RETURN},
      {0x01000010, true, VK_HOME},  {0x01000055, false, VK_APPS}, {0xC4, false, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::VirtualKeyFromQtKey(c.qtKey, c.keypad), c.vk) << std::hex << c.qtKey;
}

TEST(UiCursor, ProgramCursorsAreDrawnDistinctWithHotSpotsInside) {
  App();
  // Holds the full pixels of each cursor. Two identical drawings would collapse into one entry,
  // and the size check after the loop would then fail.
  std::set<std::vector<std::uint32_t>> seen;
  for (int id : ui::kProgramCursorIds) {
    lvx::image::Bitmap img;
    ui::Point hot;
    ASSERT_TRUE(ui::GetCursorImage(static_cast<ui::Cursor>(id), img, hot)) << id;
    ASSERT_FALSE(img.IsEmpty());
    EXPECT_TRUE(img.Contains(hot.x, hot.y)) << id;
    // Counts pixels more than half opaque. The two bounds below reject an image that is nearly
    // empty and one that is a solid block without a shape.
    int opaque = 0;
    for (int y = 0; y < img.Height(); ++y)
      for (int x = 0; x < img.Width(); ++x) opaque += lvx::image::AlphaOf(img.Pixel(x, y)) > 128;
    EXPECT_GT(opaque, 30) << id;
    EXPECT_LT(opaque, img.Width() * img.Height()) << id;
    // Reads the bitmap as Width times Height pixels in one run, so it relies on rows without
    // padding between them.
    seen.insert(std::vector<std::uint32_t>(img.Data(), img.Data() + img.Width() * img.Height()));
  }
  EXPECT_EQ(seen.size(), std::size(ui::kProgramCursorIds));
  lvx::image::Bitmap img;
  ui::Point hot;
  // The arrow is not one of the cursors the program draws, so there is no image to hand out.
  EXPECT_FALSE(ui::GetCursorImage(ui::Cursor::Arrow, img, hot));

  EXPECT_FALSE(ui::IsWaitCursorShown());
  {
    // Wait cursors nest: the inner begin and end cancel out while this object still holds the
    // cursor, and only its destructor takes it away.
    ui::WaitCursor outer;
    ui::BeginWaitCursor();
    ui::EndWaitCursor();
    EXPECT_TRUE(ui::IsWaitCursorShown());
  }
  EXPECT_FALSE(ui::IsWaitCursorShown());
  ui::EndWaitCursor();  // an unmatched end does nothing
  EXPECT_FALSE(ui::IsWaitCursorShown());
}

TEST(UiToolTip, ToolsByRectangleAndWindowWithTextOnRequest) {
  App();
  ui::Window host, child;
  ASSERT_TRUE(host.CreateFrame("", ui::WS_Popup | ui::WS_Visible, ui::Rect{0, 0, 200, 100}));
  ASSERT_TRUE(child.CreateChild(&host, ui::Rect{150, 50, 190, 90}, 7));
  ui::ToolTip tips(&host);
  tips.AddTool(1, ui::Rect{0, 0, 100, 100});
  tips.AddTool(2, ui::Rect{50, 0, 120, 50});
  // This tool takes its area from the child window, so {160, 60} hits it. Its tool id, 3, is
  // separate from the child's window id, 7.
  tips.AddTool(3, &child);
  EXPECT_EQ(tips.GetToolCount(), 3);
  EXPECT_EQ(tips.HitTest({10, 10}), 1);
  EXPECT_EQ(tips.HitTest({60, 10}), 2);  // the tool added last wins where tools overlap
  EXPECT_EQ(tips.HitTest({160, 60}), 3);
  EXPECT_EQ(tips.HitTest({130, 10}), -1);
  // Here x equals tool 1's right edge, and y is below tool 2, which ends at 50, so neither takes
  // the point.
  EXPECT_EQ(tips.HitTest({100, 60}), -1);  // right edges are exclusive
  EXPECT_TRUE(tips.DelTool(2));
  EXPECT_FALSE(tips.DelTool(2));
  // With tool 2 gone, the tool beneath it answers at the same point.
  EXPECT_EQ(tips.HitTest({60, 10}), 1);
  tips.SetToolRect(1, ui::Rect{0, 0, 10, 10});
  EXPECT_EQ(tips.HitTest({60, 10}), -1);

  std::vector<int> asked;
  // The provider is asked at the time of showing, and an empty ToolTipText means no tip.
  tips.SetTextProvider([&](int id, ui::Point) {
    asked.push_back(id);
    return id == 3 ? ui::ToolTipText{"Play", "Media", ""} : ui::ToolTipText{};
  });
  EXPECT_TRUE(tips.ShowAt({160, 60}));
  EXPECT_FALSE(tips.ShowAt({5, 5}));  // no text: nothing shows
  // Tool 1 was asked too, although it had no text to show.
  EXPECT_EQ(asked, (std::vector<int>{3, 1}));
  tips.Activate(false);
  EXPECT_FALSE(tips.ShowAt({160, 60}));

  ui::ToolTipStyle st;
  st.separator = false;
  tips.SetStyle(st);
  // Only the caller's text is escaped; the tags around the title and the line break are the
  // formatter's own.
  EXPECT_EQ(tips.Format({"a<b", "T", ""}), "<b>T</b><br>a&lt;b");
  st.boldTitle = false;
  st.description = true;
  tips.SetStyle(st);
  std::string withDescription = tips.Format({"tip", "", "more"});
  EXPECT_NE(withDescription.find("tip"), std::string::npos);
  EXPECT_NE(withDescription.find("more"), std::string::npos);
  st.description = false;
  tips.SetStyle(st);
  // The same three strings now give the bare tip: the description is dropped by the style, and an
  // empty title adds neither tags nor a break.
  EXPECT_EQ(tips.Format({"tip", "", "more"}), "tip");
}

TEST(UiFonts, FontsRegisteredFromMemoryForThisProcess) {
  std::string face = uitest::TestFontFace();
  ASSERT_FALSE(face.empty());
  EXPECT_TRUE(ui::fonts::IsFaceInstalled(face));
  EXPECT_FALSE(ui::fonts::IsFaceInstalled("No Such Face 123"));
  EXPECT_EQ(ui::fonts::AddFromMemory({}), -1);
  // Four bytes that form no font are refused with -1, just like empty data.
  EXPECT_EQ(ui::fonts::AddFromMemory({1, 2, 3, 4}), -1);

  // Cell heights (positive) and character heights (negative) give different sizes.
  ui::DC dc;
  dc.SelectFont(uitest::TestFont(20));
  // A positive size bounds the whole cell, so the height may fall slightly short of 20 but not
  // exceed it.
  EXPECT_LE(dc.GetTextMetrics().height, 20);
  EXPECT_GE(dc.GetTextMetrics().height, 18);
  dc.SelectFont(uitest::TestFont(-20));
  // A negative size measures the characters alone; the cell adds its internal leading and comes
  // out taller than 20.
  EXPECT_GT(dc.GetTextMetrics().height, 20);
  ui::Font bold = uitest::TestFont(-20);
  bold.weight = ui::FW_BOLD;
  dc.SelectFont(bold);
  EXPECT_EQ(dc.GetTextMetrics().weight, ui::FW_BOLD);
}

}  // namespace

namespace {

// Product code includes the window layer's public headers, so they must not pull in Qt. Every
// header of the layer is public but the Qt-side ones (qt/ and the few named here).
TEST(UiHeaders, PublicHeadersIncludeNoQt) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(LVX_TEST_DATA_DIR) / ".." / ".." / "platform" / "ui";
  const std::set<std::string> qtSide = {"richtext/qt_document.h", "richtext/qt_layout_bound.h", "grid/grid_view.h",
                                        "grid/grid_paint.h"};
  int checked = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".h") continue;
    // The generic form uses forward slashes on every platform, which the "qt/" prefix and the
    // names in qtSide depend on.
    const std::string name = fs::relative(entry.path(), root).generic_string();
    if (name.rfind("qt/", 0) == 0 || qtSide.count(name)) continue;
    ++checked;
    std::ifstream in(entry.path());
    ASSERT_TRUE(in) << name;
    std::string line;
    while (std::getline(in, line)) {
      // Only lines with #include in the first column are examined.
      if (line.rfind("#include", 0) != 0) continue;
      EXPECT_EQ(line.find("<Q"), std::string::npos) << name << ": " << line;
      bool project = line.find("\"platform/") != std::string::npos;
      // A standard header has angle brackets and no dot: <vector> passes, <windows.h> does not. A
      // quoted include must spell its path from "platform/", so a bare sibling name fails as well.
      bool standard = line.find('<') != std::string::npos && line.find('.') == std::string::npos;
      EXPECT_TRUE(project || standard) << name << ": " << line;
    }
  }
  // Without this, a root holding no headers would let the test pass with nothing examined.
  EXPECT_GT(checked, 30);  // the walk found the layer
}

}  // namespace
