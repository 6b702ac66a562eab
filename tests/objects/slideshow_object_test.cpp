// The slide-show object: its record read from bytes assembled field by field, its first draw
// setting the engine up from the record (AutoStart or the first slide only), its events coming
// back through the window it was drawn on in the order the engine told them (with fades and
// shuffling, pumped until the show ends), values escaped into the event prefix, a disabled or
// hidden object, and what it paints offscreen.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "objects/base/ObjectKind.h"
#include "objects/base/ObjectKinds.h"
#include "objects/base/ObjectRoles.h"
#include "objects/slideshow/SlideShowObject.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/windows/window.h"
#include "tests/objects/object_test_support.h"
#include "tests/support/LoopWaits.h"
#include "tests/support/LuaTestEngine.h"
#include "tests/support/TempDir.h"
#include "tests/support/image_fixtures.h"
#include "script/objects/ObjectKinds.h"

namespace lvx::test {
namespace {

namespace fs = std::filesystem;
using lvx::base::Rect;

std::uint32_t Argb(COLORREF c) { return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

class Pictures {
 public:
  std::string Png(const std::string& name, COLORREF c) {
    const auto bytes = lvx::image::testing::MakePngArgb(8, 8, std::vector<std::uint32_t>(64, Argb(c)));
    const fs::path path = m_dir.Make(name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

 private:
  lvx::test::TempDir m_dir;
};

// The record tail after the common head, as the tables give it: version, the file list (a
// 16-bit count, then each text), 11 ints, two texts, two ints.
ByteBuilder SlideShowRecord(const std::vector<std::string>& files, const std::vector<std::int32_t>& ints,
                            std::string_view highlight, std::string_view click, int highlightMode, int clickMode) {
  ByteBuilder b = RecordHead(kKindSlideShow, "Show", Rect{10, 20, 210, 170});
  b.I32(1).U16(static_cast<std::uint16_t>(files.size()));
  for (const std::string& f : files) b.Str(f);
  for (std::int32_t v : ints) b.I32(v);
  b.Str(highlight).Str(click).I32(highlightMode).I32(clickMode);
  return b;
}

TEST(SlideShowObject, RecordFromAssembledBytes) {
  CRuntimeClass::Register(RUNTIME_CLASS(CKTEvent));
  struct Case {
    std::vector<std::string> files;
    std::int32_t resizeMode;
    int expectedResizeMode;
  } cases[] = {
      {{"Images\\a.png", "b.jpg"}, 2, 2},
      {{}, 1, 1},
      {{"only.bmp"}, 7, 0},  // other modes are stored as 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resizeMode);
    //                         BgStyle BgColour  Border BorderColour Resize        Interval Auto Loop Shuf Trans NoEnl
    const std::vector<std::int32_t> ints = {1, 0x00112233, 5, 0x00445566, c.resizeMode, 1500, 0, 0, 1, 1, 1};
    CLumivexSlideShowObject o;
    LoadRecord(o, SlideShowRecord(c.files, ints, "hl.wav", "cl.wav", 2, 1).Bytes());
    EXPECT_EQ(o.GetName(), "Show");
    EXPECT_EQ(o.GetRect(), (Rect{10, 20, 210, 170}));
    EXPECT_EQ(o.GetSlideFiles(), c.files);
    EXPECT_EQ(o.m_backgroundStyle, 1);
    EXPECT_EQ(o.m_backgroundColor, 0x00112233u);
    EXPECT_EQ(o.m_borderStyle, 5);
    EXPECT_EQ(o.m_borderColor, 0x00445566u);
    EXPECT_EQ(o.m_resizeMode, c.expectedResizeMode);
    EXPECT_EQ(o.m_interval, 1500);
    EXPECT_EQ(o.m_autoStart, 0);
    EXPECT_EQ(o.m_loop, 0);
    EXPECT_EQ(o.m_shuffle, 1);
    EXPECT_EQ(o.m_transitions, 1);
    EXPECT_EQ(o.m_noEnlarge, 1);
    EXPECT_EQ(o.m_sounds.highlight.file, "hl.wav");
    EXPECT_EQ(o.m_sounds.click.file, "cl.wav");
    EXPECT_EQ(o.m_sounds.highlight.mode, 2);
    EXPECT_EQ(o.m_sounds.click.mode, 1);
  }
  // Stored, the object writes its own part of the record back as it was read.
  const std::vector<std::int32_t> ints = {0, 1, 1, 2, 1, 3000, 1, 1, 0, 0, 0};
  const auto bytes = SlideShowRecord({"x.png", "y.png"}, ints, "h", "c", 1, 2).Bytes();
  const std::size_t head = RecordHead(kKindSlideShow, "Show", Rect{10, 20, 210, 170}).Bytes().size();
  CLumivexSlideShowObject read;
  LoadRecord(read, bytes);
  CMemFile out;
  {
    CArchive ar(&out, CArchive::store);
    read.Serialize(ar);
  }
  const std::vector<std::uint8_t>& stored = out.GetData();
  ASSERT_GE(stored.size(), bytes.size() - head);
  EXPECT_TRUE(std::equal(bytes.begin() + static_cast<std::ptrdiff_t>(head), bytes.end(),
                         stored.end() - static_cast<std::ptrdiff_t>(bytes.size() - head)));
}

TEST(SlideShowObject, ConstructedDefaultsEventsAndKind) {
  CLumivexSlideShowObject o;
  EXPECT_EQ(o.GetKind(), kKindSlideShow);
  EXPECT_EQ(o.GetRect(), (Rect{0, 0, 350, 262}));
  EXPECT_EQ(o.m_interval, 3000);
  EXPECT_EQ(o.m_autoStart, 1);
  EXPECT_EQ(o.m_loop, 1);
  EXPECT_EQ(o.GetControlWnd(false), nullptr);
  std::vector<std::string> events;
  for (const auto& e : o.GetEvents()) events.push_back(e->GetName() + "(" + e->GetArgSignature() + ")");
  EXPECT_EQ(events, (std::vector<std::string>{"On Click()", "On Right-Click()", "On Enter()", "On Leave()",
                                              "On Play()", "On Pause()", "On Finished()",
                                              "On Slide Changed(number e_Index, string e_FilePath)"}));
  EnterObjectKinds();
  const ObjectKind* kind = FindObjectKind(kKindSlideShow);
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(kind->archiveClass, RUNTIME_CLASS(CLumivexSlideShowObject));
  EXPECT_TRUE(kind->Has(kRoleSlideShow | kRoleOwnHitTest));
  EXPECT_EQ(kind->releaseRule, ObjectReleaseRule::kAlsoInWindowedMode);
  EXPECT_STREQ(FindScriptObjectKind(ProductObjectKinds(), kKindSlideShow)->library, "SlideShow");
  ASSERT_NE(kind->create, nullptr);
  auto made = kind->create();
  EXPECT_NE(dynamic_cast<ISlideShowRole*>(made.get()), nullptr);
}

// A page window that hands the object's posted news back to it, as the host windows do.
class PageWindow : public ui::Window {
 public:
  CLumivexSlideShowObject* object = nullptr;
  std::vector<int> codes;

 protected:
  ui::LRESULT OnMessage(ui::UINT message, ui::WPARAM w, ui::LPARAM l) override {
    if (message == WM_KT_OBJECTNOTICE && object != nullptr && static_cast<std::uint64_t>(w) == object->GetObjectId()) {
      codes.push_back(static_cast<int>(l));
      object->OnOwnNotice(static_cast<int>(l), 0);
      return 0;
    }
    return ui::Window::OnMessage(message, w, l);
  }
};

class SlideShowOnPage : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Application::Ensure();
    ASSERT_TRUE(window.CreateFrame("page", ui::WS_Popup, Rect{0, 0, 300, 200}));
    window.object = &show;
    show.SetContainer(&page);
    show.SetName("Show");
    show.SetRect(Rect{10, 10, 110, 90});
    for (const char* e : {"On Play", "On Pause", "On Finished", "On Slide Changed"}) show.FindEvent(e)->SetScript("x");
  }
  void TearDown() override {
    show.ReleaseResources();
    window.DestroyWindow();
  }
  void DrawOnce() {
    ui::DC dc(300, 200);
    show.Draw(&window, &dc, nullptr, 0);
  }
  // The events run so far, by name.
  std::vector<std::string> Events() const {
    std::vector<std::string> names;
    for (const auto& run : host.runs) names.push_back(run.chunk.substr(run.chunk.rfind(" -> ") + 4));
    return names;
  }
  bool Ran(const std::string& event) const {
    const auto names = Events();
    return std::find(names.begin(), names.end(), event) != names.end();
  }

  ObjectHostDouble host;
  HostPage page{&host};
  PageWindow window;
  CLumivexSlideShowObject show;
  Pictures pictures;
};

// With fades and shuffling the show runs to its end; the events come in the engine's order, the
// first slide's change before the play, and each slide's number and path reach the script.
TEST_F(SlideShowOnPage, FadesAndShufflingRunTheirEventsInOrder) {
  const std::vector<std::string> files = {pictures.Png("1.png", RGB(255, 0, 0)), pictures.Png("2.png", RGB(0, 255, 0)),
                                          pictures.Png("3.png", RGB(0, 0, 255))};
  show.SetImageFiles(files);
  show.m_loop = 0;
  show.m_shuffle = 1;
  show.m_transitions = 1;
  show.m_interval = 80;
  DrawOnce();
  EXPECT_TRUE(show.IsStarted());
  EXPECT_TRUE(show.IsPlaying());
  // Nothing runs inside the draw: the news waits in the queue.
  EXPECT_TRUE(host.runs.empty());
  ASSERT_TRUE(PumpUntil([&] { return Ran("On Finished"); }));
  EXPECT_EQ(Events(), (std::vector<std::string>{"On Slide Changed", "On Play", "On Slide Changed",
                                                "On Slide Changed", "On Finished"}));
  EXPECT_EQ(window.codes, (std::vector<int>{3, 0, 3, 3, 2}));
  // The slides in the shuffled order, numbered from 1.
  const std::vector<std::string> order = show.GetImageFiles();
  EXPECT_TRUE(std::is_permutation(order.begin(), order.end(), files.begin()));
  EXPECT_EQ(show.GetSlideFiles(), files);  // the object's own list is the one it was given
  const int changes[] = {0, 2, 3};
  for (int i = 0; i < 3; ++i) {
    const std::string& prefix = host.runs[static_cast<std::size_t>(changes[i])].prefix;
    EXPECT_NE(prefix.find("local e_Index = " + std::to_string(i + 1) + ";"), std::string::npos) << prefix;
    EXPECT_NE(prefix.find("local e_FilePath = \"" + order[static_cast<std::size_t>(i)] + "\""), std::string::npos)
        << prefix;
  }
  EXPECT_EQ(host.runs[1].prefix, "local this=\"Show\";");
  EXPECT_EQ(host.Chunks().substr(0, 35), "Page1 -> Show -> On Slide Changed;P");
}

TEST_F(SlideShowOnPage, WithoutAutoStartTheFirstSlideShowsAndWaits) {
  show.SetImageFiles({pictures.Png("a.png", RGB(255, 0, 0)), pictures.Png("b.png", RGB(0, 0, 255))});
  show.m_autoStart = 0;
  DrawOnce();
  EXPECT_FALSE(show.IsPlaying());
  EXPECT_EQ(show.GetCurrentSlide(), 0);
  ASSERT_TRUE(PumpUntil([&] { return !host.runs.empty(); }));
  // A mark well behind the news: nothing more came.
  LoopMark mark(20, 3);
  ASSERT_TRUE(PumpUntil([&] { return mark.Reached(); }));
  EXPECT_EQ(Events(), std::vector<std::string>{"On Slide Changed"});
  show.Play();
  ASSERT_TRUE(PumpUntil([&] { return Ran("On Play"); }));
  show.Pause();
  ASSERT_TRUE(PumpUntil([&] { return Ran("On Pause"); }));
  EXPECT_EQ(Events(), (std::vector<std::string>{"On Slide Changed", "On Slide Changed", "On Play", "On Pause"}));
}

// A file name is a value: quotes, backslashes and line breaks in it cannot end the literal.
TEST_F(SlideShowOnPage, FilePathsAreEscapedIntoThePrefix) {
  const std::string hostile = "C:\\Show\\a\"b\nc'); os.exit(1) --.png";
  show.SetImageFiles({hostile});
  show.m_autoStart = 0;
  DrawOnce();
  ASSERT_TRUE(PumpUntil([&] { return !host.runs.empty(); }));
  const std::string& prefix = host.runs[0].prefix;
  EXPECT_NE(prefix.find("local e_FilePath = \"C:\\\\Show\\\\a\\\"b"), std::string::npos) << prefix;
  EXPECT_EQ(prefix.find('\n'), std::string::npos) << prefix;
  LuaTestEngine lua;
  const LuaResult r = lua.Eval(prefix + "\nreturn e_FilePath, e_Index");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r[0], hostile);
  EXPECT_EQ(r[1], "1");
}

TEST_F(SlideShowOnPage, DisabledHiddenAndReleased) {
  show.SetImageFiles({pictures.Png("a.png", RGB(255, 0, 0))});
  // Hidden: neither drawn nor set up.
  show.SetVisible(false);
  DrawOnce();
  EXPECT_FALSE(show.IsStarted());
  EXPECT_FALSE(show.IsPlaying());
  // Disabled: the engine runs on, the events are dropped.
  show.SetVisible(true);
  show.SetEnabled(false);
  DrawOnce();
  EXPECT_TRUE(show.IsStarted());
  ASSERT_TRUE(PumpUntil([&] { return window.codes.size() >= 2; }));
  EXPECT_TRUE(host.runs.empty());
  // Released: stopped (telling the pause), set up afresh at the next draw.
  show.SetEnabled(true);
  show.ReleaseResources();
  EXPECT_FALSE(show.IsStarted());
  EXPECT_FALSE(show.IsPlaying());
  ASSERT_TRUE(PumpUntil([&] { return Ran("On Pause"); }));
  DrawOnce();
  EXPECT_TRUE(show.IsPlaying());
  // Stopping as a page is left tells the pause too.
  static_cast<ISlideShowRole&>(show).StopSlideShow();
  EXPECT_FALSE(show.IsPlaying());
}

// The pointer as on the other windowless kinds: each step's event, look and sound.
TEST_F(SlideShowOnPage, PointerEventsLooksAndSounds) {
  for (const char* e : {"On Enter", "On Leave", "On Click", "On Right-Click"}) show.FindEvent(e)->SetScript("x");
  show.m_sounds.highlight.mode = CLumivexBaseObject::kSoundOwnFile;
  show.m_sounds.highlight.file = "enter.wav";
  show.m_sounds.click.mode = CLumivexBaseObject::kSoundOwnFile;
  show.m_sounds.click.file = "click.wav";
  const struct {
    void (CLumivexSlideShowObject::*step)(ui::Window*, int, int);
    const char* event;  // "" for none
    int look;
    std::size_t sounds;
  } steps[] = {
      {&CLumivexSlideShowObject::OnMouseOver, "On Enter", kVisualHighlight, 1},
      {&CLumivexSlideShowObject::OnMouseOver, "", kVisualHighlight, 1},  // already over it
      {&CLumivexSlideShowObject::OnLButtonDown, "", kVisualDown, 2},
      {&CLumivexSlideShowObject::OnLButtonUp, "On Click", kVisualHighlight, 2},
      {&CLumivexSlideShowObject::OnRButtonUp, "On Right-Click", kVisualHighlight, 2},
      {&CLumivexSlideShowObject::OnMouseOut, "On Leave", kVisualNormal, 2},
      {&CLumivexSlideShowObject::OnMouseOut, "", kVisualNormal, 2},
  };
  for (const auto& step : steps) {
    const std::size_t before = host.runs.size();
    (show.*step.step)(&window, 20, 20);
    SCOPED_TRACE(step.event);
    EXPECT_EQ(host.runs.size(), before + (*step.event ? 1 : 0));
    if (*step.event) {
      EXPECT_EQ(Events().back(), step.event);
    }
    EXPECT_EQ(show.GetVisualState(), step.look);
    EXPECT_EQ(host.played.size(), step.sounds);
  }
  EXPECT_EQ(host.played, (std::vector<std::string>{"enter.wav", "click.wav"}));
  // Invisible: no event, the look back to normal.
  show.SetVisible(false);
  show.SetVisualState(kVisualHighlight);
  show.OnLButtonUp(&window, 20, 20);
  EXPECT_EQ(show.GetVisualState(), kVisualNormal);
  EXPECT_EQ(Events().back(), "On Leave");
}

// Drawn offscreen: the slide over the object's area, the border, the page around it untouched.
TEST_F(SlideShowOnPage, PaintsTheSlideOffscreen) {
  show.SetImageFiles({pictures.Png("red.png", RGB(255, 0, 0))});
  show.m_resizeMode = 1;  // stretched over the picture area
  show.m_borderStyle = 1;
  show.m_borderColor = RGB(0, 0, 255);
  show.m_backgroundStyle = 1;  // no fill
  show.m_autoStart = 0;
  ui::DC dc(300, 200);
  dc.FillSolidRect(Rect{0, 0, 300, 200}, RGB(128, 128, 128));
  show.Draw(&window, &dc, nullptr, 0);
  const struct {
    lvx::base::Point p;
    COLORREF colour;
  } pixels[] = {
      {{10, 10}, RGB(0, 0, 255)},    {{109, 89}, RGB(0, 0, 255)}, {{11, 11}, RGB(255, 0, 0)},
      {{108, 88}, RGB(255, 0, 0)},   {{60, 50}, RGB(255, 0, 0)},  {{9, 9}, RGB(128, 128, 128)},
      {{110, 90}, RGB(128, 128, 128)},
  };
  for (const auto& px : pixels) EXPECT_EQ(dc.GetPixel(px.p) & 0xFFFFFF, px.colour) << px.p.x << "," << px.p.y;
}

}  // namespace
}  // namespace lvx::test
