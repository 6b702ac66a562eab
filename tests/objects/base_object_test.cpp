/*
 * Exercises CLumivexBaseObject without real pages or documents: loading its stored record,
 * anchored resizing, hit and redraw tests, events, sounds and the link to a control window. An
 * object gets its host through the page given to SetContainer, so most tests build a FakeHost,
 * wrap it in a HostPage and join the object to it before acting. What the object asks of the host
 * ends up in the host's vectors, and the tests compare those with the expected calls. Stored
 * records are assembled by Head and read back through Load.
 */
#include <gtest/gtest.h>

#include <optional>

#include "objects/base/LumivexBaseObject.h"
#include "platform/ui/app/application.h"
#include "platform/ui/windows/window.h"
#include "tests/support/ByteBuilder.h"

using lvx::base::Point;
using lvx::base::Rect;
using lvx::base::Size;

namespace {

// A host without windows: fixed sizes, and a log of the scripts handed to the road.
struct FakeHost : IObjectHost {
  // This size is the last resort: an object that joins a page takes it only when neither the
  // dialog nor the view reports a usable one.
  Size page{790, 545};
  std::optional<Size> view;
  std::optional<Size> dialog;
  std::optional<Size> owner;
  std::string container = "Page1";
  bool hasContainerWindow = true;
  std::vector<Rect> invalidated;
  struct Run {
    std::string script, chunk, prefix;
    ChunkOwner owner;
  };
  std::vector<Run> runs;

