// Menus of "Application": Lua tables read into menu items, the menu bar replaced and read back,
// menu commands reaching "On Menu", the update callbacks, and pop-up menus (answered by a
// chooser instead of a user), on a real main frame (offscreen).
#include <gtest/gtest.h>

#include <functional>

#include "core/menus/KTMenuManager.h"
#include "platform/lua/lua.h"
#include "platform/ui/shell/menu.h"
#include "tests/script/frame_run.h"
#include "tests/support/LuaTestEngine.h"
#include "tests/support/ScriptCases.h"

using lvx::test::LuaResult;
using lvx::test::LuaTestEngine;

namespace {

// Writes a menu table as text, keys in a fixed order, so that two tables compare as strings.
const char kDump[] = R"(
function dump(t)
  if t == nil then return 'nil' end
  local s = ''
  for i, e in ipairs(t) do
    s = s .. '{' .. tostring(e.Text) .. '|' .. tostring(e.ID) .. '|' .. tostring(e.Checked) .. '|' ..
        tostring(e.Enabled) .. '|' .. tostring(e.IconID)
    if e.SubMenu then s = s .. '|' .. dump(e.SubMenu) end
    s = s .. '}'
  end
  return s
end)";

// The frame run with the table writer loaded and pop-ups answered by no one after it.
struct MenuRun : lvx::test::FrameRun {
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return from the function and cannot
  // be used in a constructor. dump becomes a global of this run's Lua state, so later Eval calls
  // can name it.
  explicit MenuRun(const std::function<void(CProjectData&)>& change = {}) : FrameRun(change) {
    EXPECT_TRUE(lua.Eval(kDump).ok);
  }
  // The chooser is set on the class, not on one menu, so it would outlive the test. The tests
  // install lambdas that capture their own locals by reference; clearing the chooser here, before
  // the base class is torn down, keeps a later pop-up from calling one whose locals are gone.
  ~MenuRun() override { ui::Menu::SetPopupChooser({}); }
  // Asks the window each time instead of storing the pointer, since Application.SetMenu puts in
  // another bar while the run is alive.
  ui::Menu* Bar() { return ui::GetWindowMenu(*frame); }
};

// Each table is evaluated by Lua, converted and written out as one string. For example {Text='A'}
// gives "A:1:0:1:-1": the text, the default id 1, unchecked, enabled and icon -1.
TEST(MenuTables, LuaTablesBecomeMenuItems) {
  struct Case {
    const char* table;
    const char* items;  // text:id:checked:enabled:icon, sub-items in brackets
  } cases[] = {
      // Reading stops at the first entry that is not a table; the default id is 1.
      {"{{Text='A'},{Text='B', ID=7}, 5, {Text='C'}}", "A:1:0:1:-1,B:7:0:1:-1"},
      // Only booleans set the flags; numbers are truncated; a number is a text.
      {"{{Text=12, ID=3.9, Checked=1, Enabled=0, IconID=2.5}}", "12:3:0:1:2"},
      {"{{Text='X', Checked=true, Enabled=false, ID=-4.7}}", "X:-4:1:0:-1"},
      {"{{Text={}, ID='9'}}", ":1:0:1:-1"},
      {"{{Text='File', SubMenu={{Text='Open', ID=10}, {Text='---'}, {Text='Quit', ID=11}}}, {Text='Help', ID=20}}",
       "File:1:0:1:-1[Open:10:0:1:-1,---:1:0:1:-1,Quit:11:0:1:-1],Help:20:0:1:-1"},
      {"{}", ""},
      {"'not a table'", ""},
  };
  // A std::function, because the lambda calls itself for sub-items and a lambda held in an auto
  // variable cannot name itself in its own initializer. It is captured by reference, so the
  // variable has to live as long as the calls.
  std::function<std::string(const CKTMenuItemList&)> describe = [&](const CKTMenuItemList& items) {
    std::string s;
    for (const auto& item : items) {
      // Each nested call starts with its own empty string, so the comma separates neighbours of
      // one level only: "[Open...,---...,Quit...]" has none after the bracket.
      if (!s.empty()) s += ",";
      s += item->m_text + ":" + std::to_string(item->m_id) + ":" + std::to_string(item->m_checked) + ":" +
           std::to_string(item->m_enabled) + ":" + std::to_string(item->m_iconId);
      if (!item->m_subItems.empty()) s += "[" + describe(item->m_subItems) + "]";
    }
    return s;
  };
  LuaTestEngine lua;
  lua_State* L = lua.L();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    // The chunk leaves its returned value on top of the Lua stack, which is where the conversion
    // finds it.
    ASSERT_EQ(luaL_dostring(L, (std::string("return ") + c.table).c_str()), 0);
    // Measured with the value already pushed, so the check after the conversion demands a balanced
    // stack on each path, including the early stop at a non-table entry and the value that is no
    // table at all.
    const int top = lua_gettop(L);
    CKTMenuItemList items;
    LuaTableToMenuItems(L, items);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(describe(items), c.items);
    // Drops this case's value, so that the next case starts from an empty stack.
    lua_settop(L, 0);
  }
}

