#include "platform/ui/richtext/qt_layout_bound.h"

#include <QFontMetricsF>
#include <QTextCharFormat>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "platform/ui/richtext/qt_document.h"

namespace ui::rtf::qt {

namespace {

constexpr double kTwipsPerPixel = 15.0;
// Qt's default distance between tab stops: a tab advances at most this far.
constexpr double kTabAdvance = 80.0;

// A font's line spacing and the advance of each character, with the format's extra spacing.
class FontAdvances {
 public:
  FontAdvances(const QFont& font, int spacingTwips)
      : m_metrics(font), m_extra(std::max(0, spacingTwips) / kTwipsPerPixel) {
    m_low.fill(-1);
  }
  double LineHeight() const { return m_metrics.lineSpacing(); }
  double Of(char32_t c) {
    if (c == U'\t') return kTabAdvance + m_extra;
    if (c < m_low.size()) {
      double& known = m_low[c];
      if (known < 0) known = Measure(c);
      return known;
    }
    auto [it, added] = m_high.try_emplace(c, 0.0);
    if (added) it->second = Measure(c);
    return it->second;
  }

 private:
  double Measure(char32_t c) const {
    const char32_t text[] = {c};
    return std::max(0.0, m_metrics.horizontalAdvance(QString::fromUcs4(text, 1))) + m_extra;
  }
  QFontMetricsF m_metrics;
  double m_extra;
  std::array<double, 256> m_low{};
  std::unordered_map<char32_t, double> m_high;
};

// The advances of the fonts a document uses, one table per font, size, look and spacing.
class AdvanceCache {
 public:
  explicit AdvanceCache(const Document& doc) : m_doc(doc) {}
  FontAdvances& Of(const CharFormat& f) {
    const Key key{f.font, f.size, f.effects & (kBold | kItalic | kAllCaps | kSmallCaps), f.spacing};
    if (m_last != nullptr && key == m_lastKey) return *m_last;
    auto it = m_cache.find(key);
    if (it == m_cache.end()) it = m_cache.emplace(key, FontAdvances(ToQt(m_doc, f).font(), f.spacing)).first;
    m_lastKey = key;
    m_last = &it->second;
    return *m_last;
  }

 private:
  using Key = std::tuple<int, int, std::uint32_t, int>;
  const Document& m_doc;
  std::map<Key, FontAdvances> m_cache;
  Key m_lastKey;
  FontAdvances* m_last = nullptr;
};

double Pixels(int twips) { return twips / kTwipsPerPixel; }

// The code point of the UTF-8 sequence at text[i], moving i past it; a broken sequence counts as
// one character per byte.
char32_t NextCharacter(const std::string& text, std::size_t& i) {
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

LayoutProfile::LayoutProfile(const Document& doc) {
  AdvanceCache fonts(doc);
  for (const Paragraph& p : doc.paragraphs) {
    const ParagraphFormat& f = p.format;
    double lineHeight = fonts.Of(p.runs.empty() ? CharFormat{} : p.runs.front().format).LineHeight();
    double advance = 0, breaks = 0;
    for (const Run& r : p.runs) {
      FontAdvances& font = fonts.Of(r.format);
      lineHeight = std::max(lineHeight, font.LineHeight());
      for (std::size_t i = 0; i < r.text.size();) {
        const char32_t c = NextCharacter(r.text, i);
        if (c == U'\n') ++breaks;
        else advance += font.Of(c);
      }
    }
    if (f.lineMultiple && f.lineSpacing > 0) lineHeight *= f.lineSpacing / 240.0;
    else if (f.lineSpacing < 0) lineHeight = Pixels(-f.lineSpacing);
    else if (f.lineSpacing > 0) lineHeight = std::max(lineHeight, Pixels(f.lineSpacing));
    const double indents = std::abs(Pixels(f.leftIndent)) + std::abs(Pixels(f.rightIndent)) +
                           std::abs(Pixels(f.firstIndent));
    if (indents > kMaxLayoutExtent) m_tooWide = true;
    Group& group = m_groups[{lineHeight, indents}];
    group.paragraphs += 1;
    group.breaks += breaks;
    group.advance += advance;
    m_spacing += std::max(0.0, Pixels(f.spaceBefore)) + std::max(0.0, Pixels(f.spaceAfter));
    m_widestLine = std::max(m_widestLine, indents + advance);
  }
}

bool LayoutProfile::Fits(double width) const {
  if (m_tooWide) return false;
  const bool wrapped = width > 0;
  if (!wrapped && m_widestLine > kMaxLayoutExtent) return false;
  double height = m_spacing;
  for (const auto& [key, group] : m_groups) {
    const auto& [lineHeight, indents] = key;
    double lines = group.paragraphs + group.breaks;
    if (wrapped) lines += 2 * group.advance / std::max(1.0, width - indents);
    height += lines * lineHeight;
    if (height > kMaxLayoutExtent) return false;
  }
  return height <= kMaxLayoutExtent;
}

double LayoutProfile::NarrowestWidth() const {
  // Wider never needs more lines: bisection between no width and the widest the bound allows.
  double high = kMaxLayoutExtent;
  if (!Fits(high)) return 0;
  double low = 0;  // does not fit (or is no width)
  while (high - low > 1) {
    const double middle = std::floor((low + high) / 2);
    if (middle >= 1 && Fits(middle)) high = middle;
    else low = middle;
  }
  return high;
}

bool FitsLayout(const Document& doc, double width) { return LayoutProfile(doc).Fits(width); }

}  // namespace ui::rtf::qt
