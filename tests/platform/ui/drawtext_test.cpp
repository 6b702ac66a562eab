// DrawText layout against expected rectangles, and text pixels. The test font is monospaced,
// so every expected width is a number of character cells.

#include "tests/platform/ui/ui_test_util.h"

namespace {

// Lays out and draws text through ui::DC in a monospaced font, then checks the rectangles,
// returned heights, shortened strings and pixels. The fixture measures one character cell (cw) and
// one line (lh) first, and expected sizes are multiples of these, so the tests hold at whatever
// size the font has. Layout tests share the fixture's dc, while pixel tests draw into fresh DCs
// and count a pixel as ink when it differs from kWhite.
constexpr COLORREF kWhite = RGB(255, 255, 255);

class DrawTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(uitest::TestFontFace().empty()) << "test font not registered";
    dc.SelectFont(uitest::TestFont());
    cw = dc.GetTextExtent("M").cx;
    lh = dc.GetTextMetrics().height;
    ASSERT_GT(cw, 4);
    // If "i" or "." were narrower than "M", the cell arithmetic in the tests below would not hold,
    // so setup stops here.
    ASSERT_EQ(dc.GetTextExtent("MiW.").cx, 4 * cw);  // really monospaced
  }
  ui::DC dc{400, 200};
  int cw = 0;
  int lh = 0;
};

struct CalcCase {
  const char* name;
  const char* text;
  unsigned format;
  // Both widths are in cells and get multiplied by cw. They differ when text is narrower than its
  // rectangle, or when an unbreakable word overflows it: ten letters given 4 cells measure 10.
  int widthCells;     // width of the rectangle given
  int expectCells;    // width of the measured rectangle
  int expectLines;
};

TEST_F(DrawTextTest, CalcRectMeasuresByTheRules) {
  const CalcCase cases[] = {
      {"one line", "abc", DT_SINGLELINE, 20, 3, 1},
      {"word break", "abc def ghi", DT_WORDBREAK, 7, 7, 2},
      {"break drops the spaces", "abc   def", DT_WORDBREAK, 4, 3, 2},
      {"a long word stays whole", "abcdefghij", DT_WORDBREAK, 4, 10, 1},
      {"edit control breaks words", "abcdefghij", DT_WORDBREAK | DT_EDITCONTROL, 4, 4, 3},
      {"line ends of three kinds", "line1\r\nline2\nl3\rx", 0, 20, 5, 4},
      {"empty lines count", "a\n\nb", 0, 20, 1, 3},
      {"single line joins lines", "a\nb", DT_SINGLELINE, 20, 3, 1},
      {"prefix hides the mark", "a&bc", DT_SINGLELINE, 20, 3, 1},
      {"doubled mark shows one", "a&&b", DT_SINGLELINE, 20, 3, 1},
      {"no prefix keeps marks", "a&bc", DT_SINGLELINE | DT_NOPREFIX, 20, 4, 1},
      {"tabs unexpanded are spaces", "a\tb", DT_SINGLELINE, 20, 3, 1},
      {"end ellipsis", "abcdefghij", DT_SINGLELINE | DT_END_ELLIPSIS, 6, 6, 1},
  };
  for (const CalcCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The rectangle starts with no height and away from the origin, so the height has to come from
    // the call, and a layout that moved the top left corner would show.
    ui::Rect r{10, 20, 10 + c.widthCells * cw, 20};
    int h = dc.DrawText(c.text, r, c.format | DT_CALCRECT);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.Width(), c.expectCells * cw);
    EXPECT_EQ(r.Height(), c.expectLines * lh);
    EXPECT_EQ(h, c.expectLines * lh);
    // A layout handed out to be kept measures the same.
    const ui::TextLayout layout = dc.LayOutText(c.text, c.format, c.widthCells * cw);
    // LayOutText gets only a width, so it must reach the same lines and sizes without a rectangle
    // to adjust.
    EXPECT_EQ(layout.LineCount(), c.expectLines);
    EXPECT_EQ(layout.Width(), c.expectCells * cw);
    EXPECT_EQ(layout.Height(), c.expectLines * lh);
  }
}

TEST_F(DrawTextTest, TabsGoToStopsOfEightAverageCharacters) {
  const int ave = dc.GetTextMetrics().aveCharWidth;
  ASSERT_GT(ave, 0);
  struct Case {
    const char* text;
    unsigned extra;
    // In pixels: the last tab stop reached plus one cell for "b". With cw and ave both 8, nine
    // letters take 72, past the stop at 64, so (72 / 64 + 1) * 64 gives 128, and "b" ends at 136.
    int expect;
  } cases[] = {
      {"a\tb", 0, 8 * ave + cw},
      {"abcdefghi\tb", 0, (9 * cw / (8 * ave) + 1) * 8 * ave + cw},
      {"\t\tb", 0, 16 * ave + cw},
      {"a\tb", DT_TABSTOP | (4u << 8), 4 * ave + cw},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ui::Rect r{0, 0, 1000, 0};
    // DT_TABSTOP reads the tab length from bits 8 to 15 of the format, where the Win32 value of
    // DT_CALCRECT (0x400) also lies. A length of 4 is that same bit and survives the OR; a length
    // of 2 would arrive as 6.
    dc.DrawText(c.text, r, DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT | c.extra);
    EXPECT_EQ(r.Width(), c.expect);
  }
}

