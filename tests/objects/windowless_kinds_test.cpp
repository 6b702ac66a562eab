// The Button, Image, Hotspot, Label and Paragraph objects without windows: their looks, events,
// sounds, cursors and hit tests through a host double, the picture operations of the Image, the
// Label's turning and fitting, and the Paragraph's scroll arithmetic.

#include <gtest/gtest.h>

#include <fstream>

#include "objects/windowless/ButtonObject.h"
#include "objects/windowless/HotspotObject.h"
#include "objects/windowless/ImageObject.h"
#include "objects/windowless/LabelObject.h"
#include "objects/windowless/ParagraphObject.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"
#include "platform/zip/zip_write.h"
#include "tests/objects/object_test_support.h"
#include "tests/support/ProjectWriter.h"
#include "tests/support/image_fixtures.h"

namespace lvx::test {
namespace {

using lvx::base::Point;
using lvx::base::Rect;
using Bytes = std::vector<std::uint8_t>;

Bytes SolidPng(int w, int h, std::uint32_t argb) {
  return lvx::image::testing::MakePngArgb(w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, argb));
}

// A button file whose six states are solid pictures of the given colours.
std::string WriteButtonFile(const TempDir& dir, const std::array<std::uint32_t, 6>& colours, int w = 20, int h = 10,
                            const std::string& extra = "") {
  static const char* kNames[6] = {"Normal", "Highlight", "Disabled", "Normal", "Highlight", "Disabled"};
  std::string manifest = "<KT_Button>" + extra + "<Up>";
  std::vector<lvx::zip::NewEntry> entries;
  for (int i = 0; i < 6; ++i) {
    if (i == 3) manifest += "</Up><Down>";
    const std::string file = "s" + std::to_string(i) + ".png";
    manifest += std::string("<") + kNames[i] + "><Image>" + file + "</Image>" +
                (i >= 3 ? "<DeltaY>10</DeltaY>" : "") + "</" + kNames[i] + ">";
    entries.push_back({file, SolidPng(w, h, colours[static_cast<std::size_t>(i)]), false});
  }
  manifest += "</Down></KT_Button>";
  entries.insert(entries.begin(), {"_manifest.xml", Bytes(manifest.begin(), manifest.end()), false});
  const std::string path = dir.Make("b.btn");
  EXPECT_TRUE(lvx::zip::WriteArchive(path, entries, "", nullptr));
  return path;
}

// Sets every default event's script to log its event with `this`.
void LogEvents(CLumivexBaseObject& o) {
  for (auto& e : o.GetEvents()) e->SetScript("log " + e->GetName());
}

class WindowlessKinds : public ::testing::Test {
 protected:
  void SetUp() override { ui::Application::Ensure(); }
  // The events run so far as "<event>" names, joined by ";".
  std::string Events() {
    std::string s;
    for (const auto& r : host.runs) s += r.script.substr(4) + ";";
    host.runs.clear();
    return s;
  }
  ObjectHostDouble host;
  HostPage page{&host};
  TempDir dir;
};

TEST_F(WindowlessKinds, PushButtonLooksEventsSoundsAndCursors) {
  CLumivexButtonObject b;
  b.SetContainer(&page);
  b.SetName("Go");
  b.SetRect(Rect{10, 10, 30, 20});
  LogEvents(b);
  host.highlightSound = "std_hl.wav";
  host.clickSound = "std_click.wav";
  b.m_sounds.click.mode = CLumivexBaseObject::kSoundOwnFile;
  b.m_sounds.click.file = "own.ogg";

  b.OnMouseOver(nullptr, 15, 15);
  EXPECT_EQ(b.GetVisualState(), kVisualHighlight);
  b.OnMouseOver(nullptr, 16, 15);  // still over: no second enter or sound
  b.OnLButtonDown(nullptr, 16, 15);
  EXPECT_EQ(b.GetVisualState(), kVisualDown);
  b.OnLButtonUp(nullptr, 16, 15);
  EXPECT_EQ(b.GetVisualState(), kVisualHighlight);
  b.OnRButtonUp(nullptr, 16, 15);
  b.OnMouseOut(nullptr, 50, 50);
  EXPECT_EQ(b.GetVisualState(), kVisualNormal);
  b.OnMouseOut(nullptr, 51, 50);  // already out: no second leave
  EXPECT_EQ(Events(), "On Enter;On Click;On Right-Click;On Leave;");
  EXPECT_EQ(host.played, (std::vector<std::string>{"std_hl.wav", "own.ogg"}));
  EXPECT_EQ(host.cursors, (std::vector<int>{1, 1, 0}));

  // Pressed, then left: back to normal with "On Leave"; no click.
  b.OnMouseOver(nullptr, 15, 15);
  b.OnLButtonDown(nullptr, 15, 15);
  b.OnMouseOut(nullptr, 50, 50);
  EXPECT_EQ(b.GetVisualState(), kVisualNormal);
  EXPECT_EQ(Events(), "On Enter;On Leave;");

  // Disabled: no look change, no events.
  b.SetEnabled(false);
  b.ResetVisualState();
  b.OnMouseOver(nullptr, 15, 15);
  b.OnLButtonDown(nullptr, 15, 15);
  b.OnLButtonUp(nullptr, 15, 15);
  EXPECT_EQ(b.GetVisualState(), kVisualDisabled);
  EXPECT_EQ(Events(), "");
}

TEST_F(WindowlessKinds, EventsCarryTheirPrefixAndTheOwnersName) {
  struct Owner : IObjectContainer {
    IObjectHost* host = nullptr;
    std::string name = "Dialog\"1";
    const std::string& GetContainerName() const override { return name; }
    IObjectHost* GetObjectHost() const override { return host; }
  } owner;
  owner.host = &host;
  CLumivexHotspotObject h;
  h.SetContainer(&page);
  h.SetName("Hot\"spot");
  LogEvents(h);
  h.SetContainer(&owner);
  host.container = "SomeOtherPage";  // the innermost container is not the owner
  h.OnMouseOver(nullptr, 1, 1);
  ASSERT_EQ(host.runs.size(), 1u);
  EXPECT_EQ(host.runs[0].chunk, "Dialog\"1 -> Hot\"spot -> On Enter");
  EXPECT_EQ(host.runs[0].prefix, "local this=\"Hot\\\"spot\";");
}

TEST_F(WindowlessKinds, ToggleButtonFlipsOnEachRelease) {
  CLumivexButtonObject b;
  b.SetContainer(&page);
  b.m_style = 1;
  LogEvents(b);
  b.OnMouseOver(nullptr, 1, 1);
  b.OnLButtonDown(nullptr, 1, 1);
  EXPECT_EQ(b.GetVisualState(), kVisualHighlight);  // a toggle keeps its look on press
  b.OnLButtonUp(nullptr, 1, 1);
  EXPECT_EQ(b.m_toggleState, 1);
  EXPECT_EQ(b.GetVisualState(), kVisualDownHighlight);
  b.OnMouseOut(nullptr, 500, 500);
  EXPECT_EQ(b.GetVisualState(), kVisualDown);
  b.OnMouseOut(nullptr, 500, 500);
  b.OnMouseOver(nullptr, 1, 1);
  EXPECT_EQ(b.GetVisualState(), kVisualDownHighlight);
  b.OnLButtonUp(nullptr, 1, 1);
  EXPECT_EQ(b.m_toggleState, 0);
  EXPECT_EQ(b.GetVisualState(), kVisualHighlight);
  EXPECT_EQ(Events(), "On Enter;On Click;On Leave;On Enter;On Click;");
  // A page change shows a toggled button down, disabled or not.
  b.m_toggleState = 1;
  b.UpdateVisualState();
  EXPECT_EQ(b.GetVisualState(), kVisualDown);
  b.SetEnabled(false);
  b.UpdateVisualState();
  EXPECT_EQ(b.GetVisualState(), kVisualDownDisabled);
}

TEST_F(WindowlessKinds, ButtonHitTestUsesTheAlphaThreshold) {
  // A 4 x 1 picture whose alphas are 0, 200, 201, 255.
  const std::vector<std::uint32_t> pixels = {0x00FF0000, 0xC8FF0000, 0xC9FF0000, 0xFFFF0000};
  const Bytes png = lvx::image::testing::MakePngArgb(4, 1, pixels);
  auto write = [&](const std::string& threshold) {
    std::string m = "<KT_Button>" + threshold + "<Up>";
    for (const char* s : {"Normal", "Highlight", "Disabled"}) m += std::string("<") + s + "><Image>p.png</Image></" + s + ">";
    m += "</Up><Down>";
    for (const char* s : {"Normal", "Highlight", "Disabled"}) m += std::string("<") + s + "><Image>p.png</Image></" + s + ">";
    m += "</Down></KT_Button>";
    const std::string path = dir.Make("alpha" + std::to_string(threshold.size()) + ".btn");
    EXPECT_TRUE(lvx::zip::WriteArchive(path, {{"_manifest.xml", Bytes(m.begin(), m.end()), false}, {"p.png", png, false}},
                                       "", nullptr));
    return path;
  };
  struct Case {
    std::string threshold;
    std::array<bool, 4> hits;
  } cases[] = {
      {"", {false, false, true, true}},                                   // default 200
      {"<HitThreshold>-1</HitThreshold>", {true, true, true, true}},      // no alpha test
      {"<HitThreshold>0</HitThreshold>", {false, true, true, true}},      // only fully transparent misses
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.threshold);
    CLumivexButtonObject b;
    b.SetContainer(&page);
    b.m_buttonFile = write(c.threshold);
    b.SetRect(Rect{100, 50, 104, 51});
    b.LoadButtonFile();
    ASSERT_TRUE(b.IsLoaded());
    for (int x = 0; x < 4; ++x) EXPECT_EQ(b.HitTest(Point{100 + x, 50}), c.hits[static_cast<std::size_t>(x)]) << x;
    EXPECT_FALSE(b.HitTest(Point{104, 50}));  // the right edge is outside
  }
}

