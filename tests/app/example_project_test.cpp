// The example project the build writes into <build>/example: run through its link offscreen,
// and opened in this process to drive its keys and clicks and look at its backgrounds.
#include "tests/support/TestPaths.h"
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "core/project/LumivexProjectInfo.h"
#include "core/pages/LumivexMenuDialog.h"
#include "core/pages/LumivexMenuPage.h"
#include "core/frame/MainFrame.h"
#include "core/dialogs/PageDialogWnd.h"
#include "core/dialogs/PageDialogWndStack.h"
#include "core/document/RuntimeDoc.h"
#include "core/view/RuntimeView.h"
#include "media/DirectShowPlayerWnd.h"
#include "media/DirectShowWnd.h"
#include "media/FMODSoundManager.h"
#include "objects/windowless/ParagraphObject.h"
#include "platform/sound/sound_kit.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/app/keys.h"
#include "platform/ui/app/synthetic_input.h"
#include "tests/support/LoopWaits.h"
#include "tests/support/LuaTestEngine.h"
#include "tests/support/ProjectWriter.h"
#include "tests/support/media_fixtures.h"

namespace fs = std::filesystem;
using lvx::base::Point;

namespace {

const std::string kExampleDir = std::string(LVX_BINARY_DIR) + "/example";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ExampleProject, RunsOffscreenThroughItsLinkAndStaysOpen) {
  ASSERT_TRUE(fs::is_regular_file(kExampleDir + "/Lumivex/Example.cdd"));
  ASSERT_TRUE(fs::is_symlink(kExampleDir + "/Example"));
  EXPECT_TRUE(fs::equivalent(kExampleDir + "/Example", std::string(LVX_BINARY_DIR) + "/app/lumivex"));

  // Started by its link as a user would; watched until its page timer has moved on to the
  // second page, then checked to be still running and stopped.
  lvx::test::TempDir dir;
  const std::string out = dir.Path() + "/out.txt", err = dir.Path() + "/err.txt",
                    state = dir.Path() + "/state";
  const std::string command = "cd '" + kExampleDir + "' && { QT_QPA_PLATFORM=offscreen ./Example >'" + out +
                              "' 2>'" + err +
                              "' & pid=$!; i=0; while [ $i -lt 1200 ]; do grep -q 'Page Sunset' '" + out +
                              "' && break; sleep 0.1; i=$((i+1)); done; if kill -0 $pid 2>/dev/null; " +
                              "then echo running >'" + state + "'; kill $pid; fi; wait $pid; } 2>/dev/null";
  std::system(command.c_str());
  EXPECT_EQ(ReadFile(state), "running\n");
  const std::string output = ReadFile(out);
  EXPECT_EQ(output.rfind("Lumivex example: 8 pages\nPage Welcome: a solid colour (visit 1)\nKeys:", 0), 0u)
      << output;
  EXPECT_NE(output.find("\nLeaving Welcome\nPage Sunset: a gradient (visit 1)\n"), std::string::npos)
      << output;
  // A normal run writes nothing on standard error: Qt's own warnings (XDG_RUNTIME_DIR not set,
  // painting) are quiet by default.
  EXPECT_EQ(ReadFile(err), "");
}

// The example in this process: the document opens the data file beside the link, the frame
// shows it, and keys and clicks reach the view as a user's would.
class ExampleInProcess : public ::testing::Test {
 public:
  void SetUp() override {
    ui::Application::Ensure();
    doc = std::make_unique<CRuntimeDoc>(lvx::test::TestServices());
    BeforeOpen();
    doc->SetExecutableFolder(kExampleDir);
    ASSERT_TRUE(doc->OnNewDocument(kExampleDir + "/Lumivex/Example.cdd"));
    frame = std::make_unique<CMainFrame>(*doc);
    ASSERT_TRUE(frame->Create());
    // As the program sets it: the focus and the tab order answer for the main window's objects.
    ui::Application::Get()->SetMainWindow(frame.get());
    frame->ShowWindow(ui::Show::Show);
    frame->GetView()->OnInitialUpdate();
    ASSERT_TRUE(PumpUntil([&] { return Page() == "Welcome"; }));
  }
  void TearDown() override {
    if (ui::Application* app = ui::Application::Get()) app->SetMainWindow(nullptr);
    if (frame && frame->IsWindow()) frame->DestroyWindow();
    frame.reset();
    doc.reset();
  }
  virtual void BeforeOpen() {}
  static bool PumpUntil(const std::function<bool()>& done) { return lvx::test::PumpUntil(done); }
  std::string Page() const { return doc->GetCurrentPage() ? doc->GetCurrentPage()->m_name : ""; }
  COLORREF PixelAt(Point p) {
    CRuntimeView* view = frame->GetView();
    ui::DC dc(view->GetClientRect().Width(), view->GetClientRect().Height());
    view->PrintClient(dc);
    return dc.GetPixel(p) & 0xFFFFFF;
  }
  void Key(int vk) {
    ui::input::Key(frame->GetView(), WM_KEYDOWN, vk);
    ui::input::Key(frame->GetView(), WM_KEYUP, vk);
  }

  std::unique_ptr<CRuntimeDoc> doc;
  std::unique_ptr<CMainFrame> frame;
};

