#include <gtest/gtest.h>

#include "objects/KTBrokenLinkPainter.h"

namespace {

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
  painter.SetObject(0, nullptr, "x");
  EXPECT_EQ(painter.GetRect(), (lvx::base::Rect{0, 0, 100, 100}));
  EXPECT_EQ(painter.GetCaption(), "");
  lvx::base::Rect r{0, 0, 10, 10};
  painter.SetObject(0, &r, "%s%n%d.btn");
  EXPECT_EQ(painter.BuildMessage(), "Button Object: %s%n%d.btn\n\nError loading .btn file.");
}

}  // namespace
