/*
 * Takes documents through opening, page changes, dialogs, script runs and object calls, and reads
 * the outcome back from script globals and object state. Projects are either built in memory and
 * passed to OpenProject, or written to a temporary data file and read through OnNewDocument, which
 * gives the document objects of its own. Many scripts append to one global, `log`, so a single
 * comparison shows both what ran and in which order. A project has to be open before a page jump,
 * and the jump sets the current page that lookups and object services work on.
 */
#include "tests/support/TestPaths.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "classlib/services/KTRegistry.h"
#include "engine/ErrorReport.h"
#include "core/app/RuntimeApp.h"
#include "core/app/RuntimeAppService.h"
#include "core/document/RuntimeDoc.h"
#include "engine/ScriptConventions.h"
#include "core/project/SerialClasses.h"
#include "media/VideoProbe.h"
#include "platform/base/path.h"
#include "platform/sys/registry_store.h"
#include "platform/ui/app/application.h"
#include "platform/ui/shell/prompt.h"
#include "platform/ui/windows/window.h"
#include "tests/support/ProjectWriter.h"
#include "objects/base/ObjectKinds.h"
#include "tests/support/LuaTestEngine.h"

namespace {

// A project in memory: pages whose events append to the script global `log`.
std::unique_ptr<CProjectData> MakeProject(int pages) {
  auto project = std::make_unique<CProjectData>();
  // The start-up script is the first to touch `log` in these projects, hence the `or ''`. The
  // later scripts append without that guard and would raise an error on nil if they ran earlier.
  project->m_header.m_startupScript = "log = (log or '') .. 'Startup;'";
  project->m_info.m_globals.m_script = "log = log .. 'Globals;'";
  // The event has to be there before the next line dereferences what FindEvent returns.
  EnsureEvent(project->m_info.m_events, "On Startup", "", false);
  project->m_info.FindEvent("On Startup")->SetScript("log = log .. 'OnStartup;'");
  for (int i = 0; i < pages; ++i) {
    auto page = std::make_unique<CLumivexMenuPage>();
    page->m_name = "Page" + std::to_string(i + 1);
    // The scripts read `this`, which the document sets for each event, so the log shows the page
    // that the document passed, as in "Page1:On Show;". These three events are found on a new page
    // without being added first.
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

// Opening runs the start-up script and "Globals" but not the "On Startup" event, which waits for
// RunProjectStartup. That is why "OnStartup;" is missing from the log here.
TEST(RuntimeDocument, OpenRunsStartupThenGlobalsAndSetsTheBuiltInVariables) {
  CRuntimeDoc doc{lvx::test::TestServices()};
  // Argument 0 is not passed on to scripts: of these three, the script table holds two, and its
  // index 1 is "/x:10".
  doc.SetCommandLineArgs({"lumivex", "/x:10", "two"});
  ASSERT_TRUE(doc.OpenProject(MakeProject(3)));
  EXPECT_EQ(Global(doc, "log"), "Startup;Globals;");
  EXPECT_EQ(Global(doc, "_KT_ProductID"), "LVX9");
  EXPECT_EQ(Global(doc, "_SourceFolder"), doc.GetExecutableFolder());
  lua_State* L = doc.GetLuaState();
  ASSERT_EQ(luaL_dostring(L, "return #_CommandLineArgs, _CommandLineArgs[1], _CommandLineArgs[2], "
                             "type(_LastErrorCode), _AutoTabOrder, _ShowIntroVideo, _NoExitScriptOnPageJump"),
            LUA_OK);
  // The chunk returns seven values, so the first lies at -7 and the last at -1. type() turns the
  // unset _LastErrorCode into the string "nil", which can be compared.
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
    // A stored mode other than 0 wins over the page count: 30 pages with mode 1 stay at 1. With 0
    // the count decides, and the limit lies between 20 pages (mode 1) and 21 (mode 2).
    int pages, stored, expected;
  } cases[] = {{20, 0, 1}, {21, 0, 2}, {30, 1, 1}, {3, 2, 2}};
  for (const Case& c : cases) {
    CRuntimeDoc doc{lvx::test::TestServices()};
    auto project = MakeProject(c.pages);
    project->m_info.m_objectReleaseMode = c.stored;
    doc.OpenProject(std::move(project));
    EXPECT_EQ(doc.GetObjectReleaseMode(), c.expected) << c.pages;
  }
}

TEST(RuntimeDocument, PageChangeRunsCloseAndPreloadAndSetsPageGlobals) {
  CRuntimeDoc doc{lvx::test::TestServices()};
  doc.OpenProject(MakeProject(3));
  doc.RunProjectStartup();
  doc.JumpToPage(doc.GetStartPageIndex(), true);
  // At either end of the page list the missing neighbour is an empty string, not nil: the first
  // page has no previous one and the last no next one.
  EXPECT_EQ(Global(doc, "_PagePrevious"), "");
  EXPECT_EQ(Global(doc, "_PageCurrent"), "Page1");
  EXPECT_EQ(Global(doc, "_PageNext"), "Page2");
  // Page names are found without regard to case: "page3" gives the index of "Page3". Object names,
  // by contrast, must match exactly.
  doc.JumpToPage(doc.FindPageIndex("page3"), false);
  EXPECT_EQ(Global(doc, "_PageNext"), "");
  doc.JumpToPage(2, false);  // the current page without force: nothing
  doc.JumpToPage(2, true);   // with force: left and entered again
  // No "On Show" appears, because a jump only closes the old page and preloads the new one; "On
  // Show" is run by RunPageShown, which this test does not call. Page3 is closed and preloaded a
  // second time by the forced jump alone.
  EXPECT_EQ(Global(doc, "log"), "Startup;Globals;OnStartup;Page1:On Preload;Page1:On Close;Page3:On Preload;"
                                "Page3:On Close;Page3:On Preload;");
  EXPECT_EQ(doc.GetCurrentPage()->m_name, "Page3");
}

TEST(RuntimeDocument, JumpFromPreloadEndsTheOuterChange) {
  CRuntimeDoc doc{lvx::test::TestServices()};
  auto project = MakeProject(3);
  // Replaces the script that MakeProject gave Page2. JumpTo may be registered after the open,
  // since this event first runs when the page is entered.
  project->m_pages[1]->FindEvent("On Preload")->SetScript("log = log .. 'P2pre;'; JumpTo(2)");
  doc.OpenProject(std::move(project));
  lua_State* L = doc.GetLuaState();
  // The document travels as an upvalue, because a lambda used as a Lua function can capture
  // nothing. Light userdata owns nothing, so the function is usable only while the document lives.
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
  // The jump to Page2 closes Page1 and runs Page2's preload, which asks for index 2. Page2 is then
  // closed and Page3 preloaded, and the outer jump must not make Page2 current again when it
  // resumes.
  doc.JumpToPage(1, false);
  EXPECT_EQ(doc.GetCurrentPage()->m_name, "Page3");
  // Page2's "On Show" never runs: the page was left before it was shown.
  doc.RunPageShown(1);
  doc.RunPageShown(2);
  EXPECT_EQ(Global(doc, "log"), "Startup;Globals;Page1:On Preload;Page1:On Close;P2pre;Page2:On Close;"
                                "Page3:On Preload;Page3:On Show;");
}

TEST(RuntimeDocument, FindsObjectsByExactNameAndKindInTheCallersContainer) {
  CRuntimeDoc doc{lvx::test::TestServices()};
  auto project = MakeProject(1);
  doc.OpenProject(std::move(project));
  doc.JumpToPage(0, true);
  EXPECT_EQ(doc.FindObject("x", 8), nullptr);
  EXPECT_EQ(doc.GetCurrentContainerName(), "Page1");
  auto dialog = std::make_unique<CLumivexMenuDialog>();
  dialog->m_name = "Dlg";
  // The document gets a bare pointer and the test keeps the dialog. It has to be removed again
  // before the end, because the dialog is declared after the document and is destroyed first.
  doc.PushOpenDialog(dialog.get());
  // While a dialog is open it takes the page's place as the current container.
  EXPECT_EQ(doc.GetCurrentContainerName(), "Dlg");
  doc.RemoveOpenDialog(dialog.get());
  EXPECT_EQ(doc.GetInnermostOpenDialog(), nullptr);
}

// A PATH that is not set stays unset through the open; a set one gets the Scripts folder.
TEST(RuntimeDocument, OpenLeavesAnUnsetPathUnset) {
  const char* old = std::getenv("PATH");
  // Copied into a string, because the pointer from getenv may no longer be valid once the
  // environment changes. The optional keeps "not set" apart from "set but empty".
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  ::unsetenv("PATH");
  {
    CRuntimeDoc doc{lvx::test::TestServices()};
    ASSERT_TRUE(doc.OpenProject(MakeProject(1)));
    EXPECT_EQ(std::getenv("PATH"), nullptr) << std::getenv("PATH");
  }
  // "/usr/bin" gets ":" and the Scripts folder appended, while an empty value becomes the folder
  // alone. A leading colon would leave an empty entry, which a PATH search takes as the current
  // folder.
  for (const char* value : {"/usr/bin", ""}) {
    ::setenv("PATH", value, 1);
    CRuntimeDoc doc{lvx::test::TestServices()};
    ASSERT_TRUE(doc.OpenProject(MakeProject(1)));
    const std::string scripts = doc.GetExecutableFolder() + "/" + doc.GetDataFolderName() + "/Scripts";
    EXPECT_EQ(std::string(std::getenv("PATH")), *value ? std::string(value) + ":" + scripts : scripts);
  }
  // PATH belongs to the whole process, so later tests must find it as it was, including not set at
  // all.
  if (saved)
    ::setenv("PATH", saved->c_str(), 1);
  else
    ::unsetenv("PATH");
}

TEST(RuntimeDocument, ControlIdPoolsAreResetOnAPageChange) {
  CRuntimeDoc doc{lvx::test::TestServices()};
  doc.OpenProject(MakeProject(2));
  doc.JumpToPage(0, true);
  EXPECT_EQ(doc.GetControlIdPools().ForKind(kKindFlash)->Allocate(), 3000);
  EXPECT_EQ(doc.GetControlIdPools().ForKind(kKindGrid)->Allocate(), 5200);
  doc.JumpToPage(1, false);
  EXPECT_EQ(doc.GetControlIdPools().ForKind(kKindFlash)->Allocate(), 3000);
  // The grid pool goes on counting over the page change: 5200 was handed out on the first page, so
  // 5201 follows, while the Flash pool starts again at 3000.
  EXPECT_EQ(doc.GetControlIdPools().ForKind(kKindGrid)->Allocate(), 5201);
}

}  // namespace

// ---- object lookup and object services, with objects read from a real data file ----

namespace {

// A page object of any kind, for lookups; it counts what reaches its window side.
class CTestKindObject : public CLumivexBaseObject {
  // Lets the object be written into a data file and created again on loading, so that the tests
  // work on objects that went through the real reading path.
  DECLARE_SERIAL(CTestKindObject)
 public:
  // The caller owns the returned object until Page wraps it in a unique_ptr. Every object is 40 x
  // 20 with its top at 10; the left edge differs and so tells objects of equal name apart in the
  // expected results.
  static CTestKindObject* Make(int kind, const std::string& name, int left) {
    auto* object = new CTestKindObject;
    object->m_kind = kind;
    object->SetName(name);
    object->SetRect({left, 10, left + 40, 30});
    return object;
  }
  ui::Window* GetControlWnd(bool) override { return nullptr; }
  void SetVisible(bool visible) override {
    // The call is counted and then passed to the base class, so the flag changes as usual while
    // the test sees whether the document went through this operation.
    ++m_windowCalls;
    CLumivexBaseObject::SetVisible(visible);
  }
  void SetEnabled(bool enabled) override {
    ++m_windowCalls;
    CLumivexBaseObject::SetEnabled(enabled);
  }
  // Only counts, without calling the base class: a rise shows that the document wanted the
  // object's resources made again.
  void ReleaseResources() override { ++m_releases; }
  int m_windowCalls = 0;
  int m_releases = 0;
};

}  // namespace

IMPLEMENT_SERIAL(CTestKindObject, CLumivexBaseObject, VERSIONABLE_SCHEMA | 1)

namespace {

class DocumentWithObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterSerialClasses();
    // The data file refers to this class, which exists only in this test, so it is registered
    // beside the runtime's own classes before a file is read.
    CRuntimeClass::Register(RUNTIME_CLASS(CTestKindObject));
  }
  // The test's services: the error box collects the texts.
  CRuntimeServices Services() {
    CRuntimeServices services = lvx::test::TestServices();
    // The callback holds the fixture's address, so a document that uses these services must not
    // outlive the fixture. The tests keep their documents as locals of the test body.
    services.script.reportError = [this](std::string_view, std::string_view text) {
      m_errors.push_back(std::string(text));
    };
    return services;
  }

