// "Video" and "QuickTime": every action through tables of Lua cases on a page holding objects
// of both kinds, before their players exist and with live players on clips made by the test;
// the volume and seek arithmetic; the property tables both ways; a damaged clip. (Both kinds made
// by "Page.CreateObject" are in tests/script/object_factory_test.cpp.)

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <memory>
#include <string>

#include "core/project/ProjectData.h"
#include "objects/base/ObjectKinds.h"
#include "objects/media/QuickTimeObject.h"
#include "objects/media/VideoObject.h"
#include "platform/media/media_player.h"
#include "platform/ui/app/application.h"
#include "script/objects/video/VideoVolume.h"
#include "tests/script/script_cases.h"
#include "tests/support/LoopWaits.h"
#include "tests/support/LuaTestEngine.h"
#include "tests/support/ScriptPage.h"
#include "tests/support/media_fixtures.h"

namespace lvx::test {
namespace {

using lvx::base::Rect;

// A page with one Video object "V" and one QuickTime object "Q". Neither has a player or a control
// until DrawOnWindow runs, so a test that leaves it out sees the answers the actions give without
// one.
struct MediaPage : ScriptPage {
  MediaPage() {
    // The property test reads this rectangle back as X 10, Y 20 and Height 240 (260 - 20), so a
    // change here changes the values expected there.
    video = Add<CLumivexVideoObject>("V", {10, 20, 330, 260});
    // Read back as HighlightSound 1 in the property test. With this mode the 'h.ogg' given there
    // reads back as an empty name, while the click sound, set to 2, keeps its file.
    video->m_sounds.highlight.mode = 1;
    movie = Add<CLumivexQuickTimeObject>("Q", {40, 50, 240, 200});
    Open();
  }
  // The objects let go of what they made on the window before the window is destroyed. The check
  // on the frame is for tests that never drew and so have no window.
  ~MediaPage() {
    video->ReleaseResources();
    movie->ReleaseResources();
    if (frame.IsWindow()) frame.DestroyWindow();
  }
  // Draws both objects on a window, as the page view does: their players are made.
  void DrawOnWindow() {
    // The window is made once, and a second call only draws again. A failed assertion leaves this
    // helper but not the test, so callers must check the player and the control themselves.
    if (!frame.IsWindow()) {
      ASSERT_TRUE(frame.CreateFrame("page", ui::WS_Popup, Rect{0, 0, 480, 360}));
      frame.ShowWindow(ui::Show::Show);
    }
    video->Draw(&frame, nullptr, nullptr, 0);
    movie->Draw(&frame, nullptr, nullptr, 0);
  }
  // Gives an empty string where clips cannot be made, and callers must then skip before using the
  // path.
  static std::string Clip() {
    if (!CanMakeClips()) return {};
    ClipSpec spec;
    // 45 frames come out as a clip of about 1.5 seconds. The live test relies on that length: it
    // seeks to 0.5, and it waits for a position above 1.3 after a seek past the end.
    spec.frames = 45;
    return CachedClip(spec);
  }
  CLumivexVideoObject* video;
  CLumivexQuickTimeObject* movie;
  // Destroyed before the ScriptPage base, as members of a derived struct are, so whatever needs
  // this window must be released in the destructor above.
  ui::Window frame;
};

TEST(VideoArithmetic, VolumesBothWays) {
  // The expected volumes follow 5000 * log10(percent / 100) with the fraction of the percent
  // dropped: 50 gives -1505, and 99.9 counts as 99, which gives -21.8 and so -22. Percents outside
  // 0 to 100 are clamped. One percent would come out as -10000, the same as silence, so it has its
  // own value, -9500.
  const struct {
    double percent;
    int volume;
  } toVolume[] = {{0, -10000}, {1, -9500}, {10, -5000}, {50, -1505}, {100, 0}, {150, 0}, {-5, -10000}, {99.9, -22}};
  for (const auto& c : toVolume) EXPECT_EQ(PercentToVolume(c.percent), c.volume) << c.percent;
  const struct {
    int volume, percent;
  } toPercent[] = {{-10000, 0}, {-5000, 10}, {0, 100}, {-1505, 50}, {-9500, 1}};
  for (const auto& c : toPercent) EXPECT_EQ(VolumeToPercent(c.volume), c.percent) << c.volume;
  // Each whole percent must survive the trip there and back, so no two of them may share a volume.
  // Without the special value for 1, both 0 and 1 would be -10000 and one of them would read back
  // wrong.
  for (int v = 0; v <= 100; ++v) EXPECT_EQ(VolumeToPercent(PercentToVolume(v)), v) << v;
}

TEST(VideoArithmetic, SeekTargets) {
  // With the position at 3 and the length at 10, type 0 goes to the start and 1 to the end, 2
  // moves forward, 3 moves back and 4 takes the seconds as the target itself. Results are held
  // within the clip: 3 + 50 becomes 10, and 3 - 9 becomes 0.
  const struct {
    int type;
    double seconds, position, length;
    // Empty for a type outside 0 to 4, which a script sees as error 1104 once a player exists.
    std::optional<double> target;
  } cases[] = {
      {0, 5, 3, 10, 0.0},  {1, 5, 3, 10, 10.0}, {2, 5, 3, 10, 8.0},         {2, 50, 3, 10, 10.0},
      {3, 2, 3, 10, 1.0},  {3, 9, 3, 10, 0.0},  {4, 12, 3, 10, 10.0},       {4, -1, 3, 10, 0.0},
      {4, 6, 3, 10, 6.0},  {7, 1, 3, 10, {}},   {-1, 1, 3, 10, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(VideoSeekTarget(c.type, c.seconds, c.position, c.length), c.target) << c.type;
}

TEST(VideoLibrary, ActionsBeforeThePlayerExists) {
  MediaPage p;
  // The cases share one page and run in order, so GetFilename reads what the Load before it
  // stored. An unknown object gives 1100, while a known one without a player gives a neutral value
  // and no error.
  p.Cases({
      {"Video.GetState('V')", "0", 0},
      {"Video.GetState('nope')", "0", 1100},
      {"Video.GetLength('V')", "0.0", 0},
      {"Video.GetCurrentPos('V')", "-1.0", 0},
      {"Video.GetCurrentPos('nope')", "-1.0", 1100},
      {"Video.GetVolume('V')", "-1", 0},
      {"Video.GetVolume('nope')", "-1", 1100},
      {"Video.IsFullScreen('V')", "false", 0},
      {"Video.IsFullScreen('nope')", "false", 1100},
      {"Video.GetFilename('nope')", "", 1100},
      {"Video.Play('V')", "nil", 0},
      {"Video.Pause('V')", "nil", 0},
      {"Video.Stop('V')", "nil", 0},
      {"Video.Play('nope')", "nil", 1100},
      {"Video.Seek('V', 7)", "nil", 0},  // nothing without a player, not even the type check
      {"Video.SetVolume('V', 50)", "nil", 0},
      {"Video.SetFullScreen('V')", "nil", 0},
      {"Video.Load('nope', 'x.webm')", "nil", 1100},
      {"Video.Load('V', '/tmp/a.webm', true)", "nil", 0},  // stored for the first drawing
      {"Video.GetFilename('V')", "/tmp/a.webm", 0},
      {"Video.GetProperties('nope')", "nil", 1100},
      {"Video.SetProperties('nope', {})", "nil", 1100},
  });
  EXPECT_EQ(p.video->m_videoFile, "/tmp/a.webm");
  // The arguments that may be omitted are errors when given as nil; the others as usual.
  const struct {
    const char* call;
    const char* error;
  } errors[] = {
      {"Video.Load('V', 'a.webm', nil)", "Argument 3 must be of type boolean."},
      {"Video.Load('V', 'a.webm', true, nil)", "Argument 4 must be of type boolean."},
      {"Video.SetFullScreen('V', nil)", "Argument 2 must be of type boolean."},
      {"Video.SetFullScreen('V', 1)", "Argument 2 must be of type boolean."},
      {"Video.Load('V')", "2 arguments required."},
      {"Video.Seek('V')", "2 arguments required."},
      {"Video.Play()", "1 arguments required."},
      {"Video.SetProperties('V', 5)", "Argument 2 must be of type table."},
  };
  // Leaving an argument out and passing nil are different things: SetFullScreen('V') succeeds in
  // the table above, but SetFullScreen('V', nil) raises.
  for (const auto& e : errors) EXPECT_TRUE(Raises(p.lua, e.call, e.error));
}

TEST(VideoLibrary, PropertiesBothWaysAndTheirRules) {
  MediaPage p;
  // The values are chosen for their conversions. 2^32 + 255 keeps its low 32 bits and reads back
  // as 255, the text 'x' becomes 0 for CPTime, and the number 1 counts as true for Slider. Width
  // alone changes the width and leaves the height at 240. WindowHandle still reads 0, and
  // TooltipText is not reported.
  const LuaResult r = p.lua.Eval(R"(
    Video.SetProperties('V', {VideoFile = 12, StageColor = 2^32 + 255, ScalingMode = 3, CPStyle = 2,
      SkinFile = 'Blue', CPTime = 'x', PanelColor = 7, TextColor = 8, ControlButtons = false, Slider = 1,
      AutoStart = false, Loop = true, Border = true, Cursor = 4, HighlightSoundFile = 'h.ogg',
      ClickSound = 2, ClickSoundFile = 'c.ogg', MaskFile = 'm.png', ApplyCustomMask = true,
      FitToObject = false, Width = 300, WindowHandle = 5, TooltipText = 'no'})
    local code = Application.GetLastError()
    local t = Video.GetProperties('V')
    return code, t.VideoFile, t.StageColor, t.ScalingMode, t.CPStyle, t.CPTime, t.PanelColor,
      t.TextColor, tostring(t.ControlButtons), tostring(t.Slider), tostring(t.AutoStart), tostring(t.Loop),
      tostring(t.Border), t.Cursor, t.HighlightSoundFile, t.ClickSoundFile, t.MaskFile,
      tostring(t.ApplyCustomMask), tostring(t.FitToObject), t.X, t.Y, t.Width, t.Height, t.WindowHandle,
      tostring(t.TooltipText), t.HighlightSound, t.ClickSound
  )");
  ASSERT_TRUE(r.ok) << r.error;
  const std::vector<std::string> want = {"0", "12", "255", "1", "2", "0", "7", "8", "false", "true", "false",
                                         "true", "true", "4", "", "c.ogg", "m.png", "true", "false", "10", "20",
                                         "300", "240", "0", "nil", "1", "2"};
  // The loop below indexes both lists, so a differing length has to end the test here. The entries
  // of want stand in the order of the script's return list, and the index printed on a failure is
  // the place in it.
  ASSERT_EQ(r.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(r[i], want[i]) << i;
  // The skin is kept resolved because the style is 2 at the end; the file as given.
  EXPECT_NE(p.video->m_skinFile.find("Blue"), std::string::npos);
  EXPECT_EQ(p.video->m_videoFile, "12");
  // Loop on an undrawn object is kept (the player takes it when it is made).
  EXPECT_EQ(p.video->m_loop, 1);
  // The skin of a table whose style is not 2 at its end is not kept, whatever the order.
  ASSERT_TRUE(p.lua.Eval("Video.SetProperties('V', {SkinFile = 'Red', CPStyle = 1})").ok);
  EXPECT_EQ(p.video->m_skinFile.find("Red"), std::string::npos);
}

TEST(QuickTimeLibrary, ActionsWithoutAControl) {
  MediaPage p;
  // A known object without a control answers 7000 and an unknown one 1100. Seek type 9 is turned
  // down with code 0 before the control is looked for, since type 2 on the same object gives 7000.
  // LoadFile fails with 7000 yet keeps the path, which GetFile then returns.
  p.Cases({
      {"QuickTime.Play('Q')", "false", 7000},
      {"QuickTime.Play('nope')", "false", 1100},
      {"QuickTime.Pause('Q')", "false", 7000},
      {"QuickTime.GetVolume('Q')", "0.0", 7000},
      {"QuickTime.SetVolume('Q', 0.5)", "false", 7000},
      {"QuickTime.SetMute('Q', true)", "false", 7000},
      {"QuickTime.GetMute('Q')", "false", 7000},
      {"QuickTime.GetLength('Q')", "0.0", 7000},
      {"QuickTime.GetCurrentPos('nope')", "0.0", 1100},
      {"QuickTime.Seek('Q', 9)", "false", 0},
      {"QuickTime.Seek('Q', 2, 3)", "false", 7000},
      {"QuickTime.LoadFile('Q', '/tmp/m.mov', nil, nil)", "false", 7000},
      {"QuickTime.GetFile('Q')", "/tmp/m.mov", 0},
      {"QuickTime.GetFile('nope')", "", 1100},
      {"QuickTime.GetFullScreen('Q')", "false", 0},
      {"QuickTime.SetFullScreen('Q', true, false, 7, 1)", "nil", 0},
      {"QuickTime.GetFullScreen('Q')", "true", 0},
      {"QuickTime.SetFullScreen('nope', true)", "nil", 1100},
      {"QuickTime.GetProperties('nope')", "nil", 1100},
      {"QuickTime.SetVisible('Q', nil)", "nil", 0},
  });
  // What SetFullScreen('Q', true, false, 7, 1) left behind. There is no control, so the settings
  // live on the object. The 7 does not come back unchanged in any of the three values.
  EXPECT_EQ(p.movie->GetFullScreenFlags(), 6);
  EXPECT_EQ(p.movie->GetFullScreenSizing(), 2);
  EXPECT_EQ(p.movie->GetFullScreenMonitor(), 1);
  EXPECT_EQ(p.movie->m_autostart, 0);
  // SetMute takes a real boolean only, so 1 raises rather than counting as true.
  EXPECT_TRUE(Raises(p.lua, "QuickTime.SetMute('Q', 1)", "Argument 2 must be of type boolean."));
  EXPECT_TRUE(Raises(p.lua, "QuickTime.SetFullScreen('Q')", "2 arguments required."));
}

TEST(QuickTimeLibrary, PropertiesInTheApplierOrder) {
  MediaPage p;
  // All cases work on the same object, so order matters: SizingMode 5 reads back as 3 because the
  // case before it set 3. Key names are case-sensitive: AutoStart, which Video accepts, does
  // nothing here, and Autostart does.
  const struct {
    const char* table;
    const char* read;
    const char* result;
  } cases[] = {
      {"{SizingMode = 0}", "t.SizingMode", "1"},
      {"{SizingMode = 3}", "t.SizingMode", "3"},
      {"{SizingMode = 5}", "t.SizingMode", "3"},  // out of range: unchanged
      {"{BorderStyle = 3}", "t.BorderStyle", "1"},
      {"{BorderStyle = 0}", "t.BorderStyle", "0"},
      {"{AutoStart = true}", "tostring(t.Autostart)", "false"},
      {"{Autostart = true, Loop = true}", "tostring(t.Autostart) .. tostring(t.Loop)", "truetrue"},
      {"{BackgroundColor = 2^32 + 5, UseBackgroundColor = false}",
       "t.BackgroundColor .. tostring(t.UseBackgroundColor)", "5false"},
      {"{ShowControls = true, TooltipText = 'tip', Cursor = 3}", "tostring(t.ShowControls) .. t.TooltipText .. tostring(t.Cursor)",
       "truetipnil"},
      {"{HighlightSoundFile = 'h.wav', HighlightSound = 2}", "t.HighlightSound .. t.HighlightSoundFile", "2h.wav"},
      {"{X = 100, Width = 50}", "t.X .. ',' .. t.Width .. ',' .. t.WindowHandle", "100,50,0"},
      {"{MovieFile = 'clip.mov'}", "t.MovieFile", "clip.mov"},
  };
  for (const auto& c : cases) {
    // The last error is saved before GetProperties runs, so the code checked is the one
    // SetProperties stored.
    const LuaResult r = p.lua.Eval(std::string("QuickTime.SetProperties('Q', ") + c.table +
                                   ")\nlocal code = Application.GetLastError()\nlocal t = QuickTime.GetProperties('Q')\n"
                                   "return " + c.read + ", code");
    ASSERT_TRUE(r.ok) << c.table << ": " << r.error;
    EXPECT_EQ(r[0], c.result) << c.table;
    EXPECT_EQ(r[1], "0") << c.table;
  }
}

TEST(MediaLibraries, LivePlayersLoadPlaySeekAndReport) {
  if (!lvx::media::MediaPlayer::IsAvailable()) GTEST_SKIP() << "the media module is not built";
  MediaPage p;
  const std::string clip = MediaPage::Clip();
  if (clip.empty()) GTEST_SKIP() << "gst-launch-1.0 cannot make clips here";
  p.video->m_videoFile = clip;
  // Without this the clip could already be playing when the first cases expect state 0 and
  // position 0.
  p.video->m_autoStart = 0;
  p.movie->m_movieFile = clip;
  // The files are set before this call because the players are made during the drawing.
  p.DrawOnWindow();
  ASSERT_NE(p.video->GetPlayer(), nullptr);
  ASSERT_NE(p.movie->GetControl(), nullptr);
  // Lengths are compared in tenths, so anything from 1.45 up to 1.55 seconds passes as 15. Seek
  // type 7 now gives 1104, where the same call without a player gives no error. Pausing shows as
  // state 1 and stopping as 0.
  p.Cases({
      {"Video.GetState('V')", "0", 0},
      {"math.floor(Video.GetLength('V') * 10 + 0.5)", "15", 0},
      {"Video.GetCurrentPos('V')", "0.0", 0},
      {"Video.SetVolume('V', 10)", "nil", 0},
      {"Video.GetVolume('V')", "10", 0},
      {"Video.SetVolume('V', 1)", "nil", 0},
      {"Video.GetVolume('V')", "1", 0},
      {"Video.SetVolume('V', -5)", "nil", 0},
      {"Video.GetVolume('V')", "0", 0},
      {"Video.Seek('V', 4, 0.5)", "nil", 0},
      {"Video.Seek('V', 7, 0.5)", "nil", 1104},
      {"Video.Seek('V', 2, 100)", "nil", 0},
      {"Video.Seek('V', 0)", "nil", 0},
      {"Video.Pause('V')", "nil", 0},
      {"Video.GetState('V')", "1", 0},
      {"Video.Stop('V')", "nil", 0},
      {"Video.GetState('V')", "0", 0},
      {"QuickTime.GetMute('Q')", "false", 0},
      {"QuickTime.SetMute('Q', true)", "true", 0},
      {"QuickTime.GetMute('Q')", "true", 0},
      {"QuickTime.SetVolume('Q', 0.25)", "true", 0},
      {"QuickTime.GetVolume('Q')", "0.25", 0},
      {"math.floor(QuickTime.GetLength('Q') * 10 + 0.5)", "15", 0},
      {"QuickTime.Seek('Q', 9, 1)", "false", 0},
      {"QuickTime.Seek('Q', 4, 0.5)", "true", 0},
  });
  // The seek lands on the time in whole units of the time scale.
  ASSERT_TRUE(PumpUntil([&] { return std::abs(p.movie->GetCurrentPos() - 0.5) < 0.02; }));
  p.Cases({
      {"QuickTime.Play('Q', 2)", "true", 0},
      {"QuickTime.Pause('Q')", "true", 0},
      {"QuickTime.Seek('Q', 2, 100)", "true", 0},
  });
  // The seek asked for 100 seconds forward from about 0.5 and must end near the clip's end. The
  // position is polled because it need not have arrived when the action returns.
  ASSERT_TRUE(PumpUntil([&] { return p.movie->GetCurrentPos() > 1.3; }));
  p.Cases({
      {"Video.Load('V', '/no/such/clip.webm')", "nil", 1001},
      {"Video.GetState('V')", "0", 0},
  });
}

TEST(MediaLibraries, ADamagedClipGivesTheFailureCodesAndNoHang) {
  if (!lvx::media::MediaPlayer::IsAvailable()) GTEST_SKIP() << "the media module is not built";
  MediaPage p;
  const std::string clip = MediaPage::Clip();
  if (clip.empty()) GTEST_SKIP() << "gst-launch-1.0 cannot make clips here";
  std::ifstream in(clip, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being read as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string damaged = RunTempFolder() + "/damaged-library.webm";
  // Only the first 300 bytes are kept. The unnamed stream closes at the end of the statement, so
  // the file is complete on disk before a player opens it.
  std::ofstream(damaged, std::ios::binary) << bytes.substr(0, 300);
  p.video->m_videoFile = damaged;
  p.movie->m_movieFile = damaged;
  p.DrawOnWindow();
  ASSERT_NE(p.video->GetPlayer(), nullptr);  // the file exists: the player shows its stage
  ASSERT_NE(p.movie->GetControl(), nullptr);
  // The path goes into Lua source between single quotes, so it must hold no quote or backslash.
  const std::string file = "'" + damaged + "'";
  const std::string load = "Video.Load('V', " + file + ", true)";
  const std::string set = "Video.SetProperties('V', {VideoFile = " + file + "})";
  const std::string loadMovie = "QuickTime.LoadFile('Q', " + file + ", true)";
  // The control exists but has no usable movie, so the QuickTime actions answer 7001 here and not
  // the 7000 of an object without a control. The named strings above keep the script texts alive
  // while the cases run.
  p.Cases({
      {load.c_str(), "nil", 1001},
      {set.c_str(), "nil", 1001},
      {"Video.GetState('V')", "0", 0},
      {loadMovie.c_str(), "false", 7001},
      {"QuickTime.Play('Q')", "false", 7001},
      {"QuickTime.GetLength('Q')", "0.0", 7001},
  });
}

}  // namespace
}  // namespace lvx::test
