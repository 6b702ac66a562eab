// The own actions and keys of "Button", "Label", "Image", "Paragraph" and "Hotspot", on projects
// written and opened by the runtime: results and last-error codes, the nil and index rules, each
// kind's property keys read back after a set, and the steps after the walk.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "objects/windowless/ButtonObject.h"
#include "objects/windowless/HotspotObject.h"
#include "objects/windowless/ImageObject.h"
#include "objects/windowless/LabelObject.h"
#include "objects/base/ObjectKinds.h"
#include "objects/windowless/ParagraphObject.h"
#include "platform/ui/app/application.h"
#include "tests/objects/object_test_support.h"
#include "tests/script/object_library_fixture.h"
#include "tests/support/ScriptCases.h"
#include "tests/support/image_fixtures.h"

using lvx::base::Rect;
using lvx::test::ByteBuilder;
using lvx::test::FontRecord;
using lvx::test::LoadRecord;
using lvx::test::LuaResult;
using lvx::test::ObjectLibraryProject;
using lvx::test::RecordHead;
using lvx::test::RectText;

namespace {

// The page takes over the new object, and the returned pointer is a plain view for setting
// kind-specific fields afterwards. The downcast is unchecked, so it relies on AddObject handing
// back the very object it was given.
template <typename T>
T* AddKind(CLumivexMenuPage& page, const std::string& name, const Rect& rect) {
  auto object = std::make_unique<T>();
  object->SetName(name);
  object->SetRect(rect);
  return static_cast<T*>(page.AddObject(std::move(object)));
}

// One object of each kind, named after the kind; a toggle button "Toggle"; a second label "Fit"
// that fits its text.
void FillPage(CLumivexMenuPage& page) {
  // The four numbers are left, top, right and bottom, so this button is 100 wide and 50 high.
  // Fields not set here keep their class defaults, and later tests compare against those, such as
  // alignment 1 and the face "Arial".
  AddKind<CLumivexButtonObject>(page, "Button", {10, 20, 110, 70})->m_text = "Go";
  // Style 1 is what makes this a toggle button; "Button" stays at style 0, a push button, and the
  // state tests use the pair to show the difference.
  AddKind<CLumivexButtonObject>(page, "Toggle", {10, 80, 110, 130})->m_style = 1;
  auto* label = AddKind<CLumivexTextObject>(page, "Label", {200, 20, 300, 60});
  label->m_text = "Hello";
  // Switched off so that this label keeps its rectangle when its text changes. "Fit" leaves the
  // field at its default, and the fitting tests depend on that default being on.
  label->m_autoSize = 0;
  AddKind<CLumivexTextObject>(page, "Fit", {200, 100, 300, 140})->m_text = "Fit me";
  AddKind<CLumivexImageObject>(page, "Image", {10, 200, 60, 250});
  AddKind<CLumivexParagraphObject>(page, "Paragraph", {300, 200, 400, 260})->m_text = "Some text";
  AddKind<CLumivexHotspotObject>(page, "Hotspot", {0, 0, 5, 5});
}

// Every test that builds one starts from the page of FillPage, with its own script state and its
// own list of redrawn areas in `windows`.
struct Project : ObjectLibraryProject {
  // The inner parentheses make the comma an operator: Ensure runs first, then FillPage is the
  // value passed on. The application has to exist before the base class builds the page, and a
  // base is constructed before any statement of this constructor's body could run.
  Project() : ObjectLibraryProject((ui::Application::Ensure(), FillPage)) {}
  template <typename T>
  T& Get(const std::string& name, int kind) {
    // The cast is unchecked and the result is dereferenced at once, so the object must exist on
    // the page and T must be the class that belongs to `kind`.
    return *static_cast<T*>(Object(name, kind));
  }
  // Gives the text of the `read` expression first and the last-error code, also as text, second.
  // That is why callers turn their expected codes into strings before comparing.
  std::pair<std::string, std::string> Run(const std::string& actions, const std::string& read) {
    return lvx::test::RunActionCase(lua, "", actions, read);
  }
};

using Case = lvx::test::ActionCase;

// Runs each row on a project of its own, so a text or state set by one row cannot reach the next.
// The checks do not stop the loop, and a failing row is named by its two scripts.
void RunCases(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    Project project;
    const auto [value, code] = project.Run(c->actions, c->read);
    EXPECT_EQ(value, c->result) << c->actions << " / " << c->read;
    EXPECT_EQ(code, std::to_string(c->code)) << c->actions << " / " << c->read;
  }
}

// Lua: the keys of a table as "k=v" in the order given.
constexpr const char* kDump =
    "local function dump(t, keys) local out = {} for _, k in ipairs(keys) do out[#out + 1] = k .. '=' .. "
    "tostring(t[k]) end return table.concat(out, ' ') end\n";

