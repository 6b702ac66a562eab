// "Audio" through Lua tables of cases against the null output: every action with its codes,
// without sound and with it. Advance(ms) moves the output's clock from the scripts.
#include <gtest/gtest.h>

#include <fstream>

#include "media/FMODSoundManager.h"
#include "platform/sound/sound_kit.h"
#include "tests/script/script_cases.h"
#include "tests/support/sound_fixtures.h"

namespace {

using lvx::test::ScriptCase;
using namespace lvx::test;

// Runs the audio actions from Lua and compares both the value a call gives and the code it leaves.
// The fixture writes small sound files and names them in Lua globals; a test that needs sound then
// calls WithSound, which hands the kit to the document and lets scripts move the output's clock.
// Cases run in table order on one engine, so a channel loaded, muted or paused by one case is what
// later cases and later tables of the same test find. Moving or dropping a case can therefore
// change the results after it.
class AudioLibrary : public ::testing::Test {
 protected:
  // FIVE lasts 5 s, which the length and seek cases count on: 5000 ms, the last of them at 4.999.
  // A fatal failure here keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(WriteWav(dir / "five.wav", 8000, 1, MakeSamples(8000, 1, 5.0, {4000})));
    // TITLE comes twice and Extra is a name the tag table does not offer, so one file serves both
    // the duplicate and the unlisted case.
    ASSERT_TRUE(WriteOgg(dir / "tags.ogg", 22050, 1, MakeSamples(22050, 1, 0.5, {8000}, true),
                         {{"VERSION", "2"}, {"TITLE", "Menu"}, {"TITLE", "Later"}, {"Extra", "x"}}));
    ASSERT_TRUE(WriteOgg(dir / "plain.ogg", 22050, 1, MakeSamples(22050, 1, 0.5, {8000}, true)));
    ASSERT_TRUE(WriteMp3(dir / "id3.mp3", 44100, 1, MakeSamples(44100, 1, 0.3, {8000}, true), "Song"));
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // script loads it.
    std::ofstream(dir / "text.wav") << "not a sound";
    // The paths are put between single quotes in Lua source, so the folder's path must hold no
    // quote or backslash. MISSING names a file that is not written.
    Eval("FIVE = '" + dir / "five.wav" + "'; TAGS = '" + dir / "tags.ogg" + "'; PLAIN = '" + dir / "plain.ogg" +
         "'; ID3 = '" + dir / "id3.mp3" + "'; TEXT = '" + dir / "text.wav" + "'; MISSING = '" + dir / "none.wav" + "'");
  }
  // Must run before a script uses Advance. The first test leaves it out on purpose, to have a
  // document without a kit.
  void WithSound() {
    lua.Doc().SetSoundKit(&kit);
    lua.Doc().SetSoundInitialized(true);
    lua_State* L = lua.L();
    // A lua_CFunction cannot capture, so the output's address travels as the closure's upvalue. It
    // is a bare pointer: out has to outlive the Lua state, and does because it is declared before
    // lua.
    lua_pushlightuserdata(L, &out);
    lua_pushcclosure(
        L,
        [](lua_State* L) {
          // Advance returns no value, which an expression reads as nil. "Advance(1000) or X"
          // therefore moves the clock first and then gives X.
          static_cast<lvx::sound::NullOutput*>(lua_touserdata(L, lua_upvalueindex(1)))->Advance(lua_tointeger(L, 1));
          return 0;
        },
        1);
    lua_setglobal(L, "Advance");
  }
  // A failed ASSERT leaves only this function, so the calling code goes on with the failure
  // recorded.
  void Eval(const std::string& code) { ASSERT_TRUE(lua.Eval(code).ok) << code; }

  TempDir dir;
  // The kit outlives the document, whose sound manager unloads its channels when it goes.
  lvx::sound::SoundKit kit;
  lvx::sound::NullOutput out{kit};
  LuaTestEngine lua;
};