TEST_F(DrawTextTest, EllipsesShortenTheShownText) {
  struct Case {
    unsigned kind;
    const char* text;
    // The three dots count towards the width: 6 cells hold "abc" and the dots. With 9 cells, "abc
    // def..." would need 10, so the word ellipsis falls back to "abc...".
    int widthCells;
    const char* shown;
  } cases[] = {
      {DT_END_ELLIPSIS, "abcdefghij", 6, "abc..."},
      {DT_END_ELLIPSIS, "abcdef", 6, "abcdef"},  // fits: unchanged
      {DT_WORD_ELLIPSIS, "abc def ghi", 9, "abc..."},
      {DT_WORD_ELLIPSIS, "abcdefghij", 6, "abc..."},  // one word: cut like the end ellipsis
      {DT_PATH_ELLIPSIS, "C:\\dir\\sub\\file.txt", 14, "C:...\\file.txt"},
      {DT_PATH_ELLIPSIS, "/home/u/docs/a.txt", 12, "/ho.../a.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ui::Rect r{0, 0, c.widthCells * cw, 50};
    std::string shown;
    // DT_MODIFYSTRING hands the shortened text back through the last argument; text that fits
    // comes back as given.
    dc.DrawText(c.text, r, DT_SINGLELINE | c.kind | DT_MODIFYSTRING, &shown);
    EXPECT_EQ(shown, c.shown);
  }
}

TEST_F(DrawTextTest, VerticalPlacementAndTheReturnedHeight) {
  ui::Rect r{0, 0, 100, 100};
  EXPECT_EQ(dc.DrawText("x", r, DT_SINGLELINE), lh);
  // The result runs from the rectangle's top to the bottom of the text, so it includes the offset:
  // with lh 16 it is 42 + 16 = 58.
  EXPECT_EQ(dc.DrawText("x", r, DT_SINGLELINE | DT_VCENTER), (100 - lh) / 2 + lh);
  EXPECT_EQ(dc.DrawText("x", r, DT_SINGLELINE | DT_BOTTOM), 100);
  // Centring applies to one line only.
  EXPECT_EQ(dc.DrawText("x\ny", r, DT_VCENTER), 2 * lh);
  // Kept last because DT_CALCRECT may rewrite r, which the calls above need at 100 by 100.
  EXPECT_EQ(dc.DrawText("", r, DT_CALCRECT), 0);
}

TEST_F(DrawTextTest, AlignmentClippingAndBackgroundInPixels) {
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  struct Case {
    unsigned format;
    // inkTo is exclusive. Centring two characters in ten cells leaves (10 - 2) / 2 = 4 free on
    // each side, hence 4 to 6.
    int inkFrom, inkTo;  // cell columns of the 10-cell rectangle that hold the two characters
  } cases[] = {{DT_LEFT, 0, 2}, {DT_CENTER, 4, 6}, {DT_RIGHT, 8, 10}};
  for (const auto& c : cases) {
    ui::DC out(20 * cw, 2 * lh);
    out.SelectFont(uitest::TestFont());
    out.SetBkMode(TRANSPARENT);
    ui::Rect r{0, 0, 10 * cw, lh};
    out.DrawText("WW", r, DT_SINGLELINE | c.format);
    ui::Rect ink = uitest::InkBox(out, kWhite);
    SCOPED_TRACE(c.format);
    ASSERT_FALSE(ink.IsRectEmpty());
    // One pixel of slack on either side allows for glyph edges that spill out of their cell.
    EXPECT_GE(ink.left, c.inkFrom * cw - 1);
    EXPECT_LE(ink.right, c.inkTo * cw + 1);
    EXPECT_GT(ink.right - ink.left, cw);  // both characters are there
  }

  // Text wider than its rectangle is cut at the rectangle unless DT_NOCLIP.
  for (bool noclip : {false, true}) {
    ui::DC out(20 * cw, lh);
    out.SelectFont(uitest::TestFont());
    ui::Rect r{0, 0, 3 * cw, lh};
    out.DrawText("WWWWWW", r, DT_SINGLELINE | (noclip ? DT_NOCLIP : 0));
    // Looks only to the right of the 3-cell rectangle, where ink may appear just when clipping is
    // off.
    EXPECT_EQ(uitest::HasInk(out, ui::Rect{3 * cw, 0, 20 * cw, lh}, kWhite), noclip);
  }

  // The opaque mode fills the text cells with the background colour.
  ui::DC out(10 * cw, lh + 4);
  out.SelectFont(uitest::TestFont());
  out.SetBkMode(OPAQUE);
  out.SetBkColor(RGB(0, 255, 0));
  ui::Rect r{0, 0, 10 * cw, lh};
  // A space has no ink of its own, so any green comes from the background fill.
  out.DrawText(" ", r, DT_SINGLELINE);
  EXPECT_EQ(out.GetPixel({0, 0}), RGB(0, 255, 0));
  EXPECT_EQ(out.GetPixel({cw - 1, lh - 1}), RGB(0, 255, 0));
  // The fill ends with the text's cell, although the rectangle is ten cells wide.
  EXPECT_EQ(out.GetPixel({cw, 0}), kWhite);
}

TEST_F(DrawTextTest, PrefixUnderlinesTheMarkedCharacter) {
  for (unsigned extra : {0u, DT_HIDEPREFIX}) {
    ui::DC out(4 * cw, lh + 2);
    out.SelectFont(uitest::TestFont());
    out.SetBkMode(TRANSPARENT);
    ui::Rect r{0, 0, 4 * cw, lh};
    out.DrawText("a&b", r, DT_SINGLELINE | extra);
    // "a" and "b" have no descenders, so a coloured pixel in this row below the baseline must
    // belong to the underline.
    int underlineRow = out.GetTextMetrics().ascent + 1;
    bool under = false;
    // The "&" takes no cell, so "b" stands in the second one.
    for (int x = cw; x < 2 * cw; ++x) under = under || out.GetPixel({x, underlineRow}) != kWhite;
    bool underFirst = false;
    for (int x = 0; x < cw; ++x) underFirst = underFirst || out.GetPixel({x, underlineRow}) != kWhite;
    EXPECT_EQ(under, extra == 0);
    EXPECT_FALSE(underFirst);
  }
}

TEST_F(DrawTextTest, RightToLeftReadingOrdersNeutralCharacters) {
  // In right-to-left reading a trailing "!" of Latin text shows on the left.
  auto render = [&](const char* text, unsigned extra) {
    auto out = std::make_unique<ui::DC>(8 * cw, lh);
    out->SelectFont(uitest::TestFont());
    out->SetBkMode(TRANSPARENT);
    ui::Rect r{0, 0, 8 * cw, lh};
    out->DrawText(text, r, DT_SINGLELINE | extra);
    return out;
  };
  auto rtl = render("abc!", DT_RTLREADING);
  auto ltr = render("!abc", 0);
  auto plain = render("abc!", 0);
  bool sameAsMoved = true, sameAsPlain = true;
  for (int y = 0; y < lh; ++y)
    for (int x = 0; x < 8 * cw; ++x) {
      sameAsMoved = sameAsMoved && rtl->GetPixel({x, y}) == ltr->GetPixel({x, y});
      sameAsPlain = sameAsPlain && rtl->GetPixel({x, y}) == plain->GetPixel({x, y});
    }
  EXPECT_TRUE(sameAsMoved);
  // Guards the check above: blank output, or a reading flag without effect, would make these two
  // images equal.
  EXPECT_FALSE(sameAsPlain);
}

TEST_F(DrawTextTest, EscapementTurnsTextOutAroundItsReferencePoint) {
  ui::Font f = uitest::TestFont(-20);
  // Escapement counts tenths of a degree, anticlockwise, so 900 is 90 degrees.
  f.escapement = 900;  // straight up
  ui::DC out(100, 100);
  out.SelectFont(f);
  out.SetBkMode(TRANSPARENT);
  out.TextOut(50, 90, "WWWW");
  ui::Rect ink = uitest::InkBox(out, kWhite);
  ASSERT_FALSE(ink.IsRectEmpty());
  // Four characters in a row are much longer than one is high, so a tall, narrow box shows that
  // the line itself was turned.
  EXPECT_GT(ink.Height(), 2 * ink.Width());
  EXPECT_LE(ink.bottom, 91);  // runs upwards from the reference point
  EXPECT_GE(ink.left, 48);

  ui::DC flat(100, 100);
  flat.SelectFont(uitest::TestFont(-20));
  flat.SetBkMode(TRANSPARENT);
  // The reference point becomes the right end of the baseline, so "WW" must end by x = 90 and
  // stand on y = 50.
  flat.SetTextAlign(TA_BASELINE | TA_RIGHT);
  flat.TextOut(90, 50, "WW");
  ui::Rect box = uitest::InkBox(flat, kWhite);
  EXPECT_LE(box.right, 90);
  EXPECT_LE(box.bottom, 51);
  EXPECT_GT(box.Width(), box.Height());
}

}  // namespace
