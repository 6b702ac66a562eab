// The common actions and property tables of "Input", "Progress", "CheckBox" and "RadioButton" on
// a project written and opened by the runtime (no windows): every key of each kind's table read
// back after a set, values out of range and of the wrong type, each library's nil rule of
// "SetVisible", argument errors with their location, and the redraws after "SetProperties".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/forms/CheckBoxObject.h"
#include "objects/forms/InputObject.h"
#include "objects/windowless/LabelObject.h"
#include "objects/base/ObjectKinds.h"
#include "objects/forms/ProgressObject.h"
#include "objects/forms/RadioButtonObject.h"
#include "platform/ui/app/application.h"
#include "tests/script/object_library_fixture.h"

using lvx::base::Rect;
using lvx::test::LuaResult;
using lvx::test::ObjectLibraryProject;
using lvx::test::RectText;

namespace {

struct Library {
  const char* name;
  int kind;
  bool nilShows;  // "SetVisible"(name, nil) shows the object instead of raising an error
};

// Tests loop over this table to hold all four libraries to the same rules; CheckBox is the one
// that takes nil in "SetVisible".
const Library kLibraries[] = {
    {"Input", kKindInput, false},
    {"Progress", kKindProgress, false},
    {"CheckBox", kKindCheckBox, true},
    {"RadioButton", kKindRadioButton, false},
};

// Builds an object, hands its ownership to the page and returns a plain pointer for further
// settings. The cast is valid because the page gives back the object just added, which is a T.
template <typename T>
T* Add(CLumivexMenuPage& page, const std::string& name, const Rect& rect) {
  auto object = std::make_unique<T>();
  object->SetName(name);
  object->SetRect(rect);
  return static_cast<T*>(page.AddObject(std::move(object)));
}

// "Obj" of each of the four kinds at (10, 20, 110, 70); radio buttons "R2" and "R3" in the
// group "G" of "Obj" (R2 checked), "Other" of group "g"; a label "Label".
void FillPage(CLumivexMenuPage& page) {
  // Four objects share one name on purpose. A library has to find the one of its own kind, so a
  // lookup by name alone would give the wrong object.
  Add<CLumivexEditFieldObject>(page, "Obj", {10, 20, 110, 70});
  Add<CLumivexProgressObject>(page, "Obj", {10, 20, 110, 70});
  Add<CLumivexCheckBoxObject>(page, "Obj", {10, 20, 110, 70});
  Add<CLumivexRadioButtonObject>(page, "Obj", {10, 20, 110, 70})->m_group = "G";
  Add<CLumivexRadioButtonObject>(page, "R2", {10, 80, 110, 100})->m_group = "G";
  Add<CLumivexRadioButtonObject>(page, "R3", {10, 100, 110, 120})->m_group = "G";
  Add<CLumivexRadioButtonObject>(page, "Other", {10, 120, 110, 140})->m_group = "g";
  // The name exists, but its kind belongs to none of the four libraries, so they must answer 1100
  // as for an unknown name.
  Add<CLumivexTextObject>(page, "Label", {0, 0, 5, 5});
}

// The comma expression makes sure the application exists before the base class gets FillPage and
// builds the project.
struct Project : ObjectLibraryProject {
  Project() : ObjectLibraryProject((ui::Application::Ensure(), FillPage)) {
    // Set directly on the opened objects, without the group logic. Two buttons can be checked at
    // once because "G" and "g" are different groups.
    static_cast<CLumivexRadioButtonObject*>(Object("R2", kKindRadioButton))->m_checked = 1;
    static_cast<CLumivexRadioButtonObject*>(Object("Other", kKindRadioButton))->m_checked = 1;
  }
  std::string Error(const std::string& script) {
    const LuaResult r = Eval("local x = 1\n" + script, "Page1 -> On Click");
    return r.ok ? "no error" : r.error;
  }
  // Lists the redrawn rectangles in the order they were asked for, each closed by a semicolon, for
  // example "10,20,110,70;". Nothing redrawn gives an empty text.
  std::string Redrawn() {
    std::string text;
    for (const Rect& rect : windows.redrawn) text += RectText(rect) + ";";
    return text;
  }
};

// Test scripts are written once with LIB in place of the library's name, and this puts the real
// name in.
std::string ForLibrary(const std::string& text, const Library& lib) { return lvx::test::ReplaceAll(text, "LIB", lib.name); }

using Case = lvx::test::ActionCase;

// Every row gets a fresh project, so no row sees the changes of an earlier one and their order
// does not matter.
void RunCases(const Case* begin, const Case* end, const Library& lib) {
  for (const Case* c = begin; c != end; ++c) {
    Project project;
    lvx::test::CheckActionCase(project.lua, "", *c, ForLibrary(c->actions, lib), ForLibrary(c->read, lib),
                               std::string(lib.name) + ": ");
  }
}

// Lua helper that turns a position table into "x,y", or into 'nil' when there is none. It ends
// with a line break so that a script can be put straight after it.
constexpr const char* kPos = "local function pos(t) return t and (t.X .. ',' .. t.Y) or 'nil' end\n";

TEST(FormControlLibraries, CommonActionsOfEveryLibrary) {
  // Numeric strings are accepted and fractions cut: ('12', 3.9) gives 12,3. Object names and table
  // keys are case-sensitive, so 'obj' is unknown and x = 9 is ignored. SetSize takes a width of
  // -5, while SetProperties drops it and keeps 100, though it does take a height of 0. Values of
  // the wrong type, such as Enabled = 'no', change nothing and leave the code at 0.
  const Case cases[] = {
      {"", "LIB.GetPos('Obj').X .. ',' .. LIB.GetPos('Obj').Y", "10,20", 0},
      {"", "LIB.GetSize('Obj').Width .. ',' .. LIB.GetSize('Obj').Height", "100,50", 0},
      {"", "LIB.GetPos('Label')", "nil", 1100},
      {"", "LIB.GetSize('obj')", "nil", 1100},
      {"LIB.SetPos('Obj', '12', 3.9)", "LIB.GetPos('Obj').X .. ',' .. LIB.GetPos('Obj').Y", "12,3", 0},
      {"LIB.SetPos('Label', 1, 2)", "LIB.GetPos('Obj').X", "10", 1100},
      {"LIB.SetSize('Obj', -5, 7)", "LIB.GetSize('Obj').Width .. ',' .. LIB.GetSize('Obj').Height", "-5,7", 0},
      {"", "LIB.IsVisible('Obj')", "true", 0},
      {"", "LIB.IsVisible('Label')", "false", 1100},
      {"LIB.SetVisible('Obj', false)", "LIB.IsVisible('Obj')", "false", 0},
      {"LIB.SetVisible('Obj', false) LIB.SetVisible('Obj')", "LIB.IsVisible('Obj')", "true", 0},
      {"", "LIB.IsEnabled('nobody')", "false", 1100},
      {"LIB.SetEnabled('Obj', false)", "LIB.IsEnabled('Obj')", "false", 0},
      {"LIB.SetEnabled('Obj', false) LIB.SetEnabled('Obj')", "LIB.IsEnabled('Obj')", "true", 0},
      {"", "LIB.GetProperties('Label')", "nil", 1100},
      {"LIB.SetProperties('nobody', {X = 1})", "LIB.GetPos('Obj').X", "10", 1100},
      {"LIB.SetProperties('Obj', {10, 20, X = 5, x = 9, [true] = 1})", "LIB.GetPos('Obj').X", "5", 0},
      {"LIB.SetProperties('Obj', {Width = -5, Height = 0})",
       "LIB.GetSize('Obj').Width .. ',' .. LIB.GetSize('Obj').Height", "100,0", 0},
      {"LIB.SetProperties('Obj', {X = '7', Y = 8.9, Enabled = 'no', ObjectName = 'New'})",
       "LIB.GetPos('Obj').X .. ',' .. LIB.GetPos('Obj').Y .. ',' .. tostring(LIB.IsEnabled('Obj')) .. ',' .. "
       "LIB.GetProperties('Obj').ObjectName",
       "7,8,true,Obj", 0},
  };
  for (const Library& lib : kLibraries) RunCases(std::begin(cases), std::end(cases), lib);
}

// An explicit nil is not the same as a left-out argument: without the second argument all four
// libraries show the object, as the test above checks.
TEST(FormControlLibraries, SetVisibleWithNilShowsOnlyInCheckBox) {
  for (const Library& lib : kLibraries) {
    Project project;
    // Hidden first, so that showing it is a change that can be seen.
    project.Object("Obj", lib.kind)->SetVisible(false);
    const std::string error = project.Error(ForLibrary("LIB.SetVisible('Obj', nil)", lib));
    EXPECT_EQ(error, lib.nilShows ? "no error" : "Page1 -> On Click, Line 2: Argument 2 must be of type boolean.")
        << lib.name;
    // Where nil raises an error, the object must also stay hidden, so both outcomes equal the
    // nilShows flag.
    EXPECT_EQ(project.Object("Obj", lib.kind)->IsVisible(), lib.nilShows) << lib.name;
  }
}

TEST(FormControlLibraries, WrongCallsRaiseScriptErrorsWithTheirLocation) {
  // A missing argument gives the count message, while a nil that is written out counts as given
  // and gives the type message; compare the rows of "SetProperties" without a second argument and
  // with nil. The number 1 is not accepted as a boolean.
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"LIB.GetPos()", "1 arguments required."},
      {"LIB.SetPos('Obj', 1)", "3 arguments required."},
      {"LIB.SetSize('Obj', 1)", "3 arguments required."},
      {"LIB.SetEnabled('Obj', nil)", "Argument 2 must be of type boolean."},
      {"LIB.SetVisible('Obj', 1)", "Argument 2 must be of type boolean."},
      {"LIB.GetProperties()", "1 arguments required."},
      {"LIB.GetProperties({})", "Argument 1 must be of type string."},
      {"LIB.SetProperties('Obj')", "2 arguments required."},
      {"LIB.SetProperties('Obj', 'X')", "Argument 2 must be of type table."},
      {"LIB.SetProperties('Obj', nil)", "Argument 2 must be of type table."},
  };
  for (const Library& lib : kLibraries) {
    for (const auto& c : cases) {
      Project project;
      EXPECT_EQ(project.Error(ForLibrary(c.script, lib)), std::string("Page1 -> On Click, Line 2: ") + c.error)
          << lib.name << ": " << c.script;
    }
  }
}

