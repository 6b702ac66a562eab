// The Flash object: its record read from bytes assembled field by field, its two events, and,
// with no movie player on this system, the placeholder it paints offscreen (file missing, or
// player not installed) while it takes no control id however often it is drawn.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "objects/base/KTBrokenLinkPainter.h"
#include "objects/base/ObjectKind.h"
#include "objects/base/ObjectKinds.h"
#include "objects/base/UniqueWindowIDMgr.h"
#include "objects/flash/FlashObject.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"
#include "tests/objects/object_test_support.h"
#include "script/objects/ObjectKinds.h"
#include "tests/support/TempDir.h"

namespace lvx::test {
namespace {

namespace fs = std::filesystem;
using lvx::base::Rect;

TEST(FlashObject, RecordFromAssembledBytes) {
  CRuntimeClass::Register(RUNTIME_CLASS(CKTEvent));
  // After the common head: version, movie file, 11 ints (auto start, loop, menu, device font,
  // override background, background colour, alignment, quality, scaling mode, two reserved),
  // the reserved text.
  ByteBuilder b = RecordHead(kKindFlash, "Movie", Rect{5, 6, 305, 206});
  b.I32(1).Str("Flash\\intro.swf");
  for (std::int32_t v : {0, 0, 0, 1, 1, 0x00336699, 7, 1, 2, 42, 43}) b.I32(v);
  b.Str("kept");
  CLumivexFlashObject o;
  LoadRecord(o, b.Bytes());
  EXPECT_EQ(o.GetName(), "Movie");
  EXPECT_EQ(o.GetRect(), (Rect{5, 6, 305, 206}));
  EXPECT_EQ(o.m_movieFile, "Flash\\intro.swf");
  const int got[] = {o.m_autoStart,  o.m_loop,       o.m_menu,        o.m_deviceFont, o.m_overrideBackground,
                     o.m_alignment,  o.m_quality,    o.m_scalingMode, o.m_reserved1,  o.m_reserved2};
  const int expected[] = {0, 0, 0, 1, 1, 7, 1, 2, 42, 43};
  for (std::size_t i = 0; i < std::size(got); ++i) EXPECT_EQ(got[i], expected[i]) << "field " << i;
  EXPECT_EQ(o.m_backgroundColor, 0x00336699u);
  EXPECT_EQ(o.m_reservedText, "kept");

  CLumivexFlashObject fresh;
  EXPECT_EQ(fresh.GetKind(), kKindFlash);
  EXPECT_EQ(fresh.m_autoStart, 1);
  EXPECT_EQ(fresh.m_loop, 1);
  EXPECT_EQ(fresh.m_menu, 1);
  EXPECT_EQ(fresh.m_quality, 3);
  EXPECT_EQ(fresh.m_backgroundColor, 0xFFFFFFu);
  EXPECT_EQ(fresh.m_reserved2, 1);
  std::vector<std::string> events;
  for (const auto& e : fresh.GetEvents()) events.push_back(e->GetName() + "(" + e->GetArgSignature() + ")");
  EXPECT_EQ(events, (std::vector<std::string>{"On FSCommand(string e_FSCommand, string e_FSArgs)",
                                              "On FlashCall(string e_FlashCall)"}));
  EnterObjectKinds();
  const ObjectKind* kind = FindObjectKind(kKindFlash);
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(kind->archiveClass, RUNTIME_CLASS(CLumivexFlashObject));
  EXPECT_EQ(kind->paintPass, ObjectPaintPass::kWindowed);
  EXPECT_EQ(FindScriptObjectKind(ProductObjectKinds(), kKindFlash)->library, nullptr);
  EXPECT_NE(kind->create, nullptr);
}

struct PoolHost : ObjectHostDouble {
  CControlIdPools pools;
  CControlIdPools* GetControlIdPools() override { return &pools; }
};

// The placeholder says which of the two failures it is; the page around it is left alone; no
// control and no id, draw after draw.
TEST(FlashObject, PlaceholderPaintedOffscreenWithoutAControlId) {
  ui::Application::Ensure();
  EnterObjectKinds();
  const lvx::test::TempDir temp;
  const fs::path folder = temp.Path();
  const std::string movie = (folder / "movie.swf").string();
  std::ofstream(movie) << "FWS";
  struct Case {
    std::string file;
    bool present;
  } cases[] = {
      {movie, true},
      {(folder / "gone.swf").string(), false},
      {folder.string(), false},  // a folder is no movie
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    PoolHost host;
    HostPage page(&host);
    CLumivexFlashObject o;
    o.SetContainer(&page);
    o.SetRect(Rect{10, 10, 210, 110});
    o.m_movieFile = c.file;
    ui::DC dc(240, 140);
    dc.FillSolidRect(Rect{0, 0, 240, 140}, RGB(1, 2, 3));
    for (int i = 0; i < 5; ++i) o.Draw(nullptr, &dc, nullptr, 0);
    EXPECT_EQ(o.GetControlWnd(false), nullptr);
    EXPECT_EQ(host.pools.ForKind(kKindFlash)->GetUsedCount(), 0);
    EXPECT_EQ(dc.GetPixel({9, 9}) & 0xFFFFFF, RGB(1, 2, 3));
    EXPECT_EQ(dc.GetPixel({200, 100}) & 0xFFFFFF, RGB(255, 255, 255));  // the white box
    // What the painter shows for this object.
    CKTBrokenLinkPainter expected;
    expected.SetObject(kKindFlash, &o.GetRect(), c.file);
    expected.SetMissingFile(c.present ? 0 : 1);
    const std::string message = expected.BuildMessage();
    EXPECT_EQ(message.find("Flash Object: " + c.file + "\n\nUnable to display object: "), 0u) << message;
    EXPECT_NE(message.find(c.present ? "is not installed." : "File can not be located."), std::string::npos)
        << message;
    EXPECT_EQ(o.IsMovieFilePresent(), c.present);
    // The object painted exactly that form (the two forms differ in their text).
    ui::DC reference(240, 140);
    reference.FillSolidRect(Rect{0, 0, 240, 140}, RGB(1, 2, 3));
    expected.Paint(&reference);
    int differing = 0, dark = 0;
    for (int y = 0; y < 140; y += 1)
      for (int x = 0; x < 240; x += 1) {
        differing += dc.GetPixel({x, y}) != reference.GetPixel({x, y});
        dark += x > 46 && (dc.GetPixel({x, y}) & 0xFF) < 128;
      }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(dark, 20);  // the text is there
  }
  // Hidden: nothing at all.
  CLumivexFlashObject hidden;
  hidden.SetRect(Rect{0, 0, 50, 50});
  hidden.SetVisible(false);
  ui::DC dc(60, 60);
  dc.FillSolidRect(Rect{0, 0, 60, 60}, RGB(1, 2, 3));
  hidden.Draw(nullptr, &dc, nullptr, 0);
  EXPECT_EQ(dc.GetPixel({25, 25}) & 0xFFFFFF, RGB(1, 2, 3));
}

}  // namespace
}  // namespace lvx::test