TEST_F(ExampleInProcess, KeysAndClicksMoveBetweenThePagesAndEachShowsItsBackground) {
  frame->GetView()->SetFocus();
  ui::Application::Get()->PumpMessages();
  struct Step {
    std::function<void()> input;
    const char* page;
  } steps[] = {
      {[&] { Key(VK_RIGHT); }, "Sunset"},
      {[&] { Key(VK_END); }, "Documents"},
      {[&] { Key(VK_RIGHT); }, "Documents"},  // no next page
      {[&] { Key('3'); }, "Tiles"},
      {[&] { Key(VK_BACK); }, "Documents"},
      {[&] { Key('F'); }, "Tiles"},
      {[&] {
         ui::input::Mouse(frame->GetView(), WM_LBUTTONDOWN, {5, 5}, MK_LBUTTON);
         ui::input::Mouse(frame->GetView(), WM_LBUTTONUP, {5, 5});
       },
       "Landscape"},
      {[&] {
         ui::input::Mouse(frame->GetView(), WM_LBUTTONDOWN, {5, 5}, MK_LBUTTON);
         ui::input::Mouse(frame->GetView(), WM_LBUTTONUP, {5, 5});
       },
       "Menu"},
      {[&] {
         ui::input::Mouse(frame->GetView(), WM_LBUTTONDOWN, {5, 5}, MK_LBUTTON);
         ui::input::Mouse(frame->GetView(), WM_LBUTTONUP, {5, 5});
       },
       "Forms"},
      // The media page comes next; its web page is the web program's to show (tests/web).
      {[&] { Key(VK_END); }, "Documents"},
      {[&] {
         ui::input::Mouse(frame->GetView(), WM_LBUTTONDOWN, {5, 5}, MK_LBUTTON);
         ui::input::Mouse(frame->GetView(), WM_LBUTTONUP, {5, 5});
       },
       "Welcome"},  // after the last page, the first
      {[&] { Key(VK_LEFT); }, "Welcome"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.page);
    s.input();
    EXPECT_TRUE(PumpUntil([&] { return Page() == s.page; })) << Page();
    for (int i = 0; i < 10; ++i) ui::Application::Get()->PumpMessages();
    EXPECT_EQ(Page(), s.page);
  }

  const struct {
    const char* page;
    Point at;
    COLORREF colour;
  } backgrounds[] = {
      {"Welcome", {620, 380}, RGB(32, 64, 128)},                  // beside its help
      {"Sunset", {300, 0}, RGB(250, 170, 60)},                    // the gradient's top band
      {"Tiles", {24, 24}, RGB(240, 220, 120)},                    // centre of the first tile's diamond
      {"Tiles", {48 * 5 + 24, 48 * 3 + 24}, RGB(240, 220, 120)},  // and of a later tile
      {"Tiles", {2, 2}, RGB(34, 110, 70)},
      {"Landscape", {118 * 4, 30 * 4}, RGB(255, 236, 150)},  // the sun, stretched four times
  };
  for (const auto& b : backgrounds) {
    SCOPED_TRACE(b.page);
    doc->RequestPageJump(doc->FindPageIndex(b.page));
    ASSERT_TRUE(PumpUntil([&] { return Page() == b.page; }));
    EXPECT_EQ(PixelAt(b.at), b.colour);
  }
}

TEST_F(ExampleInProcess, TheMenuPageShowsItsObjectsAndItsButtonsJump) {
  doc->RequestPageJump(doc->FindPageIndex("Menu"));
  ASSERT_TRUE(PumpUntil([&] { return Page() == "Menu"; }));
  frame->GetView()->SetFocus();
  ui::Application::Get()->PumpMessages();
  // The "Sunset" button at (20, 60): its normal face, then its highlighted face under the mouse.
  const Point face{30, 80};
  EXPECT_EQ(PixelAt(face), RGB(36, 98, 170));
  ui::input::Mouse(frame->GetView(), WM_MOUSEMOVE, face);
  EXPECT_EQ(PixelAt(face), RGB(62, 135, 206));
  // The paragraph has its scroll bar; the half-transparent landscape lets the page through.
  EXPECT_EQ(PixelAt({450 - 8, 70 + 2}), ui::GetSysColor(COLOR_BTNFACE));
  const COLORREF sky = PixelAt({460 + 4, 70 + 4});
  EXPECT_NE(sky, RGB(32, 64, 128));
  EXPECT_NE(sky, RGB(115, 165, 235));
  ::testing::internal::CaptureStdout();
  ui::input::Mouse(frame->GetView(), WM_LBUTTONDOWN, face, MK_LBUTTON);
  ui::input::Mouse(frame->GetView(), WM_LBUTTONUP, face);
  EXPECT_TRUE(PumpUntil([&] { return Page() == "Sunset"; })) << Page();
  for (int i = 0; i < 10; ++i) ui::Application::Get()->PumpMessages();
  EXPECT_EQ(Page(), "Sunset");  // the page's own click handling left the button's click alone
  ::testing::internal::GetCapturedStdout();
}

// Standard output captured for a test, given back whatever way the test ends.
class StdoutCapture {
 public:
  StdoutCapture() { ::testing::internal::CaptureStdout(); }
  ~StdoutCapture() {
    if (!m_taken) ::testing::internal::GetCapturedStdout();
  }
  std::string Take() {
    m_taken = true;
    return ::testing::internal::GetCapturedStdout();
  }