  static std::unique_ptr<CLumivexMenuPage> Page(const std::string& name,
                                                std::initializer_list<CTestKindObject*> objects) {
    auto page = std::make_unique<CLumivexMenuPage>();
    page->m_name = name;
    // The page takes over each object here. The order of the list is kept, and it decides which of
    // two objects with the same name and kind is found first.
    for (CTestKindObject* object : objects) page->AddObject(std::unique_ptr<CLumivexBaseObject>(object));
    return page;
  }

  // Opens the data file written from writer into doc, with "Find(name, kind)" for scripts:
  // the found object's name and left edge ("Btn@3"), or nil.
  void Open(lvx::test::ProjectWriter& writer, CRuntimeDoc& doc) {
    std::string error;
    ASSERT_TRUE(writer.Write(m_dir.Make("Run.cdd"), &error)) << error;
    lua_State* L = doc.GetLuaState();
    // The Lua state exists before the data file is opened and is kept by the open, so a function
    // registered now is there for the project's scripts.
    lua_pushlightuserdata(L, &doc);
    lua_pushcclosure(
        L,
        [](lua_State* L) {
          auto* d = static_cast<CRuntimeDoc*>(lua_touserdata(L, lua_upvalueindex(1)));
          // Passing L lets the lookup see which chunk is calling. The C++ checks that leave it out
          // search the current container instead.
          CLumivexBaseObject* o = d->FindObject(luaL_checkstring(L, 1), static_cast<int>(luaL_checkinteger(L, 2)), L);
          if (!o) {
            lua_pushnil(L);
            return 1;
          }
          lua_pushstring(L, (o->GetName() + "@" + std::to_string(o->GetRect().left)).c_str());
          return 1;
        },
        1);
    lua_setglobal(L, "Find");
    ASSERT_TRUE(doc.OnNewDocument(m_dir.Path() + "/Run.cdd")) << (m_errors.empty() ? "" : m_errors[0]);
  }

