#include "platform/ui/richtext/qt_layout_bound.h"

#include <QFontMetricsF>
#include <QTextCharFormat>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/ui/richtext/qt_document.h"

namespace ui::rtf::qt {

namespace {

constexpr double kTwipsPerPixel = 15.0;

struct Metrics {
  double lineHeight = 0;  // the line spacing of the format's font
  double widest = 0;      // the widest character of the font, with the format's extra spacing
};

// The metrics of the fonts a document uses, looked up once per font, size and look.
class MetricsCache {
 public:
  explicit MetricsCache(const Document& doc) : m_doc(doc) {}
  const Metrics& Of(const CharFormat& f) {
    const auto key = std::make_tuple(f.font, f.size, f.effects & (kBold | kItalic | kAllCaps | kSmallCaps), f.spacing);
    if (m_last != nullptr && key == m_lastKey) return *m_last;
    auto [it, added] = m_cache.try_emplace(key);
    if (added) {
      const QFontMetricsF metrics(ToQt(m_doc, f).font());
      it->second.lineHeight = metrics.lineSpacing();
      it->second.widest = metrics.maxWidth() + std::max(0, f.spacing) / kTwipsPerPixel;
    }
    m_lastKey = key;
    m_last = &it->second;
    return *m_last;
  }

 private:
  using Key = std::tuple<int, int, std::uint32_t, int>;
  const Document& m_doc;
  std::map<Key, Metrics> m_cache;
  Key m_lastKey;
  const Metrics* m_last = nullptr;
};

double Pixels(int twips) { return twips / kTwipsPerPixel; }

}  // namespace

bool FitsLayout(const Document& doc, double width) {
  MetricsCache metrics(doc);
  const bool wrapped = width > 0;
  double height = 0;
  for (const Paragraph& p : doc.paragraphs) {
    const ParagraphFormat& f = p.format;
    double lineHeight = metrics.Of(p.runs.empty() ? CharFormat{} : p.runs.front().format).lineHeight;
    double characters = 0, advance = 0, breaks = 0;
    for (const Run& r : p.runs) {
      const Metrics& m = metrics.Of(r.format);
      lineHeight = std::max(lineHeight, m.lineHeight);
      // Bytes: at least as many as the characters they hold.
      characters += static_cast<double>(r.text.size());
      advance += static_cast<double>(r.text.size()) * m.widest;
      breaks += static_cast<double>(std::count(r.text.begin(), r.text.end(), '\n'));
    }
    if (f.lineMultiple && f.lineSpacing > 0) lineHeight *= f.lineSpacing / 240.0;
    else if (f.lineSpacing < 0) lineHeight = Pixels(-f.lineSpacing);
    else if (f.lineSpacing > 0) lineHeight = std::max(lineHeight, Pixels(f.lineSpacing));
    const double indents = std::abs(Pixels(f.leftIndent)) + std::abs(Pixels(f.rightIndent)) + std::abs(Pixels(f.firstIndent));
    if (indents > kMaxLayoutExtent) return false;
    double lines = 1 + breaks;
    if (wrapped) {
      const double room = std::max(1.0, width - indents);
      lines = std::min(std::max(1.0, characters), 2 * advance / room + 1) + breaks;
    } else if (indents + advance > kMaxLayoutExtent) {
      return false;
    }
    height += lines * lineHeight + std::max(0.0, Pixels(f.spaceBefore)) + std::max(0.0, Pixels(f.spaceAfter));
    if (height > kMaxLayoutExtent) return false;
  }
  return true;
}

}  // namespace ui::rtf::qt