// One key of a kind's table: the Lua value set and what "GetProperties" answers afterwards
// (as tostring gives it). A key with no value is read only: it is set to something else and
// must keep its answer.
struct Key {
  const char* key;
  // Lua source, pasted into the table as it is, so strings carry their own quotes.
  const char* value;
  const char* read;
};

// The keys every one of the four kinds has, with values that differ from the object's.
const std::vector<Key> kSharedKeys = {
    {"ObjectName", "'New'", "Obj"},   {"Enabled", "false", "false"},       {"Visible", "false", "false"},
    {"X", "5", "5"},                  {"Y", "'6'", "6"},                   {"Width", "70.9", "70"},
    {"Height", "80", "80"},           {"TooltipText", "12", "12"},         {"ResizeLeft", "true", "true"},
    {"ResizeRight", "false", "false"}, {"ResizeTop", "true", "true"},       {"ResizeBottom", "true", "true"},
};

// FontScript keeps just the low byte: 300 - 256 = 44.
const std::vector<Key> kFontKeys = {
    {"FontName", "'Serif'", "Serif"},        {"FontSize", "12", "12"},
    {"FontStrikeout", "true", "true"},       {"FontUnderline", "true", "true"},
    {"FontItalic", "true", "true"},          {"FontAntiAlias", "false", "false"},
    {"FontWeight", "700", "700"},            {"FontScript", "300", "44"},
};

