#include <gtest/gtest.h>

#include "core/RuntimeDoc.h"

namespace {

// A project in memory: pages whose events append to the script global `log`.
std::unique_ptr<CProjectData> MakeProject(int pages) {
  auto project = std::make_unique<CProjectData>();
  project->m_header.m_startupScript = "log = (log or '') .. 'Startup;'";
  project->m_info.m_globals.m_script = "log = log .. 'Globals;'";
  EnsureEvent(project->m_info.m_events, "On Startup", "", false);
  project->m_info.FindEvent("On Startup")->SetScript("log = log .. 'OnStartup;'");
  for (int i = 0; i < pages; ++i) {
    auto page = std::make_unique<CLumivexMenuPage>();
    page->m_name = "Page" + std::to_string(i + 1);
    for (const char* e : {"On Preload", "On Show", "On Close"})
      page->FindEvent(e)->SetScript(std::string("log = log .. this .. ':") + e + ";'");
    project->m_pages.push_back(std::move(page));
  }
  return project;
}

std::string Global(CRuntimeDoc& doc, const char* name) {
  lua_State* L = doc.GetLuaState();
  lua_getglobal(L, name);
  std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<none>";
  lua_pop(L, 1);
  return value;
}

TEST(RuntimeDocument, OpenRunsStartupThenGlobalsAndSetsTheBuiltInVariables) {
  CRuntimeDoc doc;
  doc.SetCommandLineArgs({"lumivex", "/x:10", "two"});
  ASSERT_TRUE(doc.OpenProject(MakeProject(3)));
  EXPECT_EQ(Global(doc, "log"), "Startup;Globals;");
  EXPECT_EQ(Global(doc, "_KT_ProductID"), "LVX9");
  EXPECT_EQ(Global(doc, "_SourceFolder"), doc.GetExecutableFolder());
  lua_State* L = doc.GetLuaState();
  ASSERT_EQ(luaL_dostring(L, "return #_CommandLineArgs, _CommandLineArgs[1], _CommandLineArgs[2], "
                             "type(_LastErrorCode), _AutoTabOrder, _ShowIntroVideo, _NoExitScriptOnPageJump"),
            LUA_OK);
  EXPECT_EQ(lua_tointeger(L, -7), 2);
  EXPECT_STREQ(lua_tostring(L, -6), "/x:10");
  EXPECT_STREQ(lua_tostring(L, -5), "two");
  EXPECT_STREQ(lua_tostring(L, -4), "nil");
  EXPECT_TRUE(lua_toboolean(L, -3));
  EXPECT_TRUE(lua_toboolean(L, -2));
  EXPECT_FALSE(lua_toboolean(L, -1));
  lua_settop(L, 0);
  EXPECT_EQ(doc.GetObjectReleaseMode(), 1);  // 3 pages, mode 0: windowed objects only
}

TEST(RuntimeDocument, ReleaseModeFromPageCount) {
  struct Case {
    int pages, stored, expected;
  } cases[] = {{20, 0, 1}, {21, 0, 2}, {30, 1, 1}, {3, 2, 2}};
  for (const Case& c : cases) {
    CRuntimeDoc doc;
    auto project = MakeProject(c.pages);
    project->m_info.m_objectReleaseMode = c.stored;
    doc.OpenProject(std::move(project));
    EXPECT_EQ(doc.GetObjectReleaseMode(), c.expected) << c.pages;
  }
}

TEST(RuntimeDocument, PageChangeRunsCloseAndPreloadAndSetsPageGlobals) {
  CRuntimeDoc doc;
  doc.OpenProject(MakeProject(3));
  doc.RunProjectStartup();
  doc.JumpToPage(doc.GetStartPageIndex(), true);
  EXPECT_EQ(Global(doc, "_PagePrevious"), "");
  EXPECT_EQ(Global(doc, "_PageCurrent"), "Page1");
  EXPECT_EQ(Global(doc, "_PageNext"), "Page2");
  doc.JumpToPage(doc.FindPageIndex("page3"), false);
  EXPECT_EQ(Global(doc, "_PageNext"), "");
  doc.JumpToPage(2, false);  // the current page without force: nothing
  doc.JumpToPage(2, true);   // with force: left and entered again
  EXPECT_EQ(Global(doc, "log"), "Startup;Globals;OnStartup;Page1:On Preload;Page1:On Close;Page3:On Preload;"
                                "Page3:On Close;Page3:On Preload;");
  EXPECT_EQ(doc.GetCurrentPage()->m_name, "Page3");
}

TEST(RuntimeDocument, JumpFromPreloadEndsTheOuterChange) {
  CRuntimeDoc doc;
  auto project = MakeProject(3);
  project->m_pages[1]->FindEvent("On Preload")->SetScript("log = log .. 'P2pre;'; JumpTo(2)");
  doc.OpenProject(std::move(project));
  lua_State* L = doc.GetLuaState();
  lua_pushlightuserdata(L, &doc);
  lua_pushcclosure(
      L,
      [](lua_State* L) {
        auto* d = static_cast<CRuntimeDoc*>(lua_touserdata(L, lua_upvalueindex(1)));
        d->RequestPageJump(static_cast<int>(lua_tointeger(L, 1)));
        return 0;
      },
      1);
  lua_setglobal(L, "JumpTo");
  doc.JumpToPage(0, true);
  doc.JumpToPage(1, false);
  EXPECT_EQ(doc.GetCurrentPage()->m_name, "Page3");
  // Page2's "On Show" never runs: the page was left before it was shown.
  doc.RunPageShown(1);
  doc.RunPageShown(2);
  EXPECT_EQ(Global(doc, "log"), "Startup;Globals;Page1:On Preload;Page1:On Close;P2pre;Page2:On Close;"
                                "Page3:On Preload;Page3:On Show;");
}

TEST(RuntimeDocument, FindsObjectsByExactNameAndKindInTheCallersContainer) {
  CRuntimeDoc doc;
  auto project = MakeProject(1);
  doc.OpenProject(std::move(project));
  doc.JumpToPage(0, true);
  EXPECT_EQ(doc.FindObject("x", 8), nullptr);
  EXPECT_EQ(doc.GetCurrentContainerName(), "Page1");
  auto dialog = std::make_unique<CLumivexMenuDialog>();
  dialog->m_name = "Dlg";
  doc.PushOpenDialog(dialog.get());
  EXPECT_EQ(doc.GetCurrentContainerName(), "Dlg");
  doc.RemoveOpenDialog(dialog.get());
  EXPECT_EQ(doc.GetInnermostOpenDialog(), nullptr);
}

TEST(RuntimeDocument, ControlIdPoolsAreResetOnAPageChange) {
  CRuntimeDoc doc;
  doc.OpenProject(MakeProject(2));
  doc.JumpToPage(0, true);
  EXPECT_EQ(doc.GetControlIdPools().m_flash.Allocate(), 3000);
  EXPECT_EQ(doc.GetControlIdPools().m_grid.Allocate(), 5200);
  doc.JumpToPage(1, false);
  EXPECT_EQ(doc.GetControlIdPools().m_flash.Allocate(), 3000);
  EXPECT_EQ(doc.GetControlIdPools().m_grid.Allocate(), 5201);
}

}  // namespace
