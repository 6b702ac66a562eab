// The conventions every object library shares, run through the five windowless libraries
// ("Button", "Label", "Paragraph", "Image", "Hotspot") on a project written and opened by the
// runtime: the lookup, page-relative coordinates, the eight common actions with each library's
// deviations, argument errors, and the shared keys of the property tables.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>
#include <string>

#include "objects/windowless/ButtonObject.h"
#include "objects/windowless/HotspotObject.h"
#include "objects/windowless/ImageObject.h"
#include "objects/windowless/LabelObject.h"
#include "objects/base/ObjectKinds.h"
#include "objects/windowless/ParagraphObject.h"
#include "script/objects/ObjectLibraryCommon.h"
#include "tests/script/object_library_fixture.h"
#include "tests/support/ScriptCases.h"

using lvx::base::Rect;
using lvx::test::LuaResult;
using lvx::test::ObjectLibraryProject;
using lvx::test::RectText;

namespace {

struct Library {
  const char* name;
  int kind;
  bool hasVisibility;
  bool redraws;
  bool sizeFollowsText;  // a size set fits the font, and the label then takes its text's size
};

const Library kLibraries[] = {
    {"Button", kKindButton, true, true, false},       {"Label", kKindLabel, true, true, true},
    {"Paragraph", kKindParagraph, true, true, false}, {"Image", kKindImage, true, true, false},
    {"Hotspot", kKindHotspot, false, false, false},
};

std::unique_ptr<CLumivexBaseObject> MakeObject(int kind) {
  switch (kind) {
    case kKindButton:
      return std::make_unique<CLumivexButtonObject>();
    case kKindLabel:
      return std::make_unique<CLumivexTextObject>();
    case kKindParagraph:
      return std::make_unique<CLumivexParagraphObject>();
    case kKindImage:
      return std::make_unique<CLumivexImageObject>();
    default:
      return std::make_unique<CLumivexHotspotObject>();
  }
}

CLumivexBaseObject* Add(CLumivexMenuPage& page, int kind, const std::string& name, const Rect& rect) {
  auto object = MakeObject(kind);
  object->SetName(name);
  object->SetRect(rect);
  return page.AddObject(std::move(object));
}

// Every kind's object "Obj" at (10, 20, 110, 70), a second "Obj" of each kind behind it, and an
// object "Other" of another kind than the library's (a hotspot, or a button for "Hotspot").
ObjectLibraryProject::Fill PageOfEveryKind() {
  return [](CLumivexMenuPage& page) {
    for (const Library& lib : kLibraries) Add(page, lib.kind, "Obj", {10, 20, 110, 70});
    for (const Library& lib : kLibraries) Add(page, lib.kind, "Obj", {500, 500, 501, 501});
    Add(page, kKindHotspot, "Other", {0, 0, 5, 5});
    Add(page, kKindButton, "OtherB", {0, 0, 5, 5});
  };
}

// Replaces "LIB" by the library's name and "OTHER" by an object name of another kind.
std::string ForLibrary(const std::string& text, const Library& lib) {
  return lvx::test::ReplaceAll(lvx::test::ReplaceAll(text, "LIB", lib.name), "OTHER",
                               lib.kind == kKindHotspot ? "'OtherB'" : "'Other'");
}

// Lua helpers the cases use: pair texts of tables and nil.
constexpr const char* kHelpers =
    "local function pos(t) return t and (t.X .. ',' .. t.Y) or 'nil' end\n"
    "local function size(t) return t and (t.Width .. ',' .. t.Height) or 'nil' end\n";

// LIB and OTHER are replaced in both texts.
using Case = lvx::test::ActionCase;

void RunCase(ObjectLibraryProject& project, const Case& c, const Library& lib, const std::string& before = {}) {
  lvx::test::CheckActionCase(project.lua, std::string(kHelpers) + before, c, ForLibrary(c.actions, lib),
                             ForLibrary(c.read, lib), std::string(lib.name) + ": ");
}

void RunCases(const Case* begin, const Case* end, const Library& lib, const std::string& before = {}) {
  for (const Case* c = begin; c != end; ++c) {
    ObjectLibraryProject project(PageOfEveryKind());
    RunCase(project, *c, lib, before);
  }
}

TEST(ObjectLibraryCommon, PositionAndSizeActionsOfEveryLibrary) {
  const Case cases[] = {
      {"", "pos(LIB.GetPos('Obj'))", "10,20", 0},
      {"", "size(LIB.GetSize('Obj'))", "100,50", 0},
      // Names match exactly; an object of another kind is not found.
      {"", "pos(LIB.GetPos('obj'))", "nil", 1100},
      {"", "pos(LIB.GetPos(OTHER))", "nil", 1100},
      {"", "size(LIB.GetSize(OTHER))", "nil", 1100},
      // The first in list order answers; the second of the same name is never reached.
      {"LIB.SetPos('Obj', 1, 2)", "pos(LIB.GetPos('Obj'))", "1,2", 0},
      // Numbers: numeric strings count, fractions are cut toward zero, other values are 0.
      {"LIB.SetPos('Obj', '12', 3.9)", "pos(LIB.GetPos('Obj'))", "12,3", 0},
      {"LIB.SetPos('Obj', 'a', -5.7)", "pos(LIB.GetPos('Obj'))", "0,-5", 0},
      {"LIB.SetPos('Obj', 1, 2, 'ignored')", "pos(LIB.GetPos('Obj'))", "1,2", 0},
      {"LIB.SetPos('nobody', 1, 2)", "pos(LIB.GetPos('Obj'))", "10,20", 1100},
      {"LIB.SetSize(OTHER, 1, 2)", "size(LIB.GetSize('Obj'))", "100,50", 1100},
      {"", "LIB.IsEnabled('Obj')", "true", 0},
      {"", "LIB.IsEnabled('nobody')", "false", 1100},
      {"LIB.SetEnabled('Obj', false)", "LIB.IsEnabled('Obj')", "false", 0},
      {"LIB.SetEnabled('Obj', false) LIB.SetEnabled('Obj')", "LIB.IsEnabled('Obj')", "true", 0},
      {"LIB.SetEnabled(OTHER, false)", "LIB.IsEnabled('Obj')", "true", 1100},
      // A number names the object by its text.
      {"", "LIB.IsEnabled(12)", "false", 1100},
  };
  // Sizes are stored as given, also negative ones (a label fits its font and takes its text's size).
  const Case sizes[] = {
      {"LIB.SetSize('Obj', 30, 40)", "pos(LIB.GetPos('Obj')) .. ';' .. size(LIB.GetSize('Obj'))", "10,20;30,40", 0},
      {"LIB.SetSize('Obj', -5, 0)", "size(LIB.GetSize('Obj'))", "-5,0", 0},
      {"LIB.SetProperties('Obj', {Width = -5, Height = 0})", "size(LIB.GetSize('Obj'))", "100,0", 0},
  };
  for (const Library& lib : kLibraries) {
    RunCases(std::begin(cases), std::end(cases), lib);
    if (!lib.sizeFollowsText) RunCases(std::begin(sizes), std::end(sizes), lib);
  }
}

TEST(ObjectLibraryCommon, VisibilityActionsAndTheirAbsenceInHotspot) {
  const Case cases[] = {
      {"", "LIB.IsVisible('Obj')", "true", 0},
      {"", "LIB.IsVisible('nobody')", "false", 1100},
      {"LIB.SetVisible('Obj', false)", "LIB.IsVisible('Obj')", "false", 0},
      {"LIB.SetVisible('Obj', false) LIB.SetVisible('Obj')", "LIB.IsVisible('Obj')", "true", 0},
      {"LIB.SetVisible(OTHER, false)", "LIB.IsVisible('Obj')", "true", 1100},
  };
  for (const Library& lib : kLibraries) {
    if (lib.hasVisibility) {
      RunCases(std::begin(cases), std::end(cases), lib);
    } else {
      ObjectLibraryProject project(PageOfEveryKind());
      const LuaResult r = project.Eval(ForLibrary("return LIB.IsVisible, LIB.SetVisible, LIB.GetPos ~= nil", lib));
      ASSERT_TRUE(r.ok) << r.error;
      EXPECT_EQ(r[0], "nil");
      EXPECT_EQ(r[1], "nil");
      EXPECT_EQ(r[2], "true");
    }
  }
}

TEST(ObjectLibraryCommon, WrongCallsRaiseScriptErrorsWithTheirLocation) {
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"LIB.GetPos()", "1 arguments required."},
      {"LIB.SetPos('Obj', 1)", "3 arguments required."},
      {"LIB.SetSize('Obj', 1)", "3 arguments required."},
      {"LIB.SetEnabled()", "1 arguments required."},
      {"LIB.GetPos({})", "Argument 1 must be of type string."},
      {"LIB.IsEnabled(nil)", "Argument 1 must be of type string."},
      {"LIB.SetEnabled('Obj', nil)", "Argument 2 must be of type boolean."},
      {"LIB.SetEnabled('Obj', 1)", "Argument 2 must be of type boolean."},
      {"LIB.GetProperties()", "1 arguments required."},
      {"LIB.SetProperties('Obj')", "2 arguments required."},
      {"LIB.SetProperties('Obj', 'X')", "Argument 2 must be of type table."},
      {"LIB.SetProperties(true, {})", "Argument 1 must be of type string."},
  };
  for (const Library& lib : kLibraries) {
    for (const auto& c : cases) {
      const std::string script = ForLibrary(c.script, lib);
      SCOPED_TRACE(script);
      ObjectLibraryProject project(PageOfEveryKind());
      EXPECT_TRUE(lvx::test::RaisesExactly(project.lua, "local x = 1\n" + script,
                                           std::string("Page1 -> On Click, Line 2: ") + c.error,
                                           "Page1 -> On Click"));
    }
  }
}