  lvx::test::TempDir m_dir;
  std::vector<std::string> m_errors;
};

TEST_F(DocumentWithObjects, LookupByExactNameAndKindWhereTheCallingCodeLives) {
  lvx::test::ProjectWriter writer;
  // A global function looks from where it was defined: no container, so the innermost open
  // dialog, else the current page.
  writer.m_info.m_globals.m_script = "function FindFromGlobals(n, k) return tostring(Find(n, k)) end";
  // The left edges serve as identities: "Btn" exists as button 1, hotspot 2 and button 3, so a
  // wrong choice shows up as another number after the "@".
  writer.m_pages.push_back(Page("Page1", {CTestKindObject::Make(kKindButton, "Btn", 1),
                                          CTestKindObject::Make(kKindHotspot, "Btn", 2),
                                          CTestKindObject::Make(kKindButton, "Btn", 3),
                                          CTestKindObject::Make(kKindLabel, "Only", 4)}));
  writer.m_pages.push_back(Page("Page2", {CTestKindObject::Make(kKindButton, "Btn", 5)}));
  auto dialog = std::make_unique<CLumivexMenuDialog>();
  dialog->m_name = "Dlg";
  dialog->AddObject(std::unique_ptr<CLumivexBaseObject>(CTestKindObject::Make(kKindButton, "Btn", 9)));
  writer.m_dialogs.push_back(std::move(dialog));
  CRuntimeDoc doc{Services()};
  Open(writer, doc);
  doc.JumpToPage(0, true);

  // The chunk name decides where Find looks. The prefix sets `this` to "Page1" in every row, even
  // for the chunk "Dlg -> On Show", which still finds the dialog's button at 9, so `this` has no
  // say in the lookup.
  auto run = [&](const std::string& chunk, const std::string& script) {
    doc.RunScript("result = " + script, chunk, ThisPrefix("Page1"));
    return Global(doc, "result");
  };
  struct Case {
    const char* what;
    const char* chunk;
    const char* script;
    const char* expected;
  } pageCases[] = {
      {"kind decides between equal names", "Page1 -> On Show", "Find('Btn', 8)", "Btn@2"},
      {"the first of two of one kind wins", "Page1 -> On Show", "Find('Btn', 0)", "Btn@1"},
      {"case counts", "Page1 -> On Show", "tostring(Find('btn', 0))", "nil"},
      {"another kind does not match", "Page1 -> On Show", "tostring(Find('Only', 0))", "nil"},
      {"a global function called from a page", "Page1 -> On Show", "FindFromGlobals('Btn', 8)", "Btn@2"},
      {"a chunk without container", "Startup", "Find('Only', 1)", "Only@4"},
  };
  for (const Case& c : pageCases) EXPECT_EQ(run(c.chunk, c.script), c.expected) << c.what;

  // With a dialog open, page code still finds the page's objects; code without a container
  // (a global function, even when a page calls it) finds only the dialog's.
  doc.PushOpenDialog(doc.FindDialog("Dlg"));
  Case dialogCases[] = {
      {"page code", "Page1 -> Btn -> On Click", "Find('Btn', 0)", "Btn@1"},
      {"global function from page code", "Page1 -> On Show", "FindFromGlobals('Btn', 0)", "Btn@9"},
      {"global function, page-only object", "Page1 -> On Show", "FindFromGlobals('Only', 1)", "nil"},
      {"dialog code", "Dlg -> On Show", "Find('Btn', 0)", "Btn@9"},
  };
  for (const Case& c : dialogCases) EXPECT_EQ(run(c.chunk, c.script), c.expected) << c.what;
  doc.RemoveOpenDialog(doc.FindDialog("Dlg"));

  doc.JumpToPage(1, false);
  EXPECT_EQ(run("Page2 -> On Show", "Find('Btn', 0)"), "Btn@5");
  EXPECT_EQ(doc.FindObject("Only", kKindLabel), nullptr);  // the page left is not searched
  // A lookup that finds nothing is an ordinary result and must not reach the error box.
  EXPECT_TRUE(m_errors.empty());
}

