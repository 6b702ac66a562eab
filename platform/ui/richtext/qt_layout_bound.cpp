#include "platform/ui/richtext/qt_layout_bound.h"

#include <QFontMetricsF>
#include <QTextCharFormat>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/ui/richtext/qt_document.h"

namespace ui::rtf::qt {

namespace {

constexpr double kTwipsPerPixel = 15.0;
// Qt's default distance between tab stops.
constexpr double kTabDistance = 80.0;

double Pixels(int twips) { return twips / kTwipsPerPixel; }

// A font's line height and the advance of each character (the font's letter spacing included). A
// character the font lacks is drawn in another font, which may need a taller line.
class FontAdvances {
 public:
  explicit FontAdvances(const QFont& font)
      : m_font(font), m_metrics(font), m_lineHeight(std::ceil(m_metrics.lineSpacing())) {
    m_low.fill({-1, 0});
  }
  double LineHeight() const { return m_lineHeight; }
  double LetterSpacing() const {
    return m_font.letterSpacingType() == QFont::AbsoluteSpacing ? m_font.letterSpacing() : 0;
  }
  // The advance of c; `height` becomes the line height it needs.
  double Of(char32_t c, double& height) {
    Measured* known = nullptr;
    if (c < m_low.size()) {
      known = &m_low[c];
      if (known->advance < 0) *known = Measure(c);
    } else {
      auto [it, added] = m_high.try_emplace(c);
      if (added) it->second = Measure(c);
      known = &it->second;
    }
    height = known->height;
    return known->advance;
  }

 private:
  struct Measured {
    double advance;
    double height;
  };
  Measured Measure(char32_t c) const {
    const QString text = QString::fromUcs4(&c, 1);
    if (m_metrics.inFontUcs4(c)) return {std::max(0.0, m_metrics.horizontalAdvance(text)), m_lineHeight};
    // Laid out as Qt lays it out, in whichever font has it.
    QTextLayout layout(text, m_font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) return {0, m_lineHeight};
    const double height = std::ceil(line.ascent() + line.descent() + std::max(0.0, line.leading()));
    return {std::max(0.0, line.naturalTextWidth()), std::max(m_lineHeight, height)};
  }

  QFont m_font;
  QFontMetricsF m_metrics;
  double m_lineHeight;
  std::array<Measured, 256> m_low{};
  std::unordered_map<char32_t, Measured> m_high;
};

// The code point of the UTF-8 sequence at text[i], moving i past it; a broken sequence counts as
// one character per byte.
char32_t NextCharacter(std::string_view text, std::size_t& i) {
  const auto byte = static_cast<unsigned char>(text[i]);
  int length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
  if (i + length > text.size()) length = 1;
  char32_t c = length == 1 ? byte : byte & (0x3F >> (length - 1));
  for (int k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) {
      length = 1;
      c = byte;
      break;
    }
    c = (c << 6) | (next & 0x3F);
  }
  i += length;
  return c;
}

}  // namespace

// ---- the profile ----

double LayoutProfile::Height(double width) const {
  const bool wrapped = width > 0;
  double height = m_spacing + 2 * kDocumentMargin;
  for (const auto& [key, group] : m_groups) {
    const auto& [lineHeight, indents] = key;
    const double room = std::max(1.0, width - 2 * kDocumentMargin - indents);
    // What a line that is not the last holds, at least.
    const double full = std::max(room - group.widestWord, room / 2);
    double lines = 0;
    for (const auto& [octave, parts] : group.parts) {
      if (!wrapped) lines += parts.count;
      else
        lines += std::min({parts.count * std::max(1.0, std::ceil(parts.largest / full)),
                           parts.count + parts.advance / full, parts.most});
    }
    height += lines * lineHeight;
  }
  return height;
}

bool LayoutProfile::Fits(double width) const {
  if (m_tooWide) return false;
  if (width <= 0 && m_widestLine + 2 * kDocumentMargin > kMaxLineWidth) return false;
  return Height(width) <= kMaxLayoutHeight;
}