TEST(ButtonLibrary, TextAndStateActions) {
  // A name that exists but belongs to another kind, such as 'Label' here, is treated like an
  // unknown one: code 1100 with an empty text, or -1 for a state. In rows with an action on
  // 'nobody', the read of a valid object shows that nothing was changed while the code still tells
  // of the failed action.
  const Case cases[] = {
      {"", "Button.GetText('Button')", "Go", 0},
      {"", "Button.GetText('Label')", "", 1100},
      {"Button.SetText('Button', 'Stop')", "Button.GetText('Button')", "Stop", 0},
      {"Button.SetText('Button', 12)", "Button.GetText('Button')", "12", 0},
      {"Button.SetText('nobody', 'x')", "Button.GetText('Button')", "Go", 1100},
      {"", "Button.GetState('Toggle')", "0", 0},
      {"", "Button.GetState('nobody')", "-1", 1100},
      {"Button.SetState('Toggle', 1)", "Button.GetState('Toggle')", "1", 0},
      {"Button.SetState('Toggle', 2)", "Button.GetState('Toggle')", "2", 0},
      {"Button.SetState('Toggle', '1')", "Button.GetState('Toggle')", "1", 0},
      {"Button.SetState('Toggle', 1) Button.SetState('Toggle')", "Button.GetState('Toggle')", "0", 0},
      // Anything but a number counts as 0.
      {"Button.SetState('Toggle', 1) Button.SetState('Toggle', nil)", "Button.GetState('Toggle')", "0", 0},
      // A push button keeps its state.
      {"Button.SetState('Button', 1)", "Button.GetState('Button')", "0", 0},
      {"Button.SetState('nobody', 1)", "Button.GetState('Toggle')", "0", 1100},
  };
  RunCases(std::begin(cases), std::end(cases));
}

TEST(ButtonLibrary, SetStateMovesTheLookOfToggleButtonsOnly) {
  // Starting from the highlighted look makes the effect visible: state 1 must move it to down and
  // state 0 to normal, while state 2 ends at highlighted. A push button given state 1 must stay
  // where it was.
  const struct {
    const char* button;
    int state;
    int look;  // starting from the highlighted look
  } cases[] = {
      {"Toggle", 1, kVisualDown}, {"Toggle", 0, kVisualNormal}, {"Toggle", 2, kVisualHighlight},
      {"Button", 1, kVisualHighlight},
  };
  for (const auto& c : cases) {
    Project project;
    auto& button = project.Get<CLumivexButtonObject>(c.button, kKindButton);
    // Set on the object directly, not by script. The redraw counts below expect this call to add
    // nothing to the list, or the push button could not end with 0 entries.
    button.SetVisualState(kVisualHighlight);
    ASSERT_TRUE(project.Eval(std::string("Button.SetState('") + c.button + "', " + std::to_string(c.state) + ")").ok);
    EXPECT_EQ(button.GetVisualState(), c.look) << c.button << " " << c.state;
    // The toggle button is redrawn; the push button is left alone.
    EXPECT_EQ(project.windows.redrawn.size(), std::string(c.button) == "Toggle" ? 1u : 0u);
  }
}

// The argument count is checked before the types. A left-out second argument is reported as
// missing, whereas an explicit nil counts as present and fails on its type instead.
TEST(ButtonLibrary, WrongCalls) {
  Project project;
  EXPECT_TRUE(RaisesExactly(project.lua, "Button.SetText('Button')",
                            "Page1 -> On Click, Line 1: 2 arguments required.", "Page1 -> On Click"));
  EXPECT_TRUE(RaisesExactly(project.lua, "Button.SetText('Button', nil)",
                            "Page1 -> On Click, Line 1: Argument 2 must be of type string.",
                            "Page1 -> On Click"));
  EXPECT_TRUE(RaisesExactly(project.lua, "Button.GetState()",
                            "Page1 -> On Click, Line 1: 1 arguments required.", "Page1 -> On Click"));
  // One argument is asked for although the action takes a name and a state: the state is optional
  // and falls back to 0.
  EXPECT_TRUE(RaisesExactly(project.lua, "Button.SetState()",
                            "Page1 -> On Click, Line 1: 1 arguments required.", "Page1 -> On Click"));
}

