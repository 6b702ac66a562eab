// "Page.CreateObject", "Page.FireEvent" and "Page.GetPluginObjectPtr" on a shown page
// (offscreen): the factory's refusals and a kind made through its description, plug-in events
// found by instance handle with their prefix, and handles (never addresses) handed to scripts.
#include <gtest/gtest.h>

#include "objects/base/ObjectKind.h"
#include "objects/base/ObjectRoles.h"
#include "tests/core/runtime_view_fixture.h"
#include "tests/support/PlainTestObject.h"
#include "script/objects/ObjectKinds.h"

namespace lvx::test {
namespace {

using lvx::base::Rect;

// A plug-in object with an instance handle and an "On Event" event.
class PluginBox : public CLumivexBaseObject, public IPluginObjectRole {
 public:
  PluginBox(const char* name, std::uint64_t handle, const std::string& onEvent) : m_handle(handle) {
    m_kind = 40;
    SetName(name);
    SetRect({0, 0, 10, 10});
    GetEvents().push_back(std::make_unique<CKTEvent>("On Event", onEvent, ""));
  }
  ui::Window* GetControlWnd(bool) override { return nullptr; }
  std::uint64_t GetPluginInstanceHandle() const override { return m_handle; }

 private:
  std::uint64_t m_handle;
};

class PageObjectActions : public RuntimeWindowsTest {
 public:
  void OpenWith(std::vector<std::unique_ptr<CLumivexBaseObject>> objects) {
    auto project = std::make_unique<CProjectData>();
    SetPageSize(project->m_info, 300, 200);
    project->m_pages.push_back(MakePage("Page1"));
    project->m_info.m_globals.m_script = "log = ''";
    for (auto& o : objects) project->m_pages[0]->AddObject(std::move(o));
    Open(std::move(project));
    Start();
    Run("log = ''");
  }
  // Runs the script and answers log .. the last error.
  std::string Result(const std::string& script) {
    Run("log = ''\n" + script + "\nlog = log .. '#' .. Application.GetLastError()");
    return Log();
  }
  CLumivexMenuPage& Page() { return *doc->GetPage(0); }
};

TEST_F(PageObjectActions, FireEventRunsThePluginObjectsEventWithItsPrefix) {
  std::vector<std::unique_ptr<CLumivexBaseObject>> objects;
  objects.push_back(std::make_unique<PluginBox>(
      "Plug", 77, "log = log .. this .. ':' .. tostring(a) .. ',' .. tostring(b) .. ';'"));
  objects.push_back(std::make_unique<CPlainTestObject>(40, "Bare"));
  OpenWith(std::move(objects));
  const struct {
    const char* script;
    const char* log;
  } cases[] = {
      {"Page.FireEvent(77, 'On Event')", "Plug:nil,nil;#0"},
      {"Page.FireEvent(77, 'on event', 'a=1;b=2;;')", "Plug:1,2;#0"},
      {"Page.FireEvent('77', 'On Event', '')", "Plug:nil,nil;#0"},
      {"Page.FireEvent(78, 'On Event', 'a=1')", "#0"},
      {"Page.FireEvent(77, 'On Other')", "#0"},
      {"log = log .. tostring(Page.GetPluginObjectPtr('Plug'))", "77#0"},
      {"log = log .. tostring(Page.GetPluginObjectPtr('plug'))", "nil#0"},
      // Not a plug-in with an instance.
      {"log = log .. tostring(Page.GetPluginObjectPtr('Bare'))", "nil#0"},
      {"Page.FireEvent(Page.GetPluginObjectPtr('Plug'), 'On Event', 'b=5')", "Plug:nil,5;#0"},
  };
  for (const auto& c : cases) {
    Run("a = nil b = nil");
    EXPECT_EQ(Result(c.script), c.log) << c.script;
  }
}

// A kind the factory can make: a plain object that reads "X" from the table and refuses a
// table with "Refuse".
std::unique_ptr<CLumivexBaseObject> MakePlain() { return std::make_unique<CPlainTestObject>(19, ""); }
int ReadPlain(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset) {
  lua_getfield(L, table, "Refuse");
  const bool refuse = !lua_isnil(L, -1);
  lua_getfield(L, table, "X");
  const int x = static_cast<int>(lua_tointeger(L, -1)) + offset.x;
  lua_pop(L, 2);
  object.SetRect({x, 0, x + 10, 10});
  return refuse ? 4242 : 0;
}

TEST_F(PageObjectActions, CreateObjectRefusesAndMakesKindsThroughTheirDescription) {
  RegisterPlainTestObject();
  // A local kind table for the document's state: kind 19 made by the plain reading, and a
  // creatable kind without its two steps, standing for one the runtime cannot make.
  std::vector<ScriptObjectKind> kinds(ProductObjectKinds().begin(), ProductObjectKinds().end());
  for (ScriptObjectKind& kind : kinds) {
    if (kind.description.code == 19) {
      kind.description.create = MakePlain;
      kind.read = ReadPlain;
    } else if (kind.description.code == 4) {
      kind.description.create = nullptr;
      kind.read = nullptr;
    }
  }
  std::vector<std::unique_ptr<CLumivexBaseObject>> objects;
  objects.push_back(std::make_unique<CPlainTestObject>(8, "Taken"));
  OpenWith(std::move(objects));
  SetStateObjectKinds(doc->GetLuaState(), kinds);
  const struct {
    const char* script;
    const char* log;
    size_t objects;  // on the page afterwards
  } cases[] = {
      {"Page.CreateObject(19, 'Taken', {})", "#1120", 1},
      {"Page.CreateObject(21, 'New', {})", "#1123", 1},
      {"Page.CreateObject(40, 'New', {})", "#1123", 1},
      {"Page.CreateObject(-1, 'New', {})", "#1123", 1},
      // A kind the runtime cannot make yet.
      {"Page.CreateObject(4, 'New', {})", "#1126", 1},
      {"Page.CreateObject(19, 'New', {Refuse = true})", "#4242", 1},
      {"Page.CreateObject('19.5', 'New', {X = 5}) log = Page.GetObjectType('New') .. ';'", "19;#0", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(Result(c.script), c.log) << c.script;
  EXPECT_EQ(Page().GetObjectCount(), 2u);
  EXPECT_EQ(Page().FindObject("New", 19)->GetRect().left, 5);
  EXPECT_EQ(Result("Page.CreateObject(19, 'Other', {}, 'ignored') log = Page.GetObjectType('Other') .. ';'"),
            "19;#0");
  // The product's table is untouched: its kind 19 is still its own.
  EXPECT_NE(FindScriptObjectKind(ProductObjectKinds(), 19)->read, ReadPlain);
}

TEST_F(PageObjectActions, CreateObjectArgumentErrors) {
  OpenWith({});
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"Page.CreateObject(0, 'x')", "3 arguments required."},
      {"Page.CreateObject(0, 'x', 5)", "Argument 3 must be of type table."},
      {"Page.CreateObject(0, {}, {})", "Argument 2 must be of type string."},
  };
  for (const auto& c : cases) {
    lua_State* L = doc->GetLuaState();
    const int top = lua_gettop(L);
    Run("ok, message = pcall(function() " + std::string(c.script) + " end)");
    EXPECT_NE(Global("message").find(c.error), std::string::npos) << c.script << ": " << Global("message");
    lua_settop(L, top);
  }
}

}  // namespace
}  // namespace lvx::test