  Size GetProjectPageSize() const override { return page; }
  std::optional<Size> GetViewClientSize() const override { return view; }
  std::optional<Size> GetOpenDialogSize() const override { return dialog; }
  std::optional<Size> GetScriptOwnerClientSize() const override { return owner; }
  int RunScript(const std::string& s, const ChunkOwner& o, const std::string& p) override {
    // The chunk name is turned into text during the call, so moving the object to another
    // container later does not change what was logged.
    runs.push_back({s, o.ChunkName(), p, o});
    return 0;
  }
  bool InvalidateCurrentContainer(const Rect& r) override {
    if (!hasContainerWindow) return false;
    invalidated.push_back(r);
    return true;
  }
  std::string highlightSound, clickSound;
  std::vector<std::string> played;
  std::vector<ui::Window*> skinned;
  std::string GetStandardSound(bool click) const override { return click ? clickSound : highlightSound; }
  void PlayObjectSound(const std::string& path) override { played.push_back(path); }
  void SkinWindow(ui::Window* w) override { skinned.push_back(w); }
};

// A page of a host: the objects that join it reach the host through it, and only so.
struct HostPage : IObjectContainer {
  // The host is borrowed, not owned, so it has to outlive the page. A null host is a legal value
  // and stands for a page without a document.
  explicit HostPage(IObjectHost* h, std::string n = "Page1") : host(h), name(std::move(n)) {}
  IObjectHost* host;
  std::string name;
  const std::string& GetContainerName() const override { return name; }
  IObjectHost* GetObjectHost() const override { return host; }
};

// The smallest concrete object. It never has a control window, so its visibility and enabled
// setters can change nothing but the object's own flags.
class TestObject : public CLumivexBaseObject {
  DECLARE_SERIAL(TestObject)
 public:
  ui::Window* GetControlWnd(bool) override { return nullptr; }
};
IMPLEMENT_SERIAL(TestObject, CLumivexBaseObject, VERSIONABLE_SCHEMA | 1)

// The common head of an object record, field by field.
lvx::test::ByteBuilder Head(std::int32_t kind, std::string_view name, Rect r, int anchors) {
  lvx::test::ByteBuilder b;
  // The stream carries no field names, so these writes must stay in the order in which Serialize
  // reads them.
  b.I32(1).I32(kind).Str(name);
  b.I32(r.left).I32(r.top).I32(r.right).I32(r.bottom);
  b.Str("tip");              // tooltip
  b.I32(1);                  // cursor: hand
  // The five reserved values run from 7 to 11 without a repeat, so a field read out of turn shows
  // up at the wrong index in GetReservedFields.
  b.I32(7);                  // reserved
  // A new object is visible, so a stored 0 proves that the flag came from the record and not from
  // the constructor.
  b.I32(0);                  // visible
  b.I32(8);                  // reserved
  b.I32(1);                  // enabled
  b.I32(9).I32(10).I32(11);  // reserved
  b.I32(4);                  // tab index
  b.I32(anchors);
  // The head stops short of the event list. A caller completes the record by appending a 16-bit
  // event count, then the events.
  return b;
}

// Calls Serialize directly, so the bytes begin with the record itself and carry no class tag for
// the object. The archive is declared after the file and is therefore destroyed before it, while
// the file it points to still exists.
void Load(CLumivexBaseObject& object, const std::vector<std::uint8_t>& bytes) {
  CMemFile file(bytes);
  CArchive ar(&file, CArchive::load);
  object.Serialize(ar);
}

// The page size is captured at the moment the object joins a page: an open dialog wins over the
// view, and the view over the project size. Each row uses a new object, so no earlier capture can
// leak into it.
TEST(BaseObject, ConstructionDefaultsAndCapturedSizeOrder) {
  FakeHost host;
  HostPage page(&host);
  struct Case {
    std::optional<Size> view, dialog;
    Size expected;
  } cases[] = {
      {std::nullopt, std::nullopt, {790, 545}},
      {Size{800, 600}, std::nullopt, {800, 600}},
      {Size{800, 600}, Size{430, 300}, {430, 300}},
      {Size{800, 600}, Size{0, 300}, {800, 600}},  // a dialog of no width does not count
  };
  for (const Case& c : cases) {
    host.view = c.view;
    host.dialog = c.dialog;
    TestObject o;
    EXPECT_EQ(o.GetCapturedPageSize(), (Size{0, 0}));  // no host before it joins a page
    o.SetContainer(&page);
    EXPECT_EQ(o.GetCapturedPageSize(), c.expected);
    EXPECT_EQ(o.GetName(), "Object1");
    EXPECT_EQ(o.GetRect(), (Rect{0, 0, 200, 150}));
    EXPECT_EQ(o.GetTabIndex(), -1);
    EXPECT_EQ(o.GetToolId(), -1);
    EXPECT_TRUE(o.IsVisible());
    EXPECT_TRUE(o.IsEnabled());
  }
  TestObject lone;
  HostPage hostless(nullptr);
  lone.SetContainer(&hostless);
  // Joining a page whose host is null is allowed and leaves the captured size at zero by zero.
  EXPECT_EQ(lone.GetCapturedPageSize(), (Size{0, 0}));
}

TEST(BaseObject, ReadsTheRecordHeadFromStoredBytes) {
  FakeHost host;
  host.view = Size{1024, 768};
  HostPage page(&host);
  // The archive finds a stored object's class by its name, so CKTEvent must be registered before
  // Load meets the first event.
  CRuntimeClass::Register(RUNTIME_CLASS(CKTEvent));
  auto bytes = Head(8, "Hot", Rect{10, 20, 110, 70}, 5);
  // Two events, each class-tagged: signature, name, script.
  bytes.U16(2);
  bytes.NewClass("CKTEvent").I32(1).Str("").Str("On Click").Str("x = 1");
  // In the archive format the high bit marks a class tag and the low bits give its index, so
  // 0x8001 means "the first class already seen" and the name is not written again.
  bytes.U16(0x8001).I32(1).Str("").Str("on click").Str("x = 2");
  TestObject o;
  o.SetContainer(&page);
  Load(o, bytes.Bytes());
  EXPECT_EQ(o.GetKind(), 8);
  EXPECT_EQ(o.GetName(), "Hot");
  EXPECT_EQ(o.GetRect(), (Rect{10, 20, 110, 70}));
  // Loading also sets the reference rectangle, so later anchored resizes start from the stored
  // position.
  EXPECT_EQ(o.GetReferenceRect(), o.GetRect());
  // The record holds no page size; this one comes from the view of the host that the object joined
  // before loading.
  EXPECT_EQ(o.GetCapturedPageSize(), (Size{1024, 768}));
  EXPECT_EQ(o.GetTooltipText(), "tip");
  EXPECT_EQ(o.GetCursor(), 1);
  EXPECT_FALSE(o.IsVisible());
  EXPECT_TRUE(o.IsEnabled());
  EXPECT_EQ(o.GetTabIndex(), 4);
  EXPECT_EQ(o.GetAnchors(), 5);
  const int reserved[] = {7, 8, 9, 10, 11};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(o.GetReservedFields()[i], reserved[i]);
  ASSERT_EQ(o.GetEvents().size(), 2u);
  // Any letter case finds the first of two same-named events.
  EXPECT_EQ(o.GetEventScript("ON CLICK"), "x = 1");
  // An event that does not exist gives an empty script, just as an event without code would.
  EXPECT_EQ(o.GetEventScript("On Enter"), "");
}

TEST(BaseObject, TruncatedRecordRaisesTheArchiveException) {
  auto bytes = Head(0, "B", Rect{0, 0, 1, 1}, 0).Bytes();
  // The first cut falls inside the first four-byte integer, the second further into the head, and
  // the last one right after it, where the event count is due.
  for (std::size_t cut : {std::size_t{3}, std::size_t{20}, bytes.size()}) {
    SCOPED_TRACE(cut);
    TestObject o;
    std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + cut);
    EXPECT_THROW(Load(o, part), CArchiveException);  // the full head still lacks its event list
  }
}

