// A dialog definition's settings as scripts read and change them, with and without a running
// dialog that shows it.

#include <gtest/gtest.h>

#include <fstream>

#include "core/pages/LumivexMenuDialog.h"
#include "core/app/SerialClasses.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/LuaTestEngine.h"
#include "tests/support/ProjectWriter.h"
#include "tests/support/ScriptCases.h"

namespace {

// What the action asked of the window.
struct RecordingDialog : IRunningDialog {
  // Whole vectors are compared, so a missing call, an extra one or another order fails the row.
  // Booleans are recorded as "1" or "0".
  std::vector<std::string> calls;
  void SetResizable(bool r) override { calls.push_back("resizable " + std::to_string(r)); }
  void SetMinimumSize(int w, int h) override {
    calls.push_back("minimum " + std::to_string(w) + "x" + std::to_string(h));
  }
  void SetWindowText(const std::string& t) override { calls.push_back("title " + t); }
  void SetCustomIcon(const std::string& f) override { calls.push_back("icon " + f); }
  void SetClientSize(int w, int h) override {
    calls.push_back("size " + std::to_string(w) + "x" + std::to_string(h));
  }
  void SetDialogStyle(int s, const std::string& mask, bool fit) override {
    calls.push_back("style " + std::to_string(s) + " " + mask + " " + std::to_string(fit));
  }
  void RedrawFrame() override { calls.push_back("redraw"); }
};

// Lua calls GetProps and SetProps through plain function pointers that can capture nothing, so the
// dialog and the window reach them through these two globals. A null g_running means that no
// window shows the definition.
CLumivexMenuDialog* g_dialog = nullptr;
RecordingDialog* g_running = nullptr;

int GetProps(lua_State* L) {
  g_dialog->PushProperties(L);
  return 1;
}
int SetProps(lua_State* L) {
  // The 1 is the stack index of the script's table. The result code goes back to the script as its
  // single return value.
  lua_pushinteger(L, g_dialog->ApplyProperties(L, 1, g_running));
  return 1;
}

class DialogProperties : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterSerialClasses();
    // With the temporary folder as the executable's folder, scripts and stored definitions can
    // name the files made there by relative paths.
    m_lua.Doc().SetExecutableFolder(m_dir.Path());
    // As the document does for the dialogs of its project: paths resolve through its host.
    m_dialog.SetObjectHost(&m_lua.Doc().GetObjectHost());
    lua_register(m_lua.L(), "GetProps", GetProps);
    lua_register(m_lua.L(), "SetProps", SetProps);
    g_dialog = &m_dialog;
    // Cleared for each test, because the window a test points this at is a local of that test.
    g_running = nullptr;
  }
  void TearDown() override { g_dialog = nullptr; }
  lvx::test::LuaResult Eval(const std::string& code) { return m_lua.Eval(code); }

  lvx::test::TempDir m_dir;
  lvx::test::LuaTestEngine m_lua;
  // Declared after the engine and so destroyed before it: the dialog was given a pointer to the
  // object host of the engine's document.
  CLumivexMenuDialog m_dialog;
};