// A table that is its own SubMenu has no natural end. The conversion has to cut the nesting at a
// fixed depth instead of recursing until the stack runs out.
TEST(MenuTables, TableNestedInItselfEnds) {
  LuaTestEngine lua;
  lua_State* L = lua.L();
  ASSERT_EQ(luaL_dostring(L, "local t = {{Text='Loop'}}; t[1].SubMenu = t; return t"), 0);
  CKTMenuItemList items;
  LuaTableToMenuItems(L, items);
  ASSERT_EQ(items.size(), 1u);
  int depth = 0;
  // Every level holds the single entry 'Loop', so following the first sub-item walks the whole
  // chain until an item has none.
  for (const CKTMenuItem* item = items[0].get(); item != nullptr;
       item = item->m_subItems.empty() ? nullptr : item->m_subItems[0].get())
    ++depth;
  // The count includes the top-level item, so 200 means that item plus 199 nested below it.
  EXPECT_EQ(depth, 200);
}

// SetMenu builds a real window menu and GetMenu turns it back into a table, which dump writes as
// text. A fresh run per case means that the "nil" of the empty table cannot depend on a bar left
// by the case before.
TEST(ApplicationMenu, SetMenuRoundTripsThroughGetMenu) {
  struct Case {
    const char* menu;
    const char* back;  // dump(Application.GetMenu())
  } cases[] = {
      {"{{Text='File', SubMenu={{Text='Open\\tCtrl+O', ID=10, Checked=true}, {Text='---'}, "
       "{Text='Quit', ID=11, Enabled=false}}}, {Text='Help', ID=20}}",
       // A sub-menu's ID is the floating-point -1.
       "{File|-1.0|false|true|-1|{Open\tCtrl+O|10|true|true|-1}{---|1|false|true|-1}{Quit|11|false|false|-1}}"
       "{Help|20|false|true|-1}"},
      {"{{Text='A', SubMenu={{Text='B', SubMenu={{Text='C', ID=300}}}}}}",
       "{A|-1.0|false|true|-1|{B|-1.0|false|true|-1|{C|300|false|true|-1}}}"},
      // An empty table removes the bar.
      {"{}", "nil"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.menu);
    MenuRun run;
    // Taken before the bar exists, as the reference for both height checks below.
    const int client = run.frame->GetMainClientSize()->cy;
    // One chunk does it all: the error code is read after GetMenu in the same return list, so "0"
    // covers the read as well as the replacement.
    const LuaResult r = run.lua.Eval(std::string("Application.SetMenu(") + c.menu +
                                     ")\nreturn dump(Application.GetMenu()), Application.GetLastError()");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r[0], c.back);
    EXPECT_EQ(r[1], "0");
    run.Pump();
    // The window grows or shrinks with the bar; the client area keeps its size.
    EXPECT_EQ(run.frame->GetMainClientSize()->cy, client);
    EXPECT_EQ(run.frame->GetView()->GetClientRect().Height(), client);
  }
}

TEST(ApplicationMenu, GetMenuWithoutBarIsNil) {
  MenuRun run;
  EXPECT_EQ(run.Eval("Application.GetMenu()"), "nil");
}

// No script calls SetMenu here. The bar comes from the project data alone, which the callback
// fills in before the frame shows its page.
TEST(ApplicationMenu, ProjectMenuBarIsBuiltOnTheFirstPageChange) {
  MenuRun run([](CProjectData& project) {
    CKTMenuManager& menu = project.m_info.m_menuManager;
    menu.m_hasMenuBar = 1;
    auto file = std::make_unique<CKTMenuItem>();
    file->m_text = "File";
    auto open = std::make_unique<CKTMenuItem>();
    open->m_text = "Open";
    open->m_id = 42;
    // Ownership passes down step by step: open into file, then file into the menu. Each unique_ptr
    // is empty after its move, so all fields are set beforehand.
    file->m_subItems.push_back(std::move(open));
    menu.m_items.push_back(std::move(file));
  });
  ASSERT_NE(run.Bar(), nullptr);
  EXPECT_GT(run.frame->GetMenuBarHeight(), 0);
  // File was given no id, yet reads back as -1.0 like the sub-menus made by SetMenu; Open keeps
  // its 42.
  EXPECT_EQ(run.Eval("dump(Application.GetMenu())"), "{File|-1.0|false|true|-1|{Open|42|false|true|-1}}");
  // The page lies below the bar, at the page's own size.
  EXPECT_EQ(run.frame->GetView()->GetRectInParent().top, run.frame->GetMenuBarHeight());
  EXPECT_EQ(run.frame->GetView()->GetClientRect().Height(), 100);
}