// A page and a dialog of one name: the code of each finds its own objects, since the owner of
// a running chunk is the container itself, not its name.
TEST_F(DocumentWithObjects, APageNamedLikeAnOpenDialogKeepsItsOwnObjects) {
  lvx::test::ProjectWriter writer;
  writer.m_pages.push_back(Page("Settings", {CTestKindObject::Make(kKindButton, "Btn", 1)}));
  auto dialog = std::make_unique<CLumivexMenuDialog>();
  dialog->m_name = "Settings";
  dialog->AddObject(std::unique_ptr<CLumivexBaseObject>(CTestKindObject::Make(kKindButton, "Btn", 9)));
  writer.m_dialogs.push_back(std::move(dialog));
  CRuntimeDoc doc{Services()};
  Open(writer, doc);
  doc.JumpToPage(0, true);
  CLumivexMenuPage& page = *doc.GetCurrentPage();
  CLumivexMenuDialog& open = *doc.FindDialog("Settings");
  doc.PushOpenDialog(&open);
  // Here the owner itself is handed to RunScript in place of a chunk name, with an empty prefix. A
  // name could not decide, since page and dialog are both called "Settings".
  auto run = [&](const ChunkOwner& owner) {
    doc.RunScript("result = tostring(Find('Btn', 0))", owner, "");
    return Global(doc, "result");
  };
  // The dialog is open and therefore the innermost container, yet the page's chunks still have to
  // find button 1. Falling back to the open dialog would give "Btn@9" in the first two rows.
  struct Case {
    const char* what;
    ChunkOwner owner;
    const char* expected;
  } cases[] = {
      {"the page's event", ContainerChunk(page, "On Show"), "Btn@1"},
      {"an object of the page", ObjectChunk(page, "Btn", "On Click"), "Btn@1"},
      {"the dialog's event", ContainerChunk(open, "On Show"), "Btn@9"},
      {"an object of the dialog", ObjectChunk(open, "Btn", "On Click"), "Btn@9"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.owner), c.expected) << c.what;
  doc.RemoveOpenDialog(&open);
  EXPECT_TRUE(m_errors.empty());
}

TEST_F(DocumentWithObjects, OpenRunsDetectionStartupPluginsGlobalsInOrder) {
  lvx::test::ProjectWriter writer;
  for (const char* name : {"T1", "T2"}) {
    auto technology = std::make_unique<CMissingTechnologyItemRT>();
    technology->m_name = name;
    // Detection runs before everything else that writes `log`, so the first detection script
    // creates it. The start-up script below appends without a guard and relies on that.
    technology->m_detectionScript = std::string("log = (log or '') .. 'Detect ") + name + ";'";
    writer.m_detect.m_technologies.push_back(std::move(technology));
  }
  writer.m_header.m_dataFolderName = "Data";
  writer.m_header.m_startupScript = "log = log .. 'Startup;'";
  writer.m_info.m_globals.m_script = "log = log .. 'Globals;'";
  writer.m_info.m_actionPlugins = {"a.so", "b.so"};
  CRuntimeDoc doc{Services()};
  // Adds to the same global from C++, so that plug-in loads stand in one sequence with the
  // scripts. lua_concat replaces the old value and the new text with their joined string, which
  // lua_setglobal then pops.
  auto append = [&doc](const std::string& text) {
    lua_State* L = doc.GetLuaState();
    lua_getglobal(L, "log");
    lua_pushstring(L, text.c_str());
    lua_concat(L, 2);
    lua_setglobal(L, "log");
  };
  std::string scanned;
  doc.SetTransitionScan([&](const std::string& folder) { scanned = folder; });
  // Takes the place of the document's own loading, so the two plug-in files need not exist. 0
  // means success; any other code is shown to the user, here 3 as "(#3)".
  doc.SetActionPluginLoader([&](lua_State*, const std::string& path) {
    append("Plugin " + std::string(lvx::base::NamePart(path)) + ";");
    return path.ends_with("b.so") ? 3 : 0;
  });
  std::vector<ui::PromptRequest> prompts;
  // Answers message boxes while it is in scope, so nothing waits for a click, and keeps each
  // request for the checks below.
  ui::ScopedPromptAnswer answer([&](const ui::PromptRequest& r) {
    prompts.push_back(r);
    return IDOK;
  });
  Open(writer, doc);
  EXPECT_EQ(Global(doc, "log"), "Detect T1;Detect T2;Startup;Plugin a.so;Plugin b.so;Globals;");
  EXPECT_EQ(scanned, doc.GetPluginFolder());
  ASSERT_EQ(prompts.size(), 1u);  // a failed plug-in is reported and the next one still loads
  EXPECT_EQ(prompts[0].text, "Failed to load plugin: " + doc.GetPluginFolder() + "/b.so (#3)");
  EXPECT_EQ(prompts[0].caption, "Load Error");
  // The icon is one part of the type value, so it is masked out and the remaining flags are left
  // open.
  EXPECT_EQ(prompts[0].type & MB_ICONWARNING, MB_ICONWARNING);
}

