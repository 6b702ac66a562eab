// The text layout the Label and the Paragraph share: painting only the lines in view gives the
// pixels the whole text drawn at once gives, for a table of texts, fonts, alignments, wraps and
// views; a long paragraph's paint draws the lines its text area shows, not the whole text
// (counted by the drawing context, not timed).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "classlib/foundation/fonts/KTFont.h"
#include "objects/base/WindowlessDrawing.h"
#include "objects/windowless/LabelObject.h"
#include "objects/windowless/ParagraphObject.h"
#include "objects/windowless/TextBlockLayout.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"
#include "tests/objects/object_test_support.h"

namespace lvx::test {
namespace {

using lvx::base::Rect;

constexpr COLORREF kInk = RGB(0, 0, 160);

std::string Lines(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "Line " + std::to_string(i) + " gjpqy\n";
  return s;
}

struct FontCase {
  const char* face;
  int height;
  int weight;
  bool italic;
};
const FontCase kFonts[] = {
    {"Arial", -13, 400, false},
    {"Times New Roman", -21, 700, true},
    {"Courier New", -30, 400, false},
};

ui::Font MakeFont(const FontCase& f) {
  CKTFont font;
  font.m_face = f.face;
  font.m_height = f.height;
  font.m_weight = f.weight;
  font.m_italic = f.italic ? 1 : 0;
  return MakeDrawingFont(font, 0);
}

// A white picture with the font and ink set for text, clipped to `view`.
std::unique_ptr<ui::DC> TextPicture(const ui::Font& font, const Rect& view) {
  auto dc = std::make_unique<ui::DC>(320, 360);
  dc->SelectFont(font);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(kInk);
  dc->IntersectClipRect(view);
  return dc;
}

bool SamePixels(const ui::DC& a, const ui::DC& b, const Rect& area) {
  const ui::PixelView pa = a.GetPixels(), pb = b.GetPixels();
  if (pa.bits == nullptr || pb.bits == nullptr || pa.width != pb.width || pa.height != pb.height) {
    ADD_FAILURE() << "no pictures of one size";
    return false;
  }
  // The stride counts bytes.
  for (int y = std::max(area.top, 0); y < std::min(area.bottom, pa.height); ++y) {
    const auto* ra = reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const char*>(pa.bits) + y * pa.stride);
    const auto* rb = reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const char*>(pb.bits) + y * pb.stride);
    for (int x = std::max(area.left, 0); x < std::min(area.right, pa.width); ++x)
      if (ra[x] != rb[x]) {
        ADD_FAILURE() << "first difference at " << x << "," << y;
        return false;
      }
  }
  return true;
}

TEST(TextBlockLayout, PaintingTheLinesInViewGivesTheWholeTextsPixels) {
  ui::Application::Ensure();
  const std::string texts[] = {
      Lines(60),
      std::string(CLumivexParagraphObject::kDefaultText) + "\n\n" + CLumivexParagraphObject::kDefaultText,
      "\xC3\x89tude \xC3\x85ngstr\xC3\xB6m\tgjpqy\r\nsecond line\rthird\n\nfifth \xC3\x87\xC3\xA7",
  };
  const unsigned flagSets[] = {
      DT_NOPREFIX | DT_EXPANDTABS,
      DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK,
      DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK | DT_CENTER,
      DT_NOPREFIX | DT_EXPANDTABS | DT_RIGHT,
  };
  // Views cutting lines at odd places, one outside the text above and one inside it.
  const Rect views[] = {{0, 0, 320, 360}, {10, 37, 300, 101}, {0, 203, 320, 211}, {40, 0, 200, 9}, {0, 355, 320, 360}};
  for (const FontCase& f : kFonts)
    for (const std::string& text : texts)
      for (unsigned flags : flagSets)
        for (const Rect& view : views) {
          SCOPED_TRACE(std::string(f.face) + " flags " + std::to_string(flags) + " view top " +
                       std::to_string(view.top) + " text " + text.substr(0, 12));
          // The text starts above the picture, as a scrolled paragraph's does.
          const Rect r{14, -45, 290, 2000};
          auto whole = TextPicture(MakeFont(f), view);
          Rect wr = r;
          whole->DrawText(text, wr, flags | DT_NOCLIP);
          auto part = TextPicture(MakeFont(f), view);
          CTextBlockLayout layout;
          layout.Follow(part.get(), text);
          const int drawn = layout.Paint(part.get(), r, flags | DT_NOCLIP, view);
          EXPECT_TRUE(SamePixels(*whole, *part, Rect{0, 0, 320, 360}));
          const int height = layout.Lines(part.get(), flags, r.Width()).LineHeight();
          ASSERT_GT(height, 0);
          EXPECT_LE(drawn, view.Height() / height + 4);
          EXPECT_EQ(part->TextLinesDrawn(), drawn);
        }
}