// Files that exist come back with their full path, the icon even from "\\Icons\\app.ico" with its
// backslashes. "missing.png" was not created and comes back as it was stored.
TEST_F(DialogProperties, ReadsEveryKeyWithPathsResolvedAfterLoading) {
  const std::string icon = m_dir.Make("Icons/app.ico");
  std::ofstream(icon) << "icon";
  const std::string mask = m_dir.Make("mask.png");
  std::ofstream(mask) << "mask";
  // A stored definition: page fields (no events, no objects), then the window fields.
  lvx::test::ByteBuilder b;
  // The stream holds the gradient colour before the background colour: 0x00FF8040 reads back as
  // GradientColorTop 16744512 and 0x80FFFFFF as BackgroundColor 2164260863, so the high byte
  // survives without turning the number negative.
  b.I32(1).Str("Settings").I32(2).I32(1).Str("missing.png").U32(0x00FF8040).U32(0x80FFFFFF).U8(1);
  b.Str("").Str("").Str("").Str("").U16(0).U16(0);
  // The values must stand in the order Serialize reads them. The mask and its fit flag come last,
  // after the minimum size, so the closing 0 is what scripts see as FitCustomMaskToWindow = false.
  b.I32(1).I32(320).I32(240).Str("Options").I32(3).I32(0).I32(1).Str("\\Icons\\app.ico").I32(1).I32(1);
  b.I32(200).I32(100).Str("mask.png").I32(0);
  CMemFile file(b.Bytes());
  CArchive ar(&file, CArchive::load);
  m_dialog.Serialize(ar);

  auto r = Eval(
      "local t = GetProps() return t.Width, t.Height, t.DialogTitle, t.DialogStyle, t.FitCustomMaskToWindow, "
      "t.CustomMask, t.Movable, t.UseCustomIcon, t.CustomIcon, t.AlwaysOnTop, t.Resizable, t.MinWidth, "
      "t.MinHeight, t.UseCustomSettings, t.BackgroundType, t.BackgroundColor, t.GradientColorTop, "
      "t.ImageFilename, t.ImageStretchMode");
  ASSERT_TRUE(r.ok) << r.error;
  const std::vector<std::string> expected = {
      "320",  "240", "Options", "3",    "false", mask,         "false",    "true",        icon, "true",
      "true", "200", "100",     "true", "2",     "2164260863", "16744512", "missing.png", "1"};
  EXPECT_EQ(r.values, expected);
}

TEST_F(DialogProperties, KeysOfTheRightTypeChangeTheDefinitionOthersAreLeft) {
  // Height 'tall' is no number and leaves 300, and style 7 leaves style 0. Colours keep their low
  // 32 bits: -1 becomes 0xFFFFFFFF and 4294967296 + 5 becomes 5. The fraction of 10.9 is cut off.
  auto r = Eval(
      "return SetProps{Width = '300', Height = 'tall', DialogTitle = 42, DialogStyle = 7, Movable = 1, "
      "Resizable = true, BackgroundColor = -1, GradientColorTop = 4294967296 + 5, MinWidth = 10.9, "
      "UseCustomSettings = 'yes', ImageStretchMode = 2}");
  ASSERT_TRUE(r.ok) << r.error;
  // Keys that were passed over do not count as a failure: the call still returns 0. An argument
  // that is no table raises an error instead, as the last check shows.
  EXPECT_EQ(r[0], "0");
  EXPECT_EQ(m_dialog.GetSize(), (lvx::base::Size{300, 300}));  // a numeric string counts
  EXPECT_EQ(m_dialog.m_title, "42");                           // so does a number for a string
  EXPECT_EQ(m_dialog.GetStyle(), 0);
  EXPECT_TRUE(m_dialog.m_movable);  // only true booleans
  EXPECT_TRUE(m_dialog.m_resizable);
  EXPECT_FALSE(m_dialog.m_useCustomSettings);
  EXPECT_EQ(m_dialog.m_backgroundColor, 0xFFFFFFFFu);
  EXPECT_EQ(m_dialog.m_gradientColor, 5u);
  EXPECT_EQ(m_dialog.m_minWidth, 10);
  EXPECT_EQ(m_dialog.m_imageStretchMode, 2);
  EXPECT_EQ(m_dialog.m_minHeight, 300);

  EXPECT_TRUE(lvx::test::Raises(m_lua, "return SetProps('x')", "Argument 1 must be of type table."));
}

