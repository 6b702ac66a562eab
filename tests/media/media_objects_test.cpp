// The Video and QuickTime objects: their records from bytes assembled field by field, the
// normalised settings, their events in order as short clips play to their end on a window
// (offscreen), the control ids they take and give back, and the movie control's news turned
// into events with their values.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "objects/base/KTBrokenLinkPainter.h"
#include "objects/base/ObjectKind.h"
#include "objects/base/UniqueWindowIDMgr.h"
#include "objects/media/QuickTimeObject.h"
#include "objects/media/VideoObject.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"
#include "tests/objects/object_test_support.h"
#include "tests/support/LoopWaits.h"
#include "tests/support/media_fixtures.h"
#include "script/objects/ObjectKinds.h"

namespace lvx::test {
namespace {

using lvx::base::Rect;

// A host with the document's pools of control ids.
struct PoolHost : ObjectHostDouble {
  // GetControlIdPools hands out the address of this member, so the ids an object takes while it is
  // drawn come from the same pools that FreeIds counts.
  CControlIdPools pools;
  CControlIdPools* GetControlIdPools() override { return &pools; }
};

// The window that shows the objects: hands their posted news back to them, as the page view does.
class NoticeFrame : public ui::Window {
 public:
  // Borrowed pointers: a listed object has to stay alive for as long as messages are pumped,
  // because OnMessage calls GetObjectId on every entry.
  std::vector<CLumivexBaseObject*> objects;

