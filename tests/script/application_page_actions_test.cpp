// "Application" actions on pages and dialog definitions, on a project written and opened by the
// runtime: names, current page and dialog, event scripts, page and dialog properties, keyword
// search (partial and case-sensitive matching) and the keyword index.
#include <gtest/gtest.h>

#include "core/pages/LumivexMenuDialog.h"
#include "core/pages/LumivexMenuPage.h"
#include "tests/script/object_library_fixture.h"
#include "tests/support/LuaTestEngine.h"
#include "tests/support/ProjectWriter.h"
#include "tests/support/ScriptCases.h"

using lvx::test::LuaResult;

namespace {

// Pages "Home" (keywords "Apple, pie ,apple,apple"), "Fruit" ("Banana,apple,Cherry"), "Empty" (none)
// and dialogs "Ask" and "Tell"; "Home" is current.
struct KeywordProject {
  // Writes the pages and dialogs to a temporary project file and opens that, so the tests see data
  // that went through writing and loading. With open false no page is entered, which leaves the
  // document without a current page.
  explicit KeywordProject(bool open = true) {
    lvx::test::ProjectWriter writer;
    const struct {
      const char* name;
      const char* keywords;
    } pages[] = {{"Home", "Apple, pie ,apple,apple"}, {"Fruit", "Banana,apple,Cherry"}, {"Empty", " , "}};
    for (const auto& p : pages) {
      auto page = std::make_unique<CLumivexMenuPage>();
      page->m_name = p.name;
      page->m_keywords = p.keywords;
      // The script is a Lua comment, so running it has no effect, while the name in it tells whose
      // script was read back.
      page->FindEvent("On Show")->SetScript(std::string("-- show ") + p.name);
      writer.m_pages.push_back(std::move(page));
    }
    for (const char* name : {"Ask", "Tell"}) {
      auto dialog = std::make_unique<CLumivexMenuDialog>();
      dialog->m_name = name;
      dialog->FindEvent("On Show")->SetScript(std::string("-- dialog ") + name);
      writer.m_dialogs.push_back(std::move(dialog));
    }
    const std::string path = dir.Make("project.cdd");
    std::string error;
    EXPECT_TRUE(writer.Write(path, &error)) << error;
    EXPECT_TRUE(lua.Doc().OnNewDocument(path));
    // The first page is entered before the fake windows are attached, so they are not told of this
    // jump.
    if (open) lua.Doc().JumpToPage(0, true);
    lua.Doc().SetWindows(&windows);
  }
  // Members are destroyed in reverse order, windows before lua. Without this the document would
  // still point to the destroyed windows while the engine is taken down.
  ~KeywordProject() { lua.Doc().SetWindows(nullptr); }

  // Declared first and so destroyed last: the directory with the project file outlives the engine
  // that opened it.
  lvx::test::TempDir dir;
  lvx::test::LuaTestEngine lua;
  lvx::test::FakeRuntimeWindows windows;
};

// Lua: a table of arrays as "key=a|b;" sorted by key; "nil" for nil.
constexpr const char* kDump =
    "local function dump(t) if t == nil then return 'nil' end local keys = {} for k in pairs(t) do "
    "keys[#keys + 1] = k end table.sort(keys) local out = '' for _, k in ipairs(keys) do out = out .. k .. '=' "
    ".. table.concat(t[k], '|') .. ';' end return out end\n";

using Case = lvx::test::ActionCase;

// Every case gets its own project, so a script or property set by one row cannot change what the
// next one reads.
void RunCases(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    KeywordProject project;
    // dump is a local function in Lua, visible only within its own chunk, so its text has to be
    // run together with the expression that uses it.
    lvx::test::CheckActionCase(project.lua, kDump, *c, c->actions, c->read, "", "Home -> On Show");
  }
}

