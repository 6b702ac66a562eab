// The owner-drawn check and radio control against expected pixels: the glyph of each state
// (unchecked, checked, disabled, radio), the caption colour of each look and the glyph side, the
// page around them as the screen shows it; and the hooks the control turns its input into.

#include <gtest/gtest.h>

#include "objects/forms/CheckBoxObject.h"
#include "objects/forms/RadioButtonObject.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/app/keys.h"
#include "platform/ui/app/synthetic_input.h"
#include "tests/objects/object_test_support.h"
#include "tests/support/LoopWaits.h"
#include "tests/support/ScreenPixels.h"

namespace lvx::test {
namespace {

using lvx::base::Point;
using lvx::base::Rect;

constexpr COLORREF kNormal = RGB(255, 0, 0), kDisabledText = RGB(0, 128, 0);

struct TabHost : ObjectHostDouble {
  std::vector<bool> tabs;
  std::vector<const IObjectContainer*> containers;
  void TabToNextObject(IObjectContainer& container, bool forward) override {
    tabs.push_back(forward);
    containers.push_back(&container);
  }
};

class CheckControls : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Application::Ensure();
    ASSERT_TRUE(m_window.CreateFrame("page", ui::WS_Popup | ui::WS_Visible, Rect{0, 0, 300, 100}));
    m_window.SetBackgroundColor(RGB(200, 200, 255));
  }
  void TearDown() override { m_window.DestroyWindow(); }
  template <class T>
  T& Add(bool checked, bool enabled = true, int buttonAlignment = 0) {
    auto o = std::make_unique<T>();
    o->SetName("C");
    o->SetRect(Rect{0, 0, 200, 17});
    o->m_checked = checked ? 1 : 0;
    o->m_colorNormal = kNormal;
    o->m_colorDisabled = kDisabledText;
    o->m_font.m_antialias = 0;
    o->m_buttonAlignment = buttonAlignment;
    o->m_text = "MMMM";
    for (auto& e : o->GetEvents()) e->SetScript("x = 1");
    o->SetContainer(&m_page);
    if (!enabled) o->SetEnabled(false);
    T& ref = *o;
    m_objects.push_back(std::move(o));
    ref.Draw(&m_window, nullptr, nullptr, 0);
    if (!enabled) ref.SetEnabled(false);
    return ref;
  }
  // The control as painted: its window printed into a picture.
  std::unique_ptr<ui::DC> Shot(CCheckControlObject& o) {
    auto dc = std::make_unique<ui::DC>(200, 17);
    dc->FillSolidRect(Rect{0, 0, 200, 17}, RGB(200, 200, 255));
    o.GetButton()->PrintWindow(*dc);
    return dc;
  }
  static int Count(const ui::DC& dc, const Rect& r, COLORREF c) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += (dc.GetPixel(Point{x, y}) & 0xFFFFFF) == c ? 1 : 0;
    return n;
  }

  TabHost m_host;
  HostPage m_page{&m_host};
  ui::Window m_window;
  std::vector<std::unique_ptr<CLumivexBaseObject>> m_objects;
};

TEST_F(CheckControls, GlyphsShowTheirStates) {
  const COLORREF white = ui::GetSysColor(COLOR_WINDOW), face = ui::GetSysColor(COLOR_BTNFACE),
                 ink = ui::GetSysColor(COLOR_WINDOWTEXT), grey = ui::GetSysColor(COLOR_GRAYTEXT);
  struct Case {
    const char* name;
    bool radio, checked, enabled;
    COLORREF interior;  // a pixel inside the glyph away from the mark
    COLORREF mark;      // the pixel where the tick or the dot sits
  } cases[] = {
      // The 13-pixel box stands at (0, 2); its inside (after the sunken edge) at (2, 4)-(11, 13);
      // the tick's fourth column is x = 6, rows 9 to 11. The radio dot covers the centre (6, 8).
      {"check off", false, false, true, white, white},
      {"check on", false, true, true, white, ink},
      {"check on disabled", false, true, false, face, grey},
      {"radio off", true, false, true, white, white},
      {"radio on", true, true, true, white, ink},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCheckControlObject& o = c.radio ? static_cast<CCheckControlObject&>(Add<CLumivexRadioButtonObject>(c.checked, c.enabled))
                                     : Add<CLumivexCheckBoxObject>(c.checked, c.enabled);
    // A radio button takes its check from its container (the page view); none here.
    if (c.radio) o.GetButton()->SetCheck(c.checked ? 1 : 0);
    auto dc = Shot(o);
    if (c.radio) {
      EXPECT_EQ(dc->GetPixel({6, 4}) & 0xFFFFFF, c.interior);
      EXPECT_EQ(dc->GetPixel({6, 8}) & 0xFFFFFF, c.mark);
    } else {
      EXPECT_EQ(dc->GetPixel({3, 5}) & 0xFFFFFF, c.interior);
      EXPECT_EQ(dc->GetPixel({6, 10}) & 0xFFFFFF, c.mark);
      EXPECT_EQ(dc->GetPixel({0, 2}) & 0xFFFFFF, ui::GetSysColor(COLOR_3DSHADOW)) << "the sunken edge";
    }
    o.ReleaseResources();
  }
}