 protected:
  // The message carries the object's id in w and the notice number in l. An object is found by its
  // id and not by a pointer in the message, so a notice whose id is not listed is dropped.
  // Delivery waits until the test pumps the loop, which is why the tests expect no runs right
  // after a call.
  ui::LRESULT OnMessage(ui::UINT message, ui::WPARAM w, ui::LPARAM l) override {
    if (message != WM_KT_OBJECTNOTICE) return 0;
    for (CLumivexBaseObject* o : objects)
      if (o->GetObjectId() == static_cast<std::uint64_t>(w)) o->OnOwnNotice(static_cast<int>(l), 0);
    return 0;
  }
};

// Cuts the event name out of a chunk path by taking what follows the last "> ": "Page1 -> Vid ->
// On Play" gives "On Play". The chunk must contain that separator. The runs keep their order, so a
// comparison with a list also checks the sequence.
std::vector<std::string> EventNames(const ObjectHostDouble& host) {
  std::vector<std::string> names;
  for (const auto& r : host.runs) names.push_back(r.chunk.substr(r.chunk.rfind("> ") + 2));
  return names;
}

// Joins each event's name and argument list, as in "On Click()", in the order GetEvents returns
// them, so the comparisons below pin the order of the events as well as their arguments.
std::vector<std::string> Signatures(const CLumivexBaseObject& o) {
  std::vector<std::string> s;
  for (const auto& e : o.GetEvents()) s.push_back(e->GetName() + "(" + e->GetArgSignature() + ")");
  return s;
}

TEST(VideoObjectRecord, FieldsInStoredOrder) {
  CRuntimeClass::Register(RUNTIME_CLASS(CKTEvent));
  ObjectHostDouble host;
  HostPage page{&host};
  auto b = RecordHead(5, "Vid", Rect{10, 20, 330, 260});
  // Each sound is stored here as its mode followed by its file: 2 with "hi.ogg" for the highlight,
  // then 1 with "click.ogg" for the click. The QuickTime record below stores both files first and
  // both modes after them, so the two layouts cannot share one reading order.
  b.I32(1).Str("clips\\intro.webm").I32(0).I32(2).Str("hi.ogg").I32(1).Str("click.ogg").I32(1).I32(1);
  // The three colours have different values, so a swap among them would show. The zeros for
  // scaling mode, buttons and slider cannot tell those three apart from one another.
  b.Str("Blue").I32(0).I32(0).I32(0).I32(3).I32(0x112233).I32(0x445566).I32(0x778899).I32(1);
  b.Str("mask.png").I32(0).I32(1);
  CLumivexVideoObject o;
  o.SetContainer(&page);
  LoadRecord(o, b.Bytes());
  EXPECT_EQ(o.GetKind(), 5);
  EXPECT_EQ(o.GetName(), "Vid");
  EXPECT_EQ(o.m_videoFile, "clips\\intro.webm");
  EXPECT_EQ(o.m_autoStart, 0);
  EXPECT_EQ(o.m_sounds.highlight.mode, 2);
  EXPECT_EQ(o.m_sounds.highlight.file, "hi.ogg");
  EXPECT_EQ(o.m_sounds.click.mode, 1);
  EXPECT_EQ(o.m_sounds.click.file, "click.ogg");
  EXPECT_EQ(o.m_loop, 1);
  EXPECT_EQ(o.m_cpStyle, 1);
  EXPECT_EQ(o.m_skinFile, "Blue");
  EXPECT_EQ(o.m_scalingMode, 0);
  EXPECT_EQ(o.m_controlButtons, 0);
  EXPECT_EQ(o.m_slider, 0);
  EXPECT_EQ(o.m_cpTime, 3);
  EXPECT_EQ(o.m_stageColor, 0x112233u);
  EXPECT_EQ(o.m_panelColor, 0x445566u);
  EXPECT_EQ(o.m_textColor, 0x778899u);
  EXPECT_EQ(o.m_border, 1);
  EXPECT_EQ(o.m_maskFile, "mask.png");
  EXPECT_EQ(o.m_fitToObject, 0);
  EXPECT_EQ(o.m_applyCustomMask, 1);

  // An object that has read no record shows the constructor's values. Auto start, panel style,
  // skin, scaling mode and fit to object all differ from what the record above held, so a field
  // the loader skipped would have failed there.
  CLumivexVideoObject fresh;
  EXPECT_EQ(fresh.m_autoStart, 1);
  EXPECT_EQ(fresh.m_cpStyle, 2);
  EXPECT_EQ(fresh.m_skinFile, "LVX-Gray");
  EXPECT_EQ(fresh.m_scalingMode, 1);
  EXPECT_EQ(fresh.m_fitToObject, 1);
  EXPECT_EQ(fresh.m_panelColor, ui::GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(Signatures(fresh), (std::vector<std::string>{"On Click()", "On Enter()", "On Leave()", "On Play()",
                                                         "On Pause()", "On Stop()", "On Finish()"}));
}

// Builds a record in which just the three normalised settings vary. The flags for loop, autostart,
// controls and full screen, and later the one for the background colour, are single bytes, while
// the numbers around them take 32 bits. Writing one in the wrong width would shift every field
// after it.
ByteBuilder QuickTimeRecord(int sizing, int border, int fullScreenSizing) {
  auto b = RecordHead(19, "Movie", Rect{5, 6, 105, 86});
  b.I32(1).Str("m.mov").I32(sizing).I32(border).U8(1).U8(1).U8(0).U8(1).I32(7).I32(fullScreenSizing).I32(2);
  b.I32(0x00ABCDEF).U8(0).Str("h.wav").Str("c.wav").I32(2).I32(1);
  return b;
}

TEST(QuickTimeObjectRecord, FieldsInStoredOrderAndTheSettersNormalise) {
  CRuntimeClass::Register(RUNTIME_CLASS(CKTEvent));
  CLumivexQuickTimeObject o;
  // 3, 0 and 4 are all within range, so they come through loading unchanged. The table further
  // down covers the values that do not.
  LoadRecord(o, QuickTimeRecord(3, 0, 4).Bytes());
  EXPECT_EQ(o.GetKind(), 19);
  EXPECT_EQ(o.m_movieFile, "m.mov");
  EXPECT_EQ(o.GetSizingMode(), 3);
  EXPECT_EQ(o.GetBorderStyle(), 0);
  EXPECT_EQ(o.m_loop, 1);
  EXPECT_EQ(o.m_autostart, 1);
  EXPECT_FALSE(o.GetShowControls());
  EXPECT_TRUE(o.GetFullScreen());
  EXPECT_EQ(o.GetFullScreenFlags(), 7);
  EXPECT_EQ(o.GetFullScreenSizing(), 4);
  EXPECT_EQ(o.GetFullScreenMonitor(), 2);
  EXPECT_EQ(o.m_backgroundColor, 0x00ABCDEFu);
  EXPECT_EQ(o.m_useBackgroundColor, 0);
  EXPECT_EQ(o.m_sounds.highlight.file, "h.wav");
  EXPECT_EQ(o.m_sounds.click.file, "c.wav");
  EXPECT_EQ(o.m_sounds.highlight.mode, 2);
  EXPECT_EQ(o.m_sounds.click.mode, 1);

  // Sizing outside 1 to 4 becomes 1, a border other than 0, 1 or 2 becomes 2, and full screen
  // sizing outside 1 to 4 becomes 2. The first row shows all three: 0, 7, 0 loads as 1, 2, 2.
  const struct {
    int sizing, border, fullScreenSizing;
    int wantSizing, wantBorder, wantFullScreenSizing;
  } cases[] = {
      {0, 7, 0, 1, 2, 2}, {5, 1, 3, 1, 1, 3}, {4, 2, 1, 4, 2, 1}, {2, -1, 2, 2, 2, 2}, {1, 3, 9, 1, 2, 2},
  };
  for (const auto& c : cases) {
    CLumivexQuickTimeObject n;
    LoadRecord(n, QuickTimeRecord(c.sizing, c.border, c.fullScreenSizing).Bytes());
    EXPECT_EQ(n.GetSizingMode(), c.wantSizing) << c.sizing;
    EXPECT_EQ(n.GetBorderStyle(), c.wantBorder) << c.border;
    EXPECT_EQ(n.GetFullScreenSizing(), c.wantFullScreenSizing) << c.fullScreenSizing;
  }

  // The values a new object starts with are not the fallbacks for bad input: sizing starts at 2
  // but a bad value loads as 1, and the border starts at 1 but a bad value loads as 2. Merging the
  // two sets would change how damaged records load.
  CLumivexQuickTimeObject fresh;
  EXPECT_EQ(fresh.GetRect(), (Rect{0, 0, 370, 230}));
  EXPECT_EQ(fresh.GetSizingMode(), 2);
  EXPECT_EQ(fresh.GetBorderStyle(), 1);
  EXPECT_EQ(fresh.GetFullScreenFlags(), 6);
  EXPECT_EQ(fresh.m_useBackgroundColor, 1);
  // The three mouse events share one argument list, which carries the position twice, once
  // relative to the object and once with the object's offset added.
  const std::string mouse =
      "(number e_Button, table e_Modifiers, number e_XObject, number e_YObject, number e_X, number e_Y)";
  EXPECT_EQ(Signatures(fresh),
            (std::vector<std::string>{"On Mouse Button Down" + mouse, "On Mouse Button Up" + mouse,
                                      "On Mouse Move" + mouse, "On Rate Change(number e_Rate)", "On Movie End()",
                                      "On Error(number e_ErrorCode, number e_ErrorOrigin)"}));
}

TEST(QuickTimeObject, ModifiersFollowTheShiftStateBits) {
  // Bit 1 is Shift, bit 2 is Ctrl and bit 4 is Alt, so 3 sets ctrl and shift and leaves alt false.
  // The text lists ctrl, alt, shift, which is not the order of the bits, and ends without a
  // semicolon, so whoever appends more script has to add one.
  const struct {
    int shift;
    const char* ctrl;
    const char* alt;
    const char* shiftText;
  } cases[] = {{0, "false", "false", "false"}, {1, "false", "false", "true"}, {3, "true", "false", "true"},
               {4, "false", "true", "false"},  {7, "true", "true", "true"}};
  for (const auto& c : cases)
    EXPECT_EQ(CLumivexQuickTimeObject::FormatModifiers(c.shift),
              std::string("local e_Modifiers = {};e_Modifiers.ctrl=") + c.ctrl + ";e_Modifiers.alt=" + c.alt +
                  ";e_Modifiers.shift=" + c.shiftText)
        << c.shift;
}

TEST(QuickTimeObject, MovieOperationsWithoutAControlAnswer7000AndChangeNothing) {
  CLumivexQuickTimeObject o;
  // The code starts at -1, and is put back to it before the next two calls, so that a 7000 can
  // only have been written by the call just made. The two mute calls at the end are checked by
  // their return value alone.
  int code = -1;
  EXPECT_FALSE(o.Play(1.0, &code));
  EXPECT_EQ(code, 7000);
  code = -1;
  EXPECT_EQ(o.GetLength(&code), 0.0);
  EXPECT_EQ(code, 7000);
  code = -1;
  EXPECT_FALSE(o.Seek(2.5, &code));
  EXPECT_EQ(code, 7000);
  EXPECT_FALSE(o.SetMute(true, &code));
  EXPECT_FALSE(o.GetMute(&code));
}

// Objects of both kinds on a window with a host that has the pools.
class MediaObjectsOnAPage : public ::testing::Test {
 protected:
  // The application has to exist before the frame window is created, and the frame has to be shown
  // before a test draws an object on it.
  void SetUp() override {
    ui::Application::Ensure();
    EnterObjectKinds();
    ASSERT_TRUE(frame.CreateFrame("page", ui::WS_Popup, Rect{0, 0, 480, 360}));
    frame.ShowWindow(ui::Show::Show);
    host.pools = CControlIdPools();
  }
  // This runs after the test body, when the test's local objects are gone but frame.objects still
  // holds their addresses. Pumping the loop from here on would hand notices to dead objects.
  void TearDown() override { frame.DestroyWindow(); }
  // Draws into an offscreen surface of the frame's size. The painting flag is up just for the
  // duration of o.Draw, which lets the host tell a script run inside a paint from one that was
  // posted. In the tests with a real clip, the first Draw is also what brings the player or
  // control into being.
  void Draw(CLumivexBaseObject& o) {
    ui::DC dc(480, 360);
    host.painting = true;
    o.Draw(&frame, &dc, nullptr, 0);
    host.painting = false;
  }
  // Counts the free ids by taking them until Allocate answers -1, then gives back all it took, so
  // the ids held by objects are left alone. The kind must have a pool, since the pointer is used
  // unchecked.
  int FreeIds(int kind) {
    int n = 0;
    CActiveXWindowIDMgr* pool = host.pools.ForKind(kind);
    std::vector<int> taken;
    for (int id; (id = pool->Allocate()) != -1;) taken.push_back(id);
    n = static_cast<int>(taken.size());
    for (int id : taken) pool->Release(id);
    return n;
  }
  // An empty result means no clip could be made, and the tests then skip. Clips run at 30 frames a
  // second, so 12 frames last 0.4 seconds.
  std::string Clip(int frames) {
    if (!CanMakeClips()) return {};
    ClipSpec spec;
    spec.frames = frames;
    return CachedClip(spec);
  }

  // Declared before page, which keeps its address, so that the host is destroyed after it.
  PoolHost host;
  HostPage page{&host};
  NoticeFrame frame;
};

TEST_F(MediaObjectsOnAPage, AMissingFileShowsThePlaceholderAndTakesNoIdHoweverOftenItIsDrawn) {
  CLumivexVideoObject video;
  video.SetContainer(&page);
  video.m_videoFile = "/no/such/clip.webm";
  CLumivexQuickTimeObject movie;
  movie.SetContainer(&page);
  movie.m_movieFile = "/no/such/movie.mov";
  // The counts are taken before the first Draw. An id that was taken and kept by any of the three
  // rounds would leave the later counts lower than these.
  const int videoFree = FreeIds(5), movieFree = FreeIds(19);
  for (int i = 0; i < 3; ++i) {
    Draw(video);
    Draw(movie);
  }
  EXPECT_EQ(video.GetControlWnd(true), nullptr);
  EXPECT_EQ(movie.GetControlWnd(true), nullptr);
  EXPECT_EQ(FreeIds(5), videoFree);
  EXPECT_EQ(FreeIds(19), movieFree);
  EXPECT_EQ(host.scriptsDuringPaint, 0);
}

TEST_F(MediaObjectsOnAPage, AVideoPlaysToItsEndWithItsEventsInOrderAndGivesItsIdBack) {
  if (!lvx::media::MediaPlayer::IsAvailable()) GTEST_SKIP() << "the media module is not built";
  const std::string clip = Clip(12);
  if (clip.empty()) GTEST_SKIP() << "gst-launch-1.0 cannot make clips here";
  auto video = std::make_unique<CLumivexVideoObject>();
  video->SetContainer(&page);
  video->SetName("Vid");
  video->SetRect(Rect{10, 10, 330, 250});
  video->m_videoFile = clip;
  // An event leaves a run in the host when it has a script. "On Pause" and "On Stop" get one too,
  // so that a stray one during normal playing would break the exact list below.
  for (const char* e : {"On Play", "On Pause", "On Stop", "On Finish"}) video->FindEvent(e)->SetScript("x = 1");
  frame.objects.push_back(video.get());
  const int free = FreeIds(5);
  Draw(*video);
  ASSERT_NE(video->GetPlayer(), nullptr);
  EXPECT_EQ(FreeIds(5), free - 1);
  EXPECT_GE(video->GetControlId(), 3400);
  EXPECT_LE(video->GetControlId(), 3599);
  // Nothing ran inside the drawing: the player's "Play" is posted.
  EXPECT_EQ(host.scriptsDuringPaint, 0);
  EXPECT_TRUE(host.runs.empty());
  // Testing for an empty list first matters, because back() on an empty vector is undefined.
  // Reaching the end of the clip gives "On Finish" and no "On Stop".
  ASSERT_TRUE(PumpUntil([&] { return !host.runs.empty() && EventNames(host).back() == "On Finish"; }));
  EXPECT_EQ(EventNames(host), (std::vector<std::string>{"On Play", "On Finish"}));
  EXPECT_EQ(host.runs.front().prefix, "local this=\"Vid\";");
  EXPECT_EQ(host.runs.front().chunk, "Page1 -> Vid -> On Play");

  // Cleared so that the wait below counts from zero. The three calls follow one another with no
  // pumping between them, so three notices are queued at once, and the list shows that they are
  // neither merged nor reordered.
  host.runs.clear();
  CDirectShowPlayerWnd* player = video->GetPlayer();
  player->Play();
  player->Pause();
  player->Stop();
  ASSERT_TRUE(PumpUntil([&] { return host.runs.size() >= 3; }));
  EXPECT_EQ(EventNames(host), (std::vector<std::string>{"On Play", "On Pause", "On Stop"}));

  video->ReleaseResources();
  EXPECT_EQ(video->GetControlWnd(false), nullptr);
  // A released object reports id 0, and the free count is back at the value taken before the first
  // Draw.
  EXPECT_EQ(video->GetControlId(), 0);
  EXPECT_EQ(FreeIds(5), free);
}

TEST_F(MediaObjectsOnAPage, APostedEventOfAReleasedPlayerFindsTheObjectStillWhole) {
  if (!lvx::media::MediaPlayer::IsAvailable()) GTEST_SKIP() << "the media module is not built";
  const std::string clip = Clip(12);
  if (clip.empty()) GTEST_SKIP() << "gst-launch-1.0 cannot make clips here";
  CLumivexVideoObject video;
  video.SetContainer(&page);
  video.SetName("Vid");
  video.SetRect(Rect{10, 10, 200, 160});
  video.m_videoFile = clip;
  video.FindEvent("On Play")->SetScript("x = 1");
  frame.objects.push_back(&video);
  Draw(video);
  // Released before the posted "On Play" arrives: the event still runs on the object, and
  // tearing the player down ran no queued message.
  video.ReleaseResources();
  EXPECT_TRUE(host.runs.empty());
  // The queued notice names the object by its id and does not depend on the player, which is why
  // it can still be delivered after the player is gone.
  ASSERT_TRUE(PumpUntil([&] { return !host.runs.empty(); }));
  EXPECT_EQ(EventNames(host), (std::vector<std::string>{"On Play"}));
}

TEST_F(MediaObjectsOnAPage, AMovieRunsToItsEndWithRateChangesAndTheEnd) {
  if (!lvx::media::MediaPlayer::IsAvailable()) GTEST_SKIP() << "the media module is not built";
  const std::string clip = Clip(12);
  if (clip.empty()) GTEST_SKIP() << "gst-launch-1.0 cannot make clips here";
  CLumivexQuickTimeObject movie;
  movie.SetContainer(&page);
  movie.SetName("Movie");
  movie.SetRect(Rect{20, 30, 220, 180});
  movie.m_movieFile = clip;
  movie.m_autostart = 1;
  for (const char* e : {"On Rate Change", "On Movie End", "On Error"}) movie.FindEvent(e)->SetScript("x = 1");
  frame.objects.push_back(&movie);
  Draw(movie);
  ASSERT_NE(movie.GetControl(), nullptr);
  CActiveXWindowIDMgr* pool = host.pools.ForKind(19);
  // The pool remembers which object holds an id, so the object can be found from the id alone.
  EXPECT_EQ(pool->GetObject(movie.GetControlId()), &movie);
  EXPECT_EQ(host.scriptsDuringPaint, 0);
  int code = -1;
  EXPECT_NEAR(movie.GetLength(&code), 0.4, 0.1);
  EXPECT_EQ(code, 0);
  ASSERT_TRUE(PumpUntil([&] { return !host.runs.empty() && EventNames(host).back() == "On Movie End"; }));
  const std::vector<std::string> names = EventNames(host);
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names.front(), "On Rate Change");
  EXPECT_EQ(host.runs.front().prefix, "local this=\"Movie\"; local e_Rate=1.000000;");
  EXPECT_EQ(host.runs.back().prefix, "local this=\"Movie\";");

  // Seek in units of the time scale, and the rate given to Play.
  EXPECT_TRUE(movie.Seek(0.2, &code));
  EXPECT_EQ(code, 0);
  // Seek returns before the position has moved, so the test pumps until it is within 0.05 seconds
  // of the target.
  ASSERT_TRUE(PumpUntil([&] { return std::abs(movie.GetCurrentPos() - 0.2) < 0.05; }));
  // Kept before the release, because afterwards the object can no longer be asked which id it had,
  // and the pool must be shown to have forgotten that one.
  const int id = movie.GetControlId();
  movie.ReleaseResources();
  EXPECT_EQ(pool->GetObject(id), nullptr);
  EXPECT_EQ(movie.CheckMovie(), 7000);
}

TEST_F(MediaObjectsOnAPage, ControlNewsBecomesEventsWithTheirValuesInOrder) {
  if (!lvx::media::MediaPlayer::IsAvailable()) GTEST_SKIP() << "the media module is not built";
  const std::string clip = Clip(12);
  if (clip.empty()) GTEST_SKIP() << "gst-launch-1.0 cannot make clips here";
  // The control's news as its listener, the object, is told it (here directly).
  CLumivexQuickTimeObject movie;
  movie.SetContainer(&page);
  movie.SetName("M");
  movie.SetRect(Rect{40, 50, 240, 200});
  // Every event gets a script, so anything fired beyond the five expected would appear in the
  // final list.
  for (const auto& e : movie.GetEvents()) e->SetScript("x = 1");
  frame.objects.push_back(&movie);
  movie.m_movieFile = clip;
  Draw(movie);
  ASSERT_NE(movie.GetControl(), nullptr);
  // The rate must arrive as a float. This one is an integer 2 and is ignored, so the first run in
  // the list carries 0.500000.
  CQTEventParameters notFloat;
  notFloat.Set(kQTEventRate, CQTValue{CQTValue::kInt, 2});
  movie.OnQTEvent(kQTEventClassStatus, kQTEventRate, 0, notFloat);  // fires nothing
  CQTEventParameters rate;
  rate.Set(kQTEventRate, CQTValue{CQTValue::kFloat, 0.5});
  movie.OnQTEvent(kQTEventClassStatus, kQTEventRate, 0, rate);
  movie.OnQTError(-2010, 3);
  // The arguments are button 1, shift state 3 (Ctrl and Shift) and the point 12, 7 inside the
  // object. With the object's corner at 40, 50 the event gets e_X = 12 + 40 = 52 and e_Y = 7 + 50
  // = 57.
  movie.OnQTMouse(kQTMouseDown, 1, 3, 12, 7);
  movie.OnQTMouse(kQTMouseMove, 0, 0, 13, 8);
  movie.OnQTEvent(kQTEventClassStatus, kQTEventMovieEnd, 0, CQTEventParameters{});
  EXPECT_TRUE(host.runs.empty());  // posted, not run inside the control's call
  ASSERT_TRUE(PumpUntil([&] { return host.runs.size() >= 5; }));
  std::vector<std::string> prefixes;
  for (const auto& r : host.runs) prefixes.push_back(r.chunk.substr(r.chunk.rfind("> ") + 2) + "|" + r.prefix);
  EXPECT_EQ(prefixes,
            (std::vector<std::string>{
                "On Rate Change|local this=\"M\"; local e_Rate=0.500000;",
                "On Error|local this=\"M\";local e_ErrorCode=-2010;local e_ErrorOrigin=3",
                "On Mouse Button Down|local this=\"M\";local e_Button=1;local e_Modifiers = {};e_Modifiers.ctrl=true;"
                "e_Modifiers.alt=false;e_Modifiers.shift=true;local e_XObject=12;local e_YObject=7;local e_X=52;"
                "local e_Y=57;",
                "On Mouse Move|local this=\"M\";local e_Button=0;local e_Modifiers = {};e_Modifiers.ctrl=false;"
                "e_Modifiers.alt=false;e_Modifiers.shift=false;local e_XObject=13;local e_YObject=8;local e_X=53;"
                "local e_Y=58;",
                "On Movie End|local this=\"M\";",
            }));
  // Full screen begins: the object hides; it ends: the object shows again.
  movie.OnQTStatusUpdate(0, kQTStatusFullScreenBegin, "");
  EXPECT_TRUE(movie.GetFullScreen());
  EXPECT_FALSE(movie.IsVisible());
  movie.OnQTStatusUpdate(0, kQTStatusFullScreenEnd, "");
  EXPECT_FALSE(movie.GetFullScreen());
  EXPECT_TRUE(movie.IsVisible());
  movie.ReleaseResources();
}

TEST_F(MediaObjectsOnAPage, AMouseMoveFiresOnlyForAnObjectWithAMoveScript) {
  if (!lvx::media::MediaPlayer::IsAvailable()) GTEST_SKIP() << "the media module is not built";
  const std::string clip = Clip(12);
  if (clip.empty()) GTEST_SKIP() << "gst-launch-1.0 cannot make clips here";
  CLumivexQuickTimeObject movie;
  movie.SetContainer(&page);
  movie.m_movieFile = clip;
  // The move below has no script of its own and must not run merely because another mouse event
  // has one.
  movie.FindEvent("On Mouse Button Up")->SetScript("x = 1");
  frame.objects.push_back(&movie);
  Draw(movie);
  movie.OnQTMouse(kQTMouseMove, 0, 0, 1, 1);
  movie.OnQTMouse(kQTMouseUp, 1, 0, 1, 1);
  ASSERT_TRUE(PumpUntil([&] { return !host.runs.empty(); }));
  // Gives a late move notice time to arrive. Without it the list could look right just because the
  // loop stopped at the first run.
  Settle();
  EXPECT_EQ(EventNames(host), (std::vector<std::string>{"On Mouse Button Up"}));
  movie.ReleaseResources();
}

}  // namespace
}  // namespace lvx::test