 private:
  bool m_taken = false;
};

// The value of a Lua expression in the example's script state, as text.
std::string Eval(CRuntimeDoc& doc, const std::string& expression) {
  doc.RunScript("TestValue = tostring(" + expression + ")", "Test", "");
  lua_State* L = doc.GetLuaState();
  lua_getglobal(L, "TestValue");
  const char* value = lua_tostring(L, -1);
  const std::string text = value ? value : "";
  lua_pop(L, 1);
  return text;
}

// The pages' click handling watched: each left release it sees is counted (`Releases`), and the
// page changes it asks for are listed in `Asked` ("Navigate 2", "Jump Sunset"). Navigations are
// only listed; jumps are carried out but to "Media", whose web page is the web program's to show.
constexpr const char* kWatchClicks = R"lua(
Asked, Releases = {}, 0
local jump, onClick = Page.Jump, OnPageClick
Page.Navigate = function(mode) Asked[#Asked + 1] = "Navigate " .. mode end
Page.Jump = function(name)
  Asked[#Asked + 1] = "Jump " .. name
  if name ~= "Media" then jump(name) end
end
OnPageClick = function(kind, x, y)
  if kind == 1 then Releases = Releases + 1 end
  onClick(kind, x, y)
end
)lua";

void Click(ui::Window* w, Point at, ui::UINT down = WM_LBUTTONDOWN, ui::UINT up = WM_LBUTTONUP) {
  ui::input::Mouse(w, down, at, down == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON);
  ui::input::Mouse(w, up, at);
}

// A click on a control with a window of its own reaches the page's "On Mouse Button" as well;
// the example's pages keep such clicks for the control and move on only from the bare page.
TEST_F(ExampleInProcess, AClickOnAControlStaysTheControlsAndOneOnTheBarePageMovesOn) {
  StdoutCapture capture;
  doc->RunScript(kWatchClicks, "Test", "");
  const struct {
    const char* page;
    const char* control;
    bool pageSeesRelease = true;
  } controls[] = {
      {"Forms", "Name"},      {"Forms", "Secret"},       {"Forms", "Notes"},     {"Forms", "Fruits"},
      {"Forms", "Music"},     {"Forms", "Sounds"},       {"Forms", "SizeSmall"}, {"Forms", "SizeLarge"},
      {"Forms", "Done"},      {"Forms", "CheckAll"},     {"Forms", "Clear"},
      // The press opens the drop-down's list, which takes the release here: the page may not
      // see it at all, and must not move on when it does.
      {"Forms", "Colour", false},
      {"Documents", "Contents"}, {"Documents", "Books"}, {"Documents", "Notes"},
  };
  for (const auto& c : controls) {
    SCOPED_TRACE(c.control);
    if (Page() != c.page) {
      doc->RequestPageJump(doc->FindPageIndex(c.page));
      ASSERT_TRUE(PumpUntil([&] { return Page() == c.page; }));
    }
    ui::Window* control = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
      CLumivexBaseObject* object = doc->GetCurrentPage()->FindObjectAnyKind(c.control);
      control = object ? object->GetControlWnd(true) : nullptr;
      return control != nullptr;
    }));
    doc->RunScript("Asked = {}", "Test", "");
    const std::string releases = std::to_string(std::stoi(Eval(*doc, "Releases")) + 1);
    Click(control, control->GetClientRect().CenterPoint());
    if (c.pageSeesRelease) EXPECT_TRUE(PumpUntil([&] { return Eval(*doc, "Releases") == releases; }));
    ui::Application::Get()->PumpMessages();
    EXPECT_EQ(Eval(*doc, "table.concat(Asked, ';')"), "");
    EXPECT_EQ(Page(), c.page);
  }

  // The bare page of "Forms": a left click asks for the next page, a right click the previous.
  doc->RequestPageJump(doc->FindPageIndex("Forms"));
  ASSERT_TRUE(PumpUntil([&] { return Page() == "Forms"; }));
  Click(frame->GetView(), {5, 5});
  EXPECT_TRUE(PumpUntil([&] { return Eval(*doc, "table.concat(Asked, ';')") == "Navigate 2"; }))
      << Eval(*doc, "table.concat(Asked, ';')");
  Click(frame->GetView(), {5, 5}, WM_RBUTTONDOWN, WM_RBUTTONUP);
  EXPECT_TRUE(PumpUntil([&] { return Eval(*doc, "table.concat(Asked, ';')") == "Navigate 2;Navigate 3"; }))
      << Eval(*doc, "table.concat(Asked, ';')");
}