TEST_F(WindowlessKinds, ButtonDrawsTheStatePictureAndPlaceholder) {
  const std::array<std::uint32_t, 6> colours = {0xFFFF0000, 0xFF00FF00, 0xFF808080,
                                                0xFF0000FF, 0xFF00FFFF, 0xFF404040};
  CLumivexButtonObject b;
  b.SetContainer(&page);
  b.m_buttonFile = WriteButtonFile(dir, colours);
  b.SetRect(Rect{5, 5, 45, 25});  // scaled up from 20 x 10
  const std::pair<int, COLORREF> looks[] = {{kVisualNormal, RGB(255, 0, 0)},      {kVisualHighlight, RGB(0, 255, 0)},
                                           {kVisualDisabled, RGB(128, 128, 128)}, {kVisualDown, RGB(0, 0, 255)},
                                           {kVisualDownHighlight, RGB(0, 255, 255)}, {kVisualDownDisabled, RGB(64, 64, 64)}};
  for (const auto& [state, colour] : looks) {
    SCOPED_TRACE(state);
    b.SetVisualState(state);
    ui::DC dc(60, 40);
    host.painting = true;
    b.Draw(nullptr, &dc, nullptr, 0);
    host.painting = false;
    EXPECT_EQ(dc.GetPixel({5, 5}) & 0xFFFFFF, colour);
    EXPECT_EQ(dc.GetPixel({44, 24}) & 0xFFFFFF, colour);
    EXPECT_EQ(dc.GetPixel({45, 25}) & 0xFFFFFF, RGB(255, 255, 255));
  }
  // A partial repaint puts only the visible part on the page.
  ui::DC part(60, 40);
  part.IntersectClipRect(Rect{0, 0, 10, 40});
  b.SetVisualState(kVisualNormal);
  b.Draw(nullptr, &part, nullptr, 0);
  part.SelectClipRgn(nullptr);
  EXPECT_EQ(part.GetPixel({9, 10}) & 0xFFFFFF, RGB(255, 0, 0));
  EXPECT_EQ(part.GetPixel({10, 10}) & 0xFFFFFF, RGB(255, 255, 255));
  // Hidden: nothing; no file: the placeholder.
  b.SetVisible(false);
  ui::DC hidden(60, 40);
  b.Draw(nullptr, &hidden, nullptr, 0);
  EXPECT_EQ(hidden.GetPixel({20, 15}) & 0xFFFFFF, RGB(255, 255, 255));
  CLumivexButtonObject none;
  none.SetContainer(&page);
  none.SetRect(Rect{0, 0, 60, 40});
  ui::DC placeholder(60, 40);
  placeholder.FillSolidRect(Rect{0, 0, 60, 40}, RGB(1, 2, 3));
  none.Draw(nullptr, &placeholder, nullptr, 0);
  EXPECT_FALSE(none.IsLoaded());
  EXPECT_NE(placeholder.GetPixel({30, 20}) & 0xFFFFFF, RGB(1, 2, 3));
  EXPECT_EQ(host.scriptsDuringPaint, 0);
}