// A row holds the actions to run, the expression to read, its expected text and the expected last
// error. Where the expression is just "1", it calls no action, so the error code checked is the
// one left by the setter.
TEST(ApplicationPageActions, NamesScriptsAndCurrentContainers) {
  const Case cases[] = {
      {"", "Application.GetCurrentPage()", "Home", 0},
      {"", "table.concat(Application.GetPages(), ',')", "Home,Fruit,Empty", 0},
      {"", "table.concat(Application.GetDialogs(), ',')", "Ask,Tell", 0},
      {"", "Application.GetCurrentDialog()", "", 5001},
      // Pages by exact name, events in any case.
      {"", "Application.GetPageScript('Fruit', 'on show')", "-- show Fruit", 0},
      {"", "Application.GetPageScript('fruit', 'On Show')", "", 1300},
      {"", "Application.GetPageScript('Fruit', 'On Nothing')", "", 1128},
      {"Application.SetPageScript('Fruit', 'ON SHOW', 'x = 1')", "Application.GetPageScript('Fruit', 'On Show')",
       "x = 1", 0},
      {"Application.SetPageScript('Fruit', 'On Nothing', 'x = 1')",
       "Application.GetPageScript('Fruit', 'On Nothing')", "", 1128},
      {"Application.SetPageScript('Nowhere', 'On Show', 'x = 1')", "1", "1", 1300},
      {"", "Application.GetDialogScript('Tell', 'On Show')", "-- dialog Tell", 0},
      {"", "Application.GetDialogScript('tell', 'On Show')", "", 5000},
      {"Application.SetDialogScript('Ask', 'On Show', 'y = 2')", "Application.GetDialogScript('Ask', 'On Show')",
       "y = 2", 0},
      {"Application.SetDialogScript('Ask', 'On Other', 'y = 2')", "1", "1", 1128},
      {"", "Application.GetDialogProperties('Nobody')", "nil", 5000},
      {"Application.SetDialogProperties('Nobody', {Title = 'x'})", "1", "1", 5000},
  };
  RunCases(std::begin(cases), std::end(cases));
}

// With no page entered, the name is an empty string and the error 2800; the call does not raise.
TEST(ApplicationPageActions, CurrentPageAndDialogWhenThereAreNone) {
  KeywordProject project(false);
  const LuaResult r = project.lua.Eval(
      "local p = Application.GetCurrentPage() local c = Application.GetLastError() return p, c");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r[0], "");
  EXPECT_EQ(r[1], "2800");
  // Puts the dialog on the document's list of open dialogs directly, which is enough to make it
  // the current one.
  project.lua.Doc().PushOpenDialog(project.lua.Doc().FindDialog("Tell"));
  const LuaResult d = project.lua.Eval("return Application.GetCurrentDialog(), Application.GetLastError()");
  // Removed before the result is checked, because a failing ASSERT leaves the test at once and
  // would skip the removal.
  project.lua.Doc().RemoveOpenDialog(project.lua.Doc().FindDialog("Tell"));
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d[0], "Tell");
  EXPECT_EQ(d[1], "0");
}

// Keywords are split at commas and trimmed, but repeats are kept: Home yields Apple, pie, apple,
// apple, so 'ppl' finds three there. Arguments two and three of the search switch partial and
// case-sensitive matching. A search without a hit gives nil with error 0, not an empty table. In
// the index Apple and apple are separate keys. The dump sorts the keys itself, so these strings
// check the order of pages under a keyword, not the order of keywords.
TEST(ApplicationPageActions, KeywordSearchAndIndex) {
  const Case cases[] = {
      // Partial and case-sensitive by default.
      {"", "dump(Application.SearchKeywords('ppl'))", "Fruit=apple;Home=Apple|apple|apple;", 0},
      {"", "dump(Application.SearchKeywords('App'))", "Home=Apple;", 0},
      {"", "dump(Application.SearchKeywords('app', true, false))", "Fruit=apple;Home=Apple|apple|apple;", 0},
      {"", "dump(Application.SearchKeywords('APPLE', false, false))", "Fruit=apple;Home=Apple|apple|apple;",
       0},
      {"", "dump(Application.SearchKeywords('appl', false, false))", "nil", 0},
      {"", "dump(Application.SearchKeywords('pie', false))", "Home=pie;", 0},
      {"", "dump(Application.SearchKeywords('zzz'))", "nil", 0},
      // Unsorted: page order, a page as often as it lists the keyword; sorted: once, ascending.
      {"", "dump(Application.MakeKeywordIndex())", "Apple=Home;Banana=Fruit;Cherry=Fruit;apple=Home|Home|Fruit;pie=Home;",
       0},
      {"", "dump(Application.MakeKeywordIndex(true))", "Apple=Home;Banana=Fruit;Cherry=Fruit;apple=Fruit|Home;pie=Home;",
       0},
  };
  RunCases(std::begin(cases), std::end(cases));
  KeywordProject project;
  // An explicit nil is not the same as leaving the argument out: it raises, while a call with one
  // argument falls back to the defaults.
  EXPECT_TRUE(lvx::test::RaisesExactly(project.lua, "Application.SearchKeywords('x', nil)",
                                       "Home -> On Click, Line 1: Argument 2 must be of type boolean.",
                                       "Home -> On Click"));
}

