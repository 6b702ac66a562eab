/*
 * Checks the placeholder shown for an object that cannot be displayed, first its texts and then
 * its pixels. SetObject takes the kind, rectangle and file name; caption, icon index and message
 * follow from the kind, and for some kinds the missing-file flag changes the wording. Paint then
 * draws a framed white box with the icon at the left and the message beside it. The painting tests
 * need the ui application to exist before they create a device context.
 */
#include <gtest/gtest.h>

#include "objects/base/KTBrokenLinkPainter.h"

namespace {

// For kind 4, a flag of 1 blames the file and 0 blames the player. Kind 5 with 2 still blames the
// player, and an unlisted kind such as 1 has no caption, icon or message.
TEST(BrokenLinkPainter, MessagesByKindAndMissingFileFlag) {
  struct Case {
    int kind;
    int missingFile;
    const char* caption;
    int icon;
    const char* message;
  } cases[] = {
      {0, 0, "Button Object", 0, "Button Object: a.btn\n\nError loading .btn file."},
      {3, 0, "Image Object", 1, "Image Object: a.btn\n\nUnable to display object: File can not be loaded."},
      {4, 1, "Flash Object", 3, "Flash Object: a.btn\n\nUnable to display object: File can not be located."},
      {4, 0, "Flash Object", 3,
       "Flash Object: a.btn\n\nUnable to display object: Adobe Flash Player is not installed."},
      {5, 2, "Video Object", 2,
       "Video Object: a.btn\n\nUnable to display object: Windows Media Player is not installed."},
      {6, 1, "Web Object", 4, "Web Object: a.btn\n\nError loading URL"},
      {18, 0, "PDF Object", 6, "PDF Object: a.btn\n\nUnable to display object: Adobe Reader is not installed."},
      {19, 0, "QuickTime Object", 7,
       "QuickTime Object: a.btn\n\nUnable to display object: Apple QuickTime Player is not installed."},
      {40, 0, "Plugin Object", 5, "Plugin Object: a.btn\n\nUnable to display object: Plugin can not be loaded."},
      {1, 0, "", CKTBrokenLinkPainter::kNoIcon, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    CKTBrokenLinkPainter painter;
    lvx::base::Rect r{1, 2, 30, 40};
    painter.SetObject(c.kind, &r, "a.btn");
    painter.SetMissingFile(c.missingFile);
    EXPECT_EQ(painter.GetCaption(), c.caption);
    EXPECT_EQ(painter.GetIconIndex(), c.icon);
    EXPECT_EQ(painter.BuildMessage(), c.message);
  }
}

TEST(BrokenLinkPainter, NullRectangleKeepsDefaultsAndTextIsNeverAFormat) {
  CKTBrokenLinkPainter painter;
  // Without a rectangle the whole call is ignored: kind 0 would otherwise have set the caption
  // "Button Object".
  painter.SetObject(0, nullptr, "x");
  EXPECT_EQ(painter.GetRect(), (lvx::base::Rect{0, 0, 100, 100}));
  EXPECT_EQ(painter.GetCaption(), "");
  lvx::base::Rect r{0, 0, 10, 10};
  // The file name is data and has to appear in the message unchanged, percent signs included.
  painter.SetObject(0, &r, "%s%n%d.btn");
  EXPECT_EQ(painter.BuildMessage(), "Button Object: %s%n%d.btn\n\nError loading .btn file.");
}

}  // namespace

#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"

namespace {

TEST(BrokenLinkPainter, PaintsWhiteBoxFrameIconAndText) {
  ui::Application::Ensure();
  struct Case {
    int kind;
    int size;
    bool icon;
  } cases[] = {{4, 200, true}, {4, 20, true}, {1, 60, false}};
  for (const Case& c : cases) {
    // Two rows share kind 4, so the size is added to tell them apart: 4200 and 4020.
    SCOPED_TRACE(c.kind * 1000 + c.size);
    ui::DC dc(c.size + 10, c.size + 10);
    dc.FillSolidRect({0, 0, c.size + 10, c.size + 10}, RGB(10, 20, 30));
    CKTBrokenLinkPainter painter;
    lvx::base::Rect r{5, 5, 5 + c.size, 5 + c.size};
    painter.SetObject(c.kind, &r, "movie.swf");
    EXPECT_TRUE(painter.Paint(&dc));
    EXPECT_EQ(dc.GetPixel({4, 4}) & 0xFFFFFF, RGB(10, 20, 30));  // nothing outside
    EXPECT_EQ(dc.GetPixel({5, 5}) & 0xFFFFFF, ui::GetSysColor(COLOR_BTNFACE));  // the frame
    EXPECT_EQ(dc.GetPixel({6, 6 + c.size / 2}) & 0xFFFFFF, RGB(255, 255, 255));  // the box
    // The icon sits 4 pixels in, 24 x 24 or the shrunken box (12 x 12 for a 20 pixel box).
    const int iconSize = std::min(24, c.size - 8);
    const COLORREF inside = dc.GetPixel({9 + iconSize / 4, 9 + 1}) & 0xFFFFFF;
    const COLORREF past = dc.GetPixel({9 + iconSize + 1, 9 + iconSize + 1}) & 0xFFFFFF;
    EXPECT_EQ(inside != RGB(255, 255, 255), c.icon);
    // Past a 12 pixel icon the sample lies at 22, still inside the small box. In a large box that
    // spot may hold text, so it is not checked there.
    if (c.size < 40) {
      EXPECT_EQ(past, RGB(255, 255, 255));
    }
  }
}

TEST(BrokenLinkPainter, MessageTextIsDrawnRightOfTheIcon) {
  ui::Application::Ensure();
  ui::DC dc(300, 120);
  CKTBrokenLinkPainter painter;
  lvx::base::Rect r{0, 0, 300, 120};
  painter.SetObject(3, &r, "pic.png");
  painter.Paint(&dc);
  // The test never calls BuildMessage, so the text must have been stored by Paint.
  EXPECT_EQ(painter.GetMessage(), "Image Object: pic.png\n\nUnable to display object: File can not be loaded.");
  int dark = 0;
  // The icon ends at 4 + 24 = 28, so a scan from 36 counts no icon pixels.
  for (int y = 6; y < 40; ++y)
    for (int x = 36; x < 300; ++x) dark += (dc.GetPixel({x, y}) & 0xFF) < 128;
  EXPECT_GT(dark, 20);  // black text in the text area
}

}  // namespace
