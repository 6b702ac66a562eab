// The layout bound against Qt's own layout: the height it estimates for a document is never below
// the height Qt lays the document out to, whatever the fonts, formats and scripts, at any width,
// and not far above it for ordinary prose (else it refuses documents a box can show).

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#include <string>

#include "platform/ui/richtext/qt_document.h"
#include "platform/ui/richtext/qt_layout_bound.h"
#include "platform/ui/richtext/rtf_reader.h"
#include "tests/platform/ui/ui_test_util.h"

namespace {

using ui::rtf::qt::LayoutProfile;

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Paragraphs of 92 characters of words of two to eleven letters, as RTF after `head`.
std::string ProseRtf(const std::string& head, int paragraphs) {
  static const char* const kWords[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "do"};
  std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}{\\f1 Droid Sans Fallback;}{\\f2 DejaVu Sans;}}" +
                    head;
  std::size_t word = 0;
  for (int p = 0; p < paragraphs; ++p) {
    std::string row;
    while (row.size() < 92) row += std::string(row.empty() ? "" : " ") + kWords[word++ % 8];
    row.resize(92);
    rtf += row + "\\par ";
  }
  return rtf + "}";
}

// Qt's height for the document laid out in a page `width` pixels wide, as the box lays it out.
double QtHeight(const ui::rtf::Document& doc, double width) {
  QTextDocument q;
  ui::rtf::qt::Fill(q, doc);
  q.setTextWidth(width);
  return q.documentLayout()->documentSize().height();
}

TEST(LayoutBound, NeverBelowQtsHeight) {
  uitest::App();
  const struct {
    const char* what;
    std::string rtf;
  } cases[] = {
      {"prose", ProseRtf("", 60)},
      {"bold italic serif at 24 points", ProseRtf("\\f0\\fs48\\b\\i ", 20)},
      {"one word longer than the line", "{\\rtf1 " + Repeat(std::string(300, 'W') + "\\par ", 10) + "}"},
      {"one tall character among small ones",
       "{\\rtf1\\fs16 " + Repeat("small words {\\fs200 X} small words and more ", 30) + "\\par}"},
      {"capitals", ProseRtf("\\caps ", 10) + ProseRtf("\\scaps ", 10)},
      {"raised and lowered", ProseRtf("\\super ", 10) + ProseRtf("\\sub ", 10)},
      {"letter spacing", ProseRtf("\\expndtw120 ", 10)},
      {"tabs to far stops", "{\\rtf1\\tx3000\\tx9000 " + Repeat("a\\tb\\tc\\td ", 40) + "\\par}"},
      {"tabs to Qt's own stops", "{\\rtf1 " + Repeat("ab\\tcd\\t", 60) + "\\par}"},
      {"hanging first line with a tab", "{\\rtf1\\li720\\fi-360 " + Repeat("1.\\tlist item text here ", 20) + "\\par}"},
      {"line spacing exactly", ProseRtf("\\sl-300 ", 10)},
      {"line spacing at least", ProseRtf("\\sl600 ", 10)},
      {"line spacing, one and a half lines", ProseRtf("\\sl360\\slmult1 ", 10)},
      {"indents", ProseRtf("\\li1440\\ri720\\fi720 ", 10) + ProseRtf("\\li-300\\fi-300 ", 10)},
      {"space before and after", ProseRtf("\\sb480\\sa240 ", 20)},
      {"line breaks inside a paragraph", "{\\rtf1 " + Repeat("a line\\line ", 50) + "\\par}"},
      {"empty paragraphs", "{\\rtf1 " + Repeat("\\par ", 50) + "}"},
      {"bullets",
       "{\\rtf1 " + Repeat("{\\pntext\\'95\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'95}}item of a list\\par ", 20) + "}"},
      {"Chinese, from a fallback font", "{\\rtf1 " + Repeat("\\u20013?\\u25991?\\u23383?\\u31526? ", 100) + "\\par}"},
      {"Chinese in its own font", "{\\rtf1\\ansi{\\fonttbl{\\f1 Droid Sans Fallback;}}\\f1 " +
                                      Repeat("\\u20013?\\u25991?\\u23383?\\u31526?", 100) + "\\par}"},
      {"Arabic, joined letters",
       "{\\rtf1 " + Repeat("\\u1605?\\u1585?\\u1581?\\u1576?\\u1575? \\u1576?\\u1603? ", 60) + "\\par}"},
      {"combining marks", "{\\rtf1 " + Repeat("e\\u769?a\\u770?o\\u776? ", 80) + "\\par}"},
      {"emoji, outside the basic plane", "{\\rtf1 " + Repeat("\\u-10179?\\u-8704? smile ", 60) + "\\par}"},
  };
  for (const auto& c : cases) {
    const ui::rtf::Document doc = ui::rtf::ReadRtf(c.rtf);
    const LayoutProfile profile(doc, QTextDocument().defaultFont());
    for (double width : {330.0, 120.0, 40.0, 9.0}) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(static_cast<int>(width)) + " pixels");
      EXPECT_GE(profile.Height(width), QtHeight(doc, width));
    }
  }
}

// Prose in the default box is estimated at most a third above its height: the bound takes 15 MB
// of it there. A narrow box can take far less, and no width makes a document taller than the
// bound lets Qt lay out.
TEST(LayoutBound, ProseIsEstimatedNearItsHeight) {
  uitest::App();
  const ui::rtf::Document prose = ui::rtf::ReadRtf(ProseRtf("", 400));
  const LayoutProfile profile(prose, QTextDocument().defaultFont());
  const double real = QtHeight(prose, 330);
  EXPECT_LE(profile.Height(330), real * 4 / 3);
  EXPECT_GE(profile.Height(330), real);
}

}  // namespace