// "SetVisible" with a nil second argument: an argument error in these five libraries (the other
// rule belongs to libraries of other kinds).
TEST(ObjectLibraryCommon, SetVisibleWithNilIsAnArgumentError) {
  for (const Library& lib : kLibraries) {
    if (!lib.hasVisibility) continue;
    ObjectLibraryProject project(PageOfEveryKind());
    EXPECT_TRUE(lvx::test::RaisesExactly(project.lua, ForLibrary("LIB.SetVisible('Obj', nil)", lib),
                                         "Page1 -> On Click, Line 1: Argument 2 must be of type boolean.",
                                         "Page1 -> On Click"))
        << lib.name;
    EXPECT_TRUE(project.Object("Obj", lib.kind)->IsVisible());
  }
}

TEST(ObjectLibraryCommon, SetEnabledMovesTheLook) {
  const struct {
    int look;
    bool enable;
    int after;
  } cases[] = {
      {kVisualNormal, false, kVisualDisabled},   {kVisualHighlight, false, kVisualDisabled},
      {kVisualDown, false, kVisualDownDisabled}, {kVisualDownHighlight, false, kVisualDownDisabled},
      {kVisualDisabled, true, kVisualNormal},    {kVisualDownDisabled, true, kVisualDown},
      {7, false, 7},
  };
  for (const auto& c : cases) {
    ObjectLibraryProject project(PageOfEveryKind());
    CLumivexBaseObject* button = project.Object("Obj", kKindButton);
    if (c.enable) button->CLumivexBaseObject::SetEnabled(false);
    button->SetVisualState(c.look);
    ASSERT_TRUE(project.Eval(c.enable ? "Button.SetEnabled('Obj', true)" : "Button.SetEnabled('Obj', false)").ok);
    EXPECT_EQ(button->GetVisualState(), c.after) << c.look;
  }
}

