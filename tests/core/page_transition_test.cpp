// Page transitions: the two snapshots, a transition played in the view frame by frame (its
// frames checked by pixels at the start, the middle and the end, with the clock driven by the
// test), the page change playing the transition of the page being left, and transition plug-ins
// (built by the tests): the scan of the plug-in folder, their names, the refusal of another
// interface version, and a plug-in playing in the view and on a page change.
#include "tests/support/TestPaths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/document/KTTransitionDLLManager.h"
#include "core/document/PageTransition.h"
#include "platform/base/path.h"
#include "platform/image/bitmap.h"
#include "platform/sys/shared_object.h"
#include "platform/ui/shell/prompt.h"
#include "tests/core/runtime_view_fixture.h"

namespace lvx::test {
namespace {

using lvx::base::Rect;
using lvx::image::Bitmap;

// Wipes from left to right: columns left of progress x width show the new page.
class Wipe : public ITransitionEffect {
 public:
  // log: where the progress of each frame goes (the effect's own list when none).
  explicit Wipe(double durationMs = 100, std::vector<double>* log = nullptr)
      : m_duration(durationMs), m_log(log ? log : &progresses) {}
  void ComposeFrame(const Bitmap& oldPage, const Bitmap& newPage, double progress, Bitmap& frame) override {
    m_log->push_back(progress);
    const int edge = static_cast<int>(progress * frame.Width());
    for (int y = 0; y < frame.Height(); ++y)
      for (int x = 0; x < frame.Width(); ++x) frame.SetPixel(x, y, (x < edge ? newPage : oldPage).Pixel(x, y));
  }
  double GetDurationMs() const override { return m_duration; }
  std::vector<double> progresses;

 private:
  double m_duration;
  std::vector<double>* m_log;
};

// Answers the given times one by one (the last again when they run out).
class ScriptedClock : public ITransitionClock {
 public:
  explicit ScriptedClock(std::vector<double> times) : m_times(std::move(times)) {}
  double WaitForFrame() override {
    const double t = m_calls < m_times.size() ? m_times[m_calls] : m_times.back();
    ++m_calls;
    return t;
  }