// Each picture button of "Menu" jumps to its page; together they reach every other page.
TEST_F(ExampleInProcess, TheMenuButtonsReachEveryOtherPage) {
  StdoutCapture capture;
  doc->RunScript(kWatchClicks, "Test", "");
  const int menu = doc->FindPageIndex("Menu");
  std::vector<std::pair<std::string, lvx::base::Rect>> buttons;
  for (const CLumivexBaseObject* object : doc->GetPage(menu)->GetObjectSnapshot())
    if (object->GetKind() == 0) buttons.emplace_back(object->GetName(), object->GetRect());
  std::set<std::string> reached;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    SCOPED_TRACE(buttons[i].first);
    doc->RequestPageJump(menu);
    ASSERT_TRUE(PumpUntil([&] { return Page() == "Menu"; }));
    Click(frame->GetView(), buttons[i].second.CenterPoint());
    ASSERT_TRUE(PumpUntil([&] { return Eval(*doc, "#Asked") == std::to_string(i + 1); }));
    const std::string asked = Eval(*doc, "Asked[#Asked]");
    ASSERT_EQ(asked.rfind("Jump ", 0), 0u) << asked;
    const std::string target = asked.substr(5);
    if (target != "Media") EXPECT_TRUE(PumpUntil([&] { return Page() == target; })) << Page();
    reached.insert(target);
  }
  std::set<std::string> others;
  for (int i = 0; i < doc->GetPageCount(); ++i)
    if (i != menu) others.insert(doc->GetPage(i)->m_name);
  EXPECT_EQ(reached, others);
  EXPECT_EQ(buttons.size(), others.size());
}

// Pixels of a rectangle of the view as drawn with its child windows: how many are light (every
// channel above 200) and how many dark (every channel below 60).
struct Ink {
  int light = 0, dark = 0;
};
Ink InkIn(ui::Window* view, const lvx::base::Rect& r) {
  ui::DC dc(view->GetClientRect().Width(), view->GetClientRect().Height());
  view->PrintWindow(dc);
  Ink ink;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const COLORREF c = dc.GetPixel({x, y});
      const int red = c & 0xFF, green = (c >> 8) & 0xFF, blue = (c >> 16) & 0xFF;
      if (std::min({red, green, blue}) > 200) ++ink.light;
      if (std::max({red, green, blue}) < 60) ++ink.dark;
    }
  return ink;
}

// The first page tells a user what to do: its title and its help, drawn whole in light text.
TEST_F(ExampleInProcess, TheWelcomePageShowsItsHelp) {
  CLumivexMenuPage* page = doc->GetCurrentPage();
  const auto* help = dynamic_cast<const CLumivexParagraphObject*>(page->FindObjectAnyKind("Help"));
  const CLumivexBaseObject* title = page->FindObjectAnyKind("Title");
  ASSERT_NE(help, nullptr);
  ASSERT_NE(title, nullptr);
  for (const char* said : {"Right or Space", "Left", "Home and End", "Backspace and F", "1 to 8", "Esc",
                           "left click on the bare page", "right click", "\"Menu\""})
    EXPECT_NE(help->GetObjectText().find(said), std::string::npos) << said;
  EXPECT_GT(InkIn(frame->GetView(), title->GetRect()).light, 100);
  EXPECT_GT(InkIn(frame->GetView(), help->GetRect()).light, 1000);
  // Drawn whole: the text needs no scroll bar.
  EXPECT_TRUE(help->GetVScrollBarRect().IsRectEmpty());
}

// The form page holds its controls in its record; its buttons drive the others through their
// libraries.
TEST_F(ExampleInProcess, TheFormsPageShowsItsControlsAndTheyWork) {
  StdoutCapture capture;
  doc->RunScript("local say = Say\nSaid = ''\nSay = function(text) Said = Said .. text .. '\\n' say(text) end", "Test",
                 "");
  doc->RequestPageJump(doc->FindPageIndex("Forms"));
  ASSERT_TRUE(PumpUntil([&] { return Page() == "Forms"; }));
  CLumivexMenuPage* page = doc->GetCurrentPage();
  // Its "On Show" has run once it says how many controls the page holds.
  ASSERT_TRUE(PumpUntil([&] { return Eval(*doc, "Said:find('Form controls: 14', 1, true) ~= nil") == "true"; }));
  const struct {
    const char* name;
    int kind;
  } made[] = {{"FormsTitle", 1}, {"Name", 7},      {"Secret", 7},  {"Notes", 7},     {"Fruits", 9},
              {"Colour", 10},    {"Music", 15},    {"Sounds", 15}, {"SizeSmall", 13}, {"SizeMedium", 13},
              {"SizeLarge", 13}, {"Done", 11},     {"CheckAll", 20}, {"Clear", 20}};
  for (const auto& m : made) {
    SCOPED_TRACE(m.name);
    const CLumivexBaseObject* object = page->FindObjectAnyKind(m.name);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetKind(), m.kind);
  }
  // Drawn: the windowed controls have their windows.
  for (const char* name : {"Name", "Fruits", "Colour", "Music", "SizeMedium", "Done", "CheckAll"})
    EXPECT_TRUE(PumpUntil([&] { return page->FindObjectAnyKind(name)->GetControlWnd(true) != nullptr; })) << name;
  // The captions of the check boxes and radio buttons are light on the page's dark blue, which
  // shows past their ends (the controls fill no background of their own).
  for (const char* name : {"Music", "Sounds", "SizeSmall", "SizeMedium", "SizeLarge"}) {
    SCOPED_TRACE(name);
    lvx::base::Rect caption = page->FindObjectAnyKind(name)->GetRect();
    caption.left += 22;  // past the box
    const Ink ink = InkIn(frame->GetView(), caption);
    EXPECT_GT(ink.light, 20);
    EXPECT_EQ(ink.dark, 0);
    lvx::base::Rect beyond = caption;
    beyond.left = beyond.right - 12;  // the longest caption ends well before
    EXPECT_EQ(InkIn(frame->GetView(), beyond).light, 0);
  }
  ui::Window* checkAll = page->FindObjectAnyKind("CheckAll")->GetControlWnd(true);
  ui::input::Mouse(checkAll, WM_LBUTTONDOWN, {10, 10}, MK_LBUTTON);
  ui::input::Mouse(checkAll, WM_LBUTTONUP, {10, 10});
  doc->RunScript("state = tostring(CheckBox.GetChecked('Music')) .. tostring(CheckBox.GetChecked('Sounds')) .. "
                 "Progress.GetCurrentPos('Done') .. Page.GetRadioValue('Size')", "Test", "");
  lua_State* L = doc->GetLuaState();
  lua_getglobal(L, "state");
  EXPECT_STREQ(lua_tostring(L, -1), "truetrue6Medium");
  lua_pop(L, 1);
  EXPECT_EQ(Page(), "Forms");  // the page's own click handling left the button's click alone
  const std::string output = capture.Take();
  EXPECT_NE(output.find("Form controls: 14\n"), std::string::npos) << output;
  EXPECT_NE(output.find("Checked all\n"), std::string::npos) << output;
}

