// "SlideShow": every action through tables of Lua cases (1-based numbers, the neutral results
// and codes of a missing object or an object of another kind, wrong argument types), the folder
// fill mask by mask, and the property applier's fixed key order with its normalisations.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/project/ProjectData.h"
#include "objects/slideshow/SlideShowObject.h"
#include "objects/windowless/HotspotObject.h"
#include "platform/ui/app/application.h"
#include "tests/script/script_cases.h"
#include "tests/support/LuaTestEngine.h"
#include "tests/support/ProjectWriter.h"

namespace lvx::test {
namespace {

// Drives a slide show through its Lua actions and checks the outcome both in Lua and on the native
// object. Setup builds a project with one page holding a slide show S and a hotspot Other, opens
// it in the test engine's document and jumps to the page. The tests then run ordered tables of
// calls against S, in which a row mostly depends on the slides and properties that earlier rows
// left. Afterwards they look through the show pointer at state the scripts see differently or not
// at all, such as the zero-based slide number and the raw style values.
class SlideShowLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Application::Ensure();
    auto project = std::make_unique<CProjectData>();
    auto page = std::make_unique<CLumivexMenuPage>();
    page->m_name = "P";
    auto made = std::make_unique<CLumivexSlideShowObject>();
    made->SetName("S");
    // The page takes ownership of the object, so only the returned pointer is kept. The cast is
    // valid because the object just handed over is a slide show.
    show = static_cast<CLumivexSlideShowObject*>(page->AddObject(std::move(made)));
    // An object that exists under its name but is of another kind, for the row that expects the
    // same 1100 as for a missing name.
    auto other = std::make_unique<CLumivexHotspotObject>();
    other->SetName("Other");
    page->AddObject(std::move(other));
    project->m_pages.push_back(std::move(page));
    // The project moves into the document here, and the local pointer is empty afterwards. ASSERT
    // ends the setup on failure, before the jump to a page that would not be there.
    ASSERT_TRUE(lua.Doc().OpenProject(std::move(project)));
    lua.Doc().JumpToPage(0, true);
  }

  LuaTestEngine lua;
  // Borrowed from the page inside the document that lua holds; it must not be used once that
  // document lets go of the page.
  CLumivexSlideShowObject* show = nullptr;
};

