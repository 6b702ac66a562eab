#pragma once
// How far a document may reach when Qt lays it out (Qt side of the window layer only). The text
// box lays its document out in slices in the background, and Qt takes a document without a page
// height for one page 2^23 pixels high: a layout in slices that passes the end of that page never
// ends (measured: 8,372,022 pixels end, 8,404,222 never do; laid out in one go it gets past, but
// the box never does that). A line, in 26.6 fixed point, cannot be wider than 2^25 pixels. A
// document that might reach past the limits below is not handed to Qt, and a box that holds one
// is never laid out narrower than the bound allows: a width or format change, an insertion, like
// a new document, keeps it.

#include <QFont>
#include <QStringView>

#include <map>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/ui/richtext/rtf_document.h"

namespace ui::rtf::qt {

// Qt's own limit for a layout in slices, and the bound's: an eighth lower, for what the estimate
// cannot see exactly (shaping that widens joined letters, rounding).
constexpr double kQtLazyLayoutLimit = 8388608.0;  // 2^23 pixels
constexpr double kMaxLayoutHeight = kQtLazyLayoutLimit - kQtLazyLayoutLimit / 8;
// The widest a line may be when lines are not wrapped (half of what 26.6 fixed point holds).
constexpr double kMaxLineWidth = 16777216.0;  // 2^24 pixels
// The margin Qt's text document keeps around its text (QTextDocument::documentMargin).
constexpr double kDocumentMargin = 4.0;

// What the bound needs of a document at any width, gathered once: per line height and indents,
// the paragraphs, their line breaks, the advance of their characters, their widest word, and the
// space around them. Profiles add up: the profile of two documents' paragraphs together is the
// sum of theirs.
class LayoutProfile {
 public:
  LayoutProfile() = default;
  // The document as Fill puts it into a text document whose default font is `base`.
  explicit LayoutProfile(const Document& doc, const QFont& base = QFont());

  // The height of the document laid out in a page `width` pixels wide (0 or less: lines are not
  // wrapped), at most. A line that is not the last of its paragraph (or of the part of it up to a
  // line break) is full but for less than the word that follows it, which did not fit; and with
  // a word wider than half the line, two lines that follow each other still hold more than a
  // line's width. So a part whose characters advance a pixels takes at most
  // max(1, ceil(a / max(room - widest word, room / 2))) lines, and no more lines than characters,
  // each as high as its tallest font.
  double Height(double width) const;
  // False when the document laid out `width` pixels wide could reach past kMaxLayoutHeight (or,
  // unwrapped, a line past kMaxLineWidth).
  bool Fits(double width) const;
  // The narrowest whole width at which the document fits, wrapped; 0 when it fits at none.
  double NarrowestWidth() const;

  void Add(const LayoutProfile& other);
  bool Empty() const { return m_groups.empty(); }

 private:
  friend class LayoutProfileBuilder;
  // The parts of paragraphs (up to a line break or the paragraph's end) of about one advance,
  // within a quarter of an octave.
  struct Parts {
    double count = 0;
    double advance = 0;  // of all their characters, in pixels
    double largest = 0;  // the largest advance of one
    double most = 0;     // lines they could take one character each (one line at least each)
  };
  struct Group {
    std::map<int, Parts> parts;  // by the advance's octave, in quarters
    double widestWord = 0;       // of the characters between two spaces, in pixels
  };
  // By line height and the paragraphs' indents (pixels).
  std::map<std::tuple<double, double>, Group> m_groups;
  double m_spacing = 0;     // space before and after the paragraphs
  double m_widestLine = 0;  // indents and advance of the widest paragraph, unwrapped
  bool m_tooWide = false;   // an indent alone passes the limit
};

// Gathers a profile paragraph by paragraph, from a document model or from Qt's own blocks.
class LayoutProfileBuilder {
 public:
  // `base`: the text document's default font, which completes each font.
  explicit LayoutProfileBuilder(const QFont& base = QFont());
  ~LayoutProfileBuilder();
  LayoutProfileBuilder(const LayoutProfileBuilder&) = delete;
  LayoutProfileBuilder& operator=(const LayoutProfileBuilder&) = delete;

  // A number for a font (its letter spacing counts): the same for the same font.
  int Font(const QFont& font);
  // Paragraph by paragraph: its format and the font of its mark (which sets the height of an
  // empty paragraph), then its text in its fonts ('\n' and U+2028 break a line inside it).
  void BeginParagraph(const ParagraphFormat& format, int font);
  void AddText(int font, std::string_view utf8);
  void AddText(int font, QStringView text);
  void EndParagraph();
  LayoutProfile Take();

 private:
  class Fonts;
  void AddCharacter(char32_t c);

  Fonts* m_fonts;
  int m_font = -1;
  LayoutProfile m_profile;
  ParagraphFormat m_format;
  double m_lineHeight = 0;
  double m_tabAdvance = 0;
  double m_advance = 0;  // of the part of the paragraph since the last line break
  double m_characters = 0;
  std::vector<std::pair<double, double>> m_parts;  // advance and characters
  double m_word = 0;
  double m_widestWord = 0;
};

// LayoutProfile(doc).Fits(width).
bool FitsLayout(const Document& doc, double width);

}  // namespace ui::rtf::qt