// The documents page makes a tree, a grid read from the grid text file and a rich-text box read
// from the RTF document, all written by the build.
TEST_F(ExampleInProcess, TheDocumentsPageShowsATreeAGridAndARichTextDocument) {
  StdoutCapture capture;
  doc->RequestPageJump(doc->FindPageIndex("Documents"));
  ASSERT_TRUE(PumpUntil([&] { return Page() == "Documents"; }));
  CLumivexMenuPage* page = doc->GetCurrentPage();
  ASSERT_TRUE(PumpUntil([&] { return page->FindObjectAnyKind("Notes") != nullptr; }));
  const struct {
    const char* name;
    int kind;
  } made[] = {{"Contents", 12}, {"Books", 17}, {"Notes", 14}};
  for (const auto& m : made) {
    SCOPED_TRACE(m.name);
    CLumivexBaseObject* object = page->FindObjectAnyKind(m.name);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetKind(), m.kind);
    EXPECT_TRUE(PumpUntil([&] { return object->GetControlWnd(true) != nullptr; }));
  }
  doc->RunScript("state = Tree.GetChildCount('Contents', '1') .. ';' .. Tree.GetNode('Contents', '3.1').Text .. ';' .. "
                 "Grid.GetRowCount('Books') .. 'x' .. Grid.GetColumnCount('Books') .. ';' .. "
                 "Grid.GetCellText('Books', 0, 1) .. ';' .. Grid.GetCellText('Books', 7, 0) .. ';' .. "
                 "Grid.GetFixedRowCount('Books') .. ';' .. "
                 "tostring(RichText.GetText('Notes', false):find('Reading notes', 1, true))",
                 "Test", "");
  lua_State* L = doc->GetLuaState();
  lua_getglobal(L, "state");
  EXPECT_STREQ(lua_tostring(L, -1), "4;Media;8x4;Author;Counting Stars;1;1");
  lua_pop(L, 1);
  const std::string output = capture.Take();
  EXPECT_NE(output.find("Books: 7 rows\n"), std::string::npos) << output;
  EXPECT_NE(output.find("Notes: "), std::string::npos) << output;

  // Left and shown again: the grid's window was released with the page and is made anew, and it
  // shows its cells again, as the tree its nodes and the rich text its document.
  doc->RequestPageJump(doc->FindPageIndex("Welcome"));
  ASSERT_TRUE(PumpUntil([&] { return Page() == "Welcome"; }));
  EXPECT_EQ(page->FindObjectAnyKind("Books")->GetControlWnd(true), nullptr);
  doc->RequestPageJump(doc->FindPageIndex("Documents"));
  ASSERT_TRUE(PumpUntil([&] { return Page() == "Documents"; }));
  const std::string again =
      "Grid.GetCellText('Books', 7, 0) .. ';' .. Tree.GetNode('Contents', '3.1').Text .. ';' .. "
      "tostring(RichText.GetText('Notes', false):find('Reading notes', 1, true))";
  EXPECT_TRUE(PumpUntil([&] { return Eval(*doc, again) == "Counting Stars;Media;1"; })) << Eval(*doc, again);
}