TEST_F(SlideShowLibrary, SlideListAndNavigation) {
  // The rows share one list, so their order matters. The four appends give a, b, c, d; inserting z
  // and then y at 1 gives y, z, a, b, c, d; far goes to the end as number 7. That is why slide 3
  // is a.png and slide 7 far.png. Navigate takes 0 for the first slide, 1 for the last, 2 for the
  // next and 3 for the previous one; for 4 the rows fix just the range 1 to 7. A new row in the
  // middle shifts the numbers expected after it.
  const ScriptCase cases[] = {
      // Nothing yet, and the objects that are not there.
      {"SlideShow.GetSlideCount('S')", "0", 0},
      {"SlideShow.GetCurrentSlide('S')", "-1", 0},
      {"SlideShow.GetSlideCount('Nope')", "0", 1100},
      {"SlideShow.GetSlideCount('Other')", "0", 1100},  // another kind counts as missing
      {"SlideShow.GetCurrentSlide('Nope')", "-1", 1100},
      {"SlideShow.GetImagePath('Nope', 1)", "", 1100},
      {"SlideShow.GoToSlide('Nope', 1)", "false", 1100},
      {"SlideShow.AddSlide('Nope', 'x.png')", "-1", 1100},
      {"SlideShow.AddSlide('Nope', 'x.png', 3)", "2", 1100},  // the index as converted
      {"SlideShow.DeleteSlide('Nope', 1)", "nil", 1100},
      {"SlideShow.Navigate('Nope', 1)", "nil", 1100},
      {"SlideShow.Play('Nope')", "nil", 1100},
      {"SlideShow.Pause('Nope')", "nil", 1100},
      {"SlideShow.FillFromFolder('Nope', '.')", "nil", 1100},
      // Adding: omitted, nil, 0 and -1 append; a number inserts there; the result is 1-based.
      {"SlideShow.AddSlide('S', 'a.png')", "1", 0},
      {"SlideShow.AddSlide('S', 'b.png', nil)", "2", 0},
      {"SlideShow.AddSlide('S', 'c.png', 0)", "3", 0},
      {"SlideShow.AddSlide('S', 'd.png', -1)", "4", 0},
      {"SlideShow.AddSlide('S', 'z.png', 1)", "1", 0},
      {"SlideShow.AddSlide('S', 'y.png', 1.9)", "1", 0},  // truncated
      {"SlideShow.AddSlide('S', 'far.png', 1e12)", "7", 0},  // beyond the end: appended
      {"SlideShow.AddSlide('S', 'x.png', -5)", "-1", 4400},
      {"SlideShow.GetSlideCount('S')", "7", 0},
      {"SlideShow.GetImagePath('S', 1)", "y.png", 0},
      {"SlideShow.GetImagePath('S', 2)", "z.png", 0},
      {"SlideShow.GetImagePath('S', 7)", "far.png", 0},
      {"SlideShow.GetImagePath('S', 8)", "", 0},
      {"SlideShow.GetImagePath('S', 0)", "", 0},
      {"SlideShow.GetImagePath('S', '3')", "a.png", 0},  // a numeric string is a number
      // Going and navigating.
      {"SlideShow.GoToSlide('S', 3)", "true", 0},
      {"SlideShow.GetCurrentSlide('S')", "3", 0},
      {"SlideShow.GoToSlide('S', 8)", "false", 0},
      {"SlideShow.GoToSlide('S', 0)", "false", 0},
      {"SlideShow.GetCurrentSlide('S')", "3", 0},
      {"SlideShow.Navigate('S', 0)", "nil", 0},
      {"SlideShow.GetCurrentSlide('S')", "1", 0},
      {"SlideShow.Navigate('S', 1)", "nil", 0},
      {"SlideShow.GetCurrentSlide('S')", "7", 0},
      {"SlideShow.Navigate('S', 3)", "nil", 0},
      {"SlideShow.GetCurrentSlide('S')", "6", 0},
      {"SlideShow.Navigate('S', 2)", "nil", 0},
      {"SlideShow.GetCurrentSlide('S')", "7", 0},
      {"SlideShow.GoToSlide('S', 1)", "true", 0},
      {"SlideShow.Navigate('S', 5)", "nil", 0},  // any other value: the next slide
      {"SlideShow.Navigate('S', -3)", "nil", 0},
      {"SlideShow.Navigate('S', 'x')", "nil", 0},  // 0: the first
      {"SlideShow.GetCurrentSlide('S')", "1", 0},
      {"(function() SlideShow.Navigate('S', 4) local n = SlideShow.GetCurrentSlide('S') return n >= 1 and n <= 7 end)()",
       "true", 0},
      // Deleting: out of range nothing; 0 and -1 everything.
      {"SlideShow.GoToSlide('S', 2)", "true", 0},
      {"SlideShow.DeleteSlide('S', 1)", "nil", 0},
      {"SlideShow.GetImagePath('S', 1)", "z.png", 0},
      {"SlideShow.DeleteSlide('S', 99)", "nil", 0},
      {"SlideShow.GetSlideCount('S')", "6", 0},
      {"SlideShow.DeleteSlide('S', 0)", "nil", 0},
      {"SlideShow.GetSlideCount('S')", "0", 0},
      {"SlideShow.GetCurrentSlide('S')", "-1", 0},
      {"SlideShow.AddSlide('S', 'a.png')", "1", 0},
      {"SlideShow.DeleteSlide('S', -1)", "nil", 0},
      {"SlideShow.GetSlideCount('S')", "0", 0},
      // Play and pause.
      {"SlideShow.AddSlide('S', 'a.png')", "1", 0},
      {"SlideShow.Play('S')", "nil", 0},
  };
  RunScriptCases(lua, cases);
  // Looked at between the two tables: a Pause row in the first one would already have ended the
  // playing state.
  EXPECT_TRUE(show->IsPlaying());
  EXPECT_EQ(show->GetSlideFiles(), std::vector<std::string>{"a.png"});  // kept in step with the engine
  const ScriptCase pause[] = {{"SlideShow.Pause('S')", "nil", 0}};
  RunScriptCases(lua, pause);
  EXPECT_FALSE(show->IsPlaying());

  // Wrong arguments are script errors.
  const char* const bad[] = {
      "SlideShow.GetSlideCount()",           "SlideShow.AddSlide('S')",
      "SlideShow.AddSlide('S', {})",         "SlideShow.DeleteSlide('S')",
      "SlideShow.GetImagePath('S')",         "SlideShow.Navigate('S')",
      "SlideShow.GoToSlide('S')",            "SlideShow.FillFromFolder('S')",
      "SlideShow.FillFromFolder('S', '.', 1)", "SlideShow.FillFromFolder('S', '.', false, 'yes')",
      "SlideShow.Play()",                    "SlideShow.Pause()",
      "SlideShow.GetProperties()",           "SlideShow.SetProperties('S', 5)",
      "SlideShow.SetProperties('S')",        "SlideShow.GetSlideCount({})",
  };
  // Every call gets a chunk of its own, since a script error ends the chunk and would hide the
  // calls after it. What is checked is that the script fails, not the wording of the error.
  for (const char* call : bad) EXPECT_FALSE(lua.Eval(std::string("return ") + call).ok) << call;
}