TEST(TextBlockLayout, AChangeOfTextOrFontLaysOutAgain) {
  ui::Application::Ensure();
  ui::DC dc(200, 100);
  dc.SelectFont(MakeFont(kFonts[0]));
  CTextBlockLayout layout;
  layout.Follow(&dc, "one\ntwo");
  EXPECT_EQ(layout.Lines(&dc, DT_NOPREFIX, 200).LineCount(), 2);
  layout.KeepSize({40, 30});
  // Overwritten in place, as "Label.SetText" does with a text of the same length.
  std::string text = "one\ntwo";
  text[3] = ' ';
  layout.Follow(&dc, text);
  EXPECT_EQ(layout.Lines(&dc, DT_NOPREFIX, 200).LineCount(), 1);
  lvx::base::Size kept;
  EXPECT_FALSE(layout.KeptSize(&kept));
  layout.KeepSize({40, 30});
  const int narrow = layout.Lines(&dc, DT_NOPREFIX, 200).Width();
  dc.SelectFont(MakeFont(kFonts[2]));
  layout.Follow(&dc, text);
  EXPECT_FALSE(layout.KeptSize(&kept));
  EXPECT_GT(layout.Lines(&dc, DT_NOPREFIX, 200).Width(), narrow);
}

class TextPaint : public ::testing::Test {
 protected:
  void SetUp() override { ui::Application::Ensure(); }
  ObjectHostDouble host;
  HostPage page{&host};
};

// A label at 0 degrees paints what the whole text drawn into its rectangle (moved 2 right) gave.
TEST_F(TextPaint, ALabelPaintsAsItsWholeText) {
  const std::string texts[] = {"One line", "Three\nlines of\r\ntext gjpqy", "\n\ttabbed\n\n"};
  for (const FontCase& f : kFonts)
    for (const std::string& text : texts)
      for (int alignment : {0, 1, 2}) {
        SCOPED_TRACE(std::string(f.face) + " " + text + " alignment " + std::to_string(alignment));
        CLumivexTextObject label;
        label.SetContainer(&page);
        label.m_text = text;
        label.m_font.m_face = f.face;
        label.m_font.m_height = f.height;
        label.m_font.m_weight = f.weight;
        label.m_font.m_italic = f.italic ? 1 : 0;
        label.m_alignment = alignment;
        label.m_colorNormal = kInk;
        label.SetRect(Rect{30, 40, 40, 50});
        ui::DC painted(320, 360);
        label.Draw(nullptr, &painted, nullptr, 0);
        const Rect r = label.GetRect();
        ui::DC reference(320, 360);
        reference.SelectFont(MakeDrawingFont(label.m_font, 0));
        reference.SetBkMode(TRANSPARENT);
        reference.SetTextColor(kInk);
        Rect r0{r.left + 2, r.top, r.right + 2, r.bottom};
        reference.DrawText(text, r0, TextDrawFlags(alignment, nullptr) | DT_NOCLIP);
        EXPECT_TRUE(SamePixels(painted, reference, Rect{0, 0, 320, 360}));
      }
}

// The text area of a paragraph scrolled to `pos` as the whole text drawn into the text rectangle,
// moved by the scroll position, shows it: the rules of the paragraph's layout, step by step.
struct ParagraphCase {
  std::string text;
  int alignment;
  int pos;
};

