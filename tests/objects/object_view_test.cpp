// Button, Image, Hotspot, Label and Paragraph objects on a real page, offscreen, through simulated
// input: the events fire in order with their names, the looks the view shows follow hover,
// press, release, toggle and the disabled state, cursors follow the objects, the Paragraph's bars
// scroll through the view's capture, and a data file naming these classes loads them.

#include <gtest/gtest.h>

#include <fstream>

#include "objects/windowless/ButtonObject.h"
#include "objects/windowless/HotspotObject.h"
#include "objects/windowless/ImageObject.h"
#include "objects/windowless/LabelObject.h"
#include "objects/windowless/ParagraphObject.h"
#include "platform/ui/app/synthetic_input.h"
#include "platform/zip/zip_write.h"
#include "tests/core/runtime_view_fixture.h"
#include "tests/support/image_fixtures.h"

namespace lvx::test {
namespace {

using lvx::base::Point;
using lvx::base::Rect;
using Bytes = std::vector<std::uint8_t>;

// Each of the six looks has its own colour, so one pixel read back from the view tells which look
// was painted.
constexpr COLORREF kNormal = RGB(255, 0, 0), kHighlight = RGB(0, 255, 0), kDisabled = RGB(128, 128, 128),
                   kDown = RGB(0, 0, 255), kDownHighlight = RGB(0, 255, 255), kDownDisabled = RGB(64, 64, 64);

// A COLORREF keeps red in its low byte, while the image pixels are 0xAARRGGBB, so red and blue
// change places and alpha is set to opaque. RGB(255, 0, 0) is 0x000000FF and becomes 0xFFFF0000.
std::uint32_t Argb(COLORREF c) { return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// The index i ties a colour, a state name and an image file together: s0 to s2 are the up looks,
// s3 to s5 the down looks. The state names repeat, so only the enclosing Up or Down element tells
// the two groups apart.
std::string WriteButtonFile(const TempDir& dir) {
  const COLORREF colours[6] = {kNormal, kHighlight, kDisabled, kDown, kDownHighlight, kDownDisabled};
  static const char* kNames[6] = {"Normal", "Highlight", "Disabled", "Normal", "Highlight", "Disabled"};
  std::string manifest = "<KT_Button><Up>";
  std::vector<lvx::zip::NewEntry> entries;
  for (int i = 0; i < 6; ++i) {
    if (i == 3) manifest += "</Up><Down>";
    const std::string file = "s" + std::to_string(i) + ".png";
    manifest += std::string("<") + kNames[i] + "><Image>" + file + "</Image></" + kNames[i] + ">";
    // All 16 pixels of the 4 by 4 image are equal, so a sample gives the same colour wherever in
    // the button it is taken.
    entries.push_back({file, lvx::image::testing::MakePngArgb(4, 4, std::vector<std::uint32_t>(16, Argb(colours[i]))), false});
  }
  manifest += "</Down></KT_Button>";
  // The manifest is complete only after the loop, yet it goes in as the first entry of the
  // archive.
  entries.insert(entries.begin(), {"_manifest.xml", Bytes(manifest.begin(), manifest.end()), false});
  const std::string path = dir.Make("blue.btn");
  // This is EXPECT and not ASSERT because a fatal assertion returns without a value, which a
  // function returning a string cannot do.
  EXPECT_TRUE(lvx::zip::WriteArchive(path, entries, "", nullptr));
  return path;
}

// Gives every event of the new object a script that appends to the Lua global log, so the order of
// the log is the order in which events fired.
template <class T>
std::unique_ptr<T> Make(const char* name, Rect r) {
  auto o = std::make_unique<T>();
  o->SetName(name);
  o->SetRect(r);
  for (auto& e : o->GetEvents()) {
    // Drops the leading "On ", so "On Right-Click" is logged as "Right-Click". A name shorter than
    // three characters would make substr throw.
    std::string tag = e->GetName().substr(3);
    // In the script, this yields the object's name. A click on Btn therefore appends "Btn:Click;".
    e->SetScript("log = log .. this .. ':" + tag + ";'");
  }
  return o;
}

// Opens one 300 by 200 page with six objects that do not overlap, and sends mouse input to its
// view. OpenPage must run before the other helpers, which reach into the open document and frame.
// The point (5, 40) lies outside every object, and the tests use it to leave them.
class ObjectsOnAPage : public RuntimeWindowsTest {
 public:
  void OpenPage() {
    const std::string button = WriteButtonFile(m_dir);
    const std::string picture = m_dir.Make("pic.png");
    {
      const Bytes png = lvx::image::testing::MakePngArgb(8, 8, std::vector<std::uint32_t>(64, 0xFF123456));
      // The stream is a temporary, so the file is closed at the end of this statement and is
      // complete before the project opens.
      std::ofstream(picture, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    }
    auto project = std::make_unique<CProjectData>();
    SetPageSize(project->m_info, 300, 200);
    // The handlers concatenate onto log, which fails in Lua on a nil value, so it must be a string
    // before the first event.
    project->m_info.m_globals.m_script = "log = ''";
    project->m_pages.push_back(MakePage("Page1"));
    CLumivexMenuPage& page = *project->m_pages[0];
    auto btn = Make<CLumivexButtonObject>("Btn", Rect{10, 10, 50, 30});
    btn->m_buttonFile = button;
    auto tog = Make<CLumivexButtonObject>("Tog", Rect{60, 10, 100, 30});
    tog->m_buttonFile = button;
    // Style 1 makes this a toggle button; Btn keeps the default and springs back on release.
    tog->m_style = 1;
    auto img = Make<CLumivexImageObject>("Img", Rect{60, 50, 100, 90});
    img->m_imageFile = picture;
    auto lbl = Make<CLumivexTextObject>("Lbl", Rect{10, 150, 60, 170});
    lbl->m_text = "Label";
    auto par = Make<CLumivexParagraphObject>("Par", Rect{120, 50, 290, 190});
    par->m_scrollStyle = 0;
    par->m_bgStyle = 0;
    // The order of these calls fixes the indexes given to Object: 0 Btn, 1 Tog, 2 Hot, 3 Img, 4
    // Lbl, 5 Par. An object inserted in between shifts those after it.
    page.AddObject(std::move(btn));
    page.AddObject(std::move(tog));
    page.AddObject(Make<CLumivexHotspotObject>("Hot", Rect{10, 50, 50, 90}));
    page.AddObject(std::move(img));
    page.AddObject(std::move(lbl));
    page.AddObject(std::move(par));
    Open(std::move(project));
    Start();
    // Empties the log again, so a test sees only the events it causes itself.
    Run("log = ''");
  }
  CRuntimeView& View() { return *frame->GetView(); }
  // The cast to a reference throws std::bad_cast when the object at the index is of another class,
  // so a changed order of objects fails at once.
  template <class T>
  T& Object(int i) {
    return dynamic_cast<T&>(*doc->GetPage(0)->GetObjectAt(static_cast<std::size_t>(i)));
  }
  void Move(Point p) { ui::input::Mouse(&View(), WM_MOUSEMOVE, p); }
  // Sends no move first, so the hover state stays as the last Move left it. The button's flag goes
  // with the press only, since the button is already up when the release arrives.
  void Click(Point p, bool right = false) {
    ui::input::Mouse(&View(), right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, p, right ? MK_RBUTTON : MK_LBUTTON);
    ui::input::Mouse(&View(), right ? WM_RBUTTONUP : WM_LBUTTONUP, p);
  }
  // Takes a new grab for each call, so the colour reflects all input sent before it.
  COLORREF Shown(Point p) {
    Grab grab(View());
    return grab.At(p.x, p.y);
  }
};

TEST_F(ObjectsOnAPage, EventsFireInOrderAndTheLooksFollow) {
  OpenPage();
  ASSERT_NE(ui::Window::GetFocus(), nullptr);
  EXPECT_EQ(Shown({20, 20}), kNormal);
  Move({20, 20});
  EXPECT_EQ(View().GetCursor(), ui::Cursor::Program150);  // the button's hand
  EXPECT_EQ(Shown({20, 20}), kHighlight);
  ui::input::Mouse(&View(), WM_LBUTTONDOWN, {20, 20}, MK_LBUTTON);
  // A pressed push button shows the plain down look although the pointer is over it; the down
  // highlight is seen below on the toggled button.
  EXPECT_EQ(Shown({20, 20}), kDown);
  // The press alone logs nothing; the click event comes with the release.
  EXPECT_EQ(Log(), "Btn:Enter;");
  ui::input::Mouse(&View(), WM_LBUTTONUP, {20, 20});
  EXPECT_EQ(Shown({20, 20}), kHighlight);
  Click({20, 20}, true);
  Move({5, 40});
  EXPECT_EQ(Shown({20, 20}), kNormal);
  EXPECT_EQ(View().GetCursor(), ui::Cursor::Arrow);
  EXPECT_EQ(Log(), "Btn:Enter;Btn:Click;Btn:Right-Click;Btn:Leave;");

  // The toggle button: down after the first click, up after the second.
  Run("log = ''");
  Move({70, 20});
  Click({70, 20});
  EXPECT_EQ(Object<CLumivexButtonObject>(1).m_toggleState, 1);
  // Toggled on and still under the pointer, it shows the down highlight; once the pointer leaves,
  // the plain down look remains.
  EXPECT_EQ(Shown({70, 20}), kDownHighlight);
  Move({5, 40});
  EXPECT_EQ(Shown({70, 20}), kDown);
  Move({70, 20});
  Click({70, 20});
  EXPECT_EQ(Object<CLumivexButtonObject>(1).m_toggleState, 0);
  EXPECT_EQ(Shown({70, 20}), kHighlight);
  Move({5, 40});
  EXPECT_EQ(Log(), "Tog:Enter;Tog:Click;Tog:Leave;Tog:Enter;Tog:Click;Tog:Leave;");

  // Hotspot, image, label and paragraph: enter, click, right-click, leave each.
  Run("log = ''");
  // Each point lies inside just one object. The last is in the Paragraph's text, well left of its
  // bar at x = 274, since a press on the bar would not count as a click.
  for (Point p : {Point{20, 60}, Point{70, 60}, Point{20, 158}, Point{150, 60}}) {
    Move(p);
    Click(p);
    Click(p, true);
    Move({5, 40});
  }
  EXPECT_EQ(Log(),
            "Hot:Enter;Hot:Click;Hot:Right-Click;Hot:Leave;"
            "Img:Enter;Img:Click;Img:Right-Click;Img:Leave;"
            "Lbl:Enter;Lbl:Click;Lbl:Right-Click;Lbl:Leave;"
            "Par:Enter;Par:Click;Par:Right-Click;Par:Leave;");
  EXPECT_EQ(Shown({70, 60}), RGB(0x12, 0x34, 0x56));

  // Disabled: the disabled look, no events, no hover.
  Run("log = ''");
  auto& btn = Object<CLumivexButtonObject>(0);
  // The flag is set on the object directly, so the look is worked out and the area invalidated by
  // hand here.
  btn.SetEnabled(false);
  btn.UpdateVisualState();
  View().InvalidateRect(btn.GetRect());
  Move({20, 20});
  Click({20, 20});
  EXPECT_EQ(Shown({20, 20}), kDisabled);
  EXPECT_EQ(Log(), "");
}

TEST_F(ObjectsOnAPage, ParagraphScrollsThroughTheViewsCapture) {
  OpenPage();
  auto& par = Object<CLumivexParagraphObject>(5);
  ASSERT_FALSE(par.GetVScrollBarRect().IsRectEmpty());  // the placeholder text needs a bar
  const Rect bar = par.GetVScrollBarRect();
  // The classic bar is 16 pixels wide and sits at the right edge of the box: 290 - 16 = 274.
  EXPECT_EQ(bar, (Rect{274, 50, 290, 190}));
  // The down arrow: one line, the capture held while the button is down.
  ui::input::Mouse(&View(), WM_LBUTTONDOWN, {282, 185}, MK_LBUTTON);
  EXPECT_EQ(par.m_v.pos, 1);
  // Part 2 is the down arrow, and -1 below means that no part holds the capture.
  EXPECT_EQ(View().GetScrollCapturePart(), 2);
  ui::input::Mouse(&View(), WM_LBUTTONUP, {282, 185});
  EXPECT_EQ(View().GetScrollCapturePart(), -1);
  // The track below the thumb pages down.
  Grab before(View());
  const int page = par.m_v.page;
  ui::input::Mouse(&View(), WM_LBUTTONDOWN, {282, par.m_v.thumb.bottom + 3}, MK_LBUTTON);
  ui::input::Mouse(&View(), WM_LBUTTONUP, {282, par.m_v.thumb.bottom + 3});
  EXPECT_EQ(par.m_v.pos, 1 + std::max(page - 1, 1));
  Grab after(View());
  bool changed = false;
  // The sampled area ends at x = 270, short of the bar, so a thumb that moved cannot pass for text
  // that scrolled.
  for (int y = 55; y < 185 && !changed; ++y)
    for (int x = 125; x < 270 && !changed; ++x) changed = before.At(x, y) != after.At(x, y);
  EXPECT_TRUE(changed);
  // The wheel over the text scrolls one line back.
  const int pos = par.m_v.pos;
  // 120 is one wheel notch, and a positive value turns back towards the start of the text.
  ui::input::Wheel(&View(), {150, 100}, 120);
  EXPECT_EQ(par.m_v.pos, pos - 1);
  EXPECT_EQ(Log(), "");  // bars take their presses: no click on the text
}

TEST_F(ObjectsOnAPage, TheDocumentsObjectServicesReachTheKinds) {
  OpenPage();
  Object<CLumivexButtonObject>(0).m_text = "Caption";
  std::string text;
  EXPECT_EQ(doc->GetObjectServices().GetObjectText("Btn", kKindButton, &text), 0);
  EXPECT_EQ(text, "Caption");
  EXPECT_EQ(doc->GetObjectServices().GetObjectText("Lbl", kKindLabel, &text), 0);
  EXPECT_EQ(text, "Label");
  EXPECT_EQ(doc->GetObjectServices().GetObjectText("Par", kKindParagraph, &text), 0);
  EXPECT_EQ(text, CLumivexParagraphObject::kDefaultText);
  // text still holds the Paragraph's text here, so the empty result shows that the call clears it
  // for a kind without text.
  EXPECT_EQ(doc->GetObjectServices().GetObjectText("Img", kKindImage, &text), 0);
  EXPECT_EQ(text, "");
  // A label given a size fits its font to it.
  auto& label = Object<CLumivexTextObject>(4);
  const int before = label.m_font.m_height;
  EXPECT_EQ(doc->GetObjectServices().SetObjectSize("Lbl", kKindLabel, 200, 60, true), 0);
  EXPECT_LT(label.m_font.m_height, before);  // a taller font (heights are negative)
  // The label may come out up to 6 pixels taller than the 60 asked for.
  EXPECT_LE(label.GetRect().Height(), 66);
  // Disabling moves the look; the next paint shows it.
  EXPECT_EQ(doc->GetObjectServices().SetObjectEnabled("Btn", kKindButton, false, true), 0);
  EXPECT_EQ(Object<CLumivexButtonObject>(0).GetVisualState(), kVisualDisabled);
  PumpPast(20);
  EXPECT_EQ(Shown({11, 11}), kDisabled);  // a corner the caption leaves free
}

// An object that covers the page and records the clip box of every paint it is part of.
class ClipProbe : public CLumivexBaseObject {
 public:
  // Covers the whole page, so a paint of any part of it reaches the probe.
  ClipProbe() {
    m_kind = kKindImage;
    SetRect(Rect{0, 0, 300, 200});
  }
  ui::Window* GetControlWnd(bool) override { return nullptr; }
  void Draw(ui::Window*, ui::DC* dc, ui::ToolTip*, int) override {
    Rect clip;
    dc->GetClipBox(clip);
    clips.push_back(clip);
  }
  // Never being hit lets the hover pass to the button underneath.
  bool HitTest(Point) override { return false; }
  std::vector<Rect> clips;
};

TEST_F(ObjectsOnAPage, AHoverRepaintsOnlyThatButton) {
  OpenPage();
  // The probe lies on top of the others; it takes no hits.
  auto* probe = static_cast<ClipProbe*>(doc->GetPage(0)->AddObject(std::make_unique<ClipProbe>()));
  Move({5, 40});
  PumpPast(20);
  // The paints from opening the page and moving away are dropped, so the clips left belong to the
  // hover alone.
  probe->clips.clear();
  Move({20, 20});
  PumpPast(20);
  // Without this check the loop below would pass when nothing was painted at all.
  ASSERT_FALSE(probe->clips.empty());
  for (const Rect& clip : probe->clips) EXPECT_EQ(clip, (Rect{10, 10, 50, 30})) << probe->clips.size();
  doc->GetPage(0)->RemoveObject(probe);
}

TEST_F(ObjectsOnAPage, ADataFileNamingTheKindsLoadsThem) {
  ProjectWriter writer;
  writer.m_info.m_pageWidth = 300;
  writer.m_info.m_pageHeight = 200;
  auto page = std::make_unique<CLumivexMenuPage>();
  page->m_name = "Page1";
  // Class and order are what this test is about, so all five objects can share one rectangle.
  page->AddObject(Make<CLumivexButtonObject>("B", Rect{0, 0, 10, 10}));
  page->AddObject(Make<CLumivexTextObject>("L", Rect{0, 0, 10, 10}));
  page->AddObject(Make<CLumivexParagraphObject>("P", Rect{0, 0, 10, 10}));
  page->AddObject(Make<CLumivexImageObject>("I", Rect{0, 0, 10, 10}));
  page->AddObject(Make<CLumivexHotspotObject>("H", Rect{0, 0, 10, 10}));
  writer.m_pages.push_back(std::move(page));
  OpenFile(writer);
  const auto objects = doc->GetPage(0)->GetObjectSnapshot();
  ASSERT_EQ(objects.size(), 5u);
  // The pointer form of the cast gives null for a wrong class, so each kind is reported by itself.
  EXPECT_NE(dynamic_cast<CLumivexButtonObject*>(objects[0]), nullptr);
  EXPECT_NE(dynamic_cast<CLumivexTextObject*>(objects[1]), nullptr);
  EXPECT_NE(dynamic_cast<CLumivexParagraphObject*>(objects[2]), nullptr);
  EXPECT_NE(dynamic_cast<CLumivexImageObject*>(objects[3]), nullptr);
  EXPECT_NE(dynamic_cast<CLumivexHotspotObject*>(objects[4]), nullptr);
  // The script is compared whole, showing that the events come back from the file along with the
  // object.
  EXPECT_EQ(objects[2]->GetEventScript("On Click"), "log = log .. this .. ':Click;'");
}

}  // namespace
}  // namespace lvx::test