TEST(ButtonLibrary, PropertyKeysReadBackAfterASet) {
  Project project;
  // The script stores the error code before it calls GetProperties, so the 0 checked below belongs
  // to SetProperties. The keys are dumped in a fixed list order because a Lua table has no
  // dependable order of its own.
  const LuaResult r = project.Eval(
      std::string(kDump) +
      "Button.SetProperties('Button', {ButtonFile = 'none.btn', Text = 'T', FontName = 'Serif', FontSize = 12,\n"
      "  FontStrikeout = true, FontUnderline = true, FontItalic = true, FontAntiAlias = false, FontWeight = 700,\n"
      "  FontScript = 300, XOffset = -3, YOffset = 4, LeftMargin = 5, RightMargin = 6, Alignment = 2, Style = 1,\n"
      "  ToggleState = 1, ColorNormal = 255, ColorHighlight = -1, ColorDisabled = 4294967296 + 7, ColorDown = 2.9})\n"
      "local code = Application.GetLastError()\n"
      "return code, dump(Button.GetProperties('Button'), {'ButtonFile', 'Text', 'FontName', 'FontSize',\n"
      "  'FontStrikeout', 'FontUnderline', 'FontItalic', 'FontAntiAlias', 'FontWeight', 'FontScript', 'XOffset',\n"
      "  'YOffset', 'LeftMargin', 'RightMargin', 'Alignment', 'Style', 'ToggleState', 'ColorNormal',\n"
      "  'ColorHighlight', 'ColorDisabled', 'ColorDown'})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r[0], "0");
  // Several values come back changed by the width of their field. FontScript 300 is kept as a
  // byte, 300 - 256 = 44. Colours are unsigned 32-bit numbers, so -1 reads as 4294967295 and
  // 4294967296 + 7 wraps to 7, while 2.9 loses its fraction and becomes 2.
  EXPECT_EQ(r[1],
            "ButtonFile=none.btn Text=T FontName=Serif FontSize=12 FontStrikeout=true FontUnderline=true "
            "FontItalic=true FontAntiAlias=false FontWeight=700 FontScript=44 XOffset=-3 YOffset=4 LeftMargin=5 "
            "RightMargin=6 Alignment=2 Style=1 ToggleState=1 ColorNormal=255 ColorHighlight=4294967295 "
            "ColorDisabled=7 ColorDown=2");
  auto& button = project.Get<CLumivexButtonObject>("Button", kKindButton);
  // The script speaks in points but the font stores a height, so the expected value has to go
  // through the same conversion.
  EXPECT_EQ(button.m_font.m_height, PointsToFontHeight(12));
  // Style and toggle state in one table make a toggle button that is down.
  EXPECT_EQ(button.GetVisualState(), kVisualDown);
}

// An unusable value costs its own key and nothing else: the walk goes on and the call still
// reports 0. The button must therefore end with exactly the values it started with.
TEST(ButtonLibrary, SetPropertiesIgnoresValuesOutOfRangeAndReloadsTheFile) {
  Project project;
  auto& button = project.Get<CLumivexButtonObject>("Button", kKindButton);
  // Gives the step after the walk a file name to work with. The button ends up not loaded, yet the
  // last-error code stays 0, so a button file that does not load is not reported through
  // SetProperties.
  button.m_buttonFile = "missing.btn";
  const LuaResult r = project.Eval(
      "Button.SetProperties('Button', {Alignment = 3, Style = 2, Width = -5, FontName = '', ToggleState = 1})\n"
      "return Application.GetLastError()");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r[0], "0");
  EXPECT_EQ(button.m_alignment, 1);
  EXPECT_EQ(button.m_style, 0);
  EXPECT_EQ(button.m_font.m_face, "Arial");
  EXPECT_EQ(button.m_toggleState, 0);  // a push button ignores the toggle state
  // A negative width in a property table is skipped, unlike SetSize, which stores a negative size
  // as given for a button.
  EXPECT_EQ(RectText(button.GetRect()), "10,20,110,70");
  EXPECT_FALSE(button.IsLoaded());
  // The button is redrawn once even though no value of the table was taken. A label in the same
  // position redraws nothing.
  EXPECT_EQ(project.windows.redrawn.size(), 1u);
}

TEST(LabelLibrary, TextActions) {
  // 'Hello' and 'World' both have five characters, and 'Hi' then 'Yo' repeats the equal-length
  // case after the length has changed. 'H\0!!x' is five long too, counting its zero byte, so it
  // checks that the text is not cut at that byte. The comparison is made inside Lua, which carries
  // such bytes in its strings.
  const Case cases[] = {
      {"", "Label.GetText('Label')", "Hello", 0},
      {"", "Label.GetText('Button')", "", 1100},
      {"Label.SetText('Label', 'Bye')", "Label.GetText('Label')", "Bye", 0},
      // Texts of the same length overwrite the old one in place.
      {"Label.SetText('Label', 'World')", "Label.GetText('Label')", "World", 0},
      {"Label.SetText('Label', 'Hi') Label.SetText('Label', 'Yo')", "Label.GetText('Label')", "Yo", 0},
      {"Label.SetText('Label', 'H\\0!!x')", "Label.GetText('Label') == 'H\\0!!x'", "true", 0},
      {"Label.SetText('nobody', 'x')", "Label.GetText('Label')", "Hello", 1100},
  };
  RunCases(std::begin(cases), std::end(cases));
}