TEST_F(SlideShowLibrary, FillFromFolderTakesTheMasksInTheirOrder) {
  TempDir dir;
  // The name sub/d.gif relies on Make creating the folder too. The temporary stream closes at the
  // end of the statement, so the files are complete before the fill. They hold a single x and no
  // image data, so the fill has to go by the file names.
  for (const char* name : {"b.jpg", "a.bmp", "c.png", "notes.txt", "sub/d.gif"}) std::ofstream(dir.Make(name)) << "x";
  const std::string folder = "'" + dir.Path() + "'";
  const std::string path = "SlideShow.GetImagePath('S', ";
  // Each row holds an action, an expression to read back and its expected text; an empty action
  // reads what the row before left. The first fill takes three of the five files, since notes.txt
  // matches no mask and d.gif lies in a subfolder. With nil, nil it appends the same three again,
  // giving 6. The first true empties the list beforehand and the second adds subfolders, giving 4;
  // true alone gives 3 again.
  const std::string cases[][3] = {
      {"SlideShow.FillFromFolder('S', " + folder + ")", "SlideShow.GetSlideCount('S')", "3"},
      {"", path + "1):match('[^/]*$')", "a.bmp"},  // every bitmap before every JPEG file
      {"", path + "2):match('[^/]*$')", "b.jpg"},
      {"", path + "3):match('[^/]*$')", "c.png"},
      {"SlideShow.FillFromFolder('S', " + folder + ", nil, nil)", "SlideShow.GetSlideCount('S')", "6"},
      {"SlideShow.FillFromFolder('S', " + folder + ", true, true)", "SlideShow.GetSlideCount('S')", "4"},
      {"", path + "4):match('[^/]*$')", "d.gif"},
      {"SlideShow.FillFromFolder('S', " + folder + ", true)", "SlideShow.GetSlideCount('S')", "3"},
  };
  for (const auto& c : cases) {
    // The last error is read in the same chunk and after the expression, so it is the code left by
    // the last action that ran there.
    const LuaResult r = lua.Eval(c[0] + "\nreturn tostring(" + c[1] + "), Application.GetLastError()");
    // An ASSERT, because the lines below index the returned values, and a failed script may have
    // none.
    ASSERT_TRUE(r.ok) << c[0] << ": " << r.error;
    EXPECT_EQ(r[0], c[2]) << c[0] << " / " << c[1];
    EXPECT_EQ(r[1], "0") << c[0];
  }
  // The last row left three slides, and the native list has to agree with the count that Lua saw.
  EXPECT_EQ(show->GetSlideFiles().size(), 3u);
}

