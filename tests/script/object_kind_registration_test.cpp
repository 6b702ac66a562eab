// A kind that is not the product's, added by one line of a local kind table in this file and
// nothing else: the factory makes it from a table, its library (brought by its line) reads it back, the page
// view paints it in its pass, a click reaches it, and it tells its container what changed.
#include <gtest/gtest.h>

#include "objects/base/ObjectKind.h"
#include "objects/base/ObjectNotice.h"
#include "platform/ui/app/synthetic_input.h"
#include "script/objects/NewObjectReader.h"
#include "script/objects/ObjectKinds.h"
#include "script/objects/ObjectLibraryCommon.h"
#include "tests/core/runtime_view_fixture.h"

namespace lvx::test {
namespace {

using lvx::base::Point;
using lvx::base::Rect;

constexpr int kSwatchKind = 1077;

// A square of one colour. A click is news it tells its container (a notice of its own); core hands
// the notice back, and the swatch then swaps its colour for the second one, asks the window that
// shows its container to paint it again and runs "On Click".
class CSwatchObject : public CLumivexBaseObject {
  DECLARE_SERIAL(CSwatchObject)
 public:
  CSwatchObject() {
    m_kind = kSwatchKind;
    m_rect = Rect{0, 0, 20, 20};
    GetEvents().push_back(std::make_unique<CKTEvent>("On Click", "", ""));
  }
  ui::Window* GetControlWnd(bool) override { return nullptr; }
  void Draw(ui::Window*, ui::DC* dc, ui::ToolTip*, int) override {
    if (m_visible && dc != nullptr) dc->FillSolidRect(m_rect, m_colour);
  }
  void OnLButtonUp(ui::Window*, int, int) override { m_answers.push_back(NotifyContainer(ObjectNoticeCode::kOwnEvent, 7)); }
  void OnOwnNotice(int value, int) override {
    if (value != 7) return;
    std::swap(m_colour, m_other);
    if (IObjectDisplayHost* host = DisplayHost()) host->InvalidateCurrentContainer(m_rect);
    FireEvent("On Click", ThisPrefix(GetName()));
  }