TEST(LabelLibrary, SetTextFitsTheLabelToItsTextByOrientation) {
  // The rectangle a fit-to-text label takes for a text, at an orientation.
  const auto fitted = [](const char* text, int orientation, const char* actions = "") {
    Project project;
    auto& label = project.Get<CLumivexTextObject>("Fit", kKindLabel);
    label.m_orientation = orientation;
    EXPECT_TRUE(project.Eval(std::string(actions) + "Label.SetText('Fit', '" + text + "')").ok);
    return label.GetRect();
  };
  // An empty text still takes a box of 5 by 5 at the old top-left corner, so the label does not
  // collapse to nothing.
  EXPECT_EQ(RectText(fitted("", 0)), "200,100,205,105");
  const Rect one = fitted("Line", 0), two = fitted("Line\\nLine", 0);
  // The fitted height is the lines plus a fixed 6. With a line height of 16, for example, one line
  // takes 22 and two lines take 38, not 44. Taking the 6 off here keeps the test independent of
  // the font's real size.
  const int lineHeight = one.Height() - 6;
  EXPECT_GT(lineHeight, 0);
  EXPECT_EQ(two.Height(), 2 * lineHeight + 6);
  EXPECT_EQ(two.Width(), one.Width());
  EXPECT_EQ(RectText(Rect{200, 100, 200 + one.Width(), 100 + one.Height()}), RectText(one));
  // Turned by 90 degrees: the bottom-left corner stays and the lines lie side by side.
  const Rect turned = fitted("Line\\nLine", 90);
  EXPECT_EQ(turned.left, 200);
  EXPECT_EQ(turned.bottom, 140);
  // The sides trade places under rotation: the width now counts the lines and the height is the
  // length of one line. With the bottom held at 140, the top becomes 140 minus that length.
  EXPECT_EQ(turned.Width(), 2 * lineHeight + 6);
  EXPECT_EQ(turned.Height(), one.Width());
  // At 270 degrees the sides are swapped in the same way, but it is the top-left corner, 200,100,
  // that stays in place.
  const Rect down = fitted("Line\\nLine", 270);
  EXPECT_EQ(RectText(Rect{200, 100, 200 + 2 * lineHeight + 6, 100 + one.Width()}), RectText(down));
  // A label that does not fit its text keeps its rectangle.
  Project project;
  // Much longer than "Hello", so any fitting would show up in the rectangle.
  ASSERT_TRUE(project.Eval("Label.SetText('Label', 'a much longer text than before')").ok);
  EXPECT_EQ(RectText(project.Get<CLumivexTextObject>("Label", kKindLabel).GetRect()), "200,20,300,60");
}

// "SetText" redraws only what changes visibly: a changed text of a shown label its rectangle,
// a fit-to-text label whatever its new size changes too; nothing for the text it shows already,
// a hidden label or while the redraw switch is off.
TEST(LabelLibrary, SetTextRedrawsWhatChangesVisibly) {
  const struct {
    const char* setup;
    const char* call;
    std::vector<std::string> redrawn;
  } cases[] = {
      {"", "Label.SetText('Label', 'Hello')", {}},
      {"", "Label.SetText('Label', 'World')", {"200,20,300,60"}},
      {"", "Label.SetText('Label', 'Bye')", {"200,20,300,60"}},
      {"Label.SetVisible('Label', false)", "Label.SetText('Label', 'World')", {}},
      {"Application.SetRedraw(false)", "Label.SetText('Label', 'World')", {}},
      // Fitted to its text, the label shrinks from its first rectangle: the area it leaves is
      // redrawn too, even for the text it showed.
      {"", "Label.SetText('Fit', 'x')", {"200,100,300,140"}},
      {"", "Label.SetText('Fit', 'Fit me')", {"200,100,300,140"}},
      {"Label.SetText('Fit', 'x')", "Label.SetText('Fit', 'x')", {}},
  };
  for (const auto& c : cases) {
    Project project;
    ASSERT_TRUE(project.Eval(c.setup).ok) << c.setup;
    // Drops the areas the setup itself redrew, such as the one for hiding the label, so that the
    // list holds the effect of the call under test alone.
    project.windows.redrawn.clear();
    const LuaResult r = project.Eval(std::string(c.call) + "\nreturn Application.GetLastError()");
    ASSERT_TRUE(r.ok) << c.call << ": " << r.error;
    EXPECT_EQ(r[0], "0") << c.call;
    std::vector<std::string> redrawn;
    for (const Rect& area : project.windows.redrawn) redrawn.push_back(RectText(area));
    // The whole list is compared, so a second redraw of the same area would fail as well. A
    // shrinking label needs one entry: its top-left corner stays, and the old rectangle covers the
    // new one.
    EXPECT_EQ(redrawn, c.redrawn) << c.setup << " / " << c.call;
  }
}