 private:
  std::vector<double> m_times;
  std::size_t m_calls = 0;
};

constexpr COLORREF kOldColour = RGB(200, 0, 0);
constexpr COLORREF kNewColour = RGB(0, 0, 200);
constexpr COLORREF kWindowColour = RGB(0, 160, 0);

class PageTransitionTest : public RuntimeWindowsTest {
 protected:
  // Page "Old" red, page "New" blue with a windowed object in its corner; the old page leaves
  // with the transition "Wipe" (settings "speed=2").
  void OpenPages() {
    auto project = std::make_unique<CProjectData>();
    SetPageSize(project->m_info, 200, 100);
    project->m_info.m_windowBackgroundColor = kWindowColour;
    auto old = MakePage("Old");
    old->m_transitionPlugin = "Wipe";
    old->m_transitionSettings = "speed=2";
    old->AddObject(std::make_unique<PaintedBox>("Red", Rect{0, 0, 200, 100}, kOldColour));
    auto next = MakePage("New");
    next->AddObject(std::make_unique<PaintedBox>("Blue", Rect{0, 0, 200, 100}, kNewColour));
    next->AddObject(std::make_unique<ControlBox>("Control", Rect{0, 0, 20, 20}, kKindInput));
    project->m_pages.push_back(std::move(old));
    project->m_pages.push_back(std::move(next));
    Open(std::move(project));
    Start();
  }
  CRuntimeView& View() { return *frame->GetView(); }
};

TEST_F(PageTransitionTest, SnapshotsHoldTheVisiblePagePart) {
  OpenPages();
  Bitmap now, next;
  ASSERT_TRUE(View().SnapshotCurrentPage(now));
  ASSERT_TRUE(View().SnapshotNewPage(next, 1));
  ASSERT_EQ(now.Width(), 200);
  ASSERT_EQ(now.Height(), 100);
  ASSERT_EQ(next.Width(), 200);
  ASSERT_EQ(next.Height(), 100);
  auto rgb = [](std::uint32_t p) { return RGB(lvx::image::RedOf(p), lvx::image::GreenOf(p), lvx::image::BlueOf(p)); };
  for (auto [x, y] : {std::pair{0, 0}, {199, 99}, {100, 50}}) {
    EXPECT_EQ(rgb(now.Pixel(x, y)), kOldColour) << x << "," << y;
    // The windowed object's window is not in the new page's picture.
    EXPECT_EQ(rgb(next.Pixel(x, y)), kNewColour) << x << "," << y;
  }
  Bitmap none;
  EXPECT_FALSE(View().SnapshotNewPage(none, 7));
}

TEST_F(PageTransitionTest, FramesShowTheEffectAtStartMiddleAndEnd) {
  OpenPages();
  Bitmap oldShot, newShot;
  ASSERT_TRUE(View().SnapshotCurrentPage(oldShot));
  ASSERT_TRUE(View().SnapshotNewPage(newShot, 1));
  Wipe wipe(100);
  ScriptedClock clock({0, 50, 100});
  // What the view shows after each frame.
  std::vector<std::unique_ptr<Grab>> shown;
  EXPECT_EQ(View().RunPageTransition(oldShot, newShot, wipe, &clock,
                                     [&] { shown.push_back(std::make_unique<Grab>(View())); }),
            3);
  EXPECT_EQ(wipe.progresses, (std::vector<double>{0.0, 0.5, 1.0}));
  ASSERT_EQ(shown.size(), 3u);
  struct Probe {
    std::size_t frame;
    int x;
    COLORREF colour;
  } probes[] = {
      {0, 0, kOldColour}, {0, 199, kOldColour},  // start: all old
      {1, 0, kNewColour}, {1, 99, kNewColour},   {1, 100, kOldColour}, {1, 199, kOldColour},  // middle
      {2, 0, kNewColour}, {2, 199, kNewColour},  // end: all new
  };
  for (const Probe& p : probes) EXPECT_EQ(shown[p.frame]->At(p.x, 50), p.colour) << p.frame << " " << p.x;
  EXPECT_FALSE(View().IsInTransition());
}

TEST_F(PageTransitionTest, FramesFollowTheClockAndEndAtTheNewPage) {
  struct Case {
    std::vector<double> times;
    double duration;
    std::vector<double> progresses;
  } cases[] = {
      {{0, 16.7, 33.4, 50.1, 66.8}, 50, {0, 16.7 / 50, 33.4 / 50, 1}},
      // A slow display: frames are skipped, the transition still ends on time.
      {{0, 80, 200}, 100, {0, 0.8, 1}},
      {{0}, 0, {1}},
  };
  OpenPages();
  Bitmap oldShot, newShot;
  ASSERT_TRUE(View().SnapshotCurrentPage(oldShot));
  ASSERT_TRUE(View().SnapshotNewPage(newShot, 1));
  for (const Case& c : cases) {
    Wipe wipe(c.duration);
    ScriptedClock clock(c.times);
    View().RunPageTransition(oldShot, newShot, wipe, &clock);
    ASSERT_EQ(wipe.progresses.size(), c.progresses.size());
    for (std::size_t i = 0; i < c.progresses.size(); ++i) EXPECT_NEAR(wipe.progresses[i], c.progresses[i], 1e-9);
  }
  // Pictures of different sizes play nothing.
  Bitmap small(10, 10);
  Wipe wipe;
  ScriptedClock clock({0});
  EXPECT_EQ(View().RunPageTransition(oldShot, small, wipe, &clock), 0);
}

TEST_F(PageTransitionTest, PageChangePlaysTheTransitionOfThePageLeft) {
  struct Case {
    const char* name;  // what the finder knows
    bool plays;
  } cases[] = {{"Wipe", true}, {"Fade", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenPages();
    std::string seenSettings;
    std::vector<double> progresses;
    doc->SetTransitionFinder([&](const std::string& name, std::string& settings) -> std::unique_ptr<ITransitionEffect> {
      if (name != c.name) return nullptr;
      seenSettings = settings;
      return std::make_unique<Wipe>(30, &progresses);
    });
    doc->JumpToPage(1, false);
    if (c.plays) {
      EXPECT_EQ(seenSettings, "speed=2");
      // Played at the display's pace: a few frames, the last at the end.
      ASSERT_GE(progresses.size(), 2u);
      EXPECT_EQ(progresses.front(), 0.0);
      EXPECT_EQ(progresses.back(), 1.0);
    } else {
      EXPECT_TRUE(progresses.empty());
    }
    EXPECT_EQ(doc->GetCurrentPageIndex(), 1);
    EXPECT_FALSE(View().IsInTransition());
    Grab grab(View());
    EXPECT_EQ(grab.At(100, 50), kNewColour);
    TearDown();
  }
}

// ---- transition plug-ins ----

const std::string kPluginDir = LVX_TEST_PLUGIN_DIR;

// Copies a built test plug-in to `to` (folders made): each copy is a module of its own.
void CopyPlugin(const std::string& built, const std::string& to) {
  std::filesystem::create_directories(std::filesystem::path(to).parent_path());
  std::filesystem::copy_file(kPluginDir + "/" + built, to, std::filesystem::copy_options::overwrite_existing);
}

// The log of a test transition plug-in module kept loaded by the test.
std::string PluginLog(const lvx::sys::SharedObject& module) {
  const auto log = module.Function<const char* (*)()>("TransitionTest_Log");
  return log ? log() : "no log export";
}

TEST(TransitionPlugins, ScanListsPluginsWithTheirNamesAndRefusesOtherVersions) {
  TempDir dir;
  const std::string folder = dir.Path() + "/Plugins";
  const struct {
    const char* built;
    const char* file;
  } files[] = {
      {"transition_plugin.tns", "b.tns"},
      {"transition_plugin.tns", "sub/a.tns"},  // a sub-folder is searched before the folder's files
      {"transition_plugin_long_name.tns", "long.tns"},
      {"transition_plugin_name_too_big.tns", "big.tns"},
      {"transition_plugin_name_negative.tns", "neg.tns"},
      {"transition_plugin_no_settings.tns", "nosettings.tns"},  // lacks an export: left out
      {"object_plugin.so", "object.tns"},                       // not a transition plug-in
      {"transition_plugin.tns", "other.so"},                    // not named "*.tns"
      {"transition_plugin_unversioned.tns", "unversioned.tns"},
      {"transition_plugin_v2.tns", "v2.tns"},
      {"transition_plugin_v4.tns", "v4.tns"},
  };
  for (const auto& f : files) CopyPlugin(f.built, folder + "/" + f.file);
  std::ofstream(folder + "/text.tns") << "not a library";
  // Kept loaded, so that their logs survive the scan's loading and freeing.
  const auto longName = lvx::sys::SharedObject::Open(folder + "/long.tns");
  const auto bigName = lvx::sys::SharedObject::Open(folder + "/big.tns");
  const auto older = lvx::sys::SharedObject::Open(folder + "/v2.tns");
  ASSERT_TRUE(longName.IsLoaded() && bigName.IsLoaded() && older.IsLoaded());

  CKTTransitionDLLManager manager;
  std::vector<std::pair<std::string, int>> refused;
  manager.ScanFolder(folder, [&](const std::string& path, int code) { refused.emplace_back(path, code); });
  const struct {
    const char* file;
    std::string name;
  } expected[] = {
      {"sub/a.tns", "Wipe"}, {"b.tns", "Wipe"},
      // Asked for a size out of reason (2147483647, -7): no name, and no buffer of that size.
      {"big.tns", ""},       {"long.tns", std::string(12000, 'L')}, {"neg.tns", ""},
  };
  ASSERT_EQ(manager.GetEntries().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(manager.GetEntries()[i]->GetPath(), folder + "/" + expected[i].file) << i;
    EXPECT_EQ(manager.GetEntries()[i]->GetName(), expected[i].name) << expected[i].file;
  }
  EXPECT_EQ(refused, (std::vector<std::pair<std::string, int>>{{folder + "/unversioned.tns", 3},
                                                               {folder + "/v2.tns", 4},
                                                               {folder + "/v4.tns", 4}}));
  // The name asked with 10000 bytes, then once with the size the plug-in needed plus one.
  EXPECT_EQ(PluginLog(longName), "name(10000);name(12001);");
  EXPECT_EQ(PluginLog(bigName), "name(10000);");
  // A refused plug-in is asked for its version only.
  EXPECT_EQ(PluginLog(older), "");

  // Two plug-ins of one name: the first found serves; names are compared exactly.
  ASSERT_NE(manager.FindByName("Wipe"), nullptr);
  EXPECT_EQ(manager.FindByName("Wipe")->GetPath(), folder + "/sub/a.tns");
  EXPECT_EQ(manager.FindByName("wipe"), nullptr);
  EXPECT_EQ(manager.FindByName("Fade"), nullptr);
  std::string settings;
  EXPECT_EQ(manager.MakeEffect("Fade", settings, {}), nullptr);
  EXPECT_NE(manager.MakeEffect("Wipe", settings, {}), nullptr);

  EXPECT_TRUE(CKTTransitionDLLManager::IsTransitionPlugin(folder + "/v2.tns"));
  EXPECT_FALSE(CKTTransitionDLLManager::IsTransitionPlugin(folder + "/nosettings.tns"));
  EXPECT_FALSE(CKTTransitionDLLManager::IsTransitionPlugin(folder + "/text.tns"));
  EXPECT_EQ(CKTTransitionDLLManager::GetPluginName(folder + "/b.tns"), "Wipe");
  EXPECT_EQ(CKTTransitionDLLManager::GetPluginName(folder + "/v2.tns"), "");
  EXPECT_EQ(CKTTransitionDLLManager::GetPluginName(folder + "/missing.tns"), "");

  // A folder that does not exist: the list is emptied, nothing is reported.
  refused.clear();
  manager.ScanFolder(dir.Path() + "/none", [&](const std::string& path, int code) { refused.emplace_back(path, code); });
  EXPECT_TRUE(manager.GetEntries().empty());
  EXPECT_TRUE(refused.empty());
}

TEST(TransitionPlugins, TheOpenScansThePluginFolderAndReportsRefusals) {
  TempDir dir;
  CopyPlugin("transition_plugin.tns", dir.Path() + "/Data/Plugins/wipe.tns");
  CopyPlugin("transition_plugin_v2.tns", dir.Path() + "/Data/Plugins/old.tns");
  const std::string exe = lvx::base::GetExecutablePath();
  lvx::base::SetExecutablePath(dir.Path() + "/runner");
  std::vector<ui::PromptRequest> prompts;
  {
    ui::ScopedPromptAnswer answer([&](const ui::PromptRequest& r) {
      prompts.push_back(r);
      return IDOK;
    });
    auto project = std::make_unique<CProjectData>();
    project->m_header.m_dataFolderName = "Data";
    project->m_pages.push_back(RuntimeWindowsTest::MakePage("Home"));
    LuaTestEngine lua;
    ASSERT_TRUE(lua.Doc().OpenProject(std::move(project)));
    const auto& entries = lua.Doc().GetTransitionManager().GetEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->GetName(), "Wipe");
  }
  lvx::base::SetExecutablePath(exe);
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].caption, "Load Error");
  EXPECT_EQ(prompts[0].text, "Failed to load plugin: " + dir.Path() + "/Data/Plugins/old.tns (#4)");
}