// An anchored edge moves by the difference between the new and the captured window size. With 800
// captured and 850 given, a right edge at 200 goes to 250; with both sides anchored, the object
// slides and keeps its width.
TEST(BaseObject, AnchoredResizeFollowsTheReference) {
  FakeHost host;
  host.owner = Size{800, 600};
  HostPage page(&host);
  struct Case {
    int anchors;
    int width, height;
    Rect expected;
  } cases[] = {
      {0, 900, 700, {100, 100, 200, 150}},
      {kAnchorLeft | kAnchorRight, 900, 600, {200, 100, 300, 150}},
      {kAnchorRight, 850, 600, {100, 100, 250, 150}},
      {kAnchorLeft, 1000, 600, {300, 100, 200, 150}},  // inverted: no clamping
      {kAnchorTop | kAnchorBottom, 800, 650, {100, 150, 200, 200}},
      {kAnchorRight | kAnchorBottom, 800, 600, {100, 100, 200, 150}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anchors);
    TestObject o;
    o.SetContainer(&page);
    o.SetRect({100, 100, 200, 150});
    // The mask bit converts to bool. The first setter that receives true captures the host's 800 x
    // 600 and the current rectangle, so SetRect has to come first.
    o.SetResizeLeft(c.anchors & kAnchorLeft);
    o.SetResizeTop(c.anchors & kAnchorTop);
    o.SetResizeRight(c.anchors & kAnchorRight);
    o.SetResizeBottom(c.anchors & kAnchorBottom);
    o.OnParentResize(c.width, c.height);
    EXPECT_EQ(o.GetRect(), c.expected);
    // Anchored edges are computed from the reference and not from their last position, so even the
    // row that turned the rectangle inside out returns exactly.
    o.OnParentResize(800, 600);  // back to the captured size: the reference again
    EXPECT_EQ(o.GetRect(), (Rect{100, 100, 200, 150}));
  }
}

