// "RichText": every action through tables of Lua cases on a page holding rich text objects, with
// and without their windows: positions, lines, find, the edit commands, files, the property
// table in its fixed order, the paragraph and character formats with their validity, the codes,
// argument errors, and the events a script's changes fire.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/project/ProjectData.h"
#include "objects/base/ObjectKinds.h"
#include "objects/richtext/RichTextObject.h"
#include "platform/ui/app/application.h"
#include "platform/ui/app/keys.h"
#include "platform/ui/app/synthetic_input.h"
#include "platform/ui/richtext/rtf_reader.h"
#include "tests/script/script_cases.h"
#include "tests/support/LoopWaits.h"
#include "tests/support/LuaTestEngine.h"
#include "tests/support/ProjectWriter.h"
#include "tests/support/ScriptPage.h"

namespace lvx::test {
namespace {

using lvx::base::Rect;

// A page with "R" (drawn on a page window by the fixture), "Tall" (drawn, small, many lines) and
// "Cold" (never drawn).
struct RichTextPage : ScriptPage {
  // Objects and their event scripts are in place before Open(); the frame comes after it, and
  // drawing on that frame is what gives "R" and "Tall" their windows. EXPECT_TRUE is used because
  // a fatal gtest assertion cannot stand in a constructor.
  RichTextPage() {
    const struct {
      const char* name;
      // Left, top, right, bottom: "R" is 380 wide and 190 high. "Tall" is only 60 high, so a text
      // of many lines has far to scroll in it.
      Rect rect;
    } objects[] = {{"R", {10, 10, 390, 200}}, {"Tall", {10, 210, 200, 270}}, {"Cold", {0, 0, 50, 50}}};
    for (const auto& o : objects) {
      auto* box = Add<CLumivexRichTextObject>(o.name, o.rect);
      // Each selection change is appended to the Lua global `sel`, so a case can check how many
      // events came as well as their values: one change from 2 to 5 reads "2-5;". `sel or ''`
      // covers the first event, when the global is still nil.
      box->FindEvent("On Selection Changed")->SetScript("sel = (sel or '') .. e_Min .. '-' .. e_Max .. ';'");
      box->FindEvent("On Link")->SetScript("link = e_Link");
    }
    Open();
    EXPECT_TRUE(frame.CreateFrame("page", ui::WS_Popup | ui::WS_Visible, Rect{0, 0, 400, 300}));
    // "Cold" is left out on purpose of this loop's rule: an object has no window until its first
    // Draw, and the cases that expect 1100 depend on that.
    for (const char* name : {"R", "Tall"}) Object(name).Draw(&frame, nullptr, nullptr, 0);
  }
  // The objects let go of their windows while the parent frame still stands. "Cold" is in the list
  // too, though few tests draw it, so ReleaseResources must also accept an object with no window
  // or one released before.
  ~RichTextPage() {
    for (const char* name : {"R", "Tall", "Cold"}) Object(name).ReleaseResources();
    frame.DestroyWindow();
  }
  // Looks the object up by name and kind on the current page at each call. The name must be one of
  // the three the constructor adds, since the result is dereferenced at once.
  CLumivexRichTextObject& Object(const char* name) {
    return *static_cast<CLumivexRichTextObject*>(lua.Doc().GetCurrentPage()->FindObject(name, kKindRichText));
  }
  // Gives the first result as text, and "" when the chunk returns nothing, so a caller who wants a
  // value must write `return` in the code. A Lua error comes back as "error: ..." and so shows up
  // in the failing comparison.
  std::string Eval(const std::string& code) {
    const LuaResult r = lua.Eval(code);
    return r.ok ? (r.size() > 0 ? r[0] : "") : "error: " + r.error;
  }