TEST_F(TextPaint, AScrolledParagraphShowsWhatTheWholeTextDrawnShowedAndDrawsOnlyItsLines) {
  const std::string lorem = CLumivexParagraphObject::kDefaultText;
  const ParagraphCase cases[] = {
      {Lines(600), 0, 0},           {Lines(600), 0, 300},         {Lines(600), 2, 599},           {Lines(600), 1, 111},
      {lorem + "\n" + lorem, 0, 3}, {lorem + "\n" + lorem, 1, 0}, {lorem + "\n" + lorem, 2, 100},
  };
  for (const FontCase& f : kFonts)
    for (const ParagraphCase& c : cases) {
      SCOPED_TRACE(std::string(f.face) + " alignment " + std::to_string(c.alignment) + " pos " + std::to_string(c.pos) +
                   " text " + c.text.substr(0, 12));
      CLumivexParagraphObject p;
      p.SetContainer(&page);
      p.m_scrollStyle = 0;
      p.m_colorNormal = kInk;
      p.m_alignment = c.alignment;
      p.m_text = c.text;
      p.m_font.m_face = f.face;
      p.m_font.m_height = f.height;
      p.m_font.m_weight = f.weight;
      p.m_font.m_italic = f.italic ? 1 : 0;
      const Rect box{20, 30, 260, 330};
      p.SetRect(box);
      ui::DC first(320, 360);
      p.Draw(nullptr, &first, nullptr, 0);  // lays out: the range is known
      ASSERT_TRUE(p.m_v.shown);
      p.m_v.pos = c.pos;
      ui::DC painted(320, 360);
      p.Draw(nullptr, &painted, nullptr, 0);

      // The reference: the text area (the box less 4, less the bar), the text rectangle measured
      // in it, moved up by its height times position / range, never above the area's bottom.
      const ui::Font font = MakeDrawingFont(p.m_font, 0);
      ui::DC reference(320, 360);
      reference.SelectFont(font);
      reference.SetBkMode(TRANSPARENT);
      reference.SetTextColor(kInk);
      const unsigned flags = TextDrawFlags(c.alignment, nullptr) | DT_WORDBREAK;
      const int T = p.GetTileSize();
      const Rect area{box.left + 4, box.top + 4, box.right - 4 - T, box.bottom - 4};
      Rect tr = area;
      reference.DrawText(c.text, tr, flags | DT_CALCRECT);
      if (flags & (DT_CENTER | DT_RIGHT)) tr.right = area.right;
      if (tr.Width() > area.Width()) tr.right = area.right;
      const int h = reference.GetTextExtent("TgijkOO").cy;
      Rect measure{tr.left, tr.top, tr.right, tr.top + std::max(tr.Height(), 1) * 4};
      tr.bottom = tr.top + reference.DrawText(c.text, measure, flags | DT_CALCRECT);
      const int range = tr.Height() / h;
      ASSERT_EQ(p.m_v.max, range);
      const int pos = std::max(0, std::min(c.pos, range - area.Height() / h));
      ASSERT_EQ(p.m_v.pos, pos);
      if (tr.Height() > area.Height() && range > 0) {
        const int up = static_cast<int>(tr.Height() * (static_cast<double>(pos) / range));
        tr.OffsetRect(0, -up);
        if (tr.bottom < area.bottom) tr.OffsetRect(0, area.bottom - tr.bottom);
      }
      reference.IntersectClipRect(area);
      reference.DrawText(c.text, tr, flags | DT_NOCLIP);
      EXPECT_TRUE(SamePixels(painted, reference, area));
      // The paint drew the lines the area shows and one more at each edge, not the whole text.
      EXPECT_LE(painted.TextLinesDrawn(), area.Height() / h + 4);
    }
}

// A paint of part of the paragraph (a window's paint of what was invalidated) draws the lines of
// that part only.
TEST_F(TextPaint, APartialPaintDrawsTheLinesOfItsPart) {
  CLumivexParagraphObject p;
  p.SetContainer(&page);
  p.m_scrollStyle = 0;
  p.m_text = Lines(2000);
  p.SetRect(Rect{20, 30, 260, 330});
  ui::DC whole(320, 360);
  p.Draw(nullptr, &whole, nullptr, 0);
  const int all = whole.TextLinesDrawn();
  ASSERT_GT(all, 5);
  ui::DC part(320, 360);
  part.IntersectClipRect(Rect{0, 100, 320, 110});
  p.Draw(nullptr, &part, nullptr, 0);
  EXPECT_GE(part.TextLinesDrawn(), 1);
  EXPECT_LE(part.TextLinesDrawn(), 4);
}

}  // namespace
}  // namespace lvx::test