TEST(ObjectLibraryCommon, ScriptsSeePageRelativeCoordinates) {
  for (const Library& lib : kLibraries) {
    SCOPED_TRACE(lib.name);
    ObjectLibraryProject project(PageOfEveryKind());
    project.windows.offset = {30, 40};
    const LuaResult r = project.Eval(ForLibrary(
        "local p = LIB.GetPos('Obj')\n"
        "LIB.SetPos('Obj', 1, 2)\n"
        "local q = LIB.GetPos('Obj')\n"
        "local t = LIB.GetProperties('Obj')\n"
        "return p.X .. ',' .. p.Y, q.X .. ',' .. q.Y, t.X .. ',' .. t.Y",
        lib));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r[0], "-20,-20");
    EXPECT_EQ(r[1], "1,2");
    EXPECT_EQ(r[2], "1,2");
    EXPECT_EQ(RectText(project.Object("Obj", lib.kind)->GetRect()), "31,42,131,92");
    // A round trip of the property table leaves the object where it was.
    ASSERT_TRUE(project.Eval(ForLibrary("LIB.SetProperties('Obj', LIB.GetProperties('Obj'))", lib)).ok);
    EXPECT_EQ(RectText(project.Object("Obj", lib.kind)->GetRect()), "31,42,131,92");
    project.Eval(ForLibrary("LIB.SetProperties('Obj', {X = 0, Y = 0})", lib));
    EXPECT_EQ(RectText(project.Object("Obj", lib.kind)->GetRect()), "30,40,130,90");
  }
}

