// The document's script road: chunk text, chunk names and identities, nested runs, escaping
// of outside texts put into prefixes, and the trace.
#include <gtest/gtest.h>

#include <string>

#include "engine/ScriptConventions.h"
#include "script/LibraryServices.h"
#include "tests/support/LuaTestEngine.h"

namespace {

using lvx::test::LuaTestEngine;

TEST(ScriptRoad, ChunkTextIsPrefixTagNameLineBreakScript) {
  EXPECT_EQ(CLUAEngine::BuildChunkText("x = 1", "Page1 -> Button1 -> On Click", "local this=\"Button1\";"),
            "local this=\"Button1\";--@@Page1 -> Button1 -> On Click\r\nx = 1");
  // A line break in a name would end the tag comment and shift every line: it is escaped.
  EXPECT_EQ(CLUAEngine::BuildChunkText("x", "A\r\nB\nC\rD", ""), "--@@A\\r\\nB\\nC\\rD\r\nx");
}

TEST(ScriptRoad, ChunkIdentityByTheTableOfCases) {
  struct Case {
    const char* source;
    const char* identity;
    const char* container;
    const char* remainder;
  } cases[] = {
      {"local this=\"B\";--@@Page1 -> Button1 -> On Click\r\nx", "Page1 -> Button1 -> On Click", "Page1",
       "Button1 -> On Click"},
      {"--@@Page1 -> On Show\r\n", "Page1 -> On Show", "Page1", "On Show"},
      {"--@@Globals\r\nfunction f() end", "Globals", "", ""},
      {"--@@ Dlg  ->  On Timer \r\n", " Dlg  ->  On Timer ", " Dlg", "On Timer"},
      {"--@@Page1 -> On Show\nx", "", "", ""},  // no CR LF: no identity
      {"--@@\r\nx", "", "", ""},                // first line not longer than 4
      {"x--@@\r\n", "", "", ""},
      {"local a = 1\r\n--@@P -> E\r\n", "", "", ""},  // the tag must be on the first line
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    std::string identity = GetChunkIdentity(c.source);
    EXPECT_EQ(identity, c.identity);
    EXPECT_EQ(GetIdentityContainer(identity), c.container);
    EXPECT_EQ(GetIdentityRemainder(identity), c.remainder);
  }
}

// Returns the container and remainder of the Lua code that called it, and the document's
// current chunk name and script depth.
int WhereAmI(lua_State* L) {
  lua_pushstring(L, GetRunningChunkContainer(L).c_str());
  lua_pushstring(L, GetRunningChunkRemainder(L).c_str());
  lua_pushstring(L, LibraryDocument(L)->GetCurrentChunkName().c_str());
  lua_pushinteger(L, LibraryDocument(L)->GetScriptDepth());
  return 4;
}

// Runs another event from inside an action, as a modal loop would.
int RunNested(lua_State* L) {
  std::string script = LuaCheckString(L, 1);
  std::string name = LuaCheckString(L, 2);
  lua_pushinteger(L, LibraryDocument(L)->RunScript(script, name));
  return 1;
}

class ScriptRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lua_register(lua.L(), "WhereAmI", WhereAmI);
    lua_register(lua.L(), "RunNested", RunNested);
  }
  std::string Global(const char* name) {
    auto r = lua.Eval(std::string("return tostring(") + name + ")");
    return r.ok ? r[0] : "error: " + r.error;
  }
  LuaTestEngine lua;
};

TEST_F(ScriptRoadTest, ActionsSeeWhereTheirCallerWasDefined) {
  ASSERT_EQ(lua.Run("function FromGlobals() return WhereAmI() end", "Globals"), 0);
  ASSERT_EQ(lua.Run("function FromPage() return WhereAmI() end", "Page1 -> On Show"), 0);
  ASSERT_EQ(lua.Run("a, b, c, d = WhereAmI()\n"
                    "g1, g2 = FromGlobals()\n"
                    "p1, p2 = FromPage()",
                    "Dialog1 -> Button1 -> On Click"),
            0)
      << (lua.errors().empty() ? "" : lua.errors()[0]);
  EXPECT_EQ(Global("a"), "Dialog1");
  EXPECT_EQ(Global("b"), "Button1 -> On Click");
  EXPECT_EQ(Global("c"), "Dialog1 -> Button1 -> On Click");
  EXPECT_EQ(Global("d"), "1");
  EXPECT_EQ(Global("g1"), "");  // defined in "Globals": no container
  EXPECT_EQ(Global("p1"), "Page1");
  EXPECT_EQ(Global("p2"), "On Show");
}

