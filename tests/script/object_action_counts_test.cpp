// The object libraries' own actions with too few arguments: each raises "<n> arguments
// required." on the calling chunk and line, after the last error was reset, exactly as the
// actions' own checks said it; given the least count, no action raises that error.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/LuaTestEngine.h"

namespace {

using lvx::test::LuaTestEngine;

// Library, action and the least number of arguments the action has always asked for.
struct CountCase {
  const char* library;
  const char* action;
  int least;
};

constexpr CountCase kCases[] = {
    {"Button", "GetText", 1},
    {"Button", "SetText", 2},
    {"Button", "GetState", 1},
    {"Button", "SetState", 1},
    {"CheckBox", "GetChecked", 1},
    {"CheckBox", "SetChecked", 1},
    {"CheckBox", "GetText", 1},
    {"CheckBox", "SetText", 2},
    {"Image", "GetFilename", 1},
    {"Image", "Load", 2},
    {"Image", "GetFileInfo", 1},
    {"Image", "GetOpacity", 1},
    {"Image", "SetOpacity", 1},
    {"Input", "Copy", 1},
    {"Input", "Cut", 1},
    {"Input", "Delete", 1},
    {"Input", "CanUndo", 1},
    {"Input", "GetSelection", 1},
    {"Input", "GetText", 1},
    {"Input", "Paste", 1},
    {"Input", "ScrollLines", 1},
    {"Input", "ScrollToLine", 1},
    {"Input", "SetSelection", 3},
    {"Input", "SetText", 2},
    {"Input", "Undo", 1},
    {"Label", "GetText", 1},
    {"Label", "SetText", 2},
    {"Paragraph", "GetText", 1},
    {"Paragraph", "SetText", 2},
    {"Paragraph", "GetScrollPos", 1},
    {"Paragraph", "GetScrollRange", 1},
    {"Paragraph", "SetScrollPos", 2},
    {"Progress", "GetCurrentPos", 1},
    {"Progress", "GetRange", 1},
    {"Progress", "GetText", 1},
    {"Progress", "SetCurrentPos", 2},
    {"Progress", "SetRange", 3},
    {"Progress", "SetStep", 2},
    {"Progress", "SetText", 2},
    {"Progress", "StepIt", 1},
    {"RadioButton", "GetChecked", 1},
    {"RadioButton", "SetChecked", 1},
    {"RadioButton", "GetText", 1},
    {"RadioButton", "SetText", 2},
    {"RichText", "CanPaste", 1},
    {"RichText", "CanUndo", 1},
    {"RichText", "Copy", 1},
    {"RichText", "Cut", 1},
    {"RichText", "Delete", 1},
    {"RichText", "EmptyUndoBuffer", 1},
    {"RichText", "FindText", 2},
    {"RichText", "GetLine", 2},
    {"RichText", "GetParagraphFormat", 1},
    {"RichText", "GetSelection", 1},
    {"RichText", "GetSelectionFormat", 1},
    {"RichText", "GetText", 1},
    {"RichText", "GetTextLength", 1},
    {"RichText", "LoadFromFile", 2},
    {"RichText", "Paste", 1},
    {"RichText", "SaveToFile", 2},
    {"RichText", "ScrollLines", 1},
    {"RichText", "ScrollToLine", 1},
    {"RichText", "SetParagraphFormat", 2},
    {"RichText", "SetSelection", 3},
    {"RichText", "SetSelectionFormat", 2},
    {"RichText", "SetText", 2},
    {"RichText", "Undo", 1},
    {"SlideShow", "GetSlideCount", 1},
    {"SlideShow", "AddSlide", 2},
    {"SlideShow", "DeleteSlide", 2},
    {"SlideShow", "GetCurrentSlide", 1},
    {"SlideShow", "GetImagePath", 2},
    {"SlideShow", "Navigate", 2},
    {"SlideShow", "GoToSlide", 2},
    {"SlideShow", "FillFromFolder", 2},
    {"SlideShow", "Pause", 1},
    {"SlideShow", "Play", 1},
    {"SlideShow", "SetProperties", 2},
    {"xButton", "GetText", 1},
    {"xButton", "SetText", 2},
    {"xButton", "GetState", 1},
    {"xButton", "SetState", 1},
    {"xButton", "GetImage", 1},
    {"xButton", "SetImage", 2},
    {"xButton", "SetProperties", 2},
};

// `count` arguments: whole numbers, which every one of these actions takes in every place.
std::string Arguments(int count) {
  std::string out;
  for (int i = 1; i <= count; ++i) out += (i > 1 ? ", " : "") + std::to_string(i);
  return out;
}

// What a script sees of one call: whether it raised, its error, the last error after it, and
// whether the reset ran before anything else.
std::string Seen(LuaTestEngine& lua, const CountCase& c, int count) {
  const std::string call = std::string(c.library) + "." + c.action;
  const std::string script =
      "local log = {} local reset = Application.ResetLastError "
      "Application.ResetLastError = function() log[#log + 1] = 'reset' reset() end "
      "Application.SetLastError(7) "
      "local ok, e = pcall(" +
      call + (count > 0 ? ", " + Arguments(count) : "") +
      ") "
      "Application.ResetLastError = reset "
      "return log[1] or 'none', tostring(ok), ok and '' or tostring(e), Application.GetLastError()";
  const lvx::test::LuaResult r = lua.Eval(script, "Page1 -> On Show");
  if (!r.ok || r.size() != 4) return "error: " + r.error;
  return r[0] + "|" + r[1] + "|" + r[2] + "|" + r[3];
}

TEST(ObjectActionCounts, TooFewArgumentsReadAsTheActionsOwnCheck) {
  LuaTestEngine lua;
  for (const CountCase& c : kCases) {
    SCOPED_TRACE(std::string(c.library) + "." + c.action);
    const std::string wanted = "reset|false|Page1 -> On Show, Line 1: " + std::to_string(c.least) +
                               " arguments required.|0";
    for (int count = 0; count < c.least; ++count) EXPECT_EQ(Seen(lua, c, count), wanted) << count << " arguments";
    // With the least count the action itself runs: whatever it answers, it is no count error.
    const std::string given = Seen(lua, c, c.least);
    EXPECT_EQ(given.rfind("reset|", 0), 0u) << given;
    EXPECT_EQ(given.find("arguments required"), std::string::npos) << given;
  }
}

}  // namespace
