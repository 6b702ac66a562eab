// The font description on the window layer: quality choice, measuring into rectangles with the
// test font, fitting that ends for any text and answers as stepping one height at a time, and
// project fonts registered from memory.

#include "tests/support/TestPaths.h"
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "classlib/foundation/fonts/KTFont.h"
#include "classlib/foundation/fonts/KTFontFit.h"
#include "classlib/foundation/fonts/KTTTFInfo.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/paint/font.h"
#include "platform/ui/shell/prompt.h"
#include "platform/zip/zip_write.h"
#include "tests/classlib/font/FontFitSteps.h"
#include "tests/support/ByteBuilder.h"

namespace {

using lvx::base::Point;
using lvx::base::Rect;

// Checks the font code against a real font file, so most expected sizes are measured during the
// run instead of being written down as pixel counts. The file's bytes are registered with the
// window layer, and the measuring and fitting tests select the font by the family name that comes
// back. Fitting is compared with the slow reference in FontFitSteps.h, both using the same drawing
// context. The last test packs the same bytes into a project archive and follows them through
// loading, installing and removal.
std::vector<std::uint8_t> TestFontBytes() {
  // Binary mode keeps the font bytes unchanged. If the file can't be opened the result is an empty
  // vector, not an exception.
  std::ifstream in(std::string(LVX_TEST_DATA_DIR) + "/fonts/DejaVuSansMono.ttf", std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The test font registered once for the measuring tests.
const std::string& TestFace() {
  // The first caller runs the registration and later calls reuse the name, so the font is added
  // once per process and stays registered for the tests that follow.
  static const std::string face = [] {
    ui::Application::Ensure();
    int id = ui::fonts::AddFromMemory(TestFontBytes());
    auto families = ui::fonts::Families(id);
    // An empty name reports failure. The measuring tests assert on it first, so they stop there
    // instead of measuring with some other font.
    return families.empty() ? std::string() : families[0];
  }();
  return face;
}

TEST(KTFontDrawing, QualityChoice) {
  EXPECT_EQ(CKTFont::ChooseQuality(true, FE_FONTSMOOTHINGCLEARTYPE), CLEARTYPE_QUALITY);
  EXPECT_EQ(CKTFont::ChooseQuality(true, FE_FONTSMOOTHINGSTANDARD), ANTIALIASED_QUALITY);
  // With smoothing switched off, the smoothing type no longer matters.
  EXPECT_EQ(CKTFont::ChooseQuality(false, FE_FONTSMOOTHINGCLEARTYPE), NONANTIALIASED_QUALITY);
  CKTFont font;
  font.m_height = -20;
  font.m_weight = 700;
  font.m_escapement = 900;
  font.m_antialias = 0;
  ui::Font f;
  // A quality of 0 leaves the choice to m_antialias, which is 0 here. The explicit quality passed
  // further down overrides that field.
  ASSERT_TRUE(font.CreateFont(&f, 0));
  EXPECT_EQ(f.height, -20);
  EXPECT_EQ(f.weight, 700);
  EXPECT_EQ(f.escapement, 900);
  EXPECT_FALSE(f.antialias);
  ASSERT_TRUE(font.CreateFont(&f, ANTIALIASED_QUALITY));
  EXPECT_TRUE(f.antialias);
  EXPECT_FALSE(font.CreateFont(nullptr, 0));
}

TEST(KTFontDrawing, CalcTextRectMeasuresTheWidestLine) {
  ASSERT_FALSE(TestFace().empty());
  ui::DC dc;
  // The rectangle starts with no size, so its right and bottom edges can come only from the
  // measured text.
  Rect r{10, 20, 10, 20};
  CalcTextRect("abcd\r\nab", -16, 400, 0, 0, 0, 0, TestFace(), &dc, &r, 0, true);
  // A second context measures the longer line on its own, which gives the expected width without
  // relying on what CalcTextRect did to the first one.
  ui::DC probe;
  ui::Font f;
  f.face = TestFace();
  f.height = -16;
  probe.SelectFont(f);
  const auto one = probe.GetTextExtent("abcd");
  // Without this check, a font that measured nothing would still satisfy the width comparison
  // below.
  EXPECT_NE(one.cx, 0);
  EXPECT_EQ(r.left, 10);
  // The padding of 6 is added once in each direction, not once per line.
  EXPECT_EQ(r.right, 10 + one.cx + 6);
  EXPECT_EQ(r.bottom, 20 + 2 * one.cy + 6);
  Rect empty{3, 4, 0, 0};
  CalcTextRect("", -16, 400, 0, 0, 0, 0, TestFace(), &dc, &empty, 0, true);
  // Empty text gives a fixed 5 x 5 box at the corner: 3 + 5 = 8 and 4 + 5 = 9.
  EXPECT_EQ(empty, (Rect{3, 4, 8, 9}));
  Rect blank{0, 0, 0, 0};
  CalcTextRect("\n", -16, 400, 0, 0, 0, 0, TestFace(), &dc, &blank, 0, true);
  // A single line feed makes two blank lines. The box is then 6 wide and 12 high, whatever the
  // line height of the font.
  EXPECT_EQ(blank, (Rect{0, 0, 6, 12}));
}

TEST(KTFontDrawing, FittingGrowsShrinksAndEndsForAnyText) {
  ASSERT_FALSE(TestFace().empty());
  ui::DC dc;
  CKTFont font;
  font.m_face = TestFace();
  Rect r{0, 0, 300, 40};
  int h = FitFontHeightToWidth(&font, &r, "Hello", nullptr, &dc, false);
  // Character heights are negative, so a larger font has a smaller number. The font starts at its
  // default of -16.
  EXPECT_LT(h, -16);  // five characters in 300 pixels need a larger font
  EXPECT_EQ(font.m_height, h);
  // The box is resized to the fitted text, so it lands near 300 and not exactly on it.
  EXPECT_GE(r.Width(), 290);
  EXPECT_LE(r.Width(), 310);

  // Texts that could keep a search from ending: nothing at all, blank lines only, a line far too
  // wide for the box, and a lone space.
  for (const std::string& text : {std::string(), std::string("\n\n"), std::string(20000, 'W'), std::string(" ")}) {
    CKTFont f;
    f.m_face = TestFace();
    Rect box{0, 0, 50, 20};
    int got = FitFontHeightToWidth(&f, &box, text, nullptr, &dc, false);
    EXPECT_GE(got, KTFontFit::kMinHeight);
    // Fitting changes the rectangle, so the second call needs a fresh one. The font is reused and
    // starts from the height the first fit left in it.
    Rect box2{0, 0, 50, 20};
    got = FitFontHeightToHeight(&f, &box2, text, nullptr, &dc, true);
    EXPECT_GE(got, KTFontFit::kMinHeight);
  }
}

// With the test font itself: the fitting answers as stepping one height at a time with the same
// measuring, for texts of several scripts and lines and boxes from a pixel to beyond the largest
// font, from start heights on both sides of 0.
TEST(KTFontDrawing, FittingAnswersAsSteppingOneHeightAtATime) {
  ASSERT_FALSE(TestFace().empty());
  ui::DC dc;
  auto measuring = [&dc](const std::string& text) {
    const auto lines = KTFontFit::SplitLines(text);
    // The lines are captured by value because the returned function outlives this call. The
    // context is captured by reference and must outlive both.
    return [&dc, lines](int h) {
      CKTFont probe;
      probe.m_face = TestFace();
      probe.m_height = h;
      ui::Font f;
      probe.CreateFont(&f, 0);
      dc.SelectFont(f);
      // If every line is blank, the answer is width 0 with the font's own line height.
      lvx::base::Size widest{0, dc.GetTextMetrics().height};
      bool found = false;
      for (const auto& line : lines) {
        if (line.empty()) continue;
        const lvx::base::Size s = dc.GetTextExtent(line);
        // The first line with text replaces the starting value even if its width is 0, so the
        // height then comes from the text extent. On equal widths the earlier line stays.
        if (!found || s.cx > widest.cx) widest = s;
        found = true;
      }
      return widest;
    };
  };
  const std::string texts[] = {"Hello", "W", "iiii", "a\nbb\nccc", "Tab\there", "Ünïcödé", "مرحبا", "漢字"};
  struct Case {
    // A reference, so the texts array must outlive the list of cases.
    const std::string& text;
    int start, size;
    bool byHeight, allowEqual;
  };
  std::vector<Case> cases;
  // 8 texts x 4 starts x 4 sizes x 2 directions x 2 equality rules make 512 cases.
  for (const std::string& text : texts)
    for (int start : {-16, -1, 0, 40})
      for (int size : {1, 10, 50, 300})
        for (bool byHeight : {false, true})
          for (bool allowEqual : {false, true}) cases.push_back({text, start, size, byHeight, allowEqual});
  // Beyond the largest font, once each way: stepping takes four thousand steps there.
  cases.push_back({texts[0], -16, 100000, false, false});
  cases.push_back({texts[3], -16, 100000, true, false});
  for (const auto& [text, start, size, byHeight, allowEqual] : cases) {
    SCOPED_TRACE(text + ", start " + std::to_string(start) + ", size " + std::to_string(size) +
                 (byHeight ? ", by height" : ", by width") + (allowEqual ? ", equal allowed" : ""));
    // The anchor matches the box's left and top edges, so those stay put and the right and bottom
    // edges move.
    const Point anchor{0, 0};
    Rect expected{0, 0, size, size}, got = expected;
    const int want = lvx::test::FitStepByStep(start, expected, text, anchor, allowEqual, measuring(text), byHeight);
    CKTFont font;
    font.m_face = TestFace();
    // The fitting takes its start height from the font, while the reference gets it as an
    // argument.
    font.m_height = start;
    const int h = byHeight ? FitFontHeightToHeight(&font, &got, text, &anchor, &dc, allowEqual)
                           : FitFontHeightToWidth(&font, &got, text, &anchor, &dc, allowEqual);
    EXPECT_EQ(h, want);
    EXPECT_EQ(got, expected);
  }
}

TEST(KTFontDrawing, ThemeCallsAnswerFailure) {
  CKTThemeHelperST theme;
  lvx::base::Size size{};
  EXPECT_EQ(theme.GetThemePartSize(nullptr, nullptr, 1, 1, nullptr, 0, &size), E_FAIL);
  int value = 0;
  // The theme helper answers with a plain failure here, so callers need a path that works without
  // theme data.
  EXPECT_EQ(theme.GetThemeInt(nullptr, 1, 1, 1, &value), E_FAIL);
  EXPECT_FALSE(theme.IsThemeBackgroundPartiallyTransparent(nullptr, 1, 1));
}

TEST(ProjectFonts, RegisteredFromMemoryAndRemovedAtClose) {
  ui::Application::Ensure();
  // The stored list refers to its class by name, so the class has to be registered before the list
  // is read.
  for (const CRuntimeClass* c : {RUNTIME_CLASS(CKTTTFInfo)}) CRuntimeClass::Register(c);
  const auto font = TestFontBytes();
  ASSERT_FALSE(font.empty());
  auto record = [&](const char* face, const std::vector<std::uint8_t>& bytes) {
    lvx::test::ByteBuilder b;
    b.I32(1).U8(0).U8(0).Str(face);
    // Sizes below 0xFFFF fit in the 16-bit count. From 65535 up, 0xFFFF is written as a marker and
    // the real size follows in 32 bits.
    if (bytes.size() < 0xFFFF) b.U16(static_cast<std::uint16_t>(bytes.size()));
    else b.U16(0xFFFF).U32(static_cast<std::uint32_t>(bytes.size()));
    return b.Raw(bytes).Bytes();
  };
  lvx::test::ByteBuilder list;
  list.U16(3).NewClass("CKTTTFInfo").Raw(record("Lumivex Test Mono", font));
  list.U16(0x8001).Raw(record("LUMIVEX TEST MONO", font));
  list.U16(0x8001).Raw(record("DejaVu Sans Mono Installed", {1, 2, 3}));  // not a font

  const std::string dir = ::testing::TempDir();
  const std::string archive = dir + "/fonts_project.cdd";
  std::string error;
  ASSERT_TRUE(lvx::zip::WriteArchive(archive, {{"_fonts.dat", list.Bytes(), true}}, "secret", &error)) << error;

  CKTTTFManager manager;
  ASSERT_TRUE(manager.LoadFontData(archive, "secret"));
  // Loading doesn't check the font data, so the third entry is kept here and is only passed over
  // at installation.
  ASSERT_EQ(manager.GetFonts().size(), 3u);
  manager.InstallFonts();
  // The name differs from the first entry only by case, which counts as a duplicate and earns the
  // suffix.
  EXPECT_EQ(manager.GetFonts()[1]->m_face, "LUMIVEX TEST MONO_1");
  // Kept in a local because uninstalling sets the field back to -1, and the id is still needed to
  // show that the families are gone.
  const int id = manager.GetFonts()[0]->m_installedId;
  ASSERT_GE(id, 0);
  EXPECT_FALSE(ui::fonts::Families(id).empty());
  EXPECT_EQ(manager.GetFonts()[2]->m_installedId, -1);  // bytes that are no font are left out
  manager.UninstallFonts();
  EXPECT_EQ(manager.GetFonts()[0]->m_installedId, -1);
  EXPECT_TRUE(ui::fonts::Families(id).empty());

  // No entry: no fonts, no message. A wrong password: the message, and false.
  const std::string bare = dir + "/no_fonts.cdd";
  ASSERT_TRUE(lvx::zip::WriteArchive(bare, {{"_proj.dat", {1, 2}, true}}, "secret", &error));
  ASSERT_TRUE(manager.LoadFontData(bare, "secret"));
  // The same manager held three fonts before, so a successful load also drops the previous list.
  EXPECT_TRUE(manager.GetFonts().empty());
  std::string shown;
  {
    // Answers the prompt in place of a user and records its text, for this block only.
    ui::ScopedPromptAnswer answer([&](const ui::PromptRequest& r) {
      shown = r.text;
      return 1;
    });
    EXPECT_FALSE(manager.LoadFontData(archive, "wrong"));
  }
  EXPECT_EQ(shown, "Failed to extract font data to memory.");
}

}  // namespace