TEST_F(CheckControls, CaptionTakesTheColourOfTheLookAndTheGlyphItsSide) {
  auto& normal = Add<CLumivexCheckBoxObject>(false);
  auto shot = Shot(normal);
  EXPECT_GT(Count(*shot, Rect{14, 0, 200, 17}, kNormal), 10);
  EXPECT_EQ(Count(*shot, Rect{14, 0, 200, 17}, kDisabledText), 0);
  normal.ReleaseResources();

  auto& disabled = Add<CLumivexCheckBoxObject>(false, false);
  shot = Shot(disabled);
  EXPECT_EQ(Count(*shot, Rect{14, 0, 200, 17}, kNormal), 0);
  EXPECT_GT(Count(*shot, Rect{14, 0, 200, 17}, kDisabledText), 10);
  disabled.ReleaseResources();

  // Button alignment 1: the box at the right, the caption left of it.
  auto& right = Add<CLumivexCheckBoxObject>(true, true, 1);
  EXPECT_EQ(right.GetButton()->GetButtonStyle() & BS_LEFTTEXT, BS_LEFTTEXT);
  shot = Shot(right);
  EXPECT_EQ(shot->GetPixel({187 + 6, 10}) & 0xFFFFFF, ui::GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_GT(Count(*shot, Rect{0, 0, 100, 17}, kNormal), 10);
}

// What the screen shows: the control fills no background of its own, so around its glyph and
// its caption the page shows through (a light caption on a dark page stays readable). Only the
// composed picture shows it; the control's own painting never draws there.
TEST_F(CheckControls, ThePageShowsAroundTheGlyphAndTheCaption) {
  const COLORREF page = RGB(200, 200, 255);
  auto isPage = [&](COLORREF c) { return c == page; };
  for (bool radio : {false, true}) {
    SCOPED_TRACE(radio ? "radio button" : "check box");
    CCheckControlObject& o = radio ? static_cast<CCheckControlObject&>(Add<CLumivexRadioButtonObject>(true))
                                   : Add<CLumivexCheckBoxObject>(true);
    ui::Window* button = o.GetButton();
    const Rect onScreen = button->ClientToScreenRect(button->GetClientRect());
    ScreenPixels shot;
    // Once the caption's ink is on the screen, the control has been painted there.
    ASSERT_TRUE(PumpUntil([&] {
      shot = GrabScreen(onScreen);
      return !shot.Empty() && shot.Count(Rect{14, 0, 100, 17}, [](COLORREF c) { return c == kNormal; }) > 10;
    }));
    // Past the end of the caption (inside the focus rectangle the control may draw round its caption
    // box), and above the glyph's 13-pixel box (rows 2 to 14).
    EXPECT_EQ(shot.Count(Rect{120, 2, 196, 15}, isPage), 76 * 13);
    EXPECT_EQ(shot.Count(Rect{0, 0, 13, 2}, isPage), 13 * 2);
    o.ReleaseResources();
    // The page again where the control stood, before the next one comes.
    ASSERT_TRUE(PumpUntil([&] { return GrabScreen(onScreen).Count(Rect{0, 0, 200, 17}, isPage) == 200 * 17; }));
  }
}

TEST_F(CheckControls, WindowStyleFollowsTheRecord) {
  struct Case {
    bool enabled;
    int button, text;
    std::uint32_t style;
  } cases[] = {
      {true, 0, 0, 0x4003210B},  {false, 0, 1, 0x4803230B}, {true, 1, 2, 0x4003222B},
      {true, 0, 3, 0x4003200B},  // an unknown caption alignment adds no alignment bits
  };
  for (const Case& c : cases)
    EXPECT_EQ(CCheckControlObject::WindowStyle(c.enabled, c.button, c.text), c.style) << c.button << c.text;
}

TEST_F(CheckControls, KeysReachTheHooks) {
  auto& box = Add<CLumivexCheckBoxObject>(false);
  box.GetButton()->SetFocus();
  for (unsigned mods : {0u, static_cast<unsigned>(MK_SHIFT)}) ui::input::Key(box.GetButton(), WM_KEYDOWN, VK_TAB, mods);
  EXPECT_EQ(m_host.tabs, (std::vector<bool>{true, false}));
  // The move belongs to the object's own container.
  EXPECT_EQ(m_host.containers, (std::vector<const IObjectContainer*>{&m_page, &m_page}));
  // The space bar clicks as the mouse does.
  ui::input::Key(box.GetButton(), WM_KEYDOWN, VK_SPACE);
  ui::input::Key(box.GetButton(), WM_KEYUP, VK_SPACE);
  EXPECT_EQ(box.GetChecked(), 1);
  EXPECT_EQ(m_host.Chunks(), "Page1 -> C -> On Click;");
}

TEST_F(CheckControls, SettersOnlyStoreWithoutAWindow) {
  auto& box = Add<CLumivexCheckBoxObject>(false);
  box.ReleaseResources();
  box.SetChecked(1);
  EXPECT_EQ(box.GetChecked(), 1);
  box.Draw(&m_window, nullptr, nullptr, 0);
  ASSERT_NE(box.GetButton(), nullptr);
  EXPECT_EQ(box.GetButton()->GetCheck(), 1);
  // With the window, its state is the answer.
  box.GetButton()->SetCheck(0);
  EXPECT_EQ(box.GetChecked(), 0);
}

}  // namespace
}  // namespace lvx::test