// Puts the lists one after the other into a new one. No key may appear twice, because
// CheckKeysReadBack compares the length of the list with the number of keys in the table.
std::vector<Key> Join(std::initializer_list<std::vector<Key>> parts) {
  std::vector<Key> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Sets every key in one table, then reads every key back; also checks that the table has no
// key beyond the list.
void CheckKeysReadBack(const char* library, const std::vector<Key>& keys) {
  // Adds the library's name to each failure below, since all four tests run through the same
  // lines.
  SCOPED_TRACE(library);
  std::string set = std::string(library) + ".SetProperties('Obj', {";
  std::string names;
  for (const Key& k : keys) {
    // Gives entries such as ["X"] = 5, one after the other; Lua allows the comma after the last
    // one.
    set += std::string("[\"") + k.key + "\"] = " + k.value + ", ";
    names += std::string("'") + k.key + "', ";
  }
  set += "})\n";
  Project project;
  // The error code is taken right after the set, before "GetProperties" can change it. The keys
  // are read in the order of the list, because pairs has no fixed order, and a key the table lacks
  // shows up as "nil" in the joined text.
  const LuaResult r = project.Eval(
      set + "local code = Application.GetLastError()\n" + "local t = " + library + ".GetProperties('Obj')\n" +
      "local out, count = {}, 0\n"
      "for _, k in ipairs({" + names + "}) do out[#out + 1] = tostring(t[k]) end\n"
      "for _ in pairs(t) do count = count + 1 end\n"
      "return code, table.concat(out, '|'), count");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r[0], "0");
  std::string expected;
  // The separator is left out while the text is still empty, so the first key's answer must not be
  // empty. ObjectName comes first and reads "Obj".
  for (const Key& k : keys) expected += std::string(expected.empty() ? "" : "|") + k.read;
  EXPECT_EQ(r[1], expected);
  // Catches keys that the library answers but the list does not name.
  EXPECT_EQ(r[2], std::to_string(keys.size()));
}