double LayoutProfile::NarrowestWidth() const {
  // Wider never needs more lines: bisection between no width and the widest a line may be.
  double high = kMaxLineWidth;
  if (!Fits(high)) return 0;
  double low = 0;  // does not fit (or is no width)
  while (high - low > 1) {
    const double middle = std::floor((low + high) / 2);
    if (middle >= 1 && Fits(middle)) high = middle;
    else low = middle;
  }
  return high;
}

void LayoutProfile::Add(const LayoutProfile& other) {
  for (const auto& [key, group] : other.m_groups) {
    Group& mine = m_groups[key];
    for (const auto& [octave, parts] : group.parts) {
      Parts& p = mine.parts[octave];
      p.count += parts.count;
      p.advance += parts.advance;
      p.largest = std::max(p.largest, parts.largest);
      p.most += parts.most;
    }
    mine.widestWord = std::max(mine.widestWord, group.widestWord);
  }
  m_spacing += other.m_spacing;
  m_widestLine = std::max(m_widestLine, other.m_widestLine);
  m_tooWide = m_tooWide || other.m_tooWide;
}

LayoutProfile::LayoutProfile(const Document& doc, const QFont& base) {
  // The default font as Fill gives it to the text document.
  QFont documentFont = base;
  if (doc.defaultFont >= 0 && static_cast<std::size_t>(doc.defaultFont) < doc.fonts.size() &&
      !doc.fonts[static_cast<std::size_t>(doc.defaultFont)].name.empty())
    documentFont.setFamilies({QString::fromStdString(doc.fonts[static_cast<std::size_t>(doc.defaultFont)].name)});
  LayoutProfileBuilder builder(documentFont);
  using Key = std::tuple<int, int, std::uint32_t, int>;
  std::map<Key, int> fonts;
  auto font = [&](const CharFormat& f) {
    const Key key{f.font, f.size, f.effects & (kBold | kItalic | kAllCaps | kSmallCaps), f.spacing};
    auto it = fonts.find(key);
    if (it == fonts.end()) it = fonts.emplace(key, builder.Font(ToQt(doc, f).font())).first;
    return it->second;
  };
  for (const Paragraph& p : doc.paragraphs) {
    builder.BeginParagraph(p.format, font(p.runs.empty() ? CharFormat{} : p.runs.front().format));
    for (const Run& r : p.runs) builder.AddText(font(r.format), r.text);
    builder.EndParagraph();
  }
  *this = builder.Take();
}

bool FitsLayout(const Document& doc, double width) { return LayoutProfile(doc).Fits(width); }

// ---- gathering ----

class LayoutProfileBuilder::Fonts {
 public:
  explicit Fonts(const QFont& base) : m_base(base) {}
  int Of(const QFont& font) {
    const QFont resolved = font.resolve(m_base);
    auto [it, added] = m_ids.try_emplace(resolved, static_cast<int>(m_fonts.size()));
    if (added) m_fonts.push_back(std::make_unique<FontAdvances>(resolved));
    return it->second;
  }
  FontAdvances& operator[](int id) { return *m_fonts[static_cast<std::size_t>(id)]; }

 private:
  QFont m_base;
  std::map<QFont, int> m_ids;
  std::vector<std::unique_ptr<FontAdvances>> m_fonts;
};

LayoutProfileBuilder::LayoutProfileBuilder(const QFont& base) : m_fonts(new Fonts(base)) {}

LayoutProfileBuilder::~LayoutProfileBuilder() { delete m_fonts; }

int LayoutProfileBuilder::Font(const QFont& font) { return m_fonts->Of(font); }