// Tab and Shift+Tab walk the controls of "Forms" in their tab order, reading order, the title and
// the bar left out; the last wraps round to the first.
TEST_F(ExampleInProcess, TabWalksTheFormsControlsInReadingOrder) {
  doc->RequestPageJump(doc->FindPageIndex("Forms"));
  ASSERT_TRUE(PumpUntil([&] { return Page() == "Forms"; }));
  CLumivexMenuPage* page = doc->GetCurrentPage();
  ASSERT_TRUE(PumpUntil([&] { return page->FindObjectAnyKind("Clear")->GetControlWnd(true) != nullptr; }));
  const char* order[] = {"Name",      "Secret",     "Notes",     "Fruits",   "Colour", "Music", "Sounds",
                         "SizeSmall", "SizeMedium", "SizeLarge", "CheckAll", "Clear",  "Name"};
  page->FindObjectAnyKind("Name")->GetControlWnd(true)->SetFocus();
  ui::Application::Get()->PumpMessages();
  auto tab = [&](unsigned mods) {
    ui::Window* focus = ui::Window::GetFocus();
    ASSERT_NE(focus, nullptr);
    ui::input::Key(focus, WM_KEYDOWN, VK_TAB, mods);
    ui::input::Key(focus, WM_KEYUP, VK_TAB, mods);
  };
  for (std::size_t i = 1; i < std::size(order); ++i) {
    SCOPED_TRACE(std::string(order[i - 1]) + " to " + order[i]);
    tab(0);
    EXPECT_TRUE(PumpUntil([&] { return Eval(*doc, "Page.GetFocus()") == order[i]; })) << Eval(*doc, "Page.GetFocus()");
  }
  tab(MK_SHIFT);
  EXPECT_TRUE(PumpUntil([&] { return Eval(*doc, "Page.GetFocus()") == "Clear"; })) << Eval(*doc, "Page.GetFocus()");
}

// After a click on a control, a page's key still moves: a control whose kind fires "On Key" hands
// on the keys it has no use for, and a click on any other hands the keys back to the page. The
// control has the focus from the click first, as a desktop gives it (the input here is not the
// window system's, which gives it by itself); the key goes wherever the focus is then.
TEST_F(ExampleInProcess, AfterAClickOnAnyControlAPagesKeyStillMoves) {
  const struct {
    const char* page;
    const char* control;
  } clicks[] = {
      {"Forms", "Music"},  {"Forms", "SizeSmall"},    {"Forms", "Done"},      {"Forms", "CheckAll"},
      {"Forms", "Fruits"}, {"Documents", "Contents"}, {"Documents", "Books"}, {"Documents", "Notes"},
  };
  StdoutCapture capture;
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.control);
    doc->RequestPageJump(doc->FindPageIndex(c.page));
    ASSERT_TRUE(PumpUntil([&] { return Page() == c.page; }));
    ui::Window* control = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
      CLumivexBaseObject* object = doc->GetCurrentPage()->FindObjectAnyKind(c.control);
      control = object ? object->GetControlWnd(true) : nullptr;
      return control != nullptr;
    }));
    control->SetFocus();
    ui::Application::Get()->PumpMessages();
    Click(control, {5, 5});
    ui::Application::Get()->PumpMessages();
    ui::Window* focus = ui::Window::GetFocus();
    ASSERT_NE(focus, nullptr);
    ui::input::Key(focus, WM_KEYDOWN, '5');
    ui::input::Key(focus, WM_KEYUP, '5');
    EXPECT_TRUE(PumpUntil([&] { return Page() == "Menu"; })) << Page();
  }
}

// The PDF viewer of "Media" opens at the page's width and shows the guide's first page whole, its
// footer included. Only the PDF object is made here: the page's web object is the web program's.
TEST_F(ExampleInProcess, TheMediaPagesPdfViewerShowsAWholePage) {
  StdoutCapture capture;
  doc->RunScript("local create = Page.CreateObject\n"
                 "Page.CreateObject = function(kind, name, t) if kind == 18 then create(kind, name, t) end end",
                 "Test", "");
  doc->RequestPageJump(doc->FindPageIndex("Media"));
  ASSERT_TRUE(PumpUntil([&] { return Page() == "Media"; }));
  CLumivexBaseObject* guide = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    guide = doc->GetCurrentPage()->FindObjectAnyKind("Guide");
    return guide != nullptr && guide->GetControlWnd(true) != nullptr;
  }));
  const lvx::base::Rect box = guide->GetRect();
  ui::Window* view = frame->GetView();
  auto colourAt = [](const ui::DC& dc, int x, int y) { return dc.GetPixel({x, y}) & 0xFFFFFF; };
  constexpr COLORREF kGrey = RGB(128, 128, 128), kWhite = RGB(255, 255, 255);  // the viewer's, a page's
  // Down a column inside the page's left margin, under the toolbar: the viewer's grey, the white
  // page from its top edge to its bottom edge, and the grey again before the scroll bar.
  const int column = box.left + 12;
  int top = -1, bottom = -1;
  ui::DC dc(view->GetClientRect().Width(), view->GetClientRect().Height());
  ASSERT_TRUE(PumpUntil([&] {
    view->PrintWindow(dc);
    int y = box.top;
    while (y < box.bottom && colourAt(dc, column, y) != kGrey) ++y;
    while (y < box.bottom && colourAt(dc, column, y) == kGrey) ++y;
    top = y;
    while (y < box.bottom && colourAt(dc, column, y) == kWhite) ++y;
    bottom = y - 1;
    return top < box.bottom && bottom - top > 100;
  }));
  EXPECT_EQ(colourAt(dc, column, bottom + 1), kGrey);  // the page's foot lies inside the viewer
  // The footer ("Page 1 of 2", 30 points above the bottom of a 300-point page): ink in the
  // lowest fifth of the page.
  int footer = 0;
  for (int y = bottom - (bottom - top) / 5; y < bottom; ++y)
    for (int x = column; x < box.right - 24; ++x)  // left of the vertical scroll bar
      if ((colourAt(dc, x, y) & 0xFF) < 128) ++footer;
  EXPECT_GT(footer, 20);
  EXPECT_EQ(Eval(*doc, "PDF.GetProperties('Guide').View"), "FitH");
}