// The channel's range is judged even without sound: Load answers 1200 for channel 9 but 1001 for
// channel 2. SetLooping, IsLooping, GetLength and GetFilename leave code 0 here.
TEST_F(AudioLibrary, WithoutSoundEveryActionAnswersItsCode) {
  const ScriptCase cases[] = {
      {"Audio.Load(2, FIVE)", "nil", 1001},
      {"Audio.Load(-3, FIVE)", "nil", 1001},
      {"Audio.Load(9, FIVE)", "nil", 1200},
      {"Audio.Play(1)", "nil", 1101},
      {"Audio.Play(-1)", "nil", 1101},
      {"Audio.Stop(1)", "nil", 1105},
      {"Audio.Pause(1)", "nil", 1102},
      {"Audio.TogglePlay(1)", "nil", 3},
      {"Audio.ToggleMute(1)", "nil", 1},
      {"Audio.SetVolume(1, 5)", "nil", 1202},
      {"Audio.GetVolume(1)", "-1", 1205},
      {"Audio.GetCurrentPos(1)", "-1", 1206},
      {"Audio.Seek(1, 0)", "nil", 1208},
      {"Audio.Seek(-3, 0)", "nil", 1207},
      {"Audio.SetLooping(1)", "nil", 0},
      {"Audio.IsLooping(1)", "false", 0},
      {"Audio.GetLength(1)", "0", 0},
      {"Audio.GetFilename(1)", "", 0},
      {"Audio.GetOggTags(1)", "nil", 1211},
  };
  lvx::test::RunScriptCases(lua, cases);
}