// The owner travels beside the chunk: names and prefix values holding "--@@" or "->" do not
// change where the code is said to belong, also for functions the chunk defines and that run
// after it ended; what scripts see of the chunk (its tag and lines) stays as built.
TEST_F(ScriptRoadTest, OwnersTravelBesideTheChunkWhateverItsTextHolds) {
  const ChunkOwner owner = ChunkOwner::ObjectEvent("Dlg -> X --@@Y", "Btn --@@Page9 -> B", "On Click");
  const std::string prefix = ThisPrefix(owner.object) + EventPrefix("local e_URL=\"%s\";", {"--@@P -> Q"});
  ASSERT_EQ(lua.Run("a, b = WhereAmI()\nfunction Later() return WhereAmI() end\nline = debug.getinfo(1, 'l').currentline\n"
                    "tag = debug.getinfo(1, 'S').source:match('^[^\\r]*')",
                    owner, prefix),
            0)
      << lua.errors()[0];
  EXPECT_EQ(Global("a"), "Dlg -> X --@@Y");
  EXPECT_EQ(Global("b"), "Btn --@@Page9 -> B -> On Click");
  EXPECT_EQ(Global("line"), "4");
  EXPECT_EQ(Global("tag"), prefix + "--@@" + owner.ChunkName());
  ASSERT_EQ(lua.Run("c, d = Later()", "Globals"), 0);
  EXPECT_EQ(Global("c"), "Dlg -> X --@@Y");
  EXPECT_EQ(Global("d"), "Btn --@@Page9 -> B -> On Click");
  // Code that did not come by the road has no owner, whatever its first line says.
  ASSERT_EQ(lua.Run("e = load('--@@Page1 -> On Show\\r\\nreturn (WhereAmI())')()", "Globals"), 0);
  EXPECT_EQ(Global("e"), "");
}

TEST_F(ScriptRoadTest, NestedRunRestoresTheChunkNameForTheOuterScript) {
  int status = lua.Run(
      "before = select(3, WhereAmI())\n"
      "nestedStatus = RunNested('inner, _, innerName, innerDepth = WhereAmI()', 'Page1 -> On Timer')\n"
      "after, _, _, depth = select(3, WhereAmI()), nil, nil, select(4, WhereAmI())\n"
      "TestRaise()",
      "Page1 -> Button1 -> On Click");
  EXPECT_EQ(status, LUA_ERRRUN);
  EXPECT_EQ(Global("before"), "Page1 -> Button1 -> On Click");
  EXPECT_EQ(Global("nestedStatus"), "0");
  EXPECT_EQ(Global("innerName"), "Page1 -> On Timer");
  EXPECT_EQ(Global("innerDepth"), "2");
  EXPECT_EQ(Global("after"), "Page1 -> Button1 -> On Click");
  EXPECT_EQ(lua.Doc().GetCurrentChunkName(), "");
  EXPECT_EQ(lua.Doc().GetScriptDepth(), 0);
}

int TestRaise(lua_State* L) {
  CheckArgCount(L, 1);
  return 0;
}

TEST_F(ScriptRoadTest, OuterScriptErrorsNameTheOuterChunkAfterANestedRun) {
  lua_register(lua.L(), "TestRaise", TestRaise);
  lua.Run("RunNested('x = 1', 'Page1 -> On Timer')\nTestRaise()", "Page1 -> Button1 -> On Click");
  ASSERT_EQ(lua.errors().size(), 1u);
  EXPECT_EQ(lua.errors()[0].substr(0, lua.errors()[0].find("\r\n")),
            "Error: Page1 -> Button1 -> On Click, Line 2: 1 arguments required.");
}