TEST(ObjectLibraryCommon, SettersRedrawTheAreaTheyTouchUnlessTheKindDrawsNothing) {
  const struct {
    const char* script;
    const char* redrawn;  // areas redrawn by a library that redraws, in order
    bool redrawOff = false;
    bool label = true;  // the case holds for "Label" too
  } cases[] = {
      {"LIB.SetPos('Obj', 200, 20)", "10,20,300,70;"},
      // To the current position: redrawn all the same.
      {"LIB.SetPos('Obj', 10, 20)", "10,20,110,70;"},
      {"LIB.SetSize('Obj', 20, 10)", "10,20,110,70;"},
      // The current size: nothing happens.
      {"LIB.SetSize('Obj', 100, 50)", ""},
      {"LIB.SetEnabled('Obj', false)", "10,20,110,70;"},
      {"LIB.SetEnabled('Obj', true)", ""},
      {"LIB.SetPos('Obj', 200, 20)", "", true},
      // Properties (a label redraws by its own rule): the old rectangle when it changed, then the
      // new one.
      {"LIB.SetProperties('Obj', {X = 20})", "10,20,110,70;20,20,120,70;", false, false},
      {"LIB.SetProperties('Obj', {TooltipText = 'x'})", "10,20,110,70;", false, false},
      {"LIB.SetProperties('Obj', {X = 20})", "", true, false},
  };
  for (const Library& lib : kLibraries) {
    for (const auto& c : cases) {
      if (lib.kind == kKindLabel && !c.label) continue;
      const std::string script = ForLibrary(c.script, lib);
      SCOPED_TRACE(script);
      ObjectLibraryProject project(PageOfEveryKind());
      project.lua.Doc().SetRedrawEnabled(!c.redrawOff);
      const LuaResult r = project.Eval(script);
      ASSERT_TRUE(r.ok) << r.error;
      std::string redrawn;
      for (const Rect& rect : project.windows.redrawn) redrawn += RectText(rect) + ";";
      EXPECT_EQ(redrawn, lib.redraws ? c.redrawn : "");
    }
  }
}