// Unlike the script actions, these find a page in any case: 'fruit' and 'FRUIT' both reach
// "Fruit".
TEST(ApplicationPageActions, PagePropertiesBothWays) {
  // In the long row the color -1 reads back as 4294967295, the same 32 bits unsigned; the file
  // name 12 becomes text and 2.7 is cut to 2. Among the keywords the number 2 is taken as text and
  // true is skipped without ending the list, giving a|2|c. An empty keyword table clears the list,
  // which then reads as nil, as it does for the page "Empty".
  const Case cases[] = {
      {"", "Application.GetPageProperties('nobody')", "nil", 1300},
      {"local t = Application.GetPageProperties('fruit')", "table.concat(t.Keywords, '|')", "Banana|apple|Cherry",
       0},
      {"local t = Application.GetPageProperties('Empty')", "t.Keywords", "nil", 0},
      {"Application.SetPageProperties('FRUIT', {UseCustomSettings = true, BackgroundType = 1, BackgroundColor = "
       "-1, GradientColorTop = 258, ImageFilename = 12, ImageStretchMode = 2.7, Description = 'About', Keywords = "
       "{'a', 2, true, 'c'}})\n"
       "local t = Application.GetPageProperties('Fruit')",
       "tostring(t.UseCustomSettings) .. t.BackgroundType .. ',' .. t.BackgroundColor .. ',' .. t.GradientColorTop "
       ".. ',' .. t.ImageFilename .. ',' .. t.ImageStretchMode .. ',' .. t.Description .. ',' .. "
       "table.concat(t.Keywords, '|')",
       "true1,4294967295,258,12,2,About,a|2|c", 0},
      // Out of range or of another type: ignored.
      {"Application.SetPageProperties('Fruit', {BackgroundType = 3, UseCustomSettings = 1, BackgroundColor = '5'})"
       "\nlocal t = Application.GetPageProperties('Fruit')",
       "t.BackgroundType .. tostring(t.UseCustomSettings) .. t.BackgroundColor", "0false16777215", 0},
      {"Application.SetPageProperties('Fruit', {Keywords = {}})", "Application.GetPageProperties('Fruit').Keywords",
       "nil", 0},
      {"Application.SetPageProperties('Nobody', {})", "1", "1", 1300},
  };
  RunCases(std::begin(cases), std::end(cases));
}

// A repaint needs three things: the page is the current one, the value differs from the old one,
// and the property shows with the page's background type. GradientColorTop alone changes nothing
// visible, but together with BackgroundType 1 it does.
TEST(ApplicationPageActions, OnlyAVisibleChangeOfTheCurrentPageRepaints) {
  const struct {
    const char* page;
    const char* table;
    bool repainted;
  } cases[] = {
      {"Home", "{BackgroundColor = 1}", true},
      {"Home", "{BackgroundColor = 16777215}", false},  // the colour it has
      {"Home", "{GradientColorTop = 1}", false},        // not a gradient
      {"Home", "{GradientColorTop = 1, BackgroundType = 1}", true},
      {"Home", "{ImageStretchMode = 1}", false},
      {"Home", "{Description = 'x', Keywords = {'y'}}", false},
      {"Fruit", "{BackgroundColor = 1}", false},  // not on show
  };
  for (const auto& c : cases) {
    KeywordProject project;
    int repaints = 0;
    // A local class cannot use the variables of the function around it, so the counter is reached
    // through a pointer, which has to be set before the document gets these windows.
    struct Counting : lvx::test::FakeRuntimeWindows {
      int* count;
      void InvalidateMain() override { ++*count; }
    } windows;
    windows.count = &repaints;
    project.lua.Doc().SetWindows(&windows);
    const LuaResult r =
        project.lua.Eval(std::string("Application.SetPageProperties('") + c.page + "', " + c.table + ")");
    ASSERT_TRUE(r.ok) << r.error;
    // Only whether a repaint was asked for counts, not how often, so a change of two properties
    // may ask once or twice.
    EXPECT_EQ(repaints > 0, c.repainted) << c.page << " " << c.table;
    // The counting windows are destroyed before the project, so the document is handed back the
    // project's own windows first.
    project.lua.Doc().SetWindows(&project.windows);
  }
}

}  // namespace