TEST(LabelLibrary, PropertyKeysReadBackAfterASet) {
  Project project;
  // FontSize goes in as points, is stored as a height and has to come back as the same 20. The
  // font keys are given without a size key, so no fitting to the rectangle replaces the font
  // height.
  const LuaResult r = project.Eval(
      std::string(kDump) +
      "Label.SetProperties('Label', {Text = 'T', FontName = 'Serif', FontSize = 20, FontStrikeout = true,\n"
      "  FontUnderline = true, FontItalic = true, FontAntiAlias = false, FontWeight = 300, FontScript = 2,\n"
      "  Alignment = 1, Orientation = 180, ColorNormal = 1, ColorHighlight = 2, ColorDisabled = 3, ColorDown = 4})\n"
      "return Application.GetLastError(), dump(Label.GetProperties('Label'), {'Text', 'FontName', 'FontSize',\n"
      "  'FontStrikeout', 'FontUnderline', 'FontItalic', 'FontAntiAlias', 'FontWeight', 'FontScript',\n"
      "  'Alignment', 'Orientation', 'ColorNormal', 'ColorHighlight', 'ColorDisabled', 'ColorDown'})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r[0], "0");
  EXPECT_EQ(r[1],
            "Text=T FontName=Serif FontSize=20 FontStrikeout=true FontUnderline=true FontItalic=true "
            "FontAntiAlias=false FontWeight=300 FontScript=2 Alignment=1 Orientation=180 ColorNormal=1 "
            "ColorHighlight=2 ColorDisabled=3 ColorDown=4");
}

TEST(LabelLibrary, SizeFontAndOrientationRules) {
  // Key order must not matter: X = 100 with Width = 50 ends at 100,20,150,60 either way, because
  // the size waits until the walk is over. Orientation 90 holds the bottom-left corner and swaps
  // the sides, so the 100 by 40 box gets the top 60 - 100 = -40 and the right edge 200 + 40 = 240.
  // The current width and the unsupported angle 45 do nothing, and a cursor or tooltip is stored
  // without a redraw.
  const struct {
    const char* table;
    const char* rect;  // afterwards; or, with `fitted`, the box the font is fitted to
    bool fitted;       // the label fitted its font to the box (which sizes it to its text)
    bool redrawn;
  } cases[] = {
      // The size alone: applied after the walk and the font fitted to it.
      {"{Width = 300}", "200,20,500,60", true, true},
      // With a font key the font decides and the size stays.
      {"{Width = 300, FontName = 'Serif'}", "200,20,300,60", false, true},
      {"{X = 100, Width = 50}", "100,20,150,60", true, true},
      {"{Width = 50, X = 100}", "100,20,150,60", true, true},
      {"{Height = 10, Y = 0}", "200,0,300,10", true, true},
      {"{Width = 100}", "200,20,300,60", false, false},
      {"{Orientation = 45}", "200,20,300,60", false, false},
      {"{Orientation = 90}", "200,-40,240,60", false, true},
      {"{Cursor = 3, TooltipText = 'tip'}", "200,20,300,60", false, false},
      {"{Alignment = 2}", "200,20,300,60", false, true},
      {"{Enabled = false}", "200,20,300,60", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    Project project;
    auto& label = project.Get<CLumivexTextObject>("Label", kKindLabel);
    // What fitting the font to the box gives, on a copy of the label.
    CLumivexTextObject expected;
    // Text, font and rectangle are copied before the script runs, so the copy holds the state from
    // before the change. In rows without fitting it stays that way, and the font height check
    // below then proves that the label's font size was left alone.
    expected.m_text = label.m_text;
    expected.m_font = label.m_font;
    expected.SetRect(label.GetRect());
    if (c.fitted) {
      int l, t, r, b;
      ASSERT_EQ(std::sscanf(c.rect, "%d,%d,%d,%d", &l, &t, &r, &b), 4);
      // The box has to be in place before the fit, which works from the current rectangle. The fit
      // may then change that rectangle to suit the text, so fitted rows are compared with this
      // copy's final rectangle and not with the text in the table.
      expected.SetRect({l, t, r, b});
      expected.FitFontToRect();
    }
    const LuaResult r = project.Eval(std::string("Label.SetProperties('Label', ") + c.table +
                                     ") return Application.GetLastError()");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r[0], "0");
    EXPECT_EQ(RectText(label.GetRect()), c.fitted ? RectText(expected.GetRect()) : c.rect);
    EXPECT_EQ(label.m_font.m_height, expected.m_font.m_height);
    EXPECT_EQ(!project.windows.redrawn.empty(), c.redrawn);
  }
  // The current size in points changes nothing and redraws nothing.
  Project project;
  auto& label = project.Get<CLumivexTextObject>("Label", kKindLabel);
  // The size is derived from the label's own font, so the test holds whatever default height the
  // class uses.
  const LuaResult r = project.Eval("Label.SetProperties('Label', {FontSize = " +
                                   std::to_string(FontHeightToPoints(label.m_font.m_height)) + "})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(project.windows.redrawn.empty());
}

TEST(ImageLibrary, OpacityActions) {
  // SetOpacity answers with the value it really set, held within 0 to 100: 150 gives 100, -3 gives
  // 0 and '40.7' gives 40. Leaving the value out means 100, but passing nil means 0. The answer -1
  // is outside the range and marks an object that was not found.
  const Case cases[] = {
      {"", "Image.GetOpacity('Image')", "100", 0},
      {"", "Image.GetOpacity('Label')", "-1", 1100},
      {"", "Image.SetOpacity('Image', 50)", "50", 0},
      {"", "Image.SetOpacity('Image', 150)", "100", 0},
      {"", "Image.SetOpacity('Image', -3)", "0", 0},
      {"", "Image.SetOpacity('Image', '40.7')", "40", 0},
      {"", "Image.SetOpacity('Image', nil)", "0", 0},
      {"Image.SetOpacity('Image', 10)", "Image.SetOpacity('Image')", "100", 0},
      {"", "Image.SetOpacity('nobody', 10)", "-1", 1100},
      {"Image.SetOpacity('Image', 30)", "Image.GetOpacity('Image')", "30", 0},
  };
  RunCases(std::begin(cases), std::end(cases));
}

// Writes one real picture and one file that has a picture's name but plain text inside, to tell a
// file that cannot be decoded from one that does not exist.
struct PictureFiles {
  PictureFiles() {
    png = dir.Make("pic.png");
    lvx::image::testing::PngSpec spec;
    spec.width = 6;
    spec.height = 4;
    // Colour type 6 is RGB with alpha in the PNG format. Four channels of 8 bits make the 32 that
    // the file info case expects as its bit depth.
    spec.colorType = 6;
    const auto bytes = lvx::image::testing::MakePng(spec);
    // Binary mode keeps the bytes from being altered as line ends on platforms that do so. The
    // stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before a test opens it.
    std::ofstream(png, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    text = dir.Make("text.png");
    std::ofstream(text) << "not a picture";
  }
  lvx::test::TempDir dir;
  std::string png, text;
};

// The two failures differ in what they leave behind. A missing file gives 1109 and the image keeps
// its old, empty file name; a file that exists but is no picture gives 1108, and its name is
// stored all the same.
TEST(ImageLibrary, LoadAndFileInfo) {
  PictureFiles files;
  const std::string missing = files.dir.Path() + "/missing.png";
  // The scripts are strings of their own because they contain paths made at run time. `result`
  // merely points into `files` in some rows, so `files` must outlive the table and its strings
  // must not change.
  const struct {
    std::string actions, read;
    const char* result;
    int code;
  } cases[] = {
      {"Image.Load('Image', '" + files.png + "')", "Image.GetFilename('Image')", files.png.c_str(), 0},
      // A missing file changes nothing.
      {"Image.Load('Image', '" + missing + "')", "Image.GetFilename('Image')", "", 1109},
      {"Image.Load('Image', '" + files.text + "')", "Image.GetFilename('Image')", files.text.c_str(), 1108},
      {"Image.Load('nobody', '" + files.png + "')", "Image.GetFilename('Image')", "", 1100},
      {"", "Image.GetFilename('nobody')", "", 1100},
      {"local i = Image.GetFileInfo('" + files.png + "')", "i.Width .. 'x' .. i.Height .. 'x' .. i.BitDepth",
       "6x4x32", 0},
      {"", "Image.GetFileInfo('" + missing + "')", "nil", 1109},
      // Not a picture: zeros, and a code that says so.
      {"local i = Image.GetFileInfo('" + files.text + "')", "i.Width .. 'x' .. i.Height .. 'x' .. i.BitDepth",
       "0x0x0", 1108},
  };
  for (const auto& c : cases) {
    Project project;
    const auto [value, code] = project.Run(c.actions, c.read);
    EXPECT_EQ(value, c.result) << c.actions;
    EXPECT_EQ(code, std::to_string(c.code)) << c.actions;
  }
  Project project;
  ASSERT_TRUE(project.Eval("Image.Load('Image', '" + files.png + "')").ok);
  EXPECT_TRUE(project.Get<CLumivexImageObject>("Image", kKindImage).IsLoaded());
  EXPECT_EQ(project.windows.redrawn.size(), 1u);
}

TEST(ImageLibrary, OpacitySetWhileHiddenShowsWhenTheImageIsShown) {
  PictureFiles files;
  Project project;
  auto& image = project.Get<CLumivexImageObject>("Image", kKindImage);
  ASSERT_TRUE(project.Eval("Image.Load('Image', '" + files.png + "') Image.SetVisible('Image', false)").ok);
  // The alpha of the first pixel of the picture as drawn, and of the untouched copy.
  const auto alpha = [](const CISImageEx& picture) { return static_cast<double>(picture.GetBits()[3]); };
  ASSERT_TRUE(image.IsLoaded());
  // The opacity is set while the image is hidden, when there is nothing to draw. Showing the image
  // afterwards must still bring the new opacity into the drawn picture.
  ASSERT_TRUE(project.Eval("Image.SetOpacity('Image', 50) Image.SetVisible('Image', true)").ok);
  // Half the opacity means half the alpha of the kept copy, which must not be faded itself. The
  // tolerance allows for rounding: a kept alpha of 255 would accept 126 to 129.
  EXPECT_NEAR(alpha(image.GetShownImage()), alpha(image.GetKeptImage()) / 2, 2.0);
}

TEST(ImageLibrary, PropertyKeysAndTheLoadAfterTheWalk) {
  PictureFiles files;
  Project project;
  auto& image = project.Get<CLumivexImageObject>("Image", kKindImage);
  // Numbers out of range are handled by key. Tolerance -5 and Opacity 150 are pulled to the
  // nearest limit, 0 and 100, and the colour -1 wraps to 4294967295. The later call shows the
  // other way: HitTest 2 is skipped and the earlier 1 remains.
  const LuaResult r = project.Eval(
      std::string(kDump) + "Image.SetProperties('Image', {ImageFile = '" + files.png +
      "', UseTransColor = true, TransparentColor = -1, Tolerance = -5, Opacity = 150, HitTest = 1})\n"
      "return Application.GetLastError(), dump(Image.GetProperties('Image'), {'ImageFile', 'UseTransColor',\n"
      "  'TransparentColor', 'Tolerance', 'Opacity', 'HitTest'})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r[0], "0");
  EXPECT_EQ(r[1], "ImageFile=" + files.png +
                      " UseTransColor=true TransparentColor=4294967295 Tolerance=0 Opacity=100 HitTest=1");
  EXPECT_TRUE(image.IsLoaded());
  ASSERT_TRUE(project.Eval("Image.SetProperties('Image', {HitTest = 2})").ok);
  EXPECT_EQ(image.m_alphaHitTest, 1);
}

TEST(ParagraphLibrary, TextAndScrollActions) {
  // A paragraph has two scroll positions, chosen by an optional boolean. Left out it means the
  // same as true, so a position of 7 set without it reads as 7 with true and as 0 with false. The
  // range is 0 to 100 here because the paragraph has not been drawn yet.
  const Case cases[] = {
      {"", "Paragraph.GetText('Paragraph')", "Some text", 0},
      {"", "Paragraph.GetText('Label')", "", 1100},
      {"Paragraph.SetText('Paragraph', 'New')", "Paragraph.GetText('Paragraph')", "New", 0},
      {"", "Paragraph.GetScrollPos('Paragraph')", "0", 0},
      {"", "Paragraph.GetScrollPos('nobody')", "-1", 1100},
      {"Paragraph.SetScrollPos('Paragraph', 7)", "Paragraph.GetScrollPos('Paragraph')", "7", 0},
      {"Paragraph.SetScrollPos('Paragraph', 7)", "Paragraph.GetScrollPos('Paragraph', true)", "7", 0},
      {"Paragraph.SetScrollPos('Paragraph', 7)", "Paragraph.GetScrollPos('Paragraph', false)", "0", 0},
      {"Paragraph.SetScrollPos('Paragraph', '5.9', false)", "Paragraph.GetScrollPos('Paragraph', false)", "5", 0},
      // Stored as given; the next drawing keeps it in range.
      {"Paragraph.SetScrollPos('Paragraph', -4)", "Paragraph.GetScrollPos('Paragraph')", "-4", 0},
      {"Paragraph.SetScrollPos('nobody', 1)", "Paragraph.GetScrollPos('Paragraph')", "0", 1100},
      {"local r = Paragraph.GetScrollRange('Paragraph')", "r.Min .. ',' .. r.Max", "0,100", 0},
      {"", "Paragraph.GetScrollRange('nobody')", "nil", 1100},
  };
  RunCases(std::begin(cases), std::end(cases));
  Project project;
  // An explicit nil is not the same as leaving the boolean out: it is refused by type instead of
  // falling back to true.
  EXPECT_TRUE(RaisesExactly(project.lua, "Paragraph.GetScrollPos('Paragraph', nil)",
                            "Page1 -> On Click, Line 1: Argument 2 must be of type boolean.",
                            "Page1 -> On Click"));
  EXPECT_TRUE(RaisesExactly(project.lua, "Paragraph.SetScrollPos('Paragraph', 1, 1)",
                            "Page1 -> On Click, Line 1: Argument 3 must be of type boolean.",
                            "Page1 -> On Click"));
  EXPECT_TRUE(RaisesExactly(project.lua, "Paragraph.SetScrollPos('Paragraph')",
                            "Page1 -> On Click, Line 1: 2 arguments required.", "Page1 -> On Click"));
}

TEST(ParagraphLibrary, PropertyKeysReadBackAfterASet) {
  Project project;
  const LuaResult r = project.Eval(
      std::string(kDump) +
      "Paragraph.SetProperties('Paragraph', {Text = 'T', FontName = 'Serif', FontSize = 9, Alignment = 2,\n"
      "  BGStyle = 0, BGColor = 11, BorderStyle = 1, BorderColor = 12, ScrollStyle = 0, ScrollVertical = 2,\n"
      "  ScrollHorizontal = 1, ColorNormal = 1, ColorHighlight = 2, ColorDisabled = 3, ColorDown = 4,\n"
      "  SkinFile = 'ignored'})\n"
      "return Application.GetLastError(), dump(Paragraph.GetProperties('Paragraph'), {'Text', 'FontName',\n"
      "  'FontSize', 'Alignment', 'BGStyle', 'BGColor', 'BorderStyle', 'BorderColor', 'ScrollStyle', 'SkinFile',\n"
      "  'ScrollVertical', 'ScrollHorizontal', 'ColorNormal', 'ColorHighlight', 'ColorDisabled', 'ColorDown'})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r[0], "0");
  // The skin file is dropped: the scroll bars are drawn by the paragraph itself.
  EXPECT_EQ(r[1],
            "Text=T FontName=Serif FontSize=9 Alignment=2 BGStyle=0 BGColor=11 BorderStyle=1 BorderColor=12 "
            "ScrollStyle=0 SkinFile=Windows7 ScrollVertical=2 ScrollHorizontal=1 ColorNormal=1 ColorHighlight=2 "
            "ColorDisabled=3 ColorDown=4");
  // Out of range values are ignored; the skin file is taken with the skin look in any key order.
  const LuaResult s = project.Eval(
      "Paragraph.SetProperties('Paragraph', {ScrollVertical = 3, BGStyle = 2, SkinFile = 'Other', "
      "ScrollStyle = 1})\n"
      "local t = Paragraph.GetProperties('Paragraph') return t.ScrollVertical, t.BGStyle, t.SkinFile");
  ASSERT_TRUE(s.ok) << s.error;
  // This 2 and the 0 after it were set by the first call on the same project. The second call's
  // ScrollVertical 3 and BGStyle 2 were skipped, so the earlier values remain.
  EXPECT_EQ(s[0], "2");
  EXPECT_EQ(s[1], "0");
  EXPECT_EQ(s[2], "Other");
}

// A project may store any number as a paragraph's background and border style; every nonzero
// value is on, and both are reported as 0 or 1.
TEST(ParagraphLibrary, StoredStylesAreReportedAsSwitches) {
  const struct {
    int background, border;
    const char* reported;
  } cases[] = {{0, 0, "0 0"}, {1, 1, "1 1"}, {3, 3, "1 1"}, {-2, 0, "1 0"}, {0, 7, "0 1"}};
  // This test uses the base project directly, so it has to do what the constructor of Project does
  // for the others.
  ui::Application::Ensure();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reported);
    // The record is read back by position, without field names. The order and width of the values
    // written here must match what the paragraph's loader reads, so a change to that format has to
    // be repeated in this test.
    ByteBuilder b = RecordHead(kKindParagraph, "Stored", Rect{10, 20, 110, 70});
    b.I32(1).Str("Text").I32(1).I32(2).I32(3).I32(4).I32(5).I32(6);
    FontRecord(b, -11, 400, "Courier New");
    // Alignment, background style, vertical and horizontal scrolling, scroll-bar style, skin file,
    // border style, then the sounds.
    b.I32(0).I32(c.background).I32(0).I32(2).I32(0).Str("Blue").I32(c.border).Str("").I32(0).Str("").I32(0);
    ObjectLibraryProject project([&](CLumivexMenuPage& page) {
      auto paragraph = std::make_unique<CLumivexParagraphObject>();
      // Loading comes before the object is handed over, because the move empties the pointer. No
      // SetName is needed: "Stored" comes from the head of the record.
      LoadRecord(*paragraph, b.Bytes());
      page.AddObject(std::move(paragraph));
    });
    const LuaResult r =
        project.Eval("local t = Paragraph.GetProperties('Stored') return t.BGStyle .. ' ' .. t.BorderStyle");
    ASSERT_TRUE(r.ok) << r.error;
    // Stored values go through a looser rule than script values: 3, -2 and 7 all read back as 1,
    // while SetProperties ignores a BGStyle of 2.
    EXPECT_EQ(r[0], c.reported);
  }
}

TEST(HotspotLibrary, SoundFilesWaitForTheirModeAndTheMoveServiceAnswers) {
  // A sound file is kept when its mode is 2. In the first row the mode is 1, so the file name is
  // dropped. In the second the file is named before the mode in the same table and still kept,
  // because the decision waits for the end of the walk. Width alone leaves X at 0, and Visible
  // reads as nil since a hotspot has no such key.
  const Case cases[] = {
      {"Hotspot.SetProperties('Hotspot', {ClickSound = 1}) Hotspot.SetProperties('Hotspot', {ClickSoundFile = "
       "'c.wav'})",
       "Hotspot.GetProperties('Hotspot').ClickSoundFile", "", 0},
      {"Hotspot.SetProperties('Hotspot', {HighlightSoundFile = 'h.wav', HighlightSound = 2})",
       "Hotspot.GetProperties('Hotspot').HighlightSoundFile", "h.wav", 0},
      {"Hotspot.SetProperties('Hotspot', {HighlightSound = 3})", "Hotspot.GetProperties('Hotspot').HighlightSound",
       "0", 0},
      {"Hotspot.SetProperties('Hotspot', {Width = 50})",
       "Hotspot.GetPos('Hotspot').X .. ',' .. Hotspot.GetSize('Hotspot').Width", "0,50", 0},
      {"Hotspot.SetProperties('Hotspot', {Visible = false})", "Hotspot.GetProperties('Hotspot').Visible", "nil",
       0},
  };
  RunCases(std::begin(cases), std::end(cases));
}

}  // namespace