TEST(FormControlLibraries, EveryKeyOfInputReadsBackAfterASet) {
  // Colours are kept as unsigned 32-bit values: -1 reads back as 4294967295, and 4294967296 + 7 as
  // 7. ReadOrder and ReadOrderBoolean are two views of one setting: here ReadOrder = true wins, so
  // they answer 1 and true although the second was given false. WindowHandle cannot be set and
  // stays 0, as there are no windows.
  CheckKeysReadBack(
      "Input", Join({kSharedKeys, kFontKeys,
                     {
                         {"Text", "'abc'", "abc"},
                         {"FontColor", "-1", "4294967295"},
                         {"Multiline", "true", "true"},
                         {"VScrollbar", "false", "false"},
                         {"HScrollbar", "true", "true"},
                         {"InputStyle", "2", "2"},
                         {"MaskText", "'##-##'", "##-##"},
                         {"Placeholder", "'_'", "_"},
                         {"MaskReturnMode", "1", "1"},
                         {"Border", "1", "1"},
                         {"ReadOrder", "true", "1"},
                         {"ReadOrderBoolean", "false", "true"},
                         {"BackgroundColor", "4294967296 + 7", "7"},
                         {"ReadOnly", "true", "true"},
                         {"Alignment", "2", "2"},
                         {"WindowHandle", "99", "0"},
                     }}));
}