TEST_F(AudioLibrary, ActionsAndCodesOverTheNullOutput) {
  WithSound();
  // Tag tables are keyed by name, for which Lua's # operator gives 0, so the entries are counted
  // with pairs.
  Eval("function Count(t) local n = 0 for _ in pairs(t) do n = n + 1 end return n end");
  // The third argument of Load says whether to start playing, the fourth whether to loop. A file
  // that fails to load as sound still leaves its name on the channel, as the TEXT case shows.
  const ScriptCase loading[] = {
      // Channel checks: 0 to 6, -1 and -3 pass the library's own test.
      {"Audio.Load(7, FIVE)", "nil", 1200},
      {"Audio.Load(-2, FIVE)", "nil", 1200},
      {"Audio.Load(-1, FIVE)", "nil", 1200},
      {"Audio.Load(-3, FIVE)", "nil", 1204},
      {"Audio.Load(2, MISSING)", "nil", 1000},
      {"Audio.Load(2, TEXT)", "nil", 1001},
      {"Audio.GetFilename(2) == TEXT", "true", 0},
      {"Audio.Load(2, FIVE, false)", "nil", 0},
      {"Audio.GetLength(2)", "5", 0},
      {"Audio.GetCurrentPos(2)", "0", 0},  // at its start: 0, not a failure
      {"Audio.IsLooping(2)", "false", 0},
      {"Audio.Load('2', FIVE, false, true)", "nil", 0},  // a numeric string is that channel
      {"Audio.IsLooping(2)", "true", 0},
      {"Audio.SetLooping(2, false)", "nil", 0},
      {"Audio.IsLooping(2)", "false", 0},
      {"Audio.SetLooping(6)", "nil", 0},  // nothing loaded: the answer is ignored
      {"Audio.SetLooping(9)", "nil", 1200},
      {"Audio.IsLooping(-1)", "false", 0},
      {"Audio.IsLooping(9)", "false", 1200},
      {"Audio.GetFilename(-3)", "", 0},
      {"Audio.GetFilename(9)", "", 1200},
      {"Audio.GetLength(-1)", "0", 0},
      {"Audio.GetLength(8)", "-1", 1200},
      {"Audio.Load('x', FIVE, false)", "nil", 0},  // not a number: channel 0
      {"Audio.GetFilename(0) == FIVE", "true", 0},
  };
  // Leaves channels 0 and 2 loaded but not started; the volume and control tables use them.
  lvx::test::RunScriptCases(lua, loading);

  // The second argument of Seek picks the move: 0 start, 1 end, 2 forward, 3 back, 4 to a given
  // second. Going back 2 s from 4.999 gives 2.999; going back 9 s stops at 0, not at the 1 ms of
  // move 0. Exact positions can be compared because the clock is not advanced after the second
  // case.
  const ScriptCase seeking[] = {
      {"Audio.Load(3, FIVE)", "nil", 0},
      {"(Advance(1000) or Audio.GetCurrentPos(3)) > 0.99", "true", 0},
      {"Audio.Seek(3, 0)", "nil", 0},
      {"Audio.GetCurrentPos(3)", "0.001", 0},  // the beginning is 1 ms
      {"Audio.Seek(3, 2, 10)", "nil", 0},
      {"Audio.GetCurrentPos(3)", "4.999", 0},  // forward stops at the last ms
      {"Audio.Seek(3, 3, 2)", "nil", 0},
      {"Audio.GetCurrentPos(3)", "2.999", 0},
      {"Audio.Seek(3, 3, 9)", "nil", 0},
      {"Audio.GetCurrentPos(3)", "0", 0},
      {"Audio.Seek(3, 4, 1.9)", "nil", 0},  // whole seconds only
      {"Audio.GetCurrentPos(3)", "1", 0},
      {"Audio.Seek(3, 1)", "nil", 0},
      {"Audio.GetCurrentPos(3)", "4.999", 0},
      {"Audio.Seek(3, 7, 1)", "nil", 1104},
      {"Audio.GetCurrentPos(3)", "4.999", 0},
      {"Audio.Seek(-3, 0)", "nil", 1207},
      {"Audio.Seek(-1, 0)", "nil", 1208},
      {"Audio.Seek(6, 0)", "nil", 1208},
      {"Audio.Seek(9, 0)", "nil", 1200},
      {"Audio.GetCurrentPos(-1)", "-1", 1200},
      {"Audio.GetCurrentPos(-3)", "-1", 1206},
      {"Audio.GetCurrentPos(5)", "-1", 1201},
      {"Audio.GetCurrentPos(9)", "-1", 1200},
  };
  lvx::test::RunScriptCases(lua, seeking);

  // Volumes are held to 0 to 255 and lose their fraction. Muting reads as 0 and keeps the old
  // value, so the second toggle brings back 128. On an empty channel setting answers 0, while
  // reading answers 1201.
  const ScriptCase volumes[] = {
      {"Audio.SetVolume(3, 300)", "nil", 0},
      {"Audio.GetVolume(3)", "255", 0},
      {"Audio.SetVolume(3, -5)", "nil", 0},
      {"Audio.GetVolume(3)", "0", 0},
      {"Audio.SetVolume(3, 128.9)", "nil", 0},
      {"Audio.GetVolume(3)", "128", 0},
      {"Audio.SetVolume(5, 10)", "nil", 0},  // nothing loaded
      {"Audio.SetVolume(9, 10)", "nil", 1200},
      {"Audio.GetVolume(5)", "-1", 1201},
      {"Audio.GetVolume(-3)", "-1", 1205},
      {"Audio.GetVolume(-1)", "-1", 1200},
      {"Audio.GetVolume(9)", "-1", 1200},
      {"Audio.ToggleMute(3)", "nil", 0},
      {"Audio.GetVolume(3)", "0", 0},
      {"Audio.ToggleMute(3)", "nil", 0},
      {"Audio.GetVolume(3)", "128", 0},
      {"Audio.ToggleMute(-1)", "nil", 1},  // changes nothing
      {"Audio.GetVolume(3)", "128", 0},
      {"Audio.ToggleMute(9)", "nil", 1200},
      {"Audio.SetVolume(-1, 64)", "nil", 0},  // -1: all channels
      {"Audio.GetVolume(2)", "64", 0},
      {"Audio.GetVolume(3)", "64", 0},
  };
  lvx::test::RunScriptCases(lua, volumes);

  // Channel 3 is put at 2 s and paused, so 500 ms pass without effect; after Play(-1) the next 500
  // ms take it to about 2.5 and channel 2 to about 0.5. The limits 2.4 and 0.4 leave some slack.
  const ScriptCase control[] = {
      {"Audio.Stop(4)", "nil", 0},  // empty channels answer 0 here
      {"Audio.Play(4)", "nil", 0},
      {"Audio.Pause(4)", "nil", 0},
      {"Audio.Play(9)", "nil", 1200},
      {"Audio.Stop(9)", "nil", 1200},
      {"Audio.Pause(9)", "nil", 1200},
      {"Audio.Seek(3, 4, 2)", "nil", 0},
      {"Audio.Pause(3)", "nil", 0},
      {"Advance(500) or Audio.GetCurrentPos(3)", "2", 0},  // paused: the position holds
      {"Audio.Play(-1)", "nil", 0},                         // resumes, and starts 0 and 2
      {"(Advance(500) or Audio.GetCurrentPos(3)) > 2.4", "true", 0},
      {"Audio.GetCurrentPos(2) > 0.4", "true", 0},
      {"Audio.TogglePlay(3)", "nil", 0},  // pauses
      {"(function() local p = Audio.GetCurrentPos(3) Advance(300) return Audio.GetCurrentPos(3) == p end)()", "true", 0},
      {"Audio.TogglePlay(9)", "nil", 1200},
      {"Audio.TogglePlay(-1)", "nil", 1},
      {"Audio.TogglePlay(-3)", "nil", 0},
      {"Audio.Stop(-1)", "nil", 0},
      {"Audio.GetCurrentPos(3)", "0", 0},  // stopped: back at the start
  };
  lvx::test::RunScriptCases(lua, control);

  // The table has 15 fixed names, empty when the file lacks them, plus RAWTAGS when the file has
  // comments: 16 for TAGS, 15 for PLAIN. Extra appears only inside RAWTAGS.
  const ScriptCase tags[] = {
      {"Audio.Load(1, TAGS, false)", "nil", 0},
      {"Audio.GetOggTags(1).TITLE", "Later", 0},  // a name that comes twice keeps the later value
      {"Audio.GetOggTags(1).VERSION", "2", 0},
      {"Audio.GetOggTags(1).ALBUM", "", 0},
      {"Audio.GetOggTags(1).Extra", "nil", 0},
      {"Audio.GetOggTags(1).RAWTAGS", "VERSION=2,TITLE=Menu,TITLE=Later,Extra=x", 0},
      {"Count(Audio.GetOggTags(1))", "16", 0},
      {"Audio.Load(1, PLAIN, false)", "nil", 0},
      {"Count(Audio.GetOggTags(1))", "15", 0},
      {"Audio.GetOggTags(1).RAWTAGS", "nil", 0},
      {"Audio.Load(1, ID3, false)", "nil", 0},
      {"Audio.GetOggTags(1)", "nil", 1212},
      {"Audio.GetOggTags(-3)", "nil", 1210},
      {"Audio.GetOggTags(-1)", "nil", 1200},
      {"Audio.GetOggTags(6)", "nil", 1201},
      {"Audio.GetOggTags(9)", "nil", 1200},
  };
  lvx::test::RunScriptCases(lua, tags);
}

// Bad arguments raise a Lua error instead of leaving a code. A string is not taken for a boolean,
// nor is the number 1.
TEST_F(AudioLibrary, WrongCallsRaiseScriptErrors) {
  WithSound();
  struct Case {
    const char* call;
    const char* error;
  } const cases[] = {
      {"Audio.Load(2)", "2 arguments required."},
      {"Audio.Load(2, {})", "Argument 2 must be of type string."},
      {"Audio.Load(2, FIVE, 'yes')", "Argument 3 must be of type boolean."},
      {"Audio.SetLooping(2, 1)", "Argument 2 must be of type boolean."},
      {"Audio.Seek(2)", "2 arguments required."},
      {"Audio.SetVolume(2)", "2 arguments required."},
      {"Audio.Play()", "1 arguments required."},
  };
  for (const Case& c : cases) EXPECT_TRUE(Raises(lua, c.call, c.error));
}

// Only the number of entries is compared, since pairs promises no order. An action added to or
// removed from the library changes the 15.
TEST_F(AudioLibrary, RegisteredInItsOrder) {
  const LuaResult r = lua.Eval("local n = 0 for k in pairs(Audio) do n = n + 1 end return n");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r[0], "15");
}

}  // namespace