  // Parent of the windows that drawing makes; the destructor destroys it after the objects have
  // released theirs.
  ui::Window frame;
};

// Lua helpers: a range table as "Start,End".
constexpr const char* kRange = "function range(t) if t == nil then return nil end return t.Start .. ',' .. t.End end ";

// Reading the text as RTF returns the stored string as it is, even when it is plain, so it needs
// no window. Asking for plain text with `false` has to go through the window and gives 1100, as do
// positions, lines, formats and edit commands. An explicit nil counts as an omitted argument.
TEST(RichTextLibrary, WithoutAWindowOnlyTheStoredTextAndPropertiesAnswer) {
  RichTextPage p;
  p.Eval(kRange);
  p.Cases({
      {"RichText.GetText('Cold'):sub(1, 6)", "{\\rtf1", 0},  // the placeholder, stored
      {"RichText.SetText('Cold', 'plain {x}', false)", "nil", 0},
      {"RichText.GetText('Cold')", "plain {x}", 0},
      {"RichText.GetText('Cold', nil)", "plain {x}", 0},
      {"RichText.GetText('Cold', false)", "", 1100},
      {"RichText.GetTextLength('Cold')", "-1", 1100},
      {"RichText.GetSelection('Cold')", "nil", 1100},
      {"RichText.SetSelection('Cold', 1, 2)", "nil", 1100},
      {"RichText.FindText('Cold', 'x')", "nil", 1100},
      {"RichText.GetLine('Cold', 1)", "", 1100},
      {"RichText.ScrollLines('Cold', 1)", "nil", 1100},
      {"RichText.ScrollToLine('Cold', 1)", "nil", 1100},
      {"RichText.CanUndo('Cold')", "false", 1100},
      {"RichText.CanPaste('Cold')", "false", 1100},
      {"RichText.Copy('Cold')", "nil", 1100},
      {"RichText.Cut('Cold')", "nil", 1100},
      {"RichText.Paste('Cold')", "nil", 1100},
      {"RichText.Delete('Cold')", "nil", 1100},
      {"RichText.Undo('Cold')", "nil", 1100},
      {"RichText.EmptyUndoBuffer('Cold')", "nil", 1100},
      {"RichText.LoadFromFile('Cold', 'x.rtf')", "nil", 1100},
      {"RichText.SaveToFile('Cold', 'x.rtf')", "nil", 1100},
      {"RichText.GetParagraphFormat('Cold')", "nil", 1100},
      {"RichText.SetParagraphFormat('Cold', {Alignment = 2})", "nil", 1100},
      {"RichText.GetSelectionFormat('Cold')", "nil", 1100},
      {"RichText.SetSelectionFormat('Cold', {Bold = true})", "nil", 1100},
      {"RichText.GetProperties('Cold').RawRTF", "plain {x}", 0},
      {"RichText.GetProperties('Cold').Text", "", 0},
      {"RichText.GetProperties('Cold').WindowHandle", "0", 0},
      // A missing object.
      {"RichText.GetText('Nope')", "", 1100},
      {"RichText.SetText('Nope', 'x')", "nil", 1100},
      {"RichText.GetProperties('Nope')", "nil", 1100},
      {"RichText.SetProperties('Nope', {})", "nil", 1100},
  });
  // The mark set by SetText decides how the window reads the stored text.
  const struct {
    // Lua source for SetText's third argument, pasted into the call as it stands.
    const char* rtfArgument;
    const char* shown;
  } marks[] = {{"false", "{\\rtf1 x}"}, {"true", "x"}};
  // The same nine characters are stored both times and only the mark differs: with false the
  // window shows the braces and the control word as text, with true it parses them and shows "x".
  for (const auto& m : marks) {
    // Backslashes pass through two languages: four here are two in the Lua source and one in the
    // string the action receives.
    p.Eval(std::string("RichText.SetText('Cold', '{\\\\rtf1 x}', ") + m.rtfArgument + ")");
    p.Object("Cold").Draw(&p.frame, nullptr, nullptr, 0);
    ASSERT_NE(p.Object("Cold").GetRichEditWindow(), nullptr);
    EXPECT_EQ(p.Eval("return RichText.GetText('Cold', false)"), m.shown) << m.rtfArgument;
    // Without this the next turn's SetText would go to a standing window and no longer test how a
    // new window reads the stored text.
    p.Object("Cold").ReleaseResources();
  }
}

TEST(RichTextLibrary, TextSelectionFindAndLines) {
  RichTextPage p;
  // Defines the Lua global `range` that the cases below call. It passes nil through, so a failed
  // search reads "nil" instead of raising an error on a missing table.
  p.Eval(kRange);
  p.Cases({
      {"RichText.SetText('R', 'one two one\\nsecond line\\n\\nab', false)", "nil", 0},
      {"RichText.GetText('R', false)", "one two one\nsecond line\n\nab", 0},
      {"RichText.GetText('R'):sub(1, 6)", "{\\rtf1", 0},
      {"RichText.GetTextLength('R')", "27", 0},
      {"RichText.SetSelection('R', 2, 5)", "nil", 0},
      {"range(RichText.GetSelection('R'))", "2,5", 0},
      {"sel", "2-5;", 0},
      {"RichText.SetSelection('R', 1, -1)", "nil", 0},
      {"range(RichText.GetSelection('R'))", "1,28", 0},
      {"RichText.SetSelection('R', 0, 3)", "nil", 0},  // start 0: no selection, the caret stays
      {"(function() local s = RichText.GetSelection('R') return s.Start == s.End end)()", "true", 0},
      // Find: forward from Start, backward from the end with Start -1, case and whole words.
      {"range(RichText.FindText('R', 'one'))", "1,4", 0},
      {"range(RichText.FindText('R', 'one', 1))", "1,4", 0},
      {"range(RichText.FindText('R', 'one', 2))", "9,12", 0},
      {"range(RichText.FindText('R', 'one', -1))", "9,12", 0},
      {"range(RichText.FindText('R', 'one', -1, 10))", "nil", 0},  // backward down to 10 only
      {"range(RichText.FindText('R', 'one', 12, 1))", "9,12", 0},  // End before Start: backward
      {"range(RichText.FindText('R', 'ONE'))", "1,4", 0},
      {"RichText.FindText('R', 'ONE', 1, -1, true)", "nil", 0},
      {"range(RichText.FindText('R', 'SECOND', nil, nil, false))", "13,19", 0},
      {"RichText.FindText('R', 'on', 1, -1, false, true)", "nil", 0},
      {"range(RichText.FindText('R', 'two', 1, -1, false, true))", "5,8", 0},
      {"RichText.FindText('R', 'zzz')", "nil", 0},
      // Lines: 1-based, -1 the last; 0 and beyond the last are 4300.
      {"RichText.GetLine('R', 1)", "one two one", 0},
      {"RichText.GetLine('R', 2)", "second line", 0},
      {"RichText.GetLine('R', 3)", "", 0},
      {"RichText.GetLine('R', -1)", "ab", 0},
      {"RichText.GetLine('R', 0)", "", 4300},
      {"RichText.GetLine('R', 5)", "", 4300},
  });
}

TEST(RichTextLibrary, ScrollingByLinesAndToALine) {
  RichTextPage p;
  std::string lines;
  // The doubled backslash leaves the escape for Lua to turn into a line break; a real break here
  // would end the quoted Lua string in the middle.
  for (int i = 1; i <= 40; ++i) lines += "line " + std::to_string(i) + "\\n";
  p.Eval("RichText.SetText('Tall', '" + lines + "last', false)");
  CKTRichEditCtrl& tall = *p.Object("Tall").GetRichEditWindow();
  const int count = tall.GetLineCount();
  // 40 numbered lines and "last" make 41. The exact count also proves that no line wraps in the
  // narrow box, so that line numbers in the cases match the numbers in the text.
  ASSERT_EQ(count, 41);
  const struct {
    const char* action;
    // The actions count lines from 1, this value from 0, so ScrollToLine 10 gives 9. The cases
    // build on each other: from 9, five down is 14, three up is 11, and nil moves by nothing and
    // leaves 11. Reordering them changes the expected values.
    int firstVisible;  // 0-based
  } cases[] = {
      {"RichText.ScrollToLine('Tall', 10)", 9},
      {"RichText.ScrollLines('Tall', 5)", 14},
      {"RichText.ScrollLines('Tall', -3)", 11},
      {"RichText.ScrollLines('Tall', nil)", 11},
      {"RichText.ScrollToLine('Tall', 0)", 0},
      {"RichText.ScrollToLine('Tall', 12)", 11},
      {"RichText.ScrollToLine('Tall')", 0},
  };
  for (const auto& c : cases) {
    // GetLastError runs in the same chunk as the action, so the code read belongs to that action
    // and not to a later one.
    EXPECT_EQ(p.Eval(std::string(c.action) + " return Application.GetLastError()"), "0") << c.action;
    EXPECT_EQ(tall.GetFirstVisibleLine(), c.firstVisible) << c.action;
  }
  // -1: the last line but one becomes the first visible line as far as the box can scroll.
  p.Eval("RichText.ScrollToLine('Tall', -1)");
  const int first = tall.GetFirstVisibleLine();
  p.Eval("RichText.ScrollToLine('Tall', 40)");
  EXPECT_EQ(first, tall.GetFirstVisibleLine());
  // The equality above would also hold if neither call had scrolled at all; this bound rules that
  // out.
  EXPECT_GT(first, 30);
}

// The cases are one editing session. Cutting 1 to 5 from "abc def" takes "abc " and leaves "def";
// pasting at 4, the end, gives "defabc ". Delete with an empty selection removes the character
// after the caret, and Undo brings it back. The last paste goes to 8, just past the seven
// characters. SetText itself leaves nothing to undo.
TEST(RichTextLibrary, EditCommandsKeepTheStoredTextCurrent) {
  RichTextPage p;
  // Taken before the edits, so that the comparison after them can tell whether setting ReadOnly
  // replaced the window.
  const std::string handle = p.Eval("return RichText.GetProperties('R').WindowHandle");
  p.Cases({
      {"RichText.SetText('R', 'abc def', false)", "nil", 0},
      {"RichText.CanUndo('R')", "false", 0},
      {"RichText.SetProperties('R', {ReadOnly = false})", "nil", 0},
      {"RichText.SetSelection('R', 1, 5)", "nil", 0},
      {"RichText.Cut('R')", "nil", 0},
      {"RichText.GetText('R', false)", "def", 0},
      {"RichText.CanPaste('R')", "true", 0},
      {"RichText.CanUndo('R')", "true", 0},
      {"RichText.SetSelection('R', 4, 4)", "nil", 0},
      {"RichText.Paste('R')", "nil", 0},
      {"RichText.GetText('R', false)", "defabc ", 0},
      {"RichText.SetSelection('R', 1, 1)", "nil", 0},
      {"RichText.Delete('R')", "nil", 0},
      {"RichText.GetText('R', false)", "efabc ", 0},
      {"RichText.Undo('R')", "nil", 0},
      {"RichText.GetText('R', false)", "defabc ", 0},
      {"RichText.EmptyUndoBuffer('R')", "nil", 0},
      {"RichText.CanUndo('R')", "false", 0},
      {"RichText.SetSelection('R', 1, 4)", "nil", 0},
      {"RichText.Copy('R')", "nil", 0},
      {"RichText.SetSelection('R', 8, 8)", "nil", 0},
      {"RichText.Paste('R')", "nil", 0},
      {"RichText.GetText('R', false)", "defabc def", 0},
  });
  // ReadOnly reached the window that stood; every change went back into the object as RTF.
  EXPECT_EQ(p.Eval("return RichText.GetProperties('R').WindowHandle"), handle);
  const ui::RichTextContent& stored = p.Object("R").GetContent();
  EXPECT_TRUE(stored.isRtf);
  // The stored RTF is parsed and only its text compared, so the test does not depend on how the
  // formatting is written out.
  EXPECT_EQ(ui::rtf::ReadRtf(stored.text).PlainText(), "defabc def");
}

// A document the box cannot lay out (a line spacing of 22 inches over 10,000 paragraphs) is
// refused alike whether a script sets it or loads it: 4302, and the box and the object keep what
// they held.
TEST(RichTextLibrary, ADocumentTheBoxCannotLayOutIsRefusedByEveryRoad) {
  RichTextPage p;
  TempDir dir;
  // In RTF a negative \sl is an exact line height in twips, 1440 to the inch: 31680 / 1440 = 22
  // inches. Over 10,000 paragraphs that makes 316,800,000 twips.
  std::string tall = "{\\rtf1\\sl-31680 ";
  // The space after \par only ends the control word and is not text, so each paragraph holds a
  // single "x".
  for (int i = 0; i < 10000; ++i) tall += "x\\par ";
  tall += "}";
  const std::string file = dir.Make("tall.rtf");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before Lua and LoadFromFile open it.
  std::ofstream(file, std::ios::binary) << tall;
  p.Eval("RichText.SetText('R', '{\\\\rtf1 kept \\\\b bold\\\\b0}')");
  // Reading the file back into a Lua global gives both roads the same bytes, and spares the
  // document the escaping it would need inside a quoted Lua string.
  p.Eval("tall = io.open('" + file + "', 'rb'):read('a')");
  // The text is read after each refusal, as a code alone would not show that the box kept its
  // content. The final "short" shows that the box still takes a document after two refusals.
  p.Cases({
      {"RichText.SetText('R', tall)", "nil", 4302},
      {"RichText.GetText('R', false)", "kept bold", 0},
      {("RichText.LoadFromFile('R', '" + file + "')").c_str(), "nil", 4302},
      {"RichText.GetText('R', false)", "kept bold", 0},
      {"RichText.SetText('R', 'short', false)", "nil", 0},
      {"RichText.GetText('R', false)", "short", 0},
  });
  EXPECT_EQ(ui::rtf::ReadRtf(p.Object("R").GetContent().text).PlainText(), "short");
}

// Before its window is made, an object keeps only a document its window will take: "SetText"
// answers 4302 for another, as it does with the window, and the window shows the text kept.
TEST(RichTextLibrary, ADocumentTheWindowWillNotTakeIsRefusedBeforeItIsMade) {
  RichTextPage p;
  // 4,000 paragraphs of 31,680 twips come to 126,720,000. "Cold" has no window at this point, so
  // the refusal has to be worked out without one.
  p.Eval("tall = '{\\\\rtf1\\\\sl-31680 ' .. string.rep('x\\\\par ', 4000) .. '}'");
  p.Cases({
      {"RichText.SetText('Cold', 'kept', false)", "nil", 0},
      {"RichText.SetText('Cold', tall)", "nil", 4302},
      {"RichText.GetText('Cold')", "kept", 0},
  });
  // A frame local to the test goes away before the page does, so "Cold" must be released before
  // this frame is destroyed and not be left to the page's destructor.
  ui::Window frame;
  ASSERT_TRUE(frame.CreateFrame("cold", ui::WS_Popup | ui::WS_Visible, Rect{0, 0, 400, 300}));
  p.Object("Cold").Draw(&frame, nullptr, nullptr, 0);
  ASSERT_NE(p.Object("Cold").GetRichEditWindow(), nullptr);
  EXPECT_EQ(p.Object("Cold").GetRichEditWindow()->GetText(), "kept");
  p.Object("Cold").ReleaseResources();
  frame.DestroyWindow();
}

// Format changes are held to the bound too: over 10,000 lines, characters of 1,638 points, lines
// of 22 inches or 22 inches before each paragraph would pass it; the actions answer their codes
// (4306, 4307) and the document keeps its formats. Smaller ones are made.
TEST(RichTextLibrary, FormatsTheBoxCannotLayOutAreRefused) {
  RichTextPage p;
  // The text has to be selected in full: the formats apply to the selection, and only over some
  // 10,000 lines do these values grow past the bound.
  p.Eval("RichText.SetText('R', string.rep('x\\n', 10000), false) RichText.SetSelection('R', 1, -1)");
  // Heights and distances are in twips, 20 to the point: 32760 is 1638 points, the 240 that stays
  // is 12 points, and the accepted 480 is 24. Each refused call is followed by a read of the old
  // value; for line spacing the rule is still 0, so the refused table was not applied in part.
  p.Cases({
      {"RichText.SetSelectionFormat('R', {Height = 32760})", "nil", 4306},
      {"RichText.GetSelectionFormat('R').Height", "240", 0},
      {"RichText.SetParagraphFormat('R', {LineSpacingRule = 4, LineSpacing = 31680})", "nil", 4307},
      {"RichText.SetParagraphFormat('R', {SpaceBefore = 31680})", "nil", 4307},
      {"RichText.GetParagraphFormat('R').LineSpacingRule", "0", 0},
      {"RichText.GetParagraphFormat('R').SpaceBefore", "0", 0},
      {"RichText.SetSelectionFormat('R', {Height = 480})", "nil", 0},
      {"RichText.GetSelectionFormat('R').Height", "480", 0},
      {"RichText.SetParagraphFormat('R', {SpaceBefore = 60})", "nil", 0},
      {"RichText.GetParagraphFormat('R').SpaceBefore", "60", 0},
  });
}

TEST(RichTextLibrary, FilesLoadAndSaveWithTheirCodes) {
  RichTextPage p;
  TempDir dir;
  const std::string saved = dir.Make("saved.rtf");
  const std::string plain = dir.Make("plain.txt");
  {
    // The inner block closes the stream, so the whole file is on disk before a case loads it.
    std::ofstream out(plain, std::ios::binary);
    out << "not rtf\r\nat all";
  }
  // Opens a Lua string that each case must close after adding its file name. Closing it at once,
  // as in the folder case, leaves the path of the folder itself.
  const std::string q = "'" + dir.Path() + "/";
  p.Eval("RichText.SetText('R', '{\\\\rtf1 kept \\\\b bold\\\\b0}')");
  // Order matters: the save comes first because a later load reads that file. Between them, the
  // missing file and the folder must leave "kept bold" in place, and the plain file, which has no
  // RTF header, is taken as text with its \r\n read as one break. The strings made with c_str()
  // live until this call ends; moved to a named table, they would be gone before its use.
  p.Cases({
      {("RichText.SaveToFile('R', " + q + "saved.rtf')").c_str(), "nil", 0},
      {("RichText.LoadFromFile('R', " + q + "missing.rtf')").c_str(), "nil", 1000},
      {"RichText.GetText('R', false)", "kept bold", 0},
      {("RichText.LoadFromFile('R', " + q + "')").c_str(), "nil", 4302},  // a folder
      {("RichText.LoadFromFile('R', " + q + "plain.txt')").c_str(), "nil", 0},
      {"RichText.GetText('R', false)", "not rtf\nat all", 0},
      {("RichText.LoadFromFile('R', " + q + "saved.rtf')").c_str(), "nil", 0},
      {"RichText.GetText('R', false)", "kept bold", 0},
      {("RichText.SaveToFile('R', " + q + "no/such/folder/x.rtf')").c_str(), "nil", 4303},
  });
  std::ifstream in(saved, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // rfind with position 0 tries only the start of the string, so this asks whether the file begins
  // with the RTF header.
  EXPECT_EQ(bytes.rfind("{\\rtf1", 0), 0u);
  EXPECT_EQ(ui::rtf::ReadRtf(bytes).PlainText(), "kept bold");
  // What was loaded went back into the object.
  EXPECT_EQ(ui::rtf::ReadRtf(p.Object("R").GetContent().text).PlainText(), "kept bold");
}

TEST(RichTextLibrary, PropertiesInTheirFixedOrder) {
  RichTextPage p;
  const std::string handle = p.Eval("return RichText.GetProperties('R').WindowHandle");
  // A handle of "0" means no window. Without this check the comparisons with `handle` could hold
  // for an object that has none.
  EXPECT_NE(handle, "0");
  // A Lua expression, not a result: each case that uses it asks for the current handle and
  // compares it with the number taken at the start.
  const std::string sameWindow = "RichText.GetProperties('R').WindowHandle == " + handle;
  p.Cases({
      // RawRTF wins over Text.
      {"RichText.SetProperties('R', {RawRTF = '{\\\\rtf1 raw}', Text = 'other'})", "nil", 0},
      {"RichText.GetText('R', false)", "raw", 0},
      {"RichText.GetProperties('R').Text", "raw", 0},
      {"RichText.SetProperties('R', {Text = 'only {text}'})", "nil", 0},
      {"RichText.GetProperties('R').Text", "only {text}", 0},
      // Wrong types and values out of range are skipped without a code.
      {"RichText.SetProperties('R', {Border = 5, VScrollbar = 1, BackgroundColor = 'red', Bogus = 1})", "nil", 0},
      {"RichText.GetProperties('R').Border", "2", 0},
      {"RichText.GetProperties('R').VScrollbar", "true", 0},
      {sameWindow.c_str(), "true", 0},
      {"RichText.SetProperties('R', {X = 20, Y = 30, Width = 300, Height = -1, TooltipText = 'tip', "
       "ShowContextMenu = false, ResizeRight = true})",
       "nil", 0},
  });
  const Rect r = p.Object("R").GetRect();
  // X and Y move the box to 20,30 and Width 300 puts the right edge at 320. Height -1 keeps the
  // old height, 200 - 10 = 190, so the bottom is 220.
  EXPECT_EQ(r, (Rect{20, 30, 320, 220}));
  ASSERT_NE(p.Object("R").GetRichEditWindow(), nullptr);
  EXPECT_EQ(p.Object("R").GetRichEditWindow()->GetRectInParent(), r);  // moved at once, no new window
  p.Cases({
      {sameWindow.c_str(), "true", 0},
      {"RichText.GetProperties('R').ShowContextMenu", "false", 0},
      {"RichText.GetProperties('R').TooltipText", "tip", 0},
      {"RichText.GetProperties('R').ResizeRight", "true", 0},
      // Keys the window is made from: the window goes, to be made anew by the next drawing.
      {"RichText.SetProperties('R', {Border = 0, BackgroundColor = 255, Transparent = false, ReadOrder = 1})", "nil",
       0},
      {"RichText.GetProperties('R').BackgroundColor", "255", 0},
      {"RichText.GetProperties('R').Transparent", "false", 0},
      {"RichText.GetProperties('R').Border", "0", 0},
      {"RichText.GetProperties('R').ReadOrder", "1", 0},
  });
  // Setting Border and the other creation keys dropped the window. This drawing makes the new one,
  // which the style checks and the changed handle below rely on. The text comes through because
  // the object holds it.
  p.Object("R").Draw(&p.frame, nullptr, nullptr, 0);
  ASSERT_NE(p.Object("R").GetRichEditWindow(), nullptr);
  EXPECT_EQ(p.Object("R").GetRichEditWindow()->GetRichEditStyle().border, 0);
  EXPECT_EQ(p.Object("R").GetRichEditWindow()->GetRichEditStyle().transparent, false);
  p.Cases({
      {sameWindow.c_str(), "false", 0},
      {"RichText.GetText('R', false)", "only {text}", 0},
      {"RichText.SetProperties('R', {Visible = false, Enabled = false})", "nil", 0},
      {"RichText.GetProperties('R').Visible", "false", 0},
      {"RichText.IsEnabled('R')", "false", 0},
      {"RichText.SetVisible('R', nil)", "nil", 0},  // nil shows
      {"RichText.IsVisible('R')", "true", 0},
  });
}

TEST(RichTextLibrary, CharacterFormatsWithTheirValidity) {
  RichTextPage p;
  // The text is "bold plain red". The first space after \b0 ends the control word and only the
  // second is text, so "bold" is 1 to 5, "plain" 6 to 11 and "red" 12 to 15, ends not included.
  // \cf1 is the first colour after the empty entry of the table.
  p.Eval("RichText.SetText('R', '{\\\\rtf1{\\\\colortbl;\\\\red255\\\\green0\\\\blue0;}\\\\b bold\\\\b0  plain "
         "\\\\cf1 red\\\\cf0}')");
  // A key reads nil when the selection mixes values: 1 to 8 is half bold, and 7 to 15 has two
  // colours. Colours keep red in the low byte, so pure red is 255, green 65280, and green with
  // blue 16776960. In the mixed table `Bold = 1` is a number and is skipped, while the other keys
  // of the same table still apply. Because of the shared mask, `SubScript = false` also clears
  // SuperScript.
  p.Cases({
      // Half bold: Bold is not valid; with OnlyValid false it is a boolean.
      {"RichText.SetSelection('R', 1, 8)", "nil", 0},
      {"RichText.GetSelectionFormat('R').Bold", "nil", 0},
      {"type(RichText.GetSelectionFormat('R', false).Bold)", "boolean", 0},
      {"RichText.GetSelectionFormat('R').Italic", "false", 0},
      {"RichText.GetSelectionFormat('R').Disabled", "nil", 0},  // the window keeps no such effect
      {"RichText.GetSelectionFormat('R', false).Disabled", "false", 0},
      {"RichText.SetSelection('R', 1, 5)", "nil", 0},
      {"RichText.GetSelectionFormat('R').Bold", "true", 0},
      {"RichText.GetSelectionFormat('R').Weight", "700", 0},
      // One colour or several.
      {"RichText.SetSelection('R', 12, 15)", "nil", 0},
      {"RichText.GetSelectionFormat('R').TextColor", "255", 0},
      {"RichText.SetSelection('R', 7, 15)", "nil", 0},
      {"RichText.GetSelectionFormat('R').TextColor", "nil", 0},
      // Set: only values of the key's type count; SubScript and SuperScript share their mask.
      {"RichText.SetSelection('R', 7, 12)", "nil", 0},
      {"RichText.SetSelectionFormat('R', {Bold = 1, Italic = true, Height = 480, FaceName = 'DejaVu Serif'})",
       "nil", 0},
      {"RichText.GetSelectionFormat('R').Bold", "false", 0},
      {"RichText.GetSelectionFormat('R').Italic", "true", 0},
      {"RichText.GetSelectionFormat('R').Height", "480", 0},
      {"RichText.GetSelectionFormat('R').FaceName", "DejaVu Serif", 0},
      {"RichText.SetSelectionFormat('R', {SuperScript = true})", "nil", 0},
      {"RichText.GetSelectionFormat('R').SuperScript", "true", 0},
      {"RichText.GetSelectionFormat('R').SubScript", "false", 0},
      {"RichText.SetSelectionFormat('R', {SubScript = false})", "nil", 0},
      {"RichText.GetSelectionFormat('R').SuperScript", "false", 0},
      {"RichText.SetSelectionFormat('R', {Underline = true, TextColor = 65280, AutoBackColor = false, "
       "BackColor = 16776960})",
       "nil", 0},
      {"RichText.GetSelectionFormat('R').Underline", "true", 0},
      {"RichText.GetSelectionFormat('R').UnderlineType", "1", 0},
      {"RichText.GetSelectionFormat('R').TextColor", "65280", 0},
      {"RichText.GetSelectionFormat('R').AutoColor", "false", 0},
      {"RichText.GetSelectionFormat('R').BackColor", "16776960", 0},
      {"RichText.GetSelectionFormat('R').AutoBackColor", "false", 0},
      // Whole words: the word at the caret.
      {"RichText.SetSelection('R', 2, 2)", "nil", 0},
      {"RichText.SetSelectionFormat('R', {StrikeOut = true}, true)", "nil", 0},
      {"RichText.SetSelection('R', 1, 5)", "nil", 0},
      {"RichText.GetSelectionFormat('R').StrikeOut", "true", 0},
  });
  // Every change went back into the object as RTF.
  EXPECT_TRUE(p.Object("R").GetContent().isRtf);
  const ui::rtf::Document stored = ui::rtf::ReadRtf(p.Object("R").GetContent().text);
  // Fatal, because the next line indexes the first paragraph.
  ASSERT_FALSE(stored.paragraphs.empty());
  // The first run starts with "bold". Strikeout was set with only a caret at 2, so finding it here
  // shows that the whole word was formatted and stored.
  EXPECT_TRUE(stored.paragraphs[0].runs[0].format.Has(ui::rtf::kStrike));
}

TEST(RichTextLibrary, ParagraphFormatsWithTheirValidity) {
  RichTextPage p;
  // "first" and its break fill 1 to 6, so a selection of 1 to 9 ends inside "second". Touching a
  // paragraph is enough to format all of it; the third one, from 14 on, stays as it was.
  p.Eval("RichText.SetText('R', 'first\\nsecond\\nthird', false) RichText.SetSelection('R', 1, 9)");
  // The cases share one selection, and each table changes only the keys it names: Alignment, set
  // to 3 at the start, is still 3 after the tab and spacing changes and after the refused 9. In
  // the tab list 'x' ends the reading, so 2880 after it is dropped, and of 40 stops the first 32
  // stay.
  p.Cases({
      {"RichText.SetParagraphFormat('R', {Alignment = 3, StartIndent = 720, Offset = 360, RightIndent = 100, "
       "SpaceBefore = 40, SpaceAfter = 60, Bulleted = true})",
       "nil", 0},
      {"RichText.GetParagraphFormat('R').Alignment", "3", 0},
      {"RichText.GetParagraphFormat('R').StartIndent", "720", 0},
      {"RichText.GetParagraphFormat('R').Offset", "360", 0},
      {"RichText.GetParagraphFormat('R').RightIndent", "100", 0},
      {"RichText.GetParagraphFormat('R').SpaceBefore", "40", 0},
      {"RichText.GetParagraphFormat('R').SpaceAfter", "60", 0},
      {"RichText.GetParagraphFormat('R').Bulleted", "true", 0},
      {"RichText.GetParagraphFormat('R').Borders", "nil", 0},
      // Tabs: up to the first entry that is not a number, at most 32, an empty table clears.
      {"RichText.SetParagraphFormat('R', {Tabs = {720, 1440, 'x', 2880}})", "nil", 0},
      {"table.concat(RichText.GetParagraphFormat('R').Tabs, ',')", "720,1440", 0},
      {"(function() local t = {} for i = 1, 40 do t[i] = i * 100 end RichText.SetParagraphFormat('R', {Tabs = t}) "
       "return #RichText.GetParagraphFormat('R').Tabs end)()",
       "32", 0},
      {"RichText.SetParagraphFormat('R', {Tabs = {}})", "nil", 0},
      {"#RichText.GetParagraphFormat('R').Tabs", "0", 0},
      // Line spacing by rule.
      {"RichText.SetParagraphFormat('R', {LineSpacingRule = 4, LineSpacing = 300})", "nil", 0},
      {"RichText.GetParagraphFormat('R').LineSpacingRule", "4", 0},
      {"RichText.GetParagraphFormat('R').LineSpacing", "300", 0},
      {"RichText.SetParagraphFormat('R', {LineSpacingRule = 2})", "nil", 0},
      {"RichText.GetParagraphFormat('R').LineSpacingRule", "2", 0},
      // Values the window refuses.
      {"RichText.SetParagraphFormat('R', {Alignment = 9})", "nil", 4307},
      {"RichText.SetParagraphFormat('R', {LineSpacingRule = 6})", "nil", 4307},
      {"RichText.GetParagraphFormat('R').Alignment", "3", 0},
      // The third paragraph kept its own format: over all three, nothing of the first two holds.
      {"RichText.SetSelection('R', 1, -1)", "nil", 0},
      {"RichText.GetParagraphFormat('R').Alignment", "nil", 0},
      {"RichText.GetParagraphFormat('R', false).Alignment ~= nil", "true", 0},
  });
}

TEST(RichTextLibrary, ArgumentErrorsAndNoDocument) {
  RichTextPage p;
  struct Bad {
    // Put after "return " and run as a chunk of its own. These mistakes raise a Lua error with the
    // message beside them, unlike the failures in the other tests, which set a last error code.
    const char* call;
    const char* message;
  } bad[] = {
      {"RichText.GetText()", "1 arguments required."},
      {"RichText.GetText('R', 1)", "Argument 2 must be of type boolean."},
      {"RichText.SetText('R')", "2 arguments required."},
      {"RichText.SetText('R', {})", "Argument 2 must be of type string."},
      {"RichText.SetSelection('R', 1)", "3 arguments required."},
      {"RichText.SetSelection('R', 'a', 2)", "Argument 2 must be of type number."},
      {"RichText.FindText('R', 'x', 'y')", "Argument 3 must be of type number."},
      {"RichText.FindText('R', 'x', 1, -1, 'no')", "Argument 5 must be of type boolean."},
      {"RichText.GetLine('R', {})", "Argument 2 must be of type number."},
      {"RichText.SetProperties('R', 5)", "Argument 2 must be of type table."},
      {"RichText.SetSelectionFormat('R', 'bold')", "Argument 2 must be of type table."},
      {"RichText.GetParagraphFormat('R', 0)", "Argument 2 must be of type boolean."},
  };
  for (const Bad& b : bad) EXPECT_TRUE(Raises(p.lua, std::string("return ") + b.call, b.message));
  // SetSelectionFormat's WholeWords takes only a boolean, anything else is the default.
  p.Cases({{"RichText.SetSelectionFormat('R', {Bold = true}, 'yes')", "nil", 0}});
  // The setters need a document.
  CLibraryServices& services = p.lua.Doc().GetLibraryServices();
  CRuntimeDoc* doc = services.document;
  services.document = nullptr;
  // "R" exists and has its window, so 9999 can come only from the missing document.
  p.Cases({
      {"RichText.SetProperties('R', {Border = 0})", "nil", 9999},
      {"RichText.SetParagraphFormat('R', {Alignment = 2})", "nil", 9999},
      {"RichText.SetSelectionFormat('R', {Bold = true})", "nil", 9999},
  });
  // Put back before the page and its engine are torn down, so that both find the services as they
  // were.
  services.document = doc;
}

TEST(RichTextLibrary, ALinkTextArrivesInTheScriptUnchanged) {
  RichTextPage p;
  // The link text has a quote, a backslash and "]]", each of which would end or alter a Lua string
  // if the text were pasted into source. Ten backslashes and an n are five and an n in the Lua
  // code, which makes two backslashes and a line break; RTF reads those as one backslash and
  // ignores the break. What is shown is q"\]]x, six characters.
  p.Eval("RichText.SetText('R', '{\\\\rtf1 go {\\\\field{\\\\*\\\\fldinst HYPERLINK \"http://a.test/\"}"
         "{\\\\fldrslt q\"\\\\\\\\\\n]]x}} now}')");
  p.Eval(kRange);
  CKTRichEditCtrl& w = *p.Object("R").GetRichEditWindow();
  PumpPast(0);
  // "go " takes three characters, so the link runs from 4 to 10, and 5 falls inside it whether
  // counted from 0 or from 1.
  const ui::Point onLink = w.PositionToPoint(5);
  ASSERT_TRUE(ui::input::Mouse(&w, WM_LBUTTONDOWN, onLink, MK_LBUTTON));
  ui::input::Mouse(&w, WM_LBUTTONUP, onLink);
  // The event may arrive only after the loop has run, so the loop is pumped until the handler has
  // set the global, which is nil until then.
  ASSERT_TRUE(PumpUntil([&] { return p.Eval("return link") != "nil"; }));
  // The event carries the text shown for the link, not the address in the field instruction.
  EXPECT_EQ(p.Eval("return link"), "q\"\\]]x");
  // The click also selected the whole link, from 4 up to 10.
  EXPECT_EQ(p.Eval("return range(RichText.GetSelection('R'))"), "4,10");
}

}  // namespace
}  // namespace lvx::test