TEST(FormControlLibraries, EveryKeyOfProgressReadsBackAfterASet) {
  // UseCustomColors is set with a boolean but answers with a number. Step loses its fraction (7.8
  // gives 7), MinRange keeps its sign, and a BarColor of -2 wraps to 4294967294.
  CheckKeysReadBack("Progress", Join({kSharedKeys, kFontKeys,
                                      {
                                          {"Text", "'Half'", "Half"},
                                          {"Style", "1", "1"},
                                          {"Orientation", "1", "1"},
                                          {"MinRange", "-5", "-5"},
                                          {"MaxRange", "70000", "70000"},
                                          {"Step", "7.8", "7"},
                                          {"UseCustomColors", "true", "1"},
                                          {"BackgroundColor", "255", "255"},
                                          {"BarColor", "-2", "4294967294"},
                                          {"TextColor", "'16'", "16"},
                                          {"XPStyle", "true", "true"},
                                          {"WindowHandle", "99", "0"},
                                      }}));
}

// Keys that CheckBox and RadioButton have in common. Mode 2 is the one that plays the object's own
// file, so 'h.wav' stays with HighlightSound = 2, while 'c.wav' is lost with ClickSound = 1.
const std::vector<Key> kCheckControlKeys = {
    {"Checked", "true", "true"},
    {"Text", "'Agree'", "Agree"},
    {"TextAlignment", "1", "1"},
    {"ButtonAlignment", "1", "1"},
    {"ColorNormal", "255", "255"},
    {"ColorHighlight", "-1", "4294967295"},
    {"ColorDisabled", "4294967296 + 7", "7"},
    {"ColorDown", "2.9", "2"},
    {"Cursor", "3", "3"},
    {"HighlightSound", "2", "2"},
    {"HighlightSoundFile", "'h.wav'", "h.wav"},
    {"ClickSound", "1", "1"},
    {"ClickSoundFile", "'c.wav'", ""},  // dropped: the mode is not the own file
};

TEST(FormControlLibraries, EveryKeyOfCheckBoxReadsBackAfterASet) {
  // Unlike the radio button, the check box takes 2 as its reading order and has a WindowHandle
  // key.
  CheckKeysReadBack("CheckBox", Join({kSharedKeys, kFontKeys, kCheckControlKeys,
                                      {{"ReadOrder", "2", "2"}, {"WindowHandle", "99", "0"}}}));
}

TEST(FormControlLibraries, EveryKeyOfRadioButtonReadsBackAfterASet) {
  // GroupID and Value belong to the radio button alone. WindowHandle is left out of the list, and
  // the count of keys confirms that the table lacks it.
  CheckKeysReadBack("RadioButton", Join({kSharedKeys, kFontKeys, kCheckControlKeys,
                                         {{"GroupID", "'H'", "H"}, {"Value", "7", "7"}, {"ReadOrder", "1", "1"}}}));
}