void LayoutProfileBuilder::BeginParagraph(const ParagraphFormat& format, int font) {
  m_format = format;
  m_font = font;
  m_lineHeight = (*m_fonts)[font].LineHeight();
  // A tab advances to the next stop: at most the farthest stop from where the line starts (Qt's
  // stops count from there), or Qt's distance between its own stops past the last.
  const int lineStart = format.leftIndent + format.firstIndent;
  m_tabAdvance = std::max(kTabDistance, std::abs(Pixels(format.firstIndent)));
  for (int i = 0; i < std::clamp(format.tabCount, 0, ParagraphFormat::kMaxTabs); ++i)
    m_tabAdvance = std::max(m_tabAdvance, std::abs(Pixels(format.tabs[static_cast<std::size_t>(i)] - lineStart)));
  m_advance = m_characters = m_word = m_widestWord = 0;
  m_parts.clear();
}

void LayoutProfileBuilder::AddCharacter(char32_t c) {
  FontAdvances& font = (*m_fonts)[m_font];
  if (c == U'\n' || c == 0x2028) {
    m_parts.emplace_back(m_advance, m_characters);
    m_advance = m_characters = m_word = 0;
    return;
  }
  ++m_characters;
  double height = 0;
  const double advance = c == U'\t' ? m_tabAdvance + std::max(0.0, font.LetterSpacing()) : font.Of(c, height);
  m_lineHeight = std::max(m_lineHeight, height);
  m_advance += advance;
  // A word runs to the next space or tab; a line breaks only there or inside a word too wide for
  // it. The space that ends a word stays on its line.
  m_word += advance;
  m_widestWord = std::max(m_widestWord, m_word);
  if (c == U' ' || c == U'\t') m_word = 0;
}

void LayoutProfileBuilder::AddText(int font, std::string_view utf8) {
  m_font = font;
  m_lineHeight = std::max(m_lineHeight, (*m_fonts)[font].LineHeight());
  for (std::size_t i = 0; i < utf8.size();) AddCharacter(NextCharacter(utf8, i));
}

void LayoutProfileBuilder::AddText(int font, QStringView text) {
  m_font = font;
  m_lineHeight = std::max(m_lineHeight, (*m_fonts)[font].LineHeight());
  const char16_t* units = text.utf16();
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    char32_t c = units[i];
    if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(units[i + 1]))
      c = QChar::surrogateToUcs4(static_cast<char16_t>(c), units[++i]);
    AddCharacter(c);
  }
}

void LayoutProfileBuilder::EndParagraph() {
  const ParagraphFormat& f = m_format;
  double lineHeight = m_lineHeight;
  if (f.lineMultiple && f.lineSpacing > 0) lineHeight = std::ceil(lineHeight * f.lineSpacing / 240.0);
  else if (f.lineSpacing < 0) lineHeight = std::ceil(Pixels(-f.lineSpacing));
  else if (f.lineSpacing > 0) lineHeight = std::max(lineHeight, std::ceil(Pixels(f.lineSpacing)));
  const double indents = std::abs(Pixels(f.leftIndent)) + std::abs(Pixels(f.rightIndent)) +
                         std::abs(Pixels(f.firstIndent));
  LayoutProfile& p = m_profile;
  if (indents > kMaxLineWidth) p.m_tooWide = true;
  LayoutProfile::Group& group = p.m_groups[{lineHeight, indents}];
  m_parts.emplace_back(m_advance, m_characters);
  for (const auto& [advance, characters] : m_parts) {
    const int octave = advance > 0 ? static_cast<int>(std::floor(std::log2(advance) * 4)) : INT_MIN;
    LayoutProfile::Parts& parts = group.parts[octave];
    parts.count += 1;
    parts.advance += advance;
    parts.largest = std::max(parts.largest, advance);
    parts.most += std::max(1.0, characters);
    p.m_widestLine = std::max(p.m_widestLine, indents + advance);
  }
  group.widestWord = std::max(group.widestWord, m_widestWord);
  p.m_spacing += std::max(0.0, Pixels(f.spaceBefore)) + std::max(0.0, Pixels(f.spaceAfter));
}

LayoutProfile LayoutProfileBuilder::Take() { return std::move(m_profile); }

}  // namespace ui::rtf::qt