// One command runs two scripts in a fixed order, the project's "On Menu" first and the page's
// second, and both append to the same log. Id 300 sits two levels down, so it also shows that
// nested items are found by their id.
TEST(ApplicationMenu, MenuCommandReachesOnMenuWithItsId) {
  struct Case {
    unsigned id;
    const char* log;
  } cases[] = {
      {10, "Project:10:Open;Home:10:Open;"},
      {300, "Project:300:Deep;Home:300:Deep;"},
      // A disabled item cannot be chosen.
      {11, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    MenuRun run([](CProjectData& project) {
      // The default events have to be added first, since the result of FindEvent is dereferenced
      // without a check.
      project.m_info.AddDefaultEvents();
      project.m_info.FindEvent("On Menu")->SetScript(
          "log = log .. 'Project:' .. e_ID .. ':' .. e_ItemInfo.Text .. ';'");
    });
    ASSERT_TRUE(run.lua.Eval("Application.SetMenu({{Text='File', SubMenu={{Text='Open', ID=10}, "
                             "{Text='Quit', ID=11, Enabled=false}, {Text='More', SubMenu={{Text='Deep', ID=300}}}}}})")
                    .ok);
    ASSERT_NE(run.Bar(), nullptr);
    // The handlers append to this global, so it has to be an empty string before anything is
    // chosen.
    run.lua.Eval("log = ''");
    run.Bar()->Choose(c.id);
    run.Pump();
    EXPECT_EQ(run.Eval("log"), c.log);
  }
}

// The highest id that reaches the script is 32000. Both items are chosen before the log is read,
// the larger first, so a delivered 32001 would appear in front of the expected entry.
TEST(ApplicationMenu, CommandsAboveTheMenuRangeNeverReachOnMenu) {
  MenuRun run;
  run.lua.Eval("log = ''");
  ASSERT_TRUE(run.lua.Eval("Application.SetMenu({{Text='Big', ID=32001}, {Text='Last', ID=32000}})").ok);
  run.Bar()->Choose(32001);
  run.Bar()->Choose(32000);
  run.Pump();
  EXPECT_EQ(run.Eval("log"), "Home:32000:Last;");
}

// A callback that returns nothing leaves the item as it was: Copy and Paste stay enabled, Cut
// stays unchecked. Paste is checked from the start and still is after the callback answers 'yes'.
TEST(ApplicationMenu, UpdateCallbacksSetEnabledAndChecked) {
  MenuRun run;
  ASSERT_TRUE(run.lua
                  .Eval("Application.SetMenu({{Text='Edit', SubMenu={{Text='Cut', ID=1}, {Text='Copy', ID=2}, "
                        "{Text='Paste', ID=3, Checked=true}}}})\n"
                        "function g_OnUpdateMenuEnabled(id, item) if id == 1 then return false end end\n"
                        "function g_OnUpdateMenuCheck(id, item) if id == 2 then return true end "
                        "if id == 3 then return 'yes' end end")
                  .ok);
  ui::Menu* edit = run.Bar()->GetSubMenu(0);
  ASSERT_NE(edit, nullptr);
  // Runs the update directly on the Edit drop-down, without opening it; GetMenu then reads the new
  // states back.
  run.frame->UpdateMenuItems(*edit);
  EXPECT_EQ(run.Eval("dump(Application.GetMenu()[1].SubMenu)"),
            "{Cut|1|false|false|-1}{Copy|2|true|true|-1}{Paste|3|true|true|-1}");
}

// The chooser stands in for the user: it notes where the pop-up appeared and its top-level texts,
// then returns an id. Id 8 lies inside 'Sub', so a choice from a nested menu is covered too.
TEST(ApplicationMenu, PopupMenuAnswersTheChoice) {
  struct Case {
    const char* call;
    unsigned choice;     // what the user chooses (0: dismissed)
    const char* result;  // what the action returns
    const char* log;     // "On Menu" afterwards
    bool clientCoords;   // the point is the window's client point (else a screen point)
  } cases[] = {
      {"Application.ShowPopupMenu(5, 5, menu)", 7, "7", "", true},
      {"Application.ShowPopupMenu(5, 5, menu)", 0, "0", "", true},
      {"Application.ShowPopupMenu(5, 5, menu, nil, nil, true, false)", 8, "8", "", false},
      // Without returning the choice: -1 at once, and the command arrives as "On Menu" (the
      // pop-up is not the window's menu, so no item information).
      {"Application.ShowPopupMenu(5, 5, menu, 0, 2, false)", 8, "-1", "Home:8:nil;", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    MenuRun run;
    lvx::base::Point shownAt{};
    std::string items;
    ui::Menu::SetPopupChooser([&](ui::Menu& popup, lvx::base::Point at) {
      shownAt = at;
      for (int pos = 0; pos < popup.GetItemCount(); ++pos) items += popup.GetMenuString(pos) + ";";
      return c.choice;
    });
    run.lua.Eval("log = ''; menu = {{Text='Seven', ID=7}, {Text='Sub', SubMenu={{Text='Eight', ID=8}}}}");
    EXPECT_EQ(run.Eval(c.call), c.result);
    // Pumped before the log is read, so that a command sent to the window has arrived. For the
    // cases that return the choice, the empty log shows that it is not sent to "On Menu" as well.
    run.Pump();
    EXPECT_EQ(run.Eval("log"), c.log);
    EXPECT_EQ(items, "Seven;Sub;");
    // Client point (5, 5) converted to the screen is the expected position, except where the last
    // argument is false: there 5, 5 is already a screen point and must arrive unchanged.
    const lvx::base::Point client = run.frame->ClientToScreen({5, 5});
    EXPECT_EQ(shownAt.x, c.clientCoords ? client.x : 5);
    EXPECT_EQ(shownAt.y, c.clientCoords ? client.y : 5);
  }
}

TEST(ApplicationMenu, PopupItemsAreUpdatedWhenTheirChoiceGoesToTheWindow) {
  MenuRun run;
  std::string states;
  ui::Menu::SetPopupChooser([&](ui::Menu& popup, lvx::base::Point) {
    // The states are read while the pop-up is on show, so they prove that the callback ran before
    // the choice. For A, id 4, it returns false and the masked state is 1; B stays 0.
    for (int pos = 0; pos < popup.GetItemCount(); ++pos)
      states += std::to_string(popup.GetMenuState(pos) & (ui::MF_GRAYED | ui::MF_CHECKED)) + ";";
    return 0u;
  });
  run.lua.Eval("function g_OnUpdateMenuEnabled(id) return id ~= 4 end\n"
               "Application.ShowPopupMenu(0, 0, {{Text='A', ID=4}, {Text='B', ID=5}}, nil, nil, false)");
  EXPECT_EQ(states, "1;0;");
}

// A missing argument is reported by the required count, a wrong one by its position and type. The
// number 1 is refused as a boolean, although Lua itself would treat it as true.
TEST(ApplicationMenu, ArgumentErrors) {
  struct Case {
    const char* call;
    const char* error;
  } cases[] = {
      {"Application.SetMenu()", "1 arguments required."},
      {"Application.SetMenu(5)", "Argument 1 must be of type table."},
      {"Application.ShowPopupMenu(1, 2)", "3 arguments required."},
      {"Application.ShowPopupMenu(1, 2, 'x')", "Argument 3 must be of type table."},
      {"Application.SetMenuBarActive(1)", "Argument 1 must be of type boolean."},
  };
  MenuRun run;
  for (const Case& c : cases) EXPECT_TRUE(lvx::test::Raises(run.lua, c.call, c.error));
}

TEST(ApplicationMenu, MenuBarActiveSwitch) {
  MenuRun run;
  ASSERT_TRUE(run.lua.Eval("Application.SetMenu({{Text='A', ID=4}})").ok);
  EXPECT_TRUE(run.lua.Doc().GetProjectInfo().m_menuManager.IsMenuBarActive());
  // The call yields no true value, so "or" goes on to the error code and one expression covers
  // both. Further down, the call without an argument switches the bar on again.
  EXPECT_EQ(run.Eval("Application.SetMenuBarActive(false) or Application.GetLastError()"), "0");
  EXPECT_FALSE(run.lua.Doc().GetProjectInfo().m_menuManager.IsMenuBarActive());
  EXPECT_EQ(run.Eval("Application.SetMenuBarActive() or Application.GetLastError()"), "0");
  EXPECT_TRUE(run.lua.Doc().GetProjectInfo().m_menuManager.IsMenuBarActive());
}

}  // namespace