TEST_F(WindowlessKinds, ButtonTextFollowsCenterYAndDeltaY) {
  const std::array<std::uint32_t, 6> colours = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  CLumivexButtonObject b;
  b.SetContainer(&page);
  b.m_buttonFile = WriteButtonFile(dir, colours, 20, 10);
  b.SetRect(Rect{0, 0, 200, 100});
  b.m_text = "Mm";
  b.m_colorNormal = RGB(0, 0, 0);
  b.m_colorDown = RGB(0, 0, 0);
  b.m_font.m_height = -20;
  // The topmost row of text pixels in a paint at a look.
  auto textTop = [&](int state) {
    b.SetVisualState(state);
    ui::DC dc(200, 100);
    b.Draw(nullptr, &dc, nullptr, 0);
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x)
        if ((dc.GetPixel({x, y}) & 0xFFFFFF) != RGB(255, 255, 255)) return y;
    return -1;
  };
  const int up = textTop(kVisualNormal);
  const int down = textTop(kVisualDown);
  ASSERT_GT(up, 20);
  ASSERT_LT(up, 50);
  // "DeltaY" 10 in the down states moves the text by 10 percent of the height.
  EXPECT_EQ(down - up, 10);
}

TEST_F(WindowlessKinds, ImageColourKeyOpacityAndHitTest) {
  // Keyed white with tolerance 10: d = 25, so 230 and above go transparent.
  const std::vector<std::uint32_t> pixels = {0xFFE6E6E6, 0xFFE5E6E6, 0xFFFFFFFF, 0xFF000000};
  const std::string file = dir.Make("pic.png");
  {
    const Bytes png = lvx::image::testing::MakePngArgb(4, 1, pixels);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
  }
  CLumivexImageObject o;
  o.SetContainer(&page);
  o.m_imageFile = file;
  o.m_useTransColor = 1;
  o.m_opacity = 50;
  o.SetRect(Rect{0, 0, 4, 1});
  o.LoadImage();
  ASSERT_TRUE(o.IsLoaded());
  const auto& kept = o.GetKeptImage().Picture();
  EXPECT_EQ(kept.Row(0)[3], 0);
  EXPECT_EQ(kept.Row(0)[7], 255);  // 229 red is outside the range
  EXPECT_EQ(kept.Row(0)[11], 0);
  EXPECT_EQ(kept.Row(0)[15], 255);
  // Opacity 50: alpha 255 becomes 126 (f = 127) on the shown picture only.
  EXPECT_EQ(o.GetShownImage().Picture().Row(0)[15], 126);
  // The kept copy decides clicks, whatever the opacity.
  EXPECT_FALSE(o.HitTest({0, 0}));
  EXPECT_TRUE(o.HitTest({1, 0}));
  EXPECT_TRUE(o.HitTest({3, 0}));
  o.m_opacity = 0;
  o.ApplyOpacity();
  EXPECT_EQ(o.GetShownImage().Picture().Row(0)[15], 0);
  EXPECT_TRUE(o.HitTest({3, 0}));
  o.m_opacity = 100;
  o.ApplyOpacity();  // from the kept copy: opacities do not accumulate
  EXPECT_EQ(o.GetShownImage().Picture().Row(0)[15], 255);

  // A resized object reloads at its new size on the next paint.
  o.SetRect(Rect{0, 0, 8, 2});
  ui::DC dc(10, 10);
  o.Draw(nullptr, &dc, nullptr, 0);
  EXPECT_EQ(o.GetShownImage().GetWidth(), 8);
  EXPECT_EQ(dc.GetPixel({7, 1}) & 0xFFFFFF, RGB(0, 0, 0));

  // Exact alpha threshold of the alpha hit test: 200 misses, 201 hits.
  const std::string alphaFile = dir.Make("alpha.png");
  {
    const Bytes png = lvx::image::testing::MakePngArgb(2, 1, {0xC8000000, 0xC9000000});
    std::ofstream(alphaFile, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
  }
  CLumivexImageObject a;
  a.SetContainer(&page);
  a.m_imageFile = alphaFile;
  a.m_alphaHitTest = 1;
  a.SetRect(Rect{0, 0, 2, 1});
  a.LoadImage();
  EXPECT_FALSE(a.HitTest({0, 0}));
  EXPECT_TRUE(a.HitTest({1, 0}));
  a.m_alphaHitTest = 0;
  EXPECT_TRUE(a.HitTest({0, 0}));
}

TEST_F(WindowlessKinds, ImageAndHotspotEventsAndSounds) {
  CLumivexImageObject img;
  img.SetContainer(&page);
  img.SetName("Img");
  LogEvents(img);
  img.m_sounds.highlight.mode = CLumivexBaseObject::kSoundStandard;
  img.m_sounds.click.mode = CLumivexBaseObject::kSoundStandard;
  host.highlightSound = "hl.wav";
  host.clickSound = "";  // the project has no click sound
  img.OnMouseOver(nullptr, 1, 1);
  img.OnLButtonDown(nullptr, 1, 1);
  img.OnMouseOver(nullptr, 2, 1);  // moving while pressed: no second enter
  img.OnLButtonUp(nullptr, 1, 1);
  EXPECT_EQ(img.GetVisualState(), kVisualHighlight);
  img.OnMouseOut(nullptr, 99, 99);
  EXPECT_EQ(Events(), "On Enter;On Click;On Leave;");
  EXPECT_EQ(host.played, std::vector<std::string>{"hl.wav"});

  CLumivexHotspotObject hot;
  hot.SetContainer(&page);
  LogEvents(hot);
  hot.m_sounds.highlight.mode = CLumivexBaseObject::kSoundOwnFile;  // with an empty file: nothing
  host.played.clear();
  hot.OnMouseOver(nullptr, 1, 1);
  hot.OnLButtonDown(nullptr, 1, 1);
  hot.OnMouseOver(nullptr, 1, 2);
  hot.OnLButtonUp(nullptr, 1, 1);
  hot.OnMouseOut(nullptr, 99, 99);
  EXPECT_EQ(Events(), "On Enter;On Click;On Leave;");
  EXPECT_TRUE(host.played.empty());
  // A click script that hides the hotspot lets the hover follow at once.
  hot.FindEvent("On Click")->SetScript("hide");
  struct HidingHost : ObjectHostDouble {
    CLumivexBaseObject* target = nullptr;
    int RunScript(const std::string& s, const ChunkOwner& c, const std::string& p) override {
      if (s == "hide" && target) target->SetVisible(false);
      return ObjectHostDouble::RunScript(s, c, p);
    }
  } hiding;
  hiding.target = &hot;
  page.host = &hiding;
  hot.OnLButtonUp(nullptr, 1, 1);
  EXPECT_EQ(hiding.refreshes, 1);
  EXPECT_FALSE(hot.HitTest({1, 1}));
  hot.OnMouseOver(nullptr, 1, 1);
  EXPECT_EQ(hiding.runs.size(), 1u);  // hidden: nothing more fires
  page.host = &host;
}

TEST_F(WindowlessKinds, LabelSizesItselfToItsTextAtEachOrientation) {
  CLumivexTextObject l;
  l.SetContainer(&page);
  l.m_text = "Hello\nWide world";
  l.SetRect(Rect{100, 100, 300, 250});
  ui::DC dc(400, 400);
  l.Draw(nullptr, &dc, nullptr, 0);
  const Rect flat = l.GetRect();
  EXPECT_EQ(flat.left, 100);
  EXPECT_EQ(flat.top, 100);
  const int W = flat.Width(), H = flat.Height();
  EXPECT_GT(W, H);
  // Turning keeps the corners the table names and exchanges the sides.
  l.SetOrientation(0, 90);
  EXPECT_EQ(l.GetRect(), (Rect{100, flat.bottom - W, 100 + H, flat.bottom}));
  ui::DC dc90(400, 400);
  l.Draw(nullptr, &dc90, nullptr, 0);
  EXPECT_EQ(l.GetRect().Width(), H);
  EXPECT_EQ(l.GetRect().Height(), W);
  const Rect r90 = l.GetRect();
  l.SetOrientation(90, 270);
  EXPECT_EQ(l.GetRect().Width(), r90.Width());
  EXPECT_EQ(l.GetRect().top, r90.bottom - r90.Width());
  l.SetOrientation(270, 90);
  EXPECT_EQ(l.GetRect(), r90);
  // An angle of 45 stores the angle and draws nothing.
  l.m_orientation = 45;
  ui::DC none(400, 400);
  l.Draw(nullptr, &none, nullptr, 0);
  for (int y = 0; y < 400; y += 3)
    for (int x = 0; x < 400; x += 3) ASSERT_EQ(none.GetPixel({x, y}) & 0xFFFFFF, RGB(255, 255, 255));
  // An empty text measures 5 x 5.
  l.m_orientation = 0;
  l.m_text.clear();
  l.Draw(nullptr, &none, nullptr, 0);
  EXPECT_EQ(l.GetRect().Width(), 5);
  EXPECT_EQ(l.GetRect().Height(), 5);
}

// Where a label's text shows: the bounding box of pixels of its colour.
Rect InkBox(const ui::DC& dc, int w, int h, COLORREF colour) {
  Rect box{w, h, -1, -1};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((dc.GetPixel({x, y}) & 0xFFFFFF) == colour) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
  return box;
}

TEST_F(WindowlessKinds, LabelPixelsAtEachOrientation) {
  const COLORREF ink = RGB(200, 0, 0);
  struct Case {
    int angle;
    bool tall;  // the ink is taller than wide
  } cases[] = {{0, false}, {90, true}, {180, false}, {270, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    CLumivexTextObject l;
    l.SetContainer(&page);
    l.m_text = "Lumivex runs";
    l.m_colorNormal = ink;
    l.m_font.m_antialias = 0;
    l.m_orientation = c.angle;
    l.SetRect(Rect{150, 150, 160, 160});
    ui::DC dc(400, 400);
    l.Draw(nullptr, &dc, nullptr, 0);
    const Rect ink1 = InkBox(dc, 400, 400, ink);
    ASSERT_LT(ink1.left, ink1.right);
    EXPECT_EQ(ink1.Height() > ink1.Width(), c.tall);
    // The ink lies within the rectangle the label took (a pixel of slack for the start offsets).
    const Rect r = l.GetRect();
    EXPECT_GE(ink1.left, r.left - 2);
    EXPECT_LE(ink1.right, r.right + 3);
    EXPECT_GE(ink1.top, r.top - 3);
    EXPECT_LE(ink1.bottom, r.bottom + 3);
  }
  // 90 degrees: three lines are three columns from left to right, reading upwards.
  CLumivexTextObject three;
  three.SetContainer(&page);
  three.m_text = "A\nB\nC";
  three.m_colorNormal = ink;
  three.m_orientation = 90;
  three.SetRect(Rect{100, 100, 140, 200});
  ui::DC dc(400, 400);
  three.Draw(nullptr, &dc, nullptr, 0);
  const Rect r = three.GetRect();
  const int pitch = r.Width() / 3;
  ASSERT_GT(pitch, 0);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Rect band{r.left + i * pitch, r.top, r.left + (i + 1) * pitch, r.bottom};
    bool inked = false;
    for (int y = band.top; y < band.bottom && !inked; ++y)
      for (int x = band.left; x < band.right && !inked; ++x) inked = (dc.GetPixel({x, y}) & 0xFFFFFF) == ink;
    EXPECT_TRUE(inked);
  }
}

TEST_F(WindowlessKinds, FontFittingEndsForEveryText) {
  ui::DC dc;
  CKTFont font;
  font.m_height = -12;
  const Rect box{0, 0, 300, 80};
  // Texts with nothing to measure keep their height.
  for (const char* text : {"", "\n", "\n\n\n", "\r\n"})
    EXPECT_EQ(CLumivexTextObject::RefitFontHeight(font, text, &box, &dc, 6, 6), -12) << text;
  // A huge box stops growing at the bound; a tiny one stops shrinking at 2.
  const Rect huge{0, 0, 100000, 100000};
  EXPECT_EQ(CLumivexTextObject::RefitFontHeight(font, "x", &huge, &dc, 6, 6), -CLumivexTextObject::kMaxFitHeight);
  const Rect tiny{0, 0, 1, 1};
  EXPECT_EQ(CLumivexTextObject::RefitFontHeight(font, "Hello", &tiny, &dc, 6, 6), -2);
  EXPECT_EQ(CLumivexTextObject::RefitFontHeight(font, "Hello", &box, nullptr, 6, 6), 0);
  // A real fit: the text's width just fits the box less the margin.
  const int fitted = CLumivexTextObject::RefitFontHeight(font, "Hello", &box, &dc, 6, 6);
  ui::Font f;
  font.m_height = fitted;
  font.CreateFont(&f, 0);
  dc.SelectFont(f);
  const auto size = dc.GetTextExtent("Hello");
  EXPECT_LE(size.cx, 294);
  EXPECT_LE(size.cy, 74);

  // FitFontToRect on texts of every shape ends and sizes the rectangle to the text.
  for (const char* text : {"", "\n\n", "One line", "Two\nlines", "\t"}) {
    SCOPED_TRACE(text);
    CLumivexTextObject l;
    l.SetContainer(&page);
    l.m_text = text;
    l.SetRect(Rect{10, 10, 210, 60});
    l.FitFontToRect();
    EXPECT_GE(l.GetRect().Width(), 5);
  }
  CLumivexTextObject l;
  l.SetContainer(&page);
  l.m_text = "Fit me";
  l.SetRect(Rect{0, 0, 200, 50});
  l.FitFontToRect();
  EXPECT_LE(l.GetRect().Width(), 210);
  EXPECT_LE(l.GetRect().Height(), 60);
  EXPECT_GT(l.GetRect().Height(), 30);
}

TEST_F(WindowlessKinds, LabelAnchoredResizeRefitsTheFont) {
  host.view = lvx::base::Size{400, 300};
  CLumivexTextObject l;
  l.SetContainer(&page);
  l.m_text = "Stretch";
  l.SetRect(Rect{10, 10, 110, 40});
  l.CaptureLayout();
  l.SetResizeRight(true);
  l.SetResizeBottom(true);
  const int before = l.m_font.m_height;
  l.OnParentResize(600, 400);
  EXPECT_EQ(l.GetLayoutRect(), (Rect{10, 10, 310, 140}));
  EXPECT_EQ(l.GetRect(), l.GetLayoutRect());
  EXPECT_NE(l.m_font.m_height, before);
}

TEST_F(WindowlessKinds, LabelAndParagraphMouseLikeAButtonWithoutPicture) {
  for (bool paragraph : {false, true}) {
    SCOPED_TRACE(paragraph);
    std::unique_ptr<CLumivexBaseObject> o;
    if (paragraph) o = std::make_unique<CLumivexParagraphObject>();
    else o = std::make_unique<CLumivexTextObject>();
    o->SetContainer(&page);
    LogEvents(*o);
    o->OnMouseOver(nullptr, 1, 1);
    EXPECT_EQ(o->GetVisualState(), kVisualHighlight);
    o->OnLButtonDown(nullptr, 1, 1);
    EXPECT_EQ(o->GetVisualState(), kVisualDown);
    o->OnMouseOver(nullptr, 1, 1);  // pressed: no enter
    o->OnLButtonUp(nullptr, 1, 1);
    EXPECT_EQ(o->GetVisualState(), kVisualHighlight);
    o->OnRButtonUp(nullptr, 1, 1);
    o->OnMouseOut(nullptr, 999, 999);
    EXPECT_EQ(Events(), "On Enter;On Click;On Right-Click;On Leave;");
    // Hidden while highlighted: the next mouse message resets the look.
    o->OnMouseOver(nullptr, 1, 1);
    o->SetVisible(false);
    o->OnMouseOut(nullptr, 999, 999);
    EXPECT_EQ(o->GetVisualState(), kVisualNormal);
    o->SetEnabled(false);
    o->OnMouseOver(nullptr, 1, 1);
    EXPECT_EQ(o->GetVisualState(), kVisualDisabled);
    Events();
  }
}

TEST_F(WindowlessKinds, NoScriptRunsWhilePainting) {
  std::vector<std::unique_ptr<CLumivexBaseObject>> objects;
  objects.push_back(std::make_unique<CLumivexButtonObject>());
  objects.push_back(std::make_unique<CLumivexImageObject>());
  objects.push_back(std::make_unique<CLumivexHotspotObject>());
  objects.push_back(std::make_unique<CLumivexTextObject>());
  objects.push_back(std::make_unique<CLumivexParagraphObject>());
  ui::DC dc(400, 300);
  host.painting = true;
  for (auto& o : objects) {
    o->SetContainer(&page);
    for (auto& e : o->GetEvents()) e->SetScript("error('ran')");
    for (int state : {0, 1, 3}) {
      o->SetVisualState(state);
      o->Draw(nullptr, &dc, nullptr, 0);
    }
  }
  host.painting = false;
  EXPECT_EQ(host.scriptsDuringPaint, 0);
  EXPECT_TRUE(host.runs.empty());
}

}  // namespace
}  // namespace lvx::test