// The two pages with the test plug-in "Wipe" in a plug-in folder of its own; the test keeps the
// plug-in's module loaded to read its log.
class TransitionPluginTest : public PageTransitionTest {
 protected:
  void SetUp() override {
    PageTransitionTest::SetUp();
    m_folder = m_plugins.Path() + "/Plugins";
    CopyPlugin("transition_plugin.tns", Path());
    m_module = lvx::sys::SharedObject::Open(Path());
    ASSERT_TRUE(m_module.IsLoaded());
  }
  std::string Path() const { return m_folder + "/wipe.tns"; }
  std::string Log() const { return PluginLog(m_module); }
  // Opens the two pages and scans the plug-in folder into the document's manager; the log
  // starts after the scan.
  void OpenWithPlugins() {
    OpenPages();
    m_module.Function<void (*)()>("TransitionTest_ClearLog")();
    doc->GetTransitionManager().ScanFolder(m_folder);
    ASSERT_NE(doc->GetTransitionManager().FindByName("Wipe"), nullptr);
    EXPECT_EQ(Log(), "name(10000);");
    m_module.Function<void (*)()>("TransitionTest_ClearLog")();
  }

  TempDir m_plugins;
  std::string m_folder;
  lvx::sys::SharedObject m_module;
};

TEST_F(TransitionPluginTest, PluginFramesShowTheWipeAtStartMiddleAndEnd) {
  OpenWithPlugins();
  Bitmap oldShot, newShot;
  ASSERT_TRUE(View().SnapshotCurrentPage(oldShot));
  ASSERT_TRUE(View().SnapshotNewPage(newShot, 1));
  std::string settings = "ms=100;rest";
  const lvx::base::Point offset = doc->GetWindows()->GetPageOffset();
  auto effect = doc->GetTransitionManager().MakeEffect("Wipe", settings, offset);
  ASSERT_NE(effect, nullptr);
  ScriptedClock clock({0, 50, 100});
  std::vector<std::unique_ptr<Grab>> shown;
  EXPECT_EQ(View().RunPageTransition(oldShot, newShot, *effect, &clock,
                                     [&] { shown.push_back(std::make_unique<Grab>(View())); }),
            3);
  // The plug-in got both pages at the page's size and place, and the settings text; it presented
  // a frame at each clock time and cut its settings at the ';'.
  const std::string place = std::to_string(offset.x) + "," + std::to_string(offset.y);
  EXPECT_EQ(Log(), "play(200,100," + place + ",200,100,'ms=100;rest');frame(0);frame(50);frame(100);");
  EXPECT_EQ(settings, "ms=100");
  ASSERT_EQ(shown.size(), 3u);
  const struct {
    std::size_t frame;
    int x;
    COLORREF colour;
  } probes[] = {
      {0, 0, kOldColour}, {0, 100, kOldColour}, {0, 199, kOldColour},                      // start
      {1, 0, kNewColour}, {1, 99, kNewColour},  {1, 100, kOldColour}, {1, 199, kOldColour},  // middle
      {2, 0, kNewColour}, {2, 100, kNewColour}, {2, 199, kNewColour},                      // end
  };
  for (const auto& p : probes)
    EXPECT_EQ(shown[p.frame]->At(offset.x + p.x, offset.y + 50), p.colour) << p.frame << " " << p.x;
  EXPECT_FALSE(View().IsInTransition());
}