// A page laid out at a page offset (a centred full-screen page): a capture made there keeps the
// reference relative to the page, so laying the page out again leaves every object where it is,
// and anchored edges keep their distances to the window's edges through any number of resizes.
TEST(BaseObject, LayoutAtAPageOffsetCountsTheOffsetOnce) {
  FakeHost host;
  host.owner = Size{800, 600};
  HostPage page(&host);
  const Point offset{300, 250};
  // One object is never touched, one is moved as a script would move it, and one is anchored left
  // and right.
  TestObject still, moved, anchored;
  for (TestObject* o : {&still, &moved, &anchored}) o->SetContainer(&page);
  Load(still, Head(1, "Still", {10, 10, 60, 30}, 0).U16(0).Bytes());
  Load(moved, Head(1, "Moved", {10, 40, 60, 60}, 0).U16(0).Bytes());
  Load(anchored, Head(1, "Anchored", {100, 50, 150, 70}, kAnchorLeft | kAnchorRight).U16(0).Bytes());
  for (TestObject* o : {&still, &moved, &anchored}) {
    // Joining the page captured the 790 x 545 project size. The widths below are counted from 800,
    // so the reference size is replaced first.
    o->SetReferencePageSize({800, 600});
    o->LayOutAt(offset);
  }
  EXPECT_EQ(still.GetRect(), (Rect{310, 260, 360, 280}));
  // A script puts it at (20, 45) of the page, as the document does: offset added, layout captured.
  moved.SetRect(Rect{320, 295, 370, 315});
  // The capture takes the page offset off again: 320 - 300 = 20 and 295 - 250 = 45.
  moved.CaptureLayout();
  EXPECT_EQ(moved.GetReferenceRect(), (Rect{20, 45, 70, 65}));
  // Repetition is the point. If the reference already contained the offset, another layout would
  // add it again and push a left edge from 310 to 610.
  for (int round = 0; round < 3; ++round) {
    for (TestObject* o : {&still, &moved, &anchored}) o->LayOutAt(offset);
    EXPECT_EQ(still.GetRect(), (Rect{310, 260, 360, 280})) << round;
    EXPECT_EQ(moved.GetRect(), (Rect{320, 295, 370, 315})) << round;
    // Width 900 gives a left edge of 400 + 100 = 500. The list ends at 800, so each round leaves
    // the object where it started.
    for (const int width : {900, 750, 1000, 800}) {
      anchored.OnParentResize(width, 600);
      EXPECT_EQ(anchored.GetRect(), (Rect{400 + width - 800, 300, 450 + width - 800, 320})) << round << " " << width;
    }
  }
}

TEST(BaseObject, FirstAnchorCapturesLaterOnesDoNot) {
  FakeHost host;
  host.owner = Size{800, 600};
  HostPage page(&host);
  TestObject o;
  o.SetContainer(&page);
  o.SetRect({10, 10, 50, 50});
  o.SetResizeLeft(true);  // captures 800 x 600 and the rectangle
  // The host now reports another size, so a second capture would be visible in the captured page
  // size.
  host.owner = Size{500, 500};
  o.SetRect({20, 20, 60, 60});
  o.SetResizeTop(true);  // a second bit: no new capture
  EXPECT_EQ(o.GetCapturedPageSize(), (Size{800, 600}));
  EXPECT_EQ(o.GetReferenceRect(), (Rect{10, 10, 50, 50}));
  // Anchored edges start from the reference: left 10 + 10 = 20 and top 10 + 5 = 15. The edges
  // without an anchor keep the 60 of the current rectangle, not the 50 of the reference.
  o.OnParentResize(810, 605);
  EXPECT_EQ(o.GetRect(), (Rect{20, 15, 60, 60}));
}

TEST(BaseObject, RedrawTestAnswersOnceAfterAnAnchoredMove) {
  FakeHost host;
  host.owner = Size{800, 600};
  HostPage page(&host);
  TestObject o;
  o.SetContainer(&page);
  o.SetRect({0, 0, 10, 10});
  o.SetResizeRight(true);
  // This area lies far from the object, so a true answer for it can only come from the flag set by
  // a move.
  const Rect miss{500, 500, 600, 600};
  const std::vector<int> kinds = {3, 1, 0};
  EXPECT_FALSE(o.NeedsRedraw(&miss, kinds));
  o.OnParentResize(820, 600);
  ASSERT_EQ(host.invalidated.size(), 2u);
  EXPECT_FALSE(o.NeedsRedraw(&miss, {5, 4}));  // not its kind: the flag stays
  // A true answer uses the flag up, which is why the same question gets false right after.
  EXPECT_TRUE(o.NeedsRedraw(&miss, kinds));
  EXPECT_FALSE(o.NeedsRedraw(&miss, kinds));
  const Rect hit{5, 5, 6, 6};
  EXPECT_TRUE(o.NeedsRedraw(&hit, kinds));
  // The list of kinds is a filter that comes on top of the overlap: with an empty list even a
  // touching area needs no redraw.
  EXPECT_FALSE(o.NeedsRedraw(&hit, {}));
}

// Left and top edges belong to the object, right and bottom do not: for 10 to 20, the point 19
// hits and 20 misses.
TEST(BaseObject, HitTestExcludesEdgesAndHiddenOrDisabledObjects) {
  TestObject o;
  o.SetRect({10, 10, 20, 20});
  EXPECT_TRUE(o.HitTest({10, 10}));
  EXPECT_TRUE(o.HitTest({19, 19}));
  EXPECT_FALSE(o.HitTest({20, 15}));
  EXPECT_FALSE(o.HitTest({15, 20}));
  o.SetEnabled(false);
  EXPECT_FALSE(o.HitTest({15, 15}));
  // Enabled again before hiding, so that the next miss is due to visibility alone.
  o.SetEnabled(true);
  o.SetVisible(false);
  EXPECT_FALSE(o.HitTest({15, 15}));
}