TEST(FormControlLibraries, OwnKeysKeepTheirRangesAndTypes) {
  // Results are the answers strung together without separators. In the first row "0200" means
  // InputStyle 0, Border 2, Alignment 0 and MaskReturnMode 0, although 3, 3, -1 and 2 were given.
  // In the second, ReadOrder takes 5 and its boolean view turns true, Multiline = 1 is no boolean,
  // the empty font name is refused, and the number 12 becomes text.
  const Case cases[] = {
      {"Input.SetProperties('Obj', {InputStyle = 3, Border = 3, Alignment = -1, MaskReturnMode = 2})",
       "(function(t) return t.InputStyle .. t.Border .. t.Alignment .. t.MaskReturnMode end)(Input.GetProperties('Obj'))",
       "0200", 0},
      {"Input.SetProperties('Obj', {ReadOrder = 5, Multiline = 1, FontName = '', Text = 12})",
       "(function(t) return t.ReadOrder .. tostring(t.ReadOrderBoolean) .. tostring(t.Multiline) .. t.FontName .. "
       "t.Text end)(Input.GetProperties('Obj'))",
       "5truefalseArial12", 0},
      {"Progress.SetProperties('Obj', {Style = 2, Orientation = -1, UseCustomColors = 1, XPStyle = 'yes'})",
       "(function(t) return t.Style .. t.Orientation .. t.UseCustomColors .. tostring(t.XPStyle) end)"
       "(Progress.GetProperties('Obj'))",
       "000false", 0},
      {"CheckBox.SetProperties('Obj', {TextAlignment = 3, ButtonAlignment = 2, Checked = 1})",
       "(function(t) return t.TextAlignment .. t.ButtonAlignment .. tostring(t.Checked) end)"
       "(CheckBox.GetProperties('Obj'))",
       "00false", 0},
      // The radio button takes only 0 and 1 as reading order; the check box any integer.
      {"RadioButton.SetProperties('Obj', {ReadOrder = 2, TextAlignment = 3, ButtonAlignment = -1})",
       "(function(t) return t.ReadOrder .. t.TextAlignment .. t.ButtonAlignment end)(RadioButton.GetProperties('Obj'))",
       "000", 0},
      {"CheckBox.SetProperties('Obj', {ReadOrder = -2})", "CheckBox.GetProperties('Obj').ReadOrder", "-2", 0},
      // A sound file alone on an object whose mode is not the own file is dropped.
      {"CheckBox.SetProperties('Obj', {HighlightSound = 1}) CheckBox.SetProperties('Obj', {HighlightSoundFile = 'h'})",
       "CheckBox.GetProperties('Obj').HighlightSoundFile", "", 0},
      {"RadioButton.SetProperties('Obj', {ClickSoundFile = 'c', ClickSound = 2})",
       "RadioButton.GetProperties('Obj').ClickSoundFile", "c", 0},
      // The radio button has no window handle key.
      {"", "RadioButton.GetProperties('Obj').WindowHandle", "nil", 0},
  };
  Project reference;
  // The row with the empty FontName expects "Arial" to stay, which holds only if a new object
  // starts with that font. An ASSERT stops here before that row could mislead.
  ASSERT_EQ(static_cast<CLumivexEditFieldObject*>(reference.Object("Obj", kKindInput))->m_font.m_face, "Arial");
  for (const Case& c : cases) {
    Project project;
    // The code comes back as text, so the expected number is converted for the comparison below.
    const auto [value, code] = lvx::test::RunActionCase(project.lua, "", c.actions, c.read);
    EXPECT_EQ(value, c.result) << c.actions;
    EXPECT_EQ(code, std::to_string(c.code)) << c.actions;
  }
}

// At the start R2 is checked in "G" and Other in "g". Checking Obj must clear R2 but leave Other
// alone, as group names are case-sensitive. 'yes' is not a boolean, so the last row shows the
// starting state.
TEST(FormControlLibraries, RadioCheckedKeyGoesThroughTheGroup) {
  const struct {
    const char* script;
    const char* checked;  // Obj, R2 and R3 of the group "G", and Other of the group "g"
  } cases[] = {
      {"RadioButton.SetProperties('Obj', {Checked = true})", "true,false,false,true"},
      // Unchecking touches the one button: the group may have none checked.
      {"RadioButton.SetProperties('R2', {Checked = false})", "false,false,false,true"},
      {"RadioButton.SetProperties('R3', {Checked = true, Text = 'x'})", "false,false,true,true"},
      {"RadioButton.SetProperties('R3', {Checked = 'yes'})", "false,true,false,true"},
  };
  for (const auto& c : cases) {
    Project project;
    // Reads all four buttons after each script, so that a change to the wrong button or the wrong
    // group shows as well.
    const auto [value, code] = lvx::test::RunActionCase(
        project.lua, "", c.script,
        "tostring(RadioButton.GetChecked('Obj')) .. ',' .. tostring(RadioButton.GetChecked('R2')) .. ',' .. "
        "tostring(RadioButton.GetChecked('R3')) .. ',' .. tostring(RadioButton.GetChecked('Other'))");
    EXPECT_EQ(value, c.checked) << c.script;
    EXPECT_EQ(code, "0") << c.script;
  }
}