// The menu's dialog button opens a dialog that makes its own controls; its "Close" ends it. While
// the dialog runs its own loop, a page timer looks at it and clicks its "Close" once the
// controls are there.
std::string g_dialogObjects;
bool g_tickMute = false;  // whether the inspection ticks the dialog's "Mute" box before "Close"
CRuntimeDoc* g_exampleDoc = nullptr;
std::chrono::steady_clock::time_point g_giveUpAt;

// Whether the test's patience is over: the script then closes the dialog so that the click
// returns and the checks below fail, instead of the run hanging.
int PatienceOver(lua_State* L) {
  lua_pushboolean(L, std::chrono::steady_clock::now() > g_giveUpAt);
  return 1;
}
int InspectDialog(lua_State* L) {
  CPageDialogWnd* window = g_exampleDoc ? g_exampleDoc->GetLibraryServices().dialogs->GetCurrentDialogWnd() : nullptr;
  CLumivexBaseObject* close = window && window->GetDialog() ? window->GetDialog()->FindObjectAnyKind("Close") : nullptr;
  ui::Window* control = close ? close->GetControlWnd(true) : nullptr;
  if (control != nullptr) {
    for (const CLumivexBaseObject* object : window->GetDialog()->GetObjectSnapshot())
      g_dialogObjects += object->GetName() + ";";
    CLumivexBaseObject* mute = window->GetDialog()->FindObjectAnyKind("Mute");
    if (ui::Window* box = mute && g_tickMute ? mute->GetControlWnd(true) : nullptr) {
      ui::input::Mouse(box, WM_LBUTTONDOWN, {5, 5}, MK_LBUTTON, true);
      ui::input::Mouse(box, WM_LBUTTONUP, {5, 5}, 0, true);
    }
    ui::input::Mouse(control, WM_LBUTTONDOWN, {10, 10}, MK_LBUTTON, true);
    ui::input::Mouse(control, WM_LBUTTONUP, {10, 10}, 0, true);
  }
  lua_pushboolean(L, control != nullptr);
  return 1;
}

// The Media page's clip starts by itself: its frames reach the player and the page shows them
// where the clip lies, and they move on (the clip loops). Only the video is made here.
TEST_F(ExampleInProcess, TheMediaPagesClipPlaysOnThePage) {
  if (!lvx::test::CanMakeClips()) GTEST_SKIP() << "gst-launch-1.0 is not installed";
  StdoutCapture capture;
  doc->RunScript("local create = Page.CreateObject\n"
                 "Page.CreateObject = function(kind, name, t) if kind == 5 then create(kind, name, t) end end",
                 "Test", "");
  doc->RequestPageJump(doc->FindPageIndex("Media"));
  ASSERT_TRUE(PumpUntil([&] { return Page() == "Media"; }));
  CDirectShowPlayerWnd* player = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    CLumivexBaseObject* clip = doc->GetCurrentPage()->FindObjectAnyKind("Clip");
    player = clip ? dynamic_cast<CDirectShowPlayerWnd*>(clip->GetControlWnd(true)) : nullptr;
    return player != nullptr && player->GetVideoWnd() != nullptr &&
           player->GetVideoWnd()->GetFrame().bits != nullptr;
  }));
  CDirectShowWnd* video = player->GetVideoWnd();
  const double first = video->GetFrameTime();
  ASSERT_TRUE(PumpUntil([&] { return video->GetFrame().bits != nullptr && video->GetFrameTime() != first; }));
  // The test pattern's colour bars fill the top of the picture: the page shows more than the
  // black of a player without a frame there.
  const lvx::base::Rect box = video->GetWindowRect();
  ui::Window* view = frame->GetView();
  const lvx::base::Point origin = view->ScreenToClient({box.left, box.top});
  ui::DC dc(view->GetClientRect().Width(), view->GetClientRect().Height());
  int coloured = 0;
  ASSERT_TRUE(PumpUntil([&] {
    view->PrintWindow(dc);
    coloured = 0;
    for (int x = 4; x < box.Width() - 4; x += 8) {
      const COLORREF c = dc.GetPixel({origin.x + x, origin.y + box.Height() / 4}) & 0xFFFFFF;
      if (GetRValue(c) > 150 || GetGValue(c) > 150 || GetBValue(c) > 150) ++coloured;
    }
    return coloured > box.Width() / 16;
  })) << coloured;
}