TEST_F(DialogProperties, RunningDialogIsRestyledByWhatChanged) {
  RecordingDialog running;
  // The rows build on each other, since the definition keeps what earlier rows set; moving one
  // changes what later rows expect. Each call sends the resizable flag and the minimum size, then
  // whatever really changed. In the third row the new minimum of 200 counts before the width, so
  // 250 holds although it lies below the old 480.
  struct Case {
    const char* table;
    std::vector<std::string> calls;
  } cases[] = {
      // The definition starts at 480 x 300 with a minimum of 480 x 300.
      {"{AlwaysOnTop = true, Movable = false}", {"resizable 0", "minimum 480x300"}},
      {"{Width = 100}", {"resizable 0", "minimum 480x300"}},  // raised to the minimum: no change
      {"{MinWidth = 200, Width = 250}", {"resizable 0", "minimum 200x300", "size 250x300", "redraw"}},
      {"{DialogTitle = 'New'}", {"resizable 0", "minimum 200x300", "title New"}},
      {"{DialogTitle = 'New'}", {"resizable 0", "minimum 200x300"}},
      {"{UseCustomIcon = true, CustomIcon = 'none.ico'}",
       {"resizable 0", "minimum 200x300", "icon none.ico", "redraw"}},
      {"{UseCustomIcon = false}", {"resizable 0", "minimum 200x300", "icon ", "redraw"}},
      {"{DialogStyle = 3, CustomMask = 'm.png', FitCustomMaskToWindow = false}",
       {"resizable 0", "minimum 200x300", "style 3 m.png 0", "redraw"}},
      {"{Resizable = true}", {"resizable 1", "minimum 200x300", "style 3 m.png 0", "redraw"}},
      {"{UseCustomSettings = true}", {"resizable 1", "minimum 200x300", "redraw"}},
      {"{BackgroundColor = 255, BackgroundType = 1}", {"resizable 1", "minimum 200x300"}},
  };
  g_running = &running;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    // The recorder is shared by the rows, so the calls of the row before must go, while the
    // definition keeps its state.
    running.calls.clear();
    auto r = Eval(std::string("return SetProps") + c.table);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(running.calls, c.calls);
  }
  // These settings caused no call of their own on the window, so they are checked on the
  // definition.
  EXPECT_TRUE(m_dialog.m_alwaysOnTop);
  EXPECT_EQ(m_dialog.m_backgroundColor, 255u);

  // A closed definition stores a width below its minimum as it is.
  g_running = nullptr;
  // The minimum width is still 200 from the rows above; it is not enforced here because no window
  // is running.
  ASSERT_TRUE(Eval("return SetProps{Width = 50}").ok);
  EXPECT_EQ(m_dialog.GetSize().cx, 50);
}

TEST_F(DialogProperties, NewPictureOrStretchModeIsPreparedAgainAtOnce) {
  const std::string picture = m_dir.Make("bg.bmp");
  // A 1 x 1 24-bit BMP.
  lvx::test::ByteBuilder bmp;
  // The file size of 58 is 14 + 40 bytes of headers plus one row: three bytes of pixel padded to
  // four. The pixels therefore start at offset 54.
  bmp.Raw("BM").U32(58).U32(0).U32(54).U32(40).I32(1).I32(1).U16(1).U16(24).U32(0).U32(4).U32(0).U32(0);
  bmp.U32(0).U32(0).Raw({0x10, 0x20, 0x30, 0});
  std::ofstream(picture, std::ios::binary)
      .write(reinterpret_cast<const char*>(bmp.Bytes().data()),
             static_cast<std::streamsize>(bmp.Bytes().size()));
  // Set on the members directly, so the picture's name is the one key that the next call changes.
  m_dialog.m_backgroundType = CLumivexMenuPage::kImage;
  m_dialog.m_useCustomSettings = true;
  ASSERT_TRUE(Eval("return SetProps{ImageFilename = 'bg.bmp'}").ok);
  EXPECT_TRUE(m_dialog.IsBackgroundPrepared());
  // Drops the prepared picture, so that the next check can succeed only if the new stretch mode
  // prepared it again.
  m_dialog.InvalidateBackground();
  ASSERT_TRUE(Eval("return SetProps{ImageStretchMode = 1}").ok);
  EXPECT_TRUE(m_dialog.IsBackgroundPrepared());
  m_dialog.InvalidateBackground();
  // The stretch mode is 1 already. An equal value counts as no change, and the colour alone
  // prepares nothing.
  ASSERT_TRUE(Eval("return SetProps{ImageStretchMode = 1, BackgroundColor = 5}").ok);
  EXPECT_FALSE(m_dialog.IsBackgroundPrepared());  // colours take effect at the next paint
}

}  // namespace