TEST(FormControlLibraries, SetPropertiesRedrawsByEachKindsRule) {
  // The expected rectangles follow from the start at (10, 20, 110, 70): X = 20 keeps the width of
  // 100 and gives 20,20,120,70, and Height = 10 moves the bottom to 30. For Progress, Style = 2 is
  // out of range and not taken, yet the object is redrawn.
  const struct {
    const char* script;
    bool redrawOn;
    const char* redrawn;
  } cases[] = {
      // The old rectangle when it changed, then the current one.
      {"Input.SetProperties('Obj', {X = 20})", true, "10,20,110,70;20,20,120,70;"},
      {"Input.SetProperties('Obj', {X = 20})", false, ""},
      // A new background shows at once, whatever the redraw switch says.
      {"Input.SetProperties('Obj', {BackgroundColor = 255})", false, "10,20,110,70;"},
      {"Input.SetProperties('Obj', {Border = 1})", false, ""},
      {"Progress.SetProperties('Obj', {Style = 2})", true, "10,20,110,70;"},
      {"Progress.SetProperties('Obj', {Width = 200})", true, "10,20,110,70;10,20,210,70;"},
      // The check box redraws an unchanged rectangle only for a caption its window took, or for
      // a font, whose window is made again by that redraw.
      {"CheckBox.SetProperties('Obj', {ColorNormal = 255})", true, ""},
      {"CheckBox.SetProperties('Obj', {Text = 'x'})", true, ""},
      {"CheckBox.SetProperties('Obj', {Text = 'x', FontSize = 20})", true, "10,20,110,70;"},
      {"CheckBox.SetProperties('Obj', {FontSize = 20})", false, ""},
      {"CheckBox.SetProperties('Obj', {Y = 30})", true, "10,20,110,70;10,30,110,80;"},
      {"CheckBox.SetProperties('Obj', {Y = 30})", false, ""},
      {"RadioButton.SetProperties('Obj', {ColorNormal = 255})", true, "10,20,110,70;"},
      {"RadioButton.SetProperties('Obj', {Height = 10})", true, "10,20,110,70;10,20,110,30;"},
  };
  for (const auto& c : cases) {
    Project project;
    // The switch has to be set before the script runs, because "SetProperties" decides on the
    // redraw during the call.
    project.lua.Doc().SetRedrawEnabled(c.redrawOn);
    const LuaResult r = project.Eval(c.script);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(project.Redrawn(), c.redrawn) << c.script << (c.redrawOn ? "" : " (redraw off)");
  }
}

TEST(FormControlLibraries, PropertyRoundTripKeepsThePlaceWithAPageOffset) {
  for (const Library& lib : kLibraries) {
    Project project;
    // Scripts see positions without the page offset, while the object's rectangle includes it: 40
    // - 30 = 10 and 60 - 40 = 20.
    project.windows.offset = {30, 40};
    CLumivexBaseObject* object = project.Object("Obj", lib.kind);
    object->SetRect({40, 60, 140, 110});
    // Writes the object's own properties back and then changes just the width. If the offset were
    // not added again on the way in, the object would move by (-30, -40) with each set.
    const LuaResult r =
        project.Eval(ForLibrary(std::string(kPos).append("LIB.SetProperties('Obj', LIB.GetProperties('Obj'))\n"
                                                         "local before = pos(LIB.GetPos('Obj'))\n"
                                                         "LIB.SetProperties('Obj', {Width = 50})\n"
                                                         "return before, pos(LIB.GetPos('Obj'))"),
                                lib));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r[0], "10,20") << lib.name;
    EXPECT_EQ(r[1], "10,20") << lib.name;
    // The new width counts from the unchanged left edge, 40 + 50 = 90, and the height of 50 stays.
    EXPECT_EQ(RectText(object->GetRect()), "40,60,90,110") << lib.name;
    // The layout follows the new rectangle.
    EXPECT_EQ(RectText(object->GetReferenceRect()), "40,60,90,110") << lib.name;
  }
}

}  // namespace