TEST(ObjectLibraryCommon, ScriptsFindTheObjectsOfTheirOwnContainer) {
  auto dialogObjects = [](CLumivexMenuPage& dialog) { Add(dialog, kKindButton, "Obj", {1, 2, 3, 4}); };
  ObjectLibraryProject project(PageOfEveryKind(), dialogObjects);
  ASSERT_TRUE(project.lua.Eval("function WhereIsObj() local p = Button.GetPos('Obj') return p.X end", "Globals").ok);
  const auto x = [&](const std::string& chunk) {
    const LuaResult r = project.Eval("return Button.GetPos('Obj').X, WhereIsObj()", chunk);
    return r.ok ? r[0] + "," + r[1] : r.error;
  };
  EXPECT_EQ(x("Page1 -> On Timer"), "10,10");
  project.OpenDialog();
  // The page's own script finds the page's object; a function of "Globals" finds the dialog's.
  EXPECT_EQ(x("Page1 -> On Timer"), "10,1");
  EXPECT_EQ(x("Dlg -> On Show"), "1,1");
  EXPECT_EQ(x("Dlg -> Obj -> On Click"), "1,1");
}

// Every shared key of each kind's table read back after a set; the keys a kind lacks stay out.
TEST(ObjectLibraryCommon, SharedPropertyKeysReadBackAfterASet) {
  const char* script =
      "LIB.SetProperties('Obj', {Enabled = false, Visible = false, X = 5, Y = 6, Width = 70, Height = 80,\n"
      "  TooltipText = 'tip', Cursor = 3, HighlightSound = 2, ClickSound = 2, HighlightSoundFile = 'h.wav',\n"
      "  ClickSoundFile = 'c.wav', ResizeLeft = true, ResizeRight = false, ResizeTop = true, ResizeBottom = true})\n"
      "local code = Application.GetLastError()\n"
      "local t = LIB.GetProperties('Obj')\n"
      "local keys = {}\n"
      "for _, k in ipairs({'ObjectName', 'Enabled', 'Visible', 'X', 'Y', 'Width', 'Height', 'TooltipText',\n"
      "  'Cursor', 'HighlightSound', 'ClickSound', 'HighlightSoundFile', 'ClickSoundFile', 'ResizeLeft',\n"
      "  'ResizeRight', 'ResizeTop', 'ResizeBottom', 'WindowHandle'}) do\n"
      "  if not (SKIP_SIZE and (k == 'Width' or k == 'Height')) then keys[#keys + 1] = k .. '=' .. tostring(t[k]) end\n"
      "end\n"
      "return code, table.concat(keys, ' ')";
  for (const Library& lib : kLibraries) {
    SCOPED_TRACE(lib.name);
    ObjectLibraryProject project(PageOfEveryKind());
    const LuaResult r = project.Eval(std::string("local SKIP_SIZE = ") + (lib.sizeFollowsText ? "true\n" : "false\n") +
                                     ForLibrary(script, lib));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r[0], "0");
    const std::string size = lib.sizeFollowsText ? "" : " Width=70 Height=80";
    EXPECT_EQ(r[1], std::string("ObjectName=Obj Enabled=false ") + (lib.hasVisibility ? "Visible=false" : "Visible=nil") +
                        " X=5 Y=6" + size + " TooltipText=tip Cursor=3 HighlightSound=2 ClickSound=2"
                        " HighlightSoundFile=h.wav ClickSoundFile=c.wav ResizeLeft=true ResizeRight=false"
                        " ResizeTop=true ResizeBottom=true WindowHandle=nil");
    const CLumivexBaseObject* object = project.Object("Obj", lib.kind);
    EXPECT_EQ(object->GetAnchors(), kAnchorLeft | kAnchorTop | kAnchorBottom);
    EXPECT_EQ(object->IsVisible(), !lib.hasVisibility);
    // The layout was captured at the new rectangle.
    EXPECT_EQ(RectText(object->GetReferenceRect()), RectText(object->GetRect()));
    EXPECT_EQ(object->GetRect().left, 5);
    EXPECT_EQ(object->GetRect().top, 6);
  }
}