// Without a loader of its own the document loads the project's action plug-ins into its engine:
// each failure is reported with its code and the next plug-in is still tried.
TEST_F(DocumentWithObjects, ActionPluginsLoadAtOpenAndFailuresAreReported) {
  lvx::test::ProjectWriter writer;
  writer.m_header.m_dataFolderName = "Data";
  // The good plug-in stands between failing ones, which shows that a failure before it does not
  // stop the loading. The three failures have codes of their own: 2 for a file that is no library,
  // 1 for a missing file and 4 for old.so.
  writer.m_info.m_actionPlugins = {"broken.so", "missing.so", "good.so", "old.so"};
  writer.m_info.m_globals.m_script = "sum = PluginTest.Add(20, 22)";
  CRuntimeDoc doc{lvx::test::TestServices()};
  // The plug-in folder is derived from the executable's folder, so this and the files below must
  // be in place before the open.
  doc.SetExecutableFolder(m_dir.Path());
  // Has to come before the copies, since copy_file does not create the folder it copies into.
  m_dir.Make("Data/Plugins/broken.so");
  std::ofstream(m_dir.Path() + "/Data/Plugins/broken.so") << "x";
  const std::string plugins = LVX_TEST_PLUGIN_DIR;
  std::filesystem::copy_file(plugins + "/action_plugin.so", m_dir.Path() + "/Data/Plugins/good.so");
  std::filesystem::copy_file(plugins + "/action_plugin_v2.so", m_dir.Path() + "/Data/Plugins/old.so");
  std::vector<ui::PromptRequest> prompts;
  ui::ScopedPromptAnswer answer([&](const ui::PromptRequest& r) {
    prompts.push_back(r);
    return IDOK;
  });
  Open(writer, doc);
  // Stops the test on another count, because the three entries are read by index next. The good
  // plug-in must cause no prompt.
  ASSERT_EQ(prompts.size(), 3u);
  const std::string folder = doc.GetPluginFolder();
  EXPECT_EQ(prompts[0].text, "Failed to load plugin: " + folder + "/broken.so (#2)");
  EXPECT_EQ(prompts[1].text, "Failed to load plugin: " + folder + "/missing.so (#1)");
  EXPECT_EQ(prompts[2].text, "Failed to load plugin: " + folder + "/old.so (#4)");
  for (const ui::PromptRequest& prompt : prompts) {
    EXPECT_EQ(prompt.caption, "Load Error");
    EXPECT_EQ(prompt.type & MB_ICONWARNING, MB_ICONWARNING);
  }
  // PluginTest.Add(20, 22) gives 42, which Global returns as text. Had the plug-in been loaded
  // after "Globals", PluginTest would have been nil there.
  EXPECT_EQ(Global(doc, "sum"), "42");  // the good one registered before "Globals" ran
}