TEST_F(ScriptRoadTest, ErrorLinesNameTheLineOfTheRunningCode) {
  lua_register(lua.L(), "TestRaise", TestRaise);
  ASSERT_EQ(lua.Run("function Helper()\n  local a = 1\n  return a\nend", "Globals"), 0);
  // The raising action is called on line 2 of the event, after a Lua function ran on that line.
  lua.Run("local x = 0\nx = Helper() + TestRaise()", "Page1 -> Button1 -> On Click");
  ASSERT_EQ(lua.errors().size(), 1u);
  EXPECT_EQ(lua.errors()[0].substr(0, lua.errors()[0].find("\r\n")),
            "Error: Page1 -> Button1 -> On Click, Line 2: 1 arguments required.");
}

TEST_F(ScriptRoadTest, FormatScriptErrorNamesTheEventOnly) {
  EXPECT_EQ(lua.Doc().FormatScriptError("x"), "");  // no Lua function running
  lua_register(lua.L(), "Fmt", [](lua_State* L) -> int {
    lua_pushstring(L, LibraryDocument(L)->FormatScriptError("Unknown error.").c_str());
    return 1;
  });
  lua.Run("\n\nf1 = Fmt()", "Page1 -> Button1 -> On Click");
  EXPECT_EQ(Global("f1"), "On Click, Line 3: Unknown error.");
  lua.Run("f2 = Fmt()", "Globals");
  EXPECT_EQ(Global("f2"), "Globals, Line 1: Unknown error.");
}

// Every byte from 1 to 255 (and 0) put into a prefix as a name and as an event text reaches
// the script unchanged, and the script's line numbers stay as written.
TEST_F(ScriptRoadTest, EscapedTextsOfEveryByteClassReachTheScriptExactly) {
  std::string everyByte;
  for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
  const std::string samples[] = {
      "plain",
      "quote \" and 'apostrophe'",
      "back\\slash\\",
      "lone LF\nhere",
      "lone CR\rhere",
      "CR LF\r\npair",
      "LF CR\n\rpair",
      "tab\tbell\abackspace\b",
      std::string("nul\0byte", 8),
      "\x01\x1f\x7f digits after: \x01"
      "23",
      "]] --[[ ]=] long brackets",
      "ümlaut €uro",
      everyByte,
  };
  for (const std::string& text : samples) {
    SCOPED_TRACE(EscapeLuaString(text));
    lua.ClearOutput();
    std::string prefix = LuaLocalString("this", text) + LuaLocalString("e_Text", text);
    int status =
        lua.Run("Seen = e_Text\nSeenThis = this\nSeenLine = select(2, pcall(error, 'x', 2))", text, prefix);
    ASSERT_EQ(status, 0) << (lua.errors().empty() ? "" : lua.errors()[0]);
    lua_getglobal(lua.L(), "Seen");
    size_t len = 0;
    const char* seen = lua_tolstring(lua.L(), -1, &len);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(std::string(seen, len), text);
    lua_pop(lua.L(), 1);
    lua_getglobal(lua.L(), "SeenThis");
    seen = lua_tolstring(lua.L(), -1, &len);
    EXPECT_EQ(std::string(seen, len), text);
    lua_pop(lua.L(), 1);
    // An error raised on script line 3 still says line 3 (Lua line 4).
    lua.Run("\n\nTestRaiseHere()", text, prefix);
    ASSERT_EQ(lua.errors().size(), 1u);
    EXPECT_NE(lua.errors()[0].find("] Line: 3 in main chunk"), std::string::npos) << lua.errors()[0];
  }
}

