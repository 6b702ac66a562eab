// The example project the build writes into <build>/example: run through its link offscreen,
// and opened in this process to drive its keys and clicks and look at its backgrounds.
#include "tests/support/TestPaths.h"
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/document/LumivexProjectInfo.h"
#include "core/pages/LumivexMenuDialog.h"
#include "core/pages/LumivexMenuPage.h"
#include "core/frame/MainFrame.h"
#include "core/dialogs/PageDialogWnd.h"
#include "core/dialogs/PageDialogWndStack.h"
#include "core/document/RuntimeDoc.h"
#include "core/view/RuntimeView.h"
#include "media/FMODSoundManager.h"
#include "platform/sound/sound_kit.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/app/keys.h"
#include "platform/ui/app/synthetic_input.h"
#include "tests/support/LoopWaits.h"
#include "tests/support/LuaTestEngine.h"
#include "tests/support/ProjectWriter.h"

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
    frame->ShowWindow(ui::Show::Show);
    frame->GetView()->OnInitialUpdate();
    ASSERT_TRUE(PumpUntil([&] { return Page() == "Welcome"; }));
  }
  void TearDown() override {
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
      {"Welcome", {300, 200}, RGB(32, 64, 128)},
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
  // The "Sunset" button at (20, 125): its normal face, then its highlighted face under the mouse.
  const Point face{30, 145};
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

// The form page's script makes its controls from tables when it first shows; its buttons drive
// the others through their libraries.
TEST_F(ExampleInProcess, TheFormsPageMakesItsControlsAndTheyWork) {
  StdoutCapture capture;
  doc->RequestPageJump(doc->FindPageIndex("Forms"));
  ASSERT_TRUE(PumpUntil([&] { return Page() == "Forms"; }));
  CLumivexMenuPage* page = doc->GetCurrentPage();
  ASSERT_TRUE(PumpUntil([&] { return page->FindObjectAnyKind("Clear") != nullptr; }));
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
  EXPECT_NE(output.find("Made 14 controls\n"), std::string::npos) << output;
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
}

// The menu's dialog button opens a dialog that makes its own controls; its "Close" ends it. While
// the dialog runs its own loop, a page timer looks at it and clicks its "Close" once the
// controls are there.
std::string g_dialogObjects;
CRuntimeDoc* g_exampleDoc = nullptr;
std::chrono::steady_clock::time_point g_giveUpAt;

// Whether the test's patience is over: the script then closes the dialog so that the click
// returns and the checks below fail, instead of the run hanging.
int PatienceOver(lua_State* L) {
  lua_pushboolean(L, std::chrono::steady_clock::now() > g_giveUpAt);
  return 1;
}
int InspectDialog(lua_State* L) {
  CPageDialogWnd* window = g_exampleDoc ? g_exampleDoc->GetDialogWndStack().GetCurrentDialogWnd() : nullptr;
  CLumivexBaseObject* close = window && window->GetDialog() ? window->GetDialog()->FindObjectAnyKind("Close") : nullptr;
  ui::Window* control = close ? close->GetControlWnd(true) : nullptr;
  if (control != nullptr) {
    for (const CLumivexBaseObject* object : window->GetDialog()->GetObjectSnapshot())
      g_dialogObjects += object->GetName() + ";";
    ui::input::Mouse(control, WM_LBUTTONDOWN, {10, 10}, MK_LBUTTON, true);
    ui::input::Mouse(control, WM_LBUTTONUP, {10, 10}, 0, true);
  }
  lua_pushboolean(L, control != nullptr);
  return 1;
}

TEST_F(ExampleInProcess, TheMenuOpensADialogThatMakesItsControls) {
  doc->RequestPageJump(doc->FindPageIndex("Menu"));
  ASSERT_TRUE(PumpUntil([&] { return Page() == "Menu"; }));
  ASSERT_NE(doc->GetCurrentPage()->FindObjectAnyKind("Open dialog"), nullptr);
  g_dialogObjects.clear();
  g_exampleDoc = doc.get();
  lua_register(doc->GetLuaState(), "inspectDialog", InspectDialog);
  lua_register(doc->GetLuaState(), "patienceOver", PatienceOver);
  g_giveUpAt = std::chrono::steady_clock::now() + lvx::test::kPatience;
  doc->GetCurrentPage()->FindEvent("On Timer")->SetScript(
      "if e_ID == 9 then if inspectDialog() then Page.StopTimer(9)"
      " elseif patienceOver() then Page.StopTimer(9) DialogEx.Close(0) end end");
  doc->RunScript("Page.StartTimer(20, 9)", "Test", "");
  StdoutCapture capture;
  // The button's "On Click" as a click runs it; it returns once the dialog has closed.
  doc->RunScript("Page.ClickObject('Open dialog')", "Test", "");
  const std::string output = capture.Take();
  g_exampleDoc = nullptr;
  EXPECT_EQ(doc->GetDialogWndStack().GetCurrentDialogWnd(), nullptr);
  EXPECT_EQ(g_dialogObjects, "Question;Level;Mute;Close;");
  EXPECT_NE(output.find("Dialog Settings shows 4 objects\nMute was false\n"), std::string::npos) << output;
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