// Object lookup goes by the owner that travelled beside the chunk: containers and objects whose
// names hold "--@@" or "->", and prefix values holding them, find the right objects.
TEST_F(DocumentWithObjects, NamesHoldingTheTagOrArrowsStillFindTheirObjects) {
  lvx::test::ProjectWriter writer;
  // The page's name holds the tag followed by the start of the dialog's name, and the dialog's
  // name holds an arrow. Taking the container from the text of the chunk name would therefore cut
  // at the wrong place.
  const std::string pageName = "Main --@@Dlg -> x";
  const std::string dialogName = "Dlg -> Page --@@ y";
  writer.m_pages.push_back(Page(pageName, {CTestKindObject::Make(kKindButton, "Btn", 1),
                                           CTestKindObject::Make(kKindButton, "B --@@Dlg -> y", 2)}));
  auto dialog = std::make_unique<CLumivexMenuDialog>();
  dialog->m_name = dialogName;
  dialog->AddObject(std::unique_ptr<CLumivexBaseObject>(CTestKindObject::Make(kKindButton, "Btn", 9)));
  dialog->AddObject(std::unique_ptr<CLumivexBaseObject>(CTestKindObject::Make(kKindButton, "B --@@Main -> z", 8)));
  writer.m_dialogs.push_back(std::move(dialog));
  CRuntimeDoc doc{lvx::test::TestServices()};
  Open(writer, doc);
  doc.JumpToPage(0, true);
  doc.PushOpenDialog(doc.FindDialog(dialogName));
  // An event value that looks like a tagged chunk of the page. It goes into the prefix of a dialog
  // event, which must still find the dialog's button.
  const std::string url = "--@@" + pageName + " -> Btn -> On Click";
  struct Case {
    ChunkOwner owner;
    std::string prefix;
    const char* expected;
  } cases[] = {
      {ChunkOwner::ObjectEvent(dialogName, "B --@@Main -> z", "On Click"), ThisPrefix("B --@@Main -> z"), "Btn@9"},
      {ChunkOwner::ObjectEvent(pageName, "B --@@Dlg -> y", "On Click"), ThisPrefix("B --@@Dlg -> y"), "Btn@1"},
      {ChunkOwner::ContainerEvent(dialogName, "On Show"), EventPrefix("local e_URL=\"%s\";", {url}), "Btn@9"},
      {ChunkOwner::ContainerEvent(pageName, "On Show"), ThisPrefix(pageName), "Btn@1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owner.ChunkName());
    // 0 means that the script ran without an error. Without this check a failed run would leave
    // the result of the row before in place.
    ASSERT_EQ(doc.RunScript("result = Find('Btn', 0)", c.owner, c.prefix), 0);
    EXPECT_EQ(Global(doc, "result"), c.expected);
  }
  doc.RemoveOpenDialog(doc.FindDialog(dialogName));
  EXPECT_TRUE(m_errors.empty());
}

TEST_F(DocumentWithObjects, PropertyServices) {
  lvx::test::ProjectWriter writer;
  writer.m_pages.push_back(Page("Page1", {CTestKindObject::Make(kKindButton, "Btn", 1),
                                          CTestKindObject::Make(kKindImage, "Pic", 50),
                                          CTestKindObject::Make(kKindInput, "Edit", 100)}));
  CRuntimeDoc doc{Services()};
  Open(writer, doc);
  doc.JumpToPage(0, true);
  // Fetches the object from the document on each use. The document read its own objects from the
  // file, so the ones handed to the writer are not those the services change. The cast holds
  // because every object on this page is of the test's class.
  auto object = [&](const char* name, int kind) {
    return static_cast<CTestKindObject*>(doc.FindObject(name, kind));
  };

  // Missing objects (no such name, or another kind) give 1100 and leave the outputs cleared.
  bool flag = true;
  // Both outputs start with values other than the cleared ones, so the checks can tell clearing
  // from leaving them alone.
  std::string text = "old";
  EXPECT_EQ(doc.GetObjectServices().SetObjectPos("Nope", kKindButton, 1, 1, true), kResultObjectNotFound);
  EXPECT_EQ(doc.GetObjectServices().SetObjectSize("Btn", kKindLabel, 1, 1, true), kResultObjectNotFound);
  EXPECT_EQ(doc.GetObjectServices().SetObjectVisible("Btn", kKindImage, false, true), kResultObjectNotFound);
  // Fails because of the case alone: the object is named "Btn".
  EXPECT_EQ(doc.GetObjectServices().SetObjectEnabled("btn", kKindButton, false, true), kResultObjectNotFound);
  EXPECT_EQ(doc.GetObjectServices().GetObjectVisible("Nope", kKindButton, &flag), kResultObjectNotFound);
  EXPECT_FALSE(flag);
  EXPECT_EQ(doc.GetObjectServices().GetObjectText("Nope", kKindButton, &text), kResultObjectNotFound);
  EXPECT_EQ(text, "");

  // Position keeps the size; size keeps the top left; the same size changes nothing.
  EXPECT_EQ(doc.GetObjectServices().SetObjectPos("Btn", kKindButton, 200, 300, true), 0);
  // The button was 40 x 20 at (1, 10); moved to (200, 300) its right and bottom edges become 240
  // and 320.
  EXPECT_EQ(object("Btn", kKindButton)->GetRect(), (lvx::base::Rect{200, 300, 240, 320}));
  // Pic is 40 x 20 already, so its resources must not be released.
  EXPECT_EQ(doc.GetObjectServices().SetObjectSize("Pic", kKindImage, 40, 20, true), 0);
  EXPECT_EQ(object("Pic", kKindImage)->m_releases, 0);
  EXPECT_EQ(doc.GetObjectServices().SetObjectSize("Pic", kKindImage, 80, 60, true), 0);
  EXPECT_EQ(object("Pic", kKindImage)->GetRect(), (lvx::base::Rect{50, 10, 130, 70}));
  EXPECT_EQ(object("Pic", kKindImage)->m_releases, 1);  // made again at the new size

  // Enabled moves the visual state: down states stay down.
  CTestKindObject* button = object("Btn", kKindButton);
  // Disabling has to remember that the button was down, so there is a separate state for down and
  // disabled; enabling then returns to down. Highlight has no such counterpart and becomes plain
  // disabled.
  button->SetVisualState(kVisualDown);
  EXPECT_EQ(doc.GetObjectServices().SetObjectEnabled("Btn", kKindButton, false, true), 0);
  EXPECT_EQ(button->GetVisualState(), kVisualDownDisabled);
  EXPECT_EQ(doc.GetObjectServices().GetObjectEnabled("Btn", kKindButton, &flag), 0);
  EXPECT_FALSE(flag);
  EXPECT_EQ(doc.GetObjectServices().SetObjectEnabled("Btn", kKindButton, true, true), 0);
  EXPECT_EQ(button->GetVisualState(), kVisualDown);
  button->SetVisualState(kVisualHighlight);
  EXPECT_EQ(doc.GetObjectServices().SetObjectEnabled("Btn", kKindButton, false, false), 0);
  EXPECT_EQ(button->GetVisualState(), kVisualDisabled);

  // A windowed kind hears of its flags through its own operation; with redraw off only the
  // flag changes, and an unchanged value does nothing at all.
  CTestKindObject* edit = object("Edit", kKindInput);
  // The object is visible from the start, so this request changes nothing and the count stays at
  // 0. The next one hides it and brings the count to 1.
  EXPECT_EQ(doc.GetObjectServices().SetObjectVisible("Edit", kKindInput, true, true), 0);
  EXPECT_EQ(edit->m_windowCalls, 0);
  EXPECT_EQ(doc.GetObjectServices().SetObjectVisible("Edit", kKindInput, false, true), 0);
  EXPECT_EQ(edit->m_windowCalls, 1);
  // With redrawing off the count has to stay at 1, although both requests succeed and the flags
  // read back as visible and disabled.
  doc.SetRedrawEnabled(false);
  EXPECT_EQ(doc.GetObjectServices().SetObjectVisible("Edit", kKindInput, true, true), 0);
  EXPECT_EQ(doc.GetObjectServices().SetObjectEnabled("Edit", kKindInput, false, true), 0);
  EXPECT_EQ(edit->m_windowCalls, 1);
  EXPECT_TRUE(edit->IsVisible());
  EXPECT_FALSE(edit->IsEnabled());
  doc.SetRedrawEnabled(true);
  EXPECT_EQ(doc.GetObjectServices().GetObjectVisible("Edit", kKindInput, &flag), 0);
  EXPECT_TRUE(flag);

  int width = 0, height = 0;
  // A video that cannot be read says so, with the default size.
  EXPECT_FALSE(ProbeVideoSize("missing.mpg", &width, &height));
  EXPECT_EQ(width, 100);
  EXPECT_EQ(height, 50);
}

TEST_F(DocumentWithObjects, TabIndexesOfTheCurrentPage) {
  lvx::test::ProjectWriter writer;
  auto* a = CTestKindObject::Make(kKindButton, "A", 1);
  auto* b = CTestKindObject::Make(kKindButton, "B", 2);
  auto* c = CTestKindObject::Make(kKindButton, "C", 3);
  auto* d = CTestKindObject::Make(kKindButton, "D", 4);
  // Set while the test still holds the bare pointers; Page takes the objects over on the next
  // line. The indexes have gaps, so a lookup by 3 finds nothing, and -1 keeps B out of the order,
  // which makes 2 the minimum.
  a->SetTabIndex(5), b->SetTabIndex(-1), c->SetTabIndex(2), d->SetTabIndex(9);
  writer.m_pages.push_back(Page("Page1", {a, b, c, d}));
  writer.m_pages.push_back(Page("Empty", {}));
  CRuntimeDoc doc{Services()};
  EXPECT_EQ(doc.GetObjectServices().GetMaxTabIndex(), -1);  // no current page
  Open(writer, doc);
  doc.JumpToPage(0, true);
  EXPECT_EQ(doc.GetObjectServices().GetMinTabIndex(), 2);  // -1 is not in the order
  EXPECT_EQ(doc.GetObjectServices().GetMaxTabIndex(), 9);
  EXPECT_EQ(doc.GetObjectServices().GetObjectByTabIndex(5)->GetName(), "A");
  EXPECT_EQ(doc.GetObjectServices().GetObjectByTabIndex(3), nullptr);
  // A page without objects gives -1 for both ends, the same answer as having no current page.
  doc.JumpToPage(1, false);
  EXPECT_EQ(doc.GetObjectServices().GetMinTabIndex(), -1);
  EXPECT_EQ(doc.GetObjectServices().GetMaxTabIndex(), -1);
}

}  // namespace