  std::uint32_t m_colour = RGB(0, 0, 0);
  std::uint32_t m_other = RGB(255, 255, 0);
  std::vector<std::intptr_t> m_answers;
};

IMPLEMENT_SERIAL(CSwatchObject, CLumivexBaseObject, VERSIONABLE_SCHEMA | 1)

int ReadNewSwatch(CLumivexBaseObject& object, lua_State* L, int table, Point offset);

const ObjectLibrary kSwatchLibrary = {
    .kind = kSwatchKind,
    .keys = kKeyVisible | kKeyHeight | kKeyTooltip,
    .readNew = ReadNewSwatch,
};

std::array<ColourPropertyKey, 2> SwatchColours(CSwatchObject& s) {
  return {{{"Colour", &s.m_colour}, {"Other", &s.m_other}}};
}

int ReadNewSwatch(CLumivexBaseObject& object, lua_State* L, int table, Point offset) {
  auto& swatch = static_cast<CSwatchObject&>(object);
  CNewObjectReader reader(L, kSwatchLibrary, object, table, offset);
  reader.Walk([&](const std::string& key, int index) { return ApplyColourKey(L, key, index, SwatchColours(swatch)); });
  reader.Finish();
  const int code = lua_getfield(L, table, "Refuse") == LUA_TNUMBER ? static_cast<int>(lua_tointeger(L, -1)) : 0;
  lua_pop(L, 1);
  return code;
}

int Swatch_GetProperties(lua_State* L) {
  return GetObjectPropertiesAction(L, [](lua_State* L, CLumivexBaseObject& object) {
    PushColourProperties(L, SwatchColours(static_cast<CSwatchObject&>(object)));
  });
}

const ScriptAction kSwatchActions[] = {
    {"GetProperties", Swatch_GetProperties},
    {nullptr, nullptr},
};

// The one line: the description, the library and its reading, as the product's kind list pairs
// them; the product's kinds before it.
std::vector<ScriptObjectKind> SwatchKinds() {
  ScriptObjectKind swatch;
  ObjectKind& kind = swatch.description;
  kind.code = kSwatchKind;
  kind.archiveClass = RUNTIME_CLASS(CSwatchObject);
  kind.paintPass = ObjectPaintPass::kWindowless;
  kind.scriptCreatable = true;
  kind.create = [] { return std::unique_ptr<CLumivexBaseObject>(std::make_unique<CSwatchObject>()); };
  swatch.library = "Swatch";
  swatch.script = &kSwatchLibrary;
  swatch.actions = kSwatchActions;
  swatch.read = ReadNewSwatch;
  std::vector<ScriptObjectKind> kinds(ProductObjectKinds().begin(), ProductObjectKinds().end());
  kinds.push_back(swatch);
  return kinds;
}

// What a host with kinds of its own does at start-up and with each state: the description goes
// to the registry the views ask, the table and the library to the state.
void EnterSwatchKind(const std::vector<ScriptObjectKind>& kinds, lua_State* L) {
  RegisterObjectKind(kinds.back().description);
  SetStateObjectKinds(L, kinds);
  RegisterKindLibrary(L, kinds.back());
}

class KindRegistration : public RuntimeWindowsTest {};

TEST_F(KindRegistration, ATestKindIsMadePaintedClickedAndHeardThroughItsDescriptionOnly) {
  const std::vector<ScriptObjectKind> kinds = SwatchKinds();
  auto project = std::make_unique<CProjectData>();
  SetPageSize(project->m_info, 300, 200);
  project->m_pages.push_back(MakePage("Page1"));
  Open(std::move(project));
  EnterSwatchKind(kinds, doc->GetLuaState());
  Start();
  Run("log = ''");
  // The kind's library came with its line.
  Run("loaded = type(Swatch) == 'table' and Swatch == package.loaded.Swatch");
  EXPECT_EQ(Global("loaded"), "true");
  Run("Page.CreateObject(" + std::to_string(kSwatchKind) +
      ", 'S', {X = 40, Y = 30, Width = 50, Height = 40, Colour = 255, Other = 65280, TooltipText = 'sw'})"
      " code = Application.GetLastError() p = Swatch.GetProperties('S')"
      " read = p.X .. ',' .. p.Y .. ',' .. p.Width .. ',' .. p.Height .. ',' .. p.Colour .. ',' .. p.TooltipText");
  EXPECT_EQ(Global("code"), "0");
  EXPECT_EQ(Global("read"), "40,30,50,40,255,sw");
  auto pixel = [&] { return Grab(*frame->GetView()).At(60, 50); };
  EXPECT_TRUE(PumpUntil([&] { return pixel() == RGB(255, 0, 0); }));

  // A click: the colour changes on the page and the event runs, in that order.
  Run("Page.SetObjectScript('S', 'On Click', \"log = log .. 'click:' .. this\")");
  ui::input::Mouse(frame->GetView(), WM_LBUTTONDOWN, Point{60, 50}, MK_LBUTTON);
  ui::input::Mouse(frame->GetView(), WM_LBUTTONUP, Point{60, 50});
  EXPECT_TRUE(PumpUntil([&] { return Log() == "click:S"; })) << Log();
  EXPECT_TRUE(PumpUntil([&] { return pixel() == RGB(0, 255, 0); }));
  // Core answered the notice (a notice nobody answers gives kNoNoticeAnswer).
  const auto* swatch = dynamic_cast<CSwatchObject*>(doc->GetCurrentPage()->FindObject("S", kSwatchKind));
  ASSERT_NE(swatch, nullptr);
  EXPECT_EQ(swatch->m_answers, std::vector<std::intptr_t>{0});

  // Its reader's code refuses the object; deleting the made one clears the page.
  Run("Page.CreateObject(" + std::to_string(kSwatchKind) + ", 'R', {Refuse = 4321}) refused = "
      "Application.GetLastError() .. ',' .. Page.GetObjectType('R')");
  EXPECT_EQ(Global("refused"), "4321,-1");
  Run("Page.DeleteObject('S')");
  EXPECT_TRUE(PumpUntil([&] { return pixel() == RGB(255, 255, 255); }));
  EXPECT_EQ(FindObjectKindByClass(RUNTIME_CLASS(CSwatchObject))->code, kSwatchKind);
}

}  // namespace
}  // namespace lvx::test
