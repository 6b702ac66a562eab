// The example project the build writes into <build>/example: run through its link offscreen,
// and opened in this process to drive its keys and clicks and look at its backgrounds.
#include "tests/support/TestPaths.h"
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/LumivexProjectInfo.h"
#include "core/MainFrame.h"
#include "core/RuntimeDoc.h"
#include "core/RuntimeView.h"
#include "media/FMODSoundManager.h"
#include "platform/sound/sound_kit.h"
#include "platform/ui/application.h"
#include "platform/ui/dc.h"
#include "platform/ui/keys.h"
#include "platform/ui/synthetic_input.h"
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

// Standard error without the line Qt writes when XDG_RUNTIME_DIR is not set.
std::string UnexpectedErrors(const std::string& errors) {
  std::istringstream lines(errors);
  std::string line, rest;
  while (std::getline(lines, line))
    if (line.rfind("QStandardPaths: XDG_RUNTIME_DIR", 0) != 0) rest += line + "\n";
  return rest;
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
  EXPECT_EQ(output.rfind("Lumivex example: 5 pages\nPage Welcome: a solid colour (visit 1)\nKeys:", 0), 0u)
      << output;
  EXPECT_NE(output.find("\nLeaving Welcome\nPage Sunset: a gradient (visit 1)\n"), std::string::npos)
      << output;
  EXPECT_EQ(UnexpectedErrors(ReadFile(err)), "");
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
      {[&] { Key(VK_END); }, "Menu"},
      {[&] { Key(VK_RIGHT); }, "Menu"},  // no next page
      {[&] { Key('3'); }, "Tiles"},
      {[&] { Key(VK_BACK); }, "Menu"},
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