TEST_F(ExampleInProcess, TheMenuOpensADialogThatMakesItsControls) {
  doc->RequestPageJump(doc->FindPageIndex("Menu"));
  ASSERT_TRUE(PumpUntil([&] { return Page() == "Menu"; }));
  CLumivexBaseObject* opener = doc->GetCurrentPage()->FindObjectAnyKind("Open dialog");
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return opener->GetControlWnd(true) != nullptr; }));
  doc->RunScript(kWatchClicks, "Test", "");
  g_exampleDoc = doc.get();
  lua_register(doc->GetLuaState(), "inspectDialog", InspectDialog);
  lua_register(doc->GetLuaState(), "patienceOver", PatienceOver);
  doc->GetCurrentPage()->FindEvent("On Timer")->SetScript(
      "if e_ID == 9 then if inspectDialog() then Page.StopTimer(9)"
      " elseif patienceOver() then Page.StopTimer(9) DialogEx.Close(0) end end");
  // The button's "On Click" as a script or the mouse runs it; either returns once the dialog has
  // closed. The mouse's release reaches the page's "On Mouse Button" too, which leaves it alone.
  // The first showing ticks the box; the second makes its controls anew, the box unticked.
  const struct {
    const char* how;
    std::function<void()> click;
    bool tick;
  } ways[] = {
      {"Page.ClickObject", [&] { doc->RunScript("Page.ClickObject('Open dialog')", "Test", ""); }, true},
      {"the mouse",
       [&] {
         ui::Window* control = opener->GetControlWnd(true);
         Click(control, control->GetClientRect().CenterPoint());
       },
       false},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    g_dialogObjects.clear();
    g_tickMute = way.tick;
    g_giveUpAt = std::chrono::steady_clock::now() + lvx::test::kPatience;
    doc->RunScript("Page.StartTimer(20, 9)", "Test", "");
    StdoutCapture capture;
    way.click();
    const std::string output = capture.Take();
    EXPECT_EQ(doc->GetLibraryServices().dialogs->GetCurrentDialogWnd(), nullptr);
    EXPECT_EQ(g_dialogObjects, "Question;Level;Mute;Close;");
    EXPECT_NE(
        output.find(std::string("Dialog Settings shows 4 objects\nMute was ") + (way.tick ? "true" : "false") + "\n"),
        std::string::npos)
        << output;
    // Its controls went with the showing.
    EXPECT_EQ(doc->FindDialog("Settings")->GetObjectSnapshot().size(), 0u);
    ui::Application::Get()->PumpMessages();
    EXPECT_EQ(Eval(*doc, "table.concat(Asked, ';')"), "");
    EXPECT_EQ(Page(), "Menu");
  }
  EXPECT_EQ(Eval(*doc, "Releases"), "1");  // the mouse's
  g_exampleDoc = nullptr;
}

TEST_F(ExampleInProcess, EscapeEndsTheRunAfterTheCloseEvents) {
  ::testing::internal::CaptureStdout();
  frame->GetView()->SetFocus();
  ui::Application::Get()->PumpMessages();
  Key(VK_ESCAPE);
  const bool closed = PumpUntil([&] { return !frame->IsWindow(); });
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Leaving Welcome\nGoodbye\n");
  EXPECT_TRUE(closed);
}

// The example with a sound kit behind the document: its background music plays through the
// null output as the tests' clock moves.
class ExampleWithSound : public ExampleInProcess {
 public:
  void BeforeOpen() override {
    doc->SetSoundKit(&kit);
    doc->SetSoundInitialized(true);
  }
  // The file on the music channel, below the example's folder ("" when empty).
  std::string Track() {
    const std::string f = doc->GetSoundManager().GetFilename(CFMODSoundManager::kMusicChannel);
    return f.rfind(kExampleDir + "/", 0) == 0 ? f.substr(kExampleDir.size() + 1) : f;
  }
  lvx::sound::SoundKit kit;
  lvx::sound::NullOutput out{kit};
};

TEST_F(ExampleWithSound, BackgroundMusicPlaysItsTwoTracksInTurnAndLoops) {
  const CAudioBGMusic& music = doc->GetProjectInfo().m_bgMusic;
  EXPECT_EQ(music.m_tracks,
            (std::vector<std::string>{"Lumivex\\Audio\\music1.ogg", "Lumivex\\Audio\\music2.ogg"}));
  EXPECT_EQ(music.m_randomOrder, 0);
  EXPECT_NE(music.m_loop, 0);
  EXPECT_EQ(music.m_musicVolume, 160);

  // The run started with the first track at the music volume; it is heard (a soft tone, not
  // silence and not clipped).
  constexpr int kMusic = CFMODSoundManager::kMusicChannel;
  EXPECT_EQ(Track(), "Lumivex/Audio/music1.ogg");
  EXPECT_TRUE(kit.IsPlaying(kMusic));
  EXPECT_EQ(kit.GetVolume(kMusic), 160);
  const std::int64_t first = kit.GetLength(kMusic);
  EXPECT_NEAR(first, 4000, 50);
  out.ClearSamples();
  out.Advance(1000);
  int loudest = 0;
  for (std::int16_t v : out.Samples()) loudest = std::max(loudest, std::abs(static_cast<int>(v)));
  EXPECT_GT(loudest, 300);
  EXPECT_LT(loudest, 8000);

  // Each end moves on to the next track, and after the second the first plays again.
  out.SetKeepSamples(false);
  const char* order[] = {"Lumivex/Audio/music2.ogg", "Lumivex/Audio/music1.ogg", "Lumivex/Audio/music2.ogg"};
  for (const char* next : order) {
    SCOPED_TRACE(next);
    std::int64_t left = 0;
    ASSERT_TRUE(kit.GetTime(kMusic, &left));
    out.Advance(kit.GetLength(kMusic) - left + 100);
    EXPECT_TRUE(PumpUntil([&] { return Track() == next; })) << Track();
    EXPECT_TRUE(kit.IsPlaying(kMusic));
  }
}

}  // namespace