TEST(ObjectLibraryCommon, SetPropertiesSkipsWhatItDoesNotKnowOrCannotRead) {
  const Case cases[] = {
      // Array entries name nothing; the walk goes on.
      {"LIB.SetProperties('Obj', {10, 20, X = 5})", "pos(LIB.GetPos('Obj'))", "5,20", 0},
      {"LIB.SetProperties('Obj', {x = 5, [1.5] = 3, [true] = 1})", "pos(LIB.GetPos('Obj'))", "10,20", 0},
      // Numbers take numeric strings and are cut toward zero; other types are skipped.
      {"LIB.SetProperties('Obj', {X = '7', Y = 8.9})", "pos(LIB.GetPos('Obj'))", "7,8", 0},
      {"LIB.SetProperties('Obj', {X = 'seven', Y = true})", "pos(LIB.GetPos('Obj'))", "10,20", 0},
      {"LIB.SetProperties('Obj', {Enabled = 'yes'})", "LIB.IsEnabled('Obj')", "true", 0},
      {"LIB.SetProperties('Obj', {ResizeLeft = 1})", "LIB.GetProperties('Obj').ResizeLeft", "false", 0},
      {"LIB.SetProperties('Obj', {TooltipText = 12})", "LIB.GetProperties('Obj').TooltipText", "12", 0},
      {"LIB.SetProperties('Obj', {ObjectName = 'New'})", "LIB.GetProperties('Obj').ObjectName", "Obj", 0},
      // Sound modes outside 0..2 are ignored; a file is kept only with the own-file mode.
      {"LIB.SetProperties('Obj', {HighlightSound = 3, ClickSound = -1})",
       "LIB.GetProperties('Obj').HighlightSound .. ',' .. LIB.GetProperties('Obj').ClickSound", "0,0", 0},
      {"LIB.SetProperties('Obj', {ClickSound = 1, ClickSoundFile = 'c.wav'})", "LIB.GetProperties('Obj').ClickSoundFile",
       "", 0},
      {"LIB.SetProperties('Obj', {ClickSoundFile = 'c.wav', ClickSound = 2})",
       "LIB.GetProperties('Obj').ClickSoundFile", "c.wav", 0},
      {"LIB.SetProperties('nobody', {X = 1})", "pos(LIB.GetPos('Obj'))", "10,20", 1100},
      {"", "LIB.GetProperties(OTHER)", "nil", 1100},
  };
  // Every kind starts from the modes "nothing", so that the sound cases read alike.
  for (const Library& lib : kLibraries)
    RunCases(std::begin(cases), std::end(cases), lib,
             ForLibrary("LIB.SetProperties('Obj', {HighlightSound = 0, ClickSound = 0})\n", lib));
}

}  // namespace

// The one rule for whole numbers from scripts: cut toward zero, NaN as 0; counts, indexes and
// settings held within the limit that keeps their sums in int, places within int.
TEST(ObjectLibraryCommon, ScriptNumbersAreHeldByWhatTheyAre) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    int count, place;
  } cases[] = {
      {0.0, 0, 0},
      {-0.0, 0, 0},
      {5.9, 5, 5},
      {-5.9, -5, -5},
      {kNaN, 0, 0},
      {1000000000.0, 1000000000, 1000000000},
      {1000000001.0, kObjectNumberLimit, 1000000001},
      {-1000000001.9, -kObjectNumberLimit, -1000000001},
      {2147483647.0, kObjectNumberLimit, INT_MAX},
      {2147483648.0, kObjectNumberLimit, INT_MAX},
      {9007199254740993.0, kObjectNumberLimit, INT_MAX},
      {-9223372036854775808.0, -kObjectNumberLimit, INT_MIN},
      {1e308, kObjectNumberLimit, INT_MAX},
      {-1e308, -kObjectNumberLimit, INT_MIN},
      {kInf, kObjectNumberLimit, INT_MAX},
      {-kInf, -kObjectNumberLimit, INT_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ObjectNumber(c.value), c.count);
    EXPECT_EQ(ObjectNumber(c.value, ScriptNumberUse::kPlace), c.place);
  }
  // Two held counts, and one more, add up within int.
  EXPECT_LE(std::int64_t{kObjectNumberLimit} * 2 + 1, std::int64_t{INT_MAX});
}