TEST(BaseObject, ControlStyleAndVisualState) {
  TestObject o;
  EXPECT_EQ(o.GetControlStyle(), 0x46010000u | 0x10000000u);
  o.SetEnabled(false);
  // Disabling adds the bit 0x08000000 to the base style, while 0x10000000 is present only as long
  // as the object is visible.
  EXPECT_EQ(o.GetControlStyle(), 0x4E010000u | 0x10000000u);
  o.SetVisible(false);
  EXPECT_EQ(o.GetControlStyle(), 0x4E010000u);
  o.ResetVisualState();
  // The object is also hidden at this point, yet the state that results is the disabled one.
  EXPECT_EQ(o.GetVisualState(), kVisualDisabled);
  o.SetEnabled(true);
  o.ResetVisualState();
  EXPECT_EQ(o.GetVisualState(), kVisualNormal);
}

TEST(BaseObject, FireEventNamesTheOwningContainerAndSkipsEmptyScripts) {
  FakeHost host;
  TestObject o;
  // The quotes in the name test two paths: the prefix must escape them to remain one script
  // string, while the chunk name shows them as they are.
  o.SetName("Btn \"1\"");
  o.GetEvents().push_back(std::make_unique<CKTEvent>("On Click", "Page.Jump('x')", ""));
  o.GetEvents().push_back(std::make_unique<CKTEvent>("On Enter", "", ""));
  o.FireEvent("On Click", "");  // in no container: no host, nothing runs
  HostPage dialog(&host, "SomeDialog");
  o.SetContainer(&dialog);
  o.FireEvent("On Enter", "local this=\"x\";");
  EXPECT_TRUE(host.runs.empty());  // empty script: no chunk at all
  // The event is found in any letter case, but the chunk name repeats the caller's spelling, here
  // "on click".
  o.FireEvent("on click", ThisPrefix(o.GetName()));
  HostPage page(&host, "Page1");
  o.SetContainer(&page);
  o.FireEvent("On Click", "");
  ASSERT_EQ(host.runs.size(), 2u);
  // The container that holds the object names the chunk, whatever the host's current one is.
  EXPECT_EQ(host.runs[0].chunk, "SomeDialog -> Btn \"1\" -> on click");
  EXPECT_EQ(host.runs[0].prefix, "local this=\"Btn \\\"1\\\"\";");
  EXPECT_EQ(host.runs[1].chunk, "Page1 -> Btn \"1\" -> On Click");
  // The page has the same name as the previous one, so only the null host can explain why nothing
  // runs.
  HostPage hostless(nullptr, "Page1");
  o.SetContainer(&hostless);
  o.FireEvent("On Click", "");  // no document: nothing
  EXPECT_EQ(host.runs.size(), 2u);
}

// Two documents side by side (no host is global): each object reaches the host of its own
// page, for scripts, redraws and project paths alike.
TEST(BaseObject, EachObjectReachesTheHostOfItsOwnContainer) {
  struct PathHost : FakeHost {
    std::string folder;
    // FakeHost leaves this method to the interface. Overriding it with a folder per host makes the
    // logged sound path tell which host resolved it.
    std::string ResolveProjectPath(const std::string& path) const override { return folder + "/" + path; }
  } first, second;
  first.folder = "/one";
  second.folder = "/two";
  first.highlightSound = second.highlightSound = "over.ogg";
  HostPage a(&first, "A"), b(&second, "B");
  TestObject x, y;
  x.SetContainer(&a);
  y.SetContainer(&b);
  for (TestObject* o : {&x, &y}) {
    o->GetEvents().push_back(std::make_unique<CKTEvent>("On Click", "n = 1", ""));
    o->FireEvent("On Click", "");
    o->PlayObjectSound(CLumivexBaseObject::kSoundStandard, "", false);
  }
  ASSERT_EQ(first.runs.size(), 1u);
  ASSERT_EQ(second.runs.size(), 1u);
  EXPECT_EQ(first.runs[0].chunk, "A -> Object1 -> On Click");
  EXPECT_EQ(second.runs[0].chunk, "B -> Object1 -> On Click");
  EXPECT_EQ(first.played, (std::vector<std::string>{"/one/over.ogg"}));
  EXPECT_EQ(second.played, (std::vector<std::string>{"/two/over.ogg"}));
}