// ---- built-in variables ----

namespace {

// The built-in variables depend on state that belongs to the process: the environment, the current
// folder, the registry store and the drive table. SetUp points the first and the third into the
// temporary folder, and TearDown puts everything back for the tests that follow.
class BuiltInVariables : public ::testing::Test {
 protected:
  void SetUp() override {
    // Opening a document moves the current folder to the executable's folder, which here lies
    // inside the temporary folder, so the old one is kept for TearDown.
    m_cwd = std::filesystem::current_path();
    lvx::sys::SetDefaultRegistryPath(m_dir.Path() + "/registry.sqlite");
    Env("XDG_DATA_HOME", m_dir.Path() + "/data");
    Env("XDG_CONFIG_HOME", m_dir.Path() + "/config");
    // Ends in a slash on purpose of the check: _TempFolder is expected without it.
    Env("TMPDIR", m_dir.Path() + "/tmp/");
  }
  void TearDown() override {
    std::filesystem::current_path(m_cwd);
    lvx::sys::SetDefaultRegistryPath("");
    lvx::base::ResetDriveTable();
    // A variable that was not set before is removed again rather than left empty.
    for (auto& [name, value] : m_saved) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
  }
  // Use each name once per test: every call saves the value it finds, and TearDown restores in the
  // order of saving, so a second call for one name would bring back the value from the first call.
  void Env(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    ::setenv(name.c_str(), value.c_str(), 1);
  }