TEST_F(TransitionPluginTest, PageChangePlaysThePluginOfThePageLeft) {
  const struct {
    const char* name;         // the old page's transition
    const char* replaceWith;  // the plug-in file replaced after the scan ("": by a text file)
    bool plays;
  } cases[] = {
      {"Wipe", nullptr, true},
      {"Fade", nullptr, false},                     // no plug-in of that name
      {"Wipe", "transition_plugin_v2.tns", false},  // another version by now: not called
      {"Wipe", "", false},                          // no library by now
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + std::string(" ") + (c.replaceWith ? c.replaceWith : "-"));
    OpenWithPlugins();
    CLumivexMenuPage& old = *doc->GetPage(0);
    old.m_transitionPlugin = c.name;
    old.m_transitionSettings = "ms=30;x";
    if (c.replaceWith) {
      // Let go of the module, or loading the path would find it again.
      m_module.Close();
      std::filesystem::remove(Path());
      if (*c.replaceWith)
        CopyPlugin(c.replaceWith, Path());
      else
        std::ofstream(Path()) << "not a library";
    }
    doc->JumpToPage(1, false);
    if (c.plays) {
      const std::string log = Log();
      EXPECT_TRUE(log.starts_with("play(200,100,")) << log;
      EXPECT_NE(log.find(",'ms=30;x');frame(0);"), std::string::npos) << log;
      EXPECT_EQ(log.find("stopped"), std::string::npos) << log;
      // Played at the display's pace up to its 30 ms.
      EXPECT_GE(std::stoi(log.substr(log.rfind("frame(") + 6)), 30) << log;
      EXPECT_EQ(old.m_transitionSettings, "ms=30");  // the plug-in shortened it
    } else {
      if (m_module.IsLoaded()) {
        EXPECT_EQ(Log(), "");
      }
      // Nothing shortened the settings: no plug-in ran.
      EXPECT_EQ(old.m_transitionSettings, "ms=30;x");
    }
    EXPECT_EQ(doc->GetCurrentPageIndex(), 1);
    EXPECT_FALSE(View().IsInTransition());
    Grab grab(View());
    EXPECT_EQ(grab.At(100, 50), kNewColour);
    TearDown();
    if (c.replaceWith) {
      CopyPlugin("transition_plugin.tns", Path());
      m_module = lvx::sys::SharedObject::Open(Path());
      ASSERT_TRUE(m_module.IsLoaded());
    }
  }
}

}  // namespace
}  // namespace lvx::test