TEST_F(SlideShowLibrary, PropertiesBothWays) {
  // The rows build on each other. A style of 5 or -2 reads back as 1, and a ResizeMode of 7 as 0.
  // A colour keeps its low 32 bits: 4294967296 + 255 reads back as 255. HighlightSoundFile stands
  // before its mode in the Lua table and still arrives, because the mode is applied first; with
  // mode 1 the click file reads back empty. A width of -5 leaves 350. ImageFiles stops at the
  // first entry that is neither string nor number, so the nil leaves one slide and the true leaves
  // three.
  const ScriptCase cases[] = {
      {"SlideShow.GetProperties('Nope')", "nil", 1100},
      {"SlideShow.SetProperties('Nope', {})", "nil", 1100},
      {"SlideShow.GetProperties('S').Interval", "3000", 0},
      {"SlideShow.GetProperties('S').ObjectName", "S", 0},
      {"SlideShow.GetProperties('S').AutoStart", "true", 0},
      {"SlideShow.GetProperties('S').ImageFiles", "nil", 0},  // no slides: no key
      {"SlideShow.SetProperties('S', {BorderStyle = 5, BackgroundStyle = -2})", "nil", 0},
      {"SlideShow.GetProperties('S').BorderStyle", "1", 0},
      {"SlideShow.GetProperties('S').BackgroundStyle", "1", 0},
      {"SlideShow.SetProperties('S', {BackgroundColor = 4294967296 + 255, BorderColor = 65280})", "nil", 0},
      {"SlideShow.GetProperties('S').BackgroundColor", "255", 0},
      {"SlideShow.GetProperties('S').BorderColor", "65280", 0},
      {"SlideShow.SetProperties('S', {ResizeMode = 7})", "nil", 0},
      {"SlideShow.GetProperties('S').ResizeMode", "0", 0},
      {"SlideShow.SetProperties('S', {ResizeMode = 2, Interval = 500})", "nil", 0},
      {"SlideShow.GetProperties('S').ResizeMode", "2", 0},
      {"SlideShow.GetProperties('S').Interval", "500", 0},
      {"SlideShow.SetProperties('S', {AutoStart = false, Loop = false, Shuffle = true, Transitions = true, "
       "NoEnlarge = true})",
       "nil", 0},
      {"(function() local p = SlideShow.GetProperties('S') return tostring(p.AutoStart) .. tostring(p.Loop) .. "
       "tostring(p.Shuffle) .. tostring(p.Transitions) .. tostring(p.NoEnlarge) end)()",
       "falsefalsetruetruetrue", 0},
      {"SlideShow.SetProperties('S', {AutoStart = 1, Loop = 'yes'})", "nil", 0},  // booleans only
      {"SlideShow.GetProperties('S').AutoStart", "false", 0},
      // A sound file after its mode, in the fixed order.
      {"SlideShow.SetProperties('S', {HighlightSoundFile = 'h.wav', HighlightSound = 2})", "nil", 0},
      {"SlideShow.GetProperties('S').HighlightSoundFile", "h.wav", 0},
      {"SlideShow.SetProperties('S', {ClickSoundFile = 'c.wav', ClickSound = 1})", "nil", 0},
      {"SlideShow.GetProperties('S').ClickSoundFile", "", 0},
      {"SlideShow.SetProperties('S', {ClickSound = 3})", "nil", 0},
      {"SlideShow.GetProperties('S').ClickSound", "1", 0},
      // The geometry and the shared keys.
      {"SlideShow.SetProperties('S', {X = 10, Y = 20, Width = -5, Height = 100, TooltipText = 'tip', Cursor = 3, "
       "ResizeRight = true})",
       "nil", 0},
      {"(function() local p = SlideShow.GetProperties('S') return p.X .. ',' .. p.Y .. ',' .. p.Width .. ',' .. "
       "p.Height .. ',' .. p.TooltipText .. ',' .. p.Cursor .. ',' .. tostring(p.ResizeRight) end)()",
       "10,20,350,100,tip,3,true", 0},
      {"SlideShow.SetProperties('S', {Visible = false, Enabled = false})", "nil", 0},
      {"SlideShow.IsVisible('S')", "false", 0},
      {"SlideShow.IsEnabled('S')", "false", 0},
      {"SlideShow.SetVisible('S', nil)", "nil", 0},  // nil shows
      {"SlideShow.IsVisible('S')", "true", 0},
      // The slides: entries 1, 2, ... while each is a string or a number.
      {"SlideShow.SetProperties('S', {ImageFiles = {'p.png', nil, 'q.png'}})", "nil", 0},
      {"SlideShow.GetSlideCount('S')", "1", 0},
      {"SlideShow.SetProperties('S', {ImageFiles = {'p.png', 'q.png', 3, true, 'r.png'}})", "nil", 0},
      {"SlideShow.GetSlideCount('S')", "3", 0},
      {"SlideShow.GetProperties('S').ImageFiles[3]", "3", 0},
      {"#SlideShow.GetProperties('S').ImageFiles", "3", 0},
      {"SlideShow.SetProperties('S', {ImageFiles = 'p.png'})", "nil", 0},  // not a table: ignored
      {"SlideShow.GetSlideCount('S')", "3", 0},
  };
  RunScriptCases(lua, cases);
  // The Lua number 3 was taken as a slide name and is stored as the text 3; r.png stood behind the
  // true and was not reached.
  EXPECT_EQ(show->GetSlideFiles(), (std::vector<std::string>{"p.png", "q.png", "3"}));
  // GetProperties returned 1 for both styles, so the limiting happens on reading. Code that uses
  // these members directly has to cope with values outside the range.
  EXPECT_EQ(show->m_borderStyle, 5);  // stored as given
  EXPECT_EQ(show->m_backgroundStyle, -2);
}

// New slides keep a paused show paused and a playing one playing.
TEST_F(SlideShowLibrary, ReplacedSlidesKeepThePlayState) {
  const struct {
    const char* before;
    bool playing;
  } cases[] = {{"SlideShow.Play('S')", true}, {"SlideShow.Pause('S')", false}};
  // Both rows use the same show, so the second begins with c.png loaded and the show playing. The
  // row's own Play or Pause sets the state explicitly, which keeps the rows independent of their
  // order.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    // The script loads two slides, sets the play state and then replaces the slides. The checks
    // below concern what the second SetProperties leaves behind.
    const LuaResult r = lua.Eval(std::string("SlideShow.SetProperties('S', {ImageFiles = {'a.png', 'b.png'}}) ") +
                                 c.before + " SlideShow.SetProperties('S', {ImageFiles = {'c.png'}})");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(show->IsPlaying(), c.playing);
    EXPECT_EQ(show->GetImageFiles(), std::vector<std::string>{"c.png"});
    // The native number counts from 0 and is -1 without a current slide. A playing show goes on at
    // the first new slide, while a paused one is left with none.
    EXPECT_EQ(show->GetCurrentSlide(), c.playing ? 0 : -1);
  }
}

}  // namespace
}  // namespace lvx::test
