// "Plugin" on a page shown by the runtime (offscreen) with a plug-in object driven by the test
// object plug-in (built by the tests): the eight common actions as a Lua table of cases with what
// the plug-in heard of each, the plug-in's window following a resize at once and a move at the
// next draw, the redraw switch, changes made before the first draw, and the argument errors.
#include "tests/support/TestPaths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "objects/windowless/HotspotObject.h"
#include "objects/base/ObjectKinds.h"
#include "objects/plugin/PluginObject.h"
#include "platform/base/path.h"
#include "platform/ui/windows/window.h"
#include "tests/script/frame_run.h"
#include "tests/support/ProjectWriter.h"

namespace lvx::test {
namespace {

using lvx::base::Rect;

// The executable's path moved to a folder whose "Data/Plugins" holds a copy of the test object
// plug-in (a module of its own, so its log starts empty), for as long as it lives.
struct PluginFolder {
  PluginFolder() : exe(lvx::base::GetExecutablePath()) {
    std::filesystem::create_directories(dir.Path() + "/Data/Plugins");
    std::filesystem::copy_file(std::string(LVX_TEST_PLUGIN_DIR) + "/object_plugin.so",
                               dir.Path() + "/Data/Plugins/object_plugin.so");
    lvx::base::SetExecutablePath(dir.Path() + "/runner");
  }
  ~PluginFolder() { lvx::base::SetExecutablePath(exe); }
  TempDir dir;
  std::string exe;
};

// Page "Home" with the plug-in object "Plug" at (10, 20, 70, 50) and a hotspot "Hot"; "On Preload"
// resizes and disables "Plug" before it is first drawn and keeps what the plug-in heard.
struct PluginRun : PluginFolder, FrameRun {
  PluginRun()
      : FrameRun([](CProjectData& project) {
          project.m_header.m_dataFolderName = "Data";
          CLumivexMenuPage& page = *project.m_pages[0];
          auto plugin = std::make_unique<CLumivexPluginObject>();
          plugin->SetName("Plug");
          plugin->SetRect({10, 20, 70, 50});
          plugin->m_pluginFile = "object_plugin.so";
          page.AddObject(std::move(plugin));
          auto hotspot = std::make_unique<CLumivexHotspotObject>();
          hotspot->SetName("Hot");
          hotspot->SetRect({100, 0, 120, 20});
          page.AddObject(std::move(hotspot));
          page.FindEvent("On Preload")
              ->SetScript("Plugin.SetSize('Plug', 60, 40) Plugin.SetEnabled('Plug', false)\n"
                          "preload = PluginObjectTest.Log() .. '#' .. Application.GetLastError()");
        }) {}
  CLumivexPluginObject& Plug() {
    return *static_cast<CLumivexPluginObject*>(lua.Doc().GetCurrentPage()->FindObject("Plug", kKindPlugin));
  }
  lvx::base::Point Offset() {
    const IRuntimeWindows* windows = lua.Doc().GetWindows();
    return windows ? windows->GetPageOffset() : lvx::base::Point{};
  }
  // Runs statements; answers the error text, or "" when they ran.
  std::string Do(const std::string& code) {
    const LuaResult r = lua.Eval(code, "Home -> On Click");
    return r.ok ? "" : r.error;
  }
};

// The cases: statements (may be empty), an expression read after them, the read's value as
// tostring gives it, the last error after the statements (after the read when there are none),
// and what the plug-in logged meanwhile. They run in order on one object.
constexpr const char* kCases = R"lua(
function pos(n) local p = Plugin.GetPos(n) return p and (p.X .. ',' .. p.Y) end
function size(n) local s = Plugin.GetSize(n) return s and (s.Width .. ',' .. s.Height) end
function count(t) local n = 0 for _ in pairs(t) do n = n + 1 end return n end
local cases = {
  {"", "pos('Plug')", "10,20", 0, ""},
  {"", "size('Plug')", "60,40", 0, ""},
  {"", "pos('nobody')", "nil", 1100, ""},
  {"", "size('Hot')", "nil", 1100, ""},  -- an object of another kind
  {"", "Plugin.IsVisible('Plug')", "true", 0, ""},
  {"", "Plugin.IsEnabled('Plug')", "false", 0, ""},
  {"", "Plugin.IsVisible('nobody')", "false", 1100, ""},
  {"", "Plugin.IsEnabled('Hot')", "false", 1100, ""},
  {"", "Plugin.IsEnabled('plug')", "false", 1100, ""},  -- names are case-sensitive
  -- Without a window of its own the plug-in hears nothing of its enabled state...
  {"Plugin.SetEnabled('Plug')", "Plugin.IsEnabled('Plug')", "true", 0, ""},
  {"Plugin.SetEnabled('Plug', false)", "Plugin.IsEnabled('Plug')", "false", 0, ""},
  {"Plugin.SetEnabled('Plug', true)", "Plugin.IsEnabled('Plug')", "true", 0, ""},
  -- ...but its show operation hears every change of the visible flag, and only a change.
  {"Plugin.SetVisible('Plug', false)", "Plugin.IsVisible('Plug')", "false", 0, "show(0);"},
  {"Plugin.SetVisible('Plug', false)", "Plugin.IsVisible('Plug')", "false", 0, ""},
  {"Plugin.SetVisible('Plug')", "Plugin.IsVisible('Plug')", "true", 0, "show(1);"},
  {"Plugin.SetVisible('Plug', true)", "Plugin.IsVisible('Plug')", "true", 0, ""},
  {"Plugin.SetPos('Plug', 30, 40)", "pos('Plug')", "30,40", 0, ""},
  {"Plugin.SetSize('Plug', 60, 40)", "size('Plug')", "60,40", 0, ""},
  {"Plugin.SetSize('Plug', 50, 30)", "size('Plug') .. ' ' .. pos('Plug')", "50,30 30,40", 0, ""},
  {"Plugin.SetPos('nobody', 1, 2)", "pos('Plug')", "30,40", 1100, ""},
  {"Plugin.SetSize('Hot', 1, 2)", "size('Plug')", "50,30", 1100, ""},
  {"Plugin.SetVisible('nobody', false)", "Plugin.IsVisible('Plug')", "true", 1100, ""},
  {"Plugin.SetEnabled('Hot', false)", "Plugin.IsEnabled('Plug')", "true", 1100, ""},
  -- Exactly the eight common actions.
  {"Plugin.GetPos('Plug')", "count(Plugin) .. type(Plugin.GetProperties) .. type(Plugin.SetProperties)",
   "8nilnil", 0, ""},
}
local failures = {}
PluginObjectTest.Log()
for i, c in ipairs(cases) do
  local code
  if c[1] ~= "" then
    load(c[1])()
    code = Application.GetLastError()
  end
  local value = tostring(load("return " .. c[2])())
  if c[1] == "" then code = Application.GetLastError() end
  local heard = PluginObjectTest.Log()
  if value ~= c[3] or code ~= c[4] or heard ~= c[5] then
    failures[#failures + 1] = string.format("case %d (%s / %s): %s, %d, %q", i, c[1], c[2], value, code, heard)
  end
end
return table.concat(failures, "\n")
)lua";

TEST(PluginLibrary, CommonActionsAndWhatThePluginHears) {
  PluginRun run;
  ASSERT_NE(run.Plug().GetInstance(), nullptr) << "the page was not drawn";
  // Before the first draw only the stored values changed: the plug-in had registered its
  // functions through a passing instance and heard nothing more.
  EXPECT_EQ(run.Eval("preload"), "create;register;delete;#0");
  // It got them at its first draw: the new size, disabled.
  const lvx::base::Point o = run.Offset();
  const std::string firstDraw = "create;register;settings;draw(" + std::to_string(10 + o.x) + "," +
                                std::to_string(20 + o.y) + "," + std::to_string(70 + o.x) + "," +
                                std::to_string(60 + o.y) + ")[10];";
  const std::string log = run.Eval("PluginObjectTest.Log()");
  EXPECT_TRUE(log.starts_with(firstDraw)) << log;

  const LuaResult r = run.lua.Eval(kCases, "Home -> On Show");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r[0], "");
}

// "Page.GetPluginObjectPtr" hands out the live instance's handle and "Page.FireEvent" finds the
// object by it; once that instance is gone its handle finds nothing (a new instance, made at the
// next draw, gets a handle of its own).
TEST(PluginLibrary, TheInstanceHandleReachesTheObjectsEvents) {
  PluginRun run;
  ASSERT_NE(run.Plug().GetInstance(), nullptr) << "the page was not drawn";
  CKTEvent* spin = run.Plug().FindEvent("On Spin");
  ASSERT_NE(spin, nullptr);
  spin->SetScript("spun = this .. ':' .. e_Speed");
  EXPECT_EQ(run.Do("h = Page.GetPluginObjectPtr('Plug') Page.FireEvent(h, 'On Spin', 'e_Speed = 3')"), "");
  EXPECT_EQ(run.Eval("h ~= 0"), "true");
  EXPECT_EQ(run.Eval("spun"), "Plug:3");
  run.Plug().UnloadPlugin();
  EXPECT_EQ(run.Eval("Page.GetPluginObjectPtr('Plug') ~= h"), "true");
  EXPECT_EQ(run.Do("spun = nil Page.FireEvent(h, 'On Spin', 'e_Speed = 4')"), "");
  EXPECT_EQ(run.Eval("tostring(spun)"), "nil");
}

TEST(PluginLibrary, ThePluginsWindowFollowsAResizeAtOnceAndAMoveAtTheNextDraw) {
  PluginRun run;
  ASSERT_NE(run.Plug().GetInstance(), nullptr);
  ui::Window window;
  ASSERT_TRUE(window.CreateChild(run.frame->GetView(), {0, 0, 10, 10}, 4000));
  ASSERT_EQ(run.Do("PluginObjectTest.SetWindow(" + std::to_string(window.GetHandle()) + ")"), "");
  const lvx::base::Point o = run.Offset();
  const auto at = [&](int x, int y, int w, int h) { return Rect{x + o.x, y + o.y, x + o.x + w, y + o.y + h}; };

  ASSERT_EQ(run.Do("Plugin.SetSize('Plug', 70, 50)"), "");
  EXPECT_EQ(window.GetRectInParent(), at(10, 20, 70, 50));
  ASSERT_EQ(run.Do("Plugin.SetPos('Plug', 5, 6)"), "");
  EXPECT_EQ(window.GetRectInParent(), at(10, 20, 70, 50));  // not yet
  run.Pump();
  EXPECT_EQ(window.GetRectInParent(), at(5, 6, 70, 50));  // the draw moved it

  // The enabled state reaches the plug-in's window ("On Preload" left the object disabled, before
  // the window was lent).
  for (const bool enabled : {true, false, true}) {
    ASSERT_EQ(run.Do(std::string("Plugin.SetEnabled('Plug', ") + (enabled ? "true" : "false") + ")"), "");
    EXPECT_EQ(window.IsWindowEnabled(), enabled);
  }

  // With the redraw switch off only the stored values change; the plug-in hears of them at the
  // next draw, which switching it on makes (the new place lies clear of the window, which hides
  // what it covers).
  run.Eval("PluginObjectTest.Log()");
  ASSERT_EQ(run.Do("Application.SetRedraw(false)\n"
                   "Plugin.SetSize('Plug', 20, 10) Plugin.SetPos('Plug', 100, 60) Plugin.SetEnabled('Plug', false)"),
            "");
  run.Pump();
  EXPECT_EQ(window.GetRectInParent(), at(5, 6, 70, 50));
  EXPECT_TRUE(window.IsWindowEnabled());
  EXPECT_EQ(run.Eval("PluginObjectTest.Log()"), "");
  ASSERT_EQ(run.Do("Application.SetRedraw(true)"), "");
  run.Pump();
  EXPECT_EQ(window.GetRectInParent(), at(100, 60, 20, 10));
  const std::string log = run.Eval("PluginObjectTest.Log()");
  EXPECT_NE(log.find("draw(" + std::to_string(100 + o.x) + "," + std::to_string(60 + o.y) + "," +
                     std::to_string(120 + o.x) + "," + std::to_string(70 + o.y) + ")[10];"),
            std::string::npos)
      << log;
  // Nor does the show operation hear of a visible flag changed meanwhile.
  ASSERT_EQ(run.Do("Application.SetRedraw(false) Plugin.SetVisible('Plug', false)"), "");
  EXPECT_EQ(run.Eval("PluginObjectTest.Log()"), "");
  ASSERT_EQ(run.Do("Application.SetRedraw(true)"), "");
  EXPECT_EQ(run.Eval("PluginObjectTest.Log():find('show')"), "nil");

  ASSERT_EQ(run.Do("PluginObjectTest.SetWindow(0)"), "");
  window.DestroyWindow();
}

TEST(PluginLibrary, WrongCalls) {
  PluginRun run;
  const struct {
    const char* code;
    const char* error;
  } cases[] = {
      // Only a missing flag means true.
      {"Plugin.SetVisible('Plug', nil)", "Home -> On Click, Line 1: Argument 2 must be of type boolean."},
      {"Plugin.SetEnabled('Plug', nil)", "Home -> On Click, Line 1: Argument 2 must be of type boolean."},
      {"Plugin.SetVisible('Plug', 1)", "Home -> On Click, Line 1: Argument 2 must be of type boolean."},
      {"Plugin.SetPos('Plug', 1)", "Home -> On Click, Line 1: 3 arguments required."},
      {"Plugin.SetSize('Plug', 1)", "Home -> On Click, Line 1: 3 arguments required."},
      {"Plugin.GetSize()", "Home -> On Click, Line 1: 1 arguments required."},
      {"Plugin.IsVisible(nil)", "Home -> On Click, Line 1: Argument 1 must be of type string."},
  };
  for (const auto& c : cases) EXPECT_EQ(run.Do(c.code), c.error) << c.code;
  // No property actions: calling one is calling nil.
  const std::string error = run.Do("Plugin.GetProperties('Plug')");
  EXPECT_NE(error.find("attempt to call a nil value (field 'GetProperties')"), std::string::npos) << error;
}

}  // namespace
}  // namespace lvx::test