  lvx::test::TempDir m_dir;
  std::filesystem::path m_cwd;
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(BuiltInVariables, MachineLocationAndCommandLine) {
  const std::string source = m_dir.Make("media/cd/app/Run");
  // The executable's folder lies below this root, which is what makes _SourceDrive "E:".
  lvx::base::SetDriveRoot('E', m_dir.Path() + "/media/cd");
  // With this value in the registry _ProgramFilesFolder is "/opt/programs"; the next test shows
  // the folder used without it.
  CKTRegistry().SetValue(3, "Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir", "/opt/programs", 1);
  std::filesystem::create_directories(m_dir.Path() + "/config");
  // The desktop folder is read from the user-dirs.dirs file in XDG_CONFIG_HOME, which SetUp set to
  // this folder. The file must exist before the open, and both desktop variables follow it.
  std::ofstream(m_dir.Path() + "/config/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"" << m_dir.Path() << "/home-desktop\"\n";

  lvx::test::ProjectWriter writer;
  writer.m_header.m_dataFolderName = "Data";
  writer.m_detect.m_title = "Missing";
  writer.m_detect.m_message = "Some parts are missing.";
  writer.m_detect.m_abortText = "Quit";
  writer.m_detect.m_ignoreText = "Go on";
  writer.m_detect.m_helpText = "Help";
  writer.m_detect.m_helpUrl = "https://example.org/help";
  // The start-up script sees the variables already set, and relative paths start in the
  // executable's folder.
  writer.m_header.m_startupScript = "local f = io.open('here.txt', 'w'); f:write('x'); f:close()";
  ASSERT_TRUE(writer.Write(m_dir.Make("media/cd/app/Run.cdd")));

  CRuntimeApp app;
  // Path, command line and sound state are set before the open, which is when the document turns
  // them into script variables.
  app.SetExecutablePath(source);
  // The text after "/SFXSOURCE:" supplies _SourceFilename: the part behind the last backslash,
  // "Setup.EXE", with its case kept. The argument still stays in _CommandLineArgs.
  app.SetCommandLine({source, "/SFXSOURCE:C:\\Downloads\\Setup.EXE", "two words"});
  app.m_soundAvailable = false;
  CRuntimeAppService appService(app);
  CRuntimeServices services = lvx::test::TestServices();
  // The services hold only a pointer, so the application and its service are declared before the
  // document and outlive it.
  services.application = &appService;
  CRuntimeDoc doc{std::move(services)};
  // The closing slash is dropped again: _SourceFolder is expected without it.
  doc.SetExecutableFolder(m_dir.Path() + "/media/cd/app/");
  ASSERT_TRUE(doc.OnNewDocument(m_dir.Path() + "/media/cd/app/Run.cdd"));

  struct Case {
    const char* expression;  // Lua, giving a string
    std::string expected;
  };
  const std::string data = m_dir.Path() + "/data/lumivex";
  // The notification rows show how the project's texts map to keys: the ignore text "Go on" is
  // found under MissingAXCancel and the abort text "Quit" under MissingAXAbort.
  const std::vector<Case> cases = {
      {"type(_LastErrorCode)", "nil"},
      {"_LastErrorMessage", ""},
      {"_WindowsFolder", data + "/Windows"},
      {"_SystemFolder", data + "/Windows/System32"},
      {"_TempFolder", m_dir.Path() + "/tmp"},
      {"_DesktopFolder", m_dir.Path() + "/home-desktop"},
      {"_DesktopFolderCommon", m_dir.Path() + "/home-desktop"},
      {"_ProgramFilesFolder", "/opt/programs"},
      {"_SourceFolder", m_dir.Path() + "/media/cd/app"},
      {"_SourceDrive", "E:"},
      {"_SourceFilename", "Setup.EXE"},
      {"_KT_ProductID", "LVX9"},
      {"tostring(_NoExitScriptOnPageJump)", "false"},
      {"#_CommandLineArgs .. '|' .. _CommandLineArgs[1] .. '|' .. _CommandLineArgs[2]",
       "2|/SFXSOURCE:C:\\Downloads\\Setup.EXE|two words"},
      {"_tblNotificationMessages.MissingAXTitle .. '|' .. _tblNotificationMessages.MissingAXMessage",
       "Missing|Some parts are missing."},
      {"_tblNotificationMessages.MissingAXAbort .. '|' .. _tblNotificationMessages.MissingAXCancel",
       "Quit|Go on"},
      {"_tblNotificationMessages.MissingAXHelp .. '|' .. _tblNotificationMessages.MissingAXHelpURL",
       "Help|https://example.org/help"},
      {"tostring(_ShowIntroVideo) .. tostring(_AutoTabOrder)", "truetrue"},
      {"tostring(_SoundInitialized)", "false"},
  };
  lua_State* L = doc.GetLuaState();
  for (const Case& c : cases) {
    ASSERT_EQ(luaL_dostring(L, (std::string("return ") + c.expression).c_str()), LUA_OK) << c.expression;
    EXPECT_EQ(std::string(lua_tostring(L, -1)), c.expected) << c.expression;
    lua_settop(L, 0);
  }
  // The start-up script named the file without a folder, so finding it here proves that the
  // current folder had been changed before that script ran.
  EXPECT_TRUE(std::filesystem::exists(m_dir.Path() + "/media/cd/app/here.txt"));
  EXPECT_GT(doc.GetStartTime(), 1700000000);
  EXPECT_EQ(doc.GetPluginFolder(), m_dir.Path() + "/media/cd/app/Data/Plugins");
}

TEST_F(BuiltInVariables, FallbacksAndOtherPlaces) {
  struct Case {
    const char* name;
    std::string folder;
    std::string drive;
  };
  lvx::base::SetDriveRoot('D', "/srv/dvd");
  // A drive's root has to match whole path parts: "/srv/dvd/setup" lies below "/srv/dvd", but
  // "/srv/dvdx" merely shares its first letters. A folder on no mapped drive counts as "C:".
  const std::vector<Case> cases = {
      {"a folder on no mapped drive", m_dir.Path(), "C:"},
      {"the mapped drive holding it", "/srv/dvd/setup", "D:"},
      {"a name that only starts like the drive's root", "/srv/dvdx", "C:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRuntimeDoc doc{lvx::test::TestServices()};
    doc.SetExecutableFolder(c.folder);
    doc.OpenProject(MakeProject(1));  // the open sets the built-in variables
    EXPECT_EQ(Global(doc, "_SourceDrive"), c.drive);
  }
  // Without a registry entry the program folder is the platform's stand-in; without an
  // application object the sound switch is the document's own.
  CRuntimeDoc doc{lvx::test::TestServices()};
  // Has to come before the open, which copies the switch into _SoundInitialized.
  doc.SetSoundInitialized(true);
  doc.OpenProject(MakeProject(1));
  EXPECT_EQ(Global(doc, "_ProgramFilesFolder"), m_dir.Path() + "/data/lumivex/Program Files");
  // No "/SFXSOURCE:" argument is given, so the name of the running executable is used.
  EXPECT_EQ(Global(doc, "_SourceFilename"), std::string(lvx::base::NamePart(lvx::base::GetExecutablePath())));
  lua_State* L = doc.GetLuaState();
  lua_getglobal(L, "_SoundInitialized");
  EXPECT_TRUE(lua_toboolean(L, -1));
  lua_pop(L, 1);
}

}  // namespace

namespace {

// A 24-bit BMP of 8 x 4 pixels, bottom-up: the left half black, the right half white.
std::vector<std::uint8_t> HalfBlackBmp() {
  std::vector<std::uint8_t> b;
  // Low byte first, as BMP fields are stored; u32 writes its low half first for the same reason.
  auto u16 = [&](int v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto u32 = [&](int v) {
    u16(v & 0xFFFF);
    u16((v >> 16) & 0xFFFF);
  };
  b.push_back('B'), b.push_back('M');
  // The file size is 14 + 40 + 96 = 150 bytes. A row of 8 pixels takes 24 bytes, a multiple of
  // four, so it needs no padding.
  u32(14 + 40 + 8 * 3 * 4), u32(0), u32(14 + 40);
  u32(40), u32(8), u32(4), u16(1), u16(24), u32(0), u32(8 * 3 * 4), u32(3780), u32(3780), u32(0), u32(0);
  // All rows are alike, so the bottom-up order has no effect on the shape: columns 0 to 3 are
  // black and 4 to 7 white.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x)
      for (int c = 0; c < 3; ++c) b.push_back(x < 4 ? 0 : 255);
  return b;
}

TEST(WindowMask, ShapesTheMainWindowOnlyForTheMaskedStyle) {
  // The application object has to exist before the frame windows below are created.
  ui::Application::Ensure();
  lvx::test::TempDir dir;
  const auto bmp = HalfBlackBmp();
  std::ofstream(dir.Make("Images/Mask.bmp"), std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()),
                                                                    static_cast<std::streamsize>(bmp.size()));
  // Both the style and a readable mask are needed: style 0 ignores a mask that exists, and style 4
  // without its file leaves the window unshaped. The stored name may use backslashes and another
  // case than the file on disk.
  struct Case {
    const char* name;
    int style;
    const char* mask;
    bool shaped;
  } cases[] = {
      {"masked style", 4, "Images\\Mask.bmp", true},
      {"name in another case", 4, "images\\MASK.BMP", true},
      {"missing mask", 4, "Images\\None.bmp", false},
      {"another style", 0, "Images\\Mask.bmp", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRuntimeDoc doc{lvx::test::TestServices()};
    doc.SetExecutableFolder(dir.Path());
    auto project = MakeProject(1);
    project->m_info.m_windowStyle = c.style;
    project->m_info.m_maskFile = c.mask;
    project->m_info.m_fitMask = 0;
    doc.OpenProject(std::move(project));
    ui::Window frame;
    // The frame has the mask's own size of 8 x 4, so mask and window match without fitting, which
    // is switched off above.
    ASSERT_TRUE(frame.CreateFrame("Mask", ui::WS_Popup, {0, 0, 8, 4}));
    // The return value has to agree with the window's real state, so both are checked against the
    // same expectation.
    EXPECT_EQ(doc.ApplyWindowMask(&frame), c.shaped);
    EXPECT_EQ(frame.HasWindowRgn(), c.shaped);
    frame.DestroyWindow();
  }
}

}  // namespace