// Every road into Lua handles its errors by its policy: reported ones are shown once (with a
// traceback unless the chunk did not load), silent ones never, and a chunk or call that ends
// itself with "__NOREPORT__" is never shown.
TEST(ScriptRoad, EveryRoadHandlesErrorsByItsPolicy) {
  struct Case {
    const char* what;
    bool call;  // a function called on the road, else a chunk of source
    ScriptErrorPolicy policy;
    const char* code;  // the chunk, or the body of the function called
    int status;
    const char* shown;  // the start of the one text shown, or null for none
    bool traceback;
  } cases[] = {
      {"chunk, reported", false, ScriptErrorPolicy::kReport, "local a = 1\nerror('bad')", LUA_ERRRUN,
       "Error: bad\r\n\nStack Traceback:\n\r\n1: [P -> E] Line: 2 in main chunk", true},
      {"chunk, syntax error reported", false, ScriptErrorPolicy::kReport, "x = = 1", LUA_ERRSYNTAX,
       "Error: unexpected symbol near '='", false},
      {"chunk ends itself", false, ScriptErrorPolicy::kReport, "error('__NOREPORT__', 0)", LUA_OK, nullptr, false},
      {"chunk, silent", false, ScriptErrorPolicy::kSilent, "error('bad')", LUA_ERRRUN, nullptr, false},
      {"chunk, silent syntax error", false, ScriptErrorPolicy::kSilent, "x = = 1", LUA_ERRSYNTAX, nullptr, false},
      {"call, reported", true, ScriptErrorPolicy::kReport, "error('bad')", LUA_ERRRUN,
       "Error: bad\r\n\nStack Traceback:\n", true},
      {"call ends itself", true, ScriptErrorPolicy::kReport, "error('__NOREPORT__', 0)", LUA_ERRRUN, nullptr,
       false},
      {"call, silent", true, ScriptErrorPolicy::kSilent, "error('bad')", LUA_ERRRUN, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LuaTestEngine lua;
    lua_State* L = lua.L();
    std::string error;
    int status = 0;
    const int top = lua_gettop(L);
    if (c.call) {
      ASSERT_EQ(lua.Run(std::string("function F() ") + c.code + " end", "Globals"), 0);
      lua_getglobal(L, "F");
      status = lua.Engine().Call(L, 0, 1, c.policy, &error);
    } else {
      ScriptRun run;
      run.owner = ChunkOwner::ContainerEvent("P", "E");
      run.script = c.code;
      run.policy = c.policy;
      run.error = &error;
      status = lua.Engine().Run(run);
    }
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(lua_gettop(L), top);  // nothing left behind, handler included
    if (c.shown == nullptr) {
      EXPECT_TRUE(lua.errors().empty()) << lua.errors()[0];
    } else {
      ASSERT_EQ(lua.errors().size(), 1u);
      EXPECT_EQ(lua.errors()[0].substr(0, std::string(c.shown).size()), c.shown) << lua.errors()[0];
      EXPECT_EQ(lua.errors()[0].find("Stack Traceback") != std::string::npos, c.traceback);
    }
    if (status != LUA_OK) {
      EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(lua.Doc().GetScriptDepth(), 0);
  }

  // The script-side hooks of the actions and the project-close query run silently.
  LuaTestEngine lua;
  lua_register(lua.L(), "TestRaise", [](lua_State* L) -> int {
    ResetScriptLastError(L);
    SetScriptLastError(L, 5);
    DebugPrint(L, "x");
    lua_pushboolean(L, IsTraceModeOn(L));
    return 1;
  });
  ASSERT_EQ(lua.Run("Application.ResetLastError = function() error('r') end\n"
                    "Application.SetLastError = function() error('s') end\n"
                    "Debug.Print = function() error('p') end\n"
                    "Debug.GetTraceMode = function() error('t') end\n"
                    "function QueryAllowProjectClose() error('q') end\n"
                    "traced = TestRaise()",
                    "Globals"),
            0);
  EXPECT_TRUE(lua.Doc().QueryAllowProjectClose());
  EXPECT_TRUE(lua.errors().empty()) << lua.errors()[0];
  EXPECT_EQ(lua.Eval("return traced")[0], "false");
}

TEST(EscapeLuaString, KnownForms) {
  EXPECT_EQ(EscapeLuaString("a\"b\\c"), "a\\\"b\\\\c");
  EXPECT_EQ(EscapeLuaString("x\ty\r\nz"), "x\\ty\\r\\nz");
  EXPECT_EQ(EscapeLuaString("it's"), "it\\'s");
  EXPECT_EQ(EscapeLuaString("a\nb\rc"), "a\\nb\\rc");
  EXPECT_EQ(EscapeLuaString("\a\b"), "\\a\\b");
  EXPECT_EQ(EscapeLuaString(std::string("\x01"
                                        "2\0"
                                        "9\x7f",
                                        5)),
            "\\0012\\0009\\127");
  EXPECT_EQ(EscapeLuaString("ü€"), "ü€");
  EXPECT_EQ(LuaLocalString("e_URL", "http://x/\"q\""), "local e_URL=\"http://x/\\\"q\\\"\";");
}

TEST(EventPrefix, FillsTheFormWithValuesInTheirLuaForms) {
  EXPECT_EQ(EventPrefix("local e_X = %d; local e_Y = %d;", {-3, 40}), "local e_X = -3; local e_Y = 40;");
  EXPECT_EQ(EventPrefix("e.ctrl=%b;e.alt=%b", {true, false}), "e.ctrl=true;e.alt=false");
  EXPECT_EQ(EventPrefix("local e_Rate = %f;", {1.5}), "local e_Rate = 1.500000;");
  EXPECT_EQ(EventPrefix("local e_URL=\"%s\"; -- 100%%", {std::string("a\"b\n--@@c")}),
            "local e_URL=\"a\\\"b\\n--@@c\"; -- 100%");
  EXPECT_EQ(ThisPrefix("Btn \"1\""), "local this=\"Btn \\\"1\\\"\";");
  EXPECT_EQ(EventPrefix("x = 1;"), "x = 1;");
}

// The one text every key event declares: the code and each modifier in its place.
TEST(EventPrefix, KeyEventsDeclareTheCodeAndTheModifiers) {
  const struct {
    const char* variable;
    int code;
    bool ctrl, alt, shift;
    const char* prefix;
  } cases[] = {
      {"e_Key", 13, false, false, false,
       "local e_Key=13;local e_Modifiers = {};e_Modifiers.ctrl=false;e_Modifiers.alt=false;e_Modifiers.shift=false"},
      {"e_Key", 65, true, false, false,
       "local e_Key=65;local e_Modifiers = {};e_Modifiers.ctrl=true;e_Modifiers.alt=false;e_Modifiers.shift=false"},
      {"e_Key", -1, false, true, false,
       "local e_Key=-1;local e_Modifiers = {};e_Modifiers.ctrl=false;e_Modifiers.alt=true;e_Modifiers.shift=false"},
      {"e_Char", 252, false, false, true,
       "local e_Char=252;local e_Modifiers = {};e_Modifiers.ctrl=false;e_Modifiers.alt=false;e_Modifiers.shift=true"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KeyEventPrefix(c.variable, c.code, c.ctrl, c.alt, c.shift), c.prefix) << c.prefix;
}

TEST(ChunkOwner, NamesByTheirFormAndFromNames) {
  EXPECT_EQ(ChunkOwner::ObjectEvent("Page1", "Button1", "On Click").ChunkName(), "Page1 -> Button1 -> On Click");
  EXPECT_EQ(ChunkOwner::ContainerEvent("Page1", "On Show").ChunkName(), "Page1 -> On Show");
  EXPECT_EQ(ChunkOwner::ProjectEvent("On Size").ChunkName(), "Project -> On Size");
  EXPECT_EQ(ChunkOwner::Named("Globals").ChunkName(), "Globals");
  // Empty names keep their form.
  EXPECT_EQ(ChunkOwner::ObjectEvent("", "B", "On Click").ChunkName(), " -> B -> On Click");
  EXPECT_EQ(ChunkOwner::ObjectEvent("P", "B", "On Click").Remainder(), "B -> On Click");
  EXPECT_EQ(ChunkOwner::ContainerEvent("P", "On Preload").Remainder(), "On Preload");
  EXPECT_EQ(ChunkOwner::Named("Startup").Remainder(), "");
  EXPECT_EQ(ChunkOwner::FromName("Page1 -> Button1 -> On Click"),
            ChunkOwner::ObjectEvent("Page1", "Button1", "On Click"));
  EXPECT_EQ(ChunkOwner::FromName(" Dlg  ->  On Timer "), ChunkOwner::ContainerEvent(" Dlg", "On Timer"));
  EXPECT_EQ(ChunkOwner::FromName("Detection script: X"), ChunkOwner::Named("Detection script: X"));
}

TEST(ScriptTrace, PrintsLocationsAndLinesWhileTraceModeIsOn) {
  LuaTestEngine lua;
  lua.Run("Debug.SetTraceMode(true)\nlocal a = 1\n  local b = 2  ", "Page1 -> On Show");
  EXPECT_EQ(lua.debugText(), "*** LOCATION: Page1 -> On Show\r\n[2]: local a = 1\r\n[3]: local b = 2\r\n");
  lua.ClearOutput();
  // A new chunk prints a blank line first and its location again; the prefix line prints the
  // location but is never a numbered line.
  lua.Run("local c = 3", "Page1 -> Button1 -> On Click", "local this=\"Button1\";");
  EXPECT_EQ(lua.debugText(), "\r\n*** LOCATION: Page1 -> Button1 -> On Click\r\n[1]: local c = 3\r\n");
  lua.ClearOutput();
  // Moving into a function of another chunk and back prints the locations again.
  lua.Run("function G()\n  return 1\nend", "Globals");
  lua.ClearOutput();
  lua.Run("local x = G()\nDebug.SetTraceMode(false)\nlocal y = 2", "Page1 -> On Close");
  EXPECT_EQ(
      lua.debugText(),
      "\r\n*** LOCATION: Page1 -> On Close\r\n[1]: local x = G()\r\n*** LOCATION: Globals\r\n[2]: return "
      "1\r\n*** LOCATION: Page1 -> On Close\r\n[2]: Debug.SetTraceMode(false)\r\n");
}

TEST(ScriptTrace, UntaggedChunksTraceAsUnknownWithLinesOneLess) {
  LuaTestEngine lua;
  lua.Engine().SetTraceMode(1);
  lua.Engine().RunScript("local a = 1\nlocal b = 2");
  EXPECT_EQ(lua.debugText(), "\r\n*** LOCATION: Unknown\r\n[1]: local b = 2\r\n");
}

TEST(ScriptTrace, LinesEndedByLineFeedsAloneAreShownAsLuaCountsThem) {
  LuaTestEngine lua;
  lua.Engine().SetTraceMode(1);
  lua.Run("local a = 1\rlocal b = 2\n\rlocal c = 3", "P -> E");
  EXPECT_EQ(lua.debugText(),
            "\r\n*** LOCATION: P -> E\r\n[1]: local a = 1\r\n[2]: local b = 2\r\n[3]: local c = 3\r\n");
}

TEST(ScriptTrace, AReplacedGetTraceModeIsAskedOnEveryLine) {
  LuaTestEngine lua;
  lua.Run("Debug.GetTraceMode = function() Asked = Asked + 1 return false end", "Globals");
  lua.Run("Asked = 0\nlocal b = 2\nlocal c = 3", "P -> E");
  // Asked for lines 2 and 3 after line 1 set the counter.
  lua_getglobal(lua.L(), "Asked");
  EXPECT_EQ(lua_tointeger(lua.L(), -1), 2);
  lua_pop(lua.L(), 1);
  EXPECT_EQ(lua.debugText(), "");
  // A replacement that answers yes switches the trace on without the engine's flag. Asked at
  // the start of a chunk, outside any hook, its own line is traced too.
  lua.Run("Debug.GetTraceMode = function() return 1 end", "Globals");
  lua.ClearOutput();
  lua.Run("local d = 4", "P -> F");
  EXPECT_EQ(lua.debugText(),
            "*** LOCATION: Globals\r\n[1]: Debug.GetTraceMode = function() return 1 end\r\n"
            "\r\n*** LOCATION: P -> F\r\n[1]: local d = 4\r\n");
  EXPECT_EQ(lua.Engine().GetTraceMode(), 0);
}

TEST(ScriptTrace, AReplacementMadeInsideAChunkIsAskedFromThenOn) {
  LuaTestEngine lua;
  lua.Run(
      "Asked = 0\nDebug.GetTraceMode = function() Asked = Asked + 1 return false end\n"
      "for i = 1, 3000 do local x = i end",
      "P -> E");
  // Noticed within a few hundred instructions; then asked for every line event of the loop.
  lua_getglobal(lua.L(), "Asked");
  EXPECT_GE(lua_tointeger(lua.L(), -1), 2500);
  lua_pop(lua.L(), 1);
  // Restoring the engine's own function ends the line events again.
  lua.Run("Debug.GetTraceMode = OriginalGetTraceMode", "P -> E",
          "OriginalGetTraceMode = Debug.GetTraceMode;");
}

int HookMask(lua_State* L) {
  lua_pushinteger(L, lua_gethookmask(L));
  return 1;
}

// Line events cost every instruction; they are on only while the trace is on or a script's
// function answers for it, and go on and off where those change, not by looking every few
// instructions.
TEST(ScriptTrace, TheLineHookIsOnOnlyWhileSomeoneWantsLines) {
  LuaTestEngine lua;
  lua_register(lua.L(), "HookMask", HookMask);
  EXPECT_EQ(lua_gethookmask(lua.L()), 0);
  ASSERT_EQ(lua.Run("m1 = HookMask()\nDebug.SetTraceMode(true)\nm2 = HookMask()\nDebug.SetTraceMode(false)\n"
                    "m3 = HookMask()\n"
                    "own = Debug.GetTraceMode\nDebug.GetTraceMode = function() return false end\nm4 = HookMask()\n"
                    "Debug.GetTraceMode = own\nlocal x = 1\nm5 = HookMask()\n"
                    "Debug.GetTraceMode = nil\nm6 = HookMask()\nDebug.GetTraceMode = own\n"
                    "for k, v in pairs(Debug) do if k == 'GetTraceMode' then listed = v == own end end\n"
                    "mt = getmetatable(Debug)",
                    "P -> E"),
            0)
      << lua.errors()[0];
  const std::string line = std::to_string(LUA_MASKLINE);
  for (auto [name, mask] : {std::pair{"m1", "0"}, std::pair{"m2", line.c_str()}, std::pair{"m3", "0"},
                            std::pair{"m4", line.c_str()}, std::pair{"m5", "0"}, std::pair{"m6", "0"}})
    EXPECT_EQ(lua.Eval(std::string("return ") + name)[0], mask) << name;
  // What scripts see of the table is as before.
  EXPECT_EQ(lua.Eval("return listed")[0], "true");
  EXPECT_EQ(lua.Eval("return mt")[0], "nil");
  EXPECT_EQ(lua.Eval("return Debug.GetTraceMode()")[0], "false");
  EXPECT_EQ(lua_gethookmask(lua.L()), 0);

  // A metatable of the script's own on "Debug" keeps the function and still lets a
  // replacement be noticed within the chunk.
  ASSERT_EQ(lua.Run("setmetatable(Debug, {})\nAsked = 0\n"
                    "Debug.GetTraceMode = function() Asked = Asked + 1 return false end\n"
                    "for i = 1, 3000 do local x = i end",
                    "P -> E"),
            0)
      << lua.errors()[0];
  EXPECT_GE(std::stoi(lua.Eval("return Asked")[0]), 2500);
}

// Coroutines made before the trace was switched on are traced when they run.
TEST(ScriptTrace, CoroutinesFollowTheSwitch) {
  LuaTestEngine lua;
  ASSERT_EQ(lua.Run("co = coroutine.create(function()\n  local inside = 1\nend)\n"
                    "wrapped = coroutine.wrap(function()\n  local wrapped = 2\nend)",
                    "Globals"),
            0);
  lua.Run("Debug.SetTraceMode(true)\ncoroutine.resume(co)\nwrapped()\nDebug.SetTraceMode(false)", "P -> E");
  EXPECT_NE(lua.debugText().find("*** LOCATION: Globals\r\n[2]: local inside = 1\r\n"), std::string::npos)
      << lua.debugText();
  EXPECT_NE(lua.debugText().find("[5]: local wrapped = 2\r\n"), std::string::npos) << lua.debugText();
}

TEST(ScriptTrace, ABrokenDebugTableDoesNotStopScripts) {
  LuaTestEngine lua;
  EXPECT_EQ(lua.Run("Debug = nil\nlocal a = 1\nx = 5", "P -> E"), 0);
  EXPECT_EQ(lua.Run("Debug = setmetatable({}, {__index = function() error('no') end})\ny = 6", "P -> E"), 0);
  EXPECT_TRUE(lua.errors().empty());
  EXPECT_EQ(lua.Eval("return x + y")[0], "11");
}

}  // namespace