// An object whose control is a real window once made.
class WindowedObject : public CLumivexBaseObject {
 public:
  // A window object can outlive its window. Callers that pass true get it only while the window
  // exists; with false they also get one whose window is destroyed.
  ui::Window* GetControlWnd(bool onlyIfValid) override {
    if (!m_control) return nullptr;
    return !onlyIfValid || m_control->IsWindow() ? m_control.get() : nullptr;
  }
  std::unique_ptr<ui::Window> m_control;
};

TEST(BaseObject, FlagsReachTheControlWindowWhenThereIsOne) {
  ui::Application::Ensure();
  FakeHost host;
  HostPage page(&host);
  WindowedObject o;
  o.SetContainer(&page);
  o.SetVisible(false);  // no control yet: only the flag
  o.SetEnabled(false);
  EXPECT_EQ(o.GetControlHwnd(), ui::WindowHandle{});
  o.ApplySkin();
  EXPECT_TRUE(host.skinned.empty());

  ui::Window frame;
  ASSERT_TRUE(frame.CreateFrame("", ui::WS_Popup | ui::WS_Visible, {0, 0, 50, 50}));
  o.m_control = std::make_unique<ui::Window>();
  o.m_control->CreateChild(&frame, {0, 0, 10, 10}, 3000);
  EXPECT_EQ(o.GetControlHwnd(), o.m_control->GetHandle());
  // Both flags were already false before the control existed, and the test installs the control
  // behind the object's back. Setting the flags again is what passes them on to the window.
  o.SetVisible(false);
  o.SetEnabled(false);
  EXPECT_FALSE(o.m_control->IsWindowVisible());
  EXPECT_FALSE(o.m_control->IsWindowEnabled());
  o.SetVisible(true);
  o.SetEnabled(true);
  EXPECT_TRUE(o.IsVisible());
  EXPECT_TRUE(o.m_control->IsWindowVisible());
  EXPECT_TRUE(o.m_control->IsWindowEnabled());
  o.ApplySkin();
  EXPECT_EQ(host.skinned, (std::vector<ui::Window*>{o.m_control.get()}));

  // Only the window goes away here; m_control still points to its ui::Window. The setter below
  // must therefore change the flag without relying on a window.
  o.m_control->DestroyWindow();  // a stale control counts as none
  EXPECT_EQ(o.GetControlHwnd(), ui::WindowHandle{});
  o.SetVisible(false);
  EXPECT_FALSE(o.IsVisible());
  frame.DestroyWindow();
}

// The mode picks the source: none, the host's standard sound or the object's own file. An empty
// path from either source plays nothing, and neither does an unknown mode such as 7.
TEST(BaseObject, ObjectSoundsByMode) {
  FakeHost host;
  host.highlightSound = "Audio\\over.ogg";
  HostPage page(&host);
  TestObject o;
  o.SetContainer(&page);
  struct Case {
    int mode;
    const char* own;
    bool click;
    const char* played;  // null: nothing
  } cases[] = {
      {CLumivexBaseObject::kSoundNone, "own.ogg", false, nullptr},
      {CLumivexBaseObject::kSoundStandard, "own.ogg", false, "Audio\\over.ogg"},
      {CLumivexBaseObject::kSoundStandard, "own.ogg", true, nullptr},  // no standard click sound
      {CLumivexBaseObject::kSoundOwnFile, "own.ogg", true, "own.ogg"},
      {CLumivexBaseObject::kSoundOwnFile, "", true, nullptr},
      {7, "own.ogg", true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // The host serves all rows, so the log is emptied before each one.
    host.played.clear();
    o.PlayObjectSound(c.mode, c.own, c.click);
    if (c.played == nullptr) {
      EXPECT_TRUE(host.played.empty());
    } else {
      EXPECT_EQ(host.played, std::vector<std::string>{c.played});
    }
  }
}

}  // namespace
