// Fonts: the description turned into a QFont, and fonts registered from memory.

#include "platform/ui/paint/font.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>

#include <atomic>

#include "platform/ui/qt/internal.h"

namespace ui {

namespace detail {

// Pixel size of the em square that gives the wanted cell height (ascent + descent) in a face.
static int EmForCellHeight(const QFont& base, int cell) {
  static QHash<QString, double> ratio;  // cell height per em, by face and style
  QString key = base.family() + QLatin1Char('|') + QString::number(base.weight()) + (base.italic() ? "i" : "");
  auto it = ratio.find(key);
  if (it == ratio.end()) {
    QFont probe(base);
    probe.setPixelSize(1000);
    QFontMetricsF m(probe);
    double r = (m.ascent() + m.descent()) / 1000.0;
    it = ratio.insert(key, r > 0.1 ? r : 1.0);
  }
  int em = static_cast<int>(cell / it.value() + 0.5);
  // Rounding of the metrics at small sizes: step until the cell height does not exceed the ask.
  for (int guard = 0; guard < 4 && em > 1; ++guard) {
    QFont f(base);
    f.setPixelSize(em);
    QFontMetrics m(f);
    if (m.ascent() + m.descent() <= cell) break;
    --em;
  }
  return std::max(1, em);
}

std::atomic<int> g_fontGeneration{0};

int FontGeneration() { return g_fontGeneration.load(); }

QFont ToQFont(const Font& f) {
  QFont q(ToQ(f.face));
  q.setStyleHint(QFont::AnyStyle, f.antialias ? QFont::PreferDefault : QFont::NoAntialias);
  int w = f.weight <= 0 ? FW_NORMAL : std::clamp(f.weight, 1, 1000);
  q.setWeight(static_cast<QFont::Weight>(w));
  q.setItalic(f.italic);
  q.setUnderline(f.underline);
  q.setStrikeOut(f.strikeout);
  q.setKerning(false);
  q.setHintingPreference(QFont::PreferFullHinting);
  if (f.height < 0) q.setPixelSize(-f.height);
  else if (f.height > 0) q.setPixelSize(EmForCellHeight(q, f.height));
  else q.setPixelSize(13);
  if (f.width > 0) {
    // Stretch so that the average character width becomes the asked one.
    QFontMetrics m(q);
    int avg = std::max(1, m.averageCharWidth());
    q.setStretch(std::clamp(f.width * 100 / avg, 1, 4000));
  }
  return q;
}

}  // namespace detail

namespace fonts {

int AddFromMemory(const std::vector<std::uint8_t>& data) {
  if (data.empty()) return -1;
  QByteArray bytes(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
  const int id = QFontDatabase::addApplicationFontFromData(bytes);
  ++detail::g_fontGeneration;
  return id;
}

bool Remove(int id) {
  const bool removed = id >= 0 && QFontDatabase::removeApplicationFont(id);
  ++detail::g_fontGeneration;
  return removed;
}

std::vector<std::string> Families(int id) {
  std::vector<std::string> out;
  for (const QString& f : QFontDatabase::applicationFontFamilies(id)) out.push_back(detail::FromQ(f));
  return out;
}

bool IsFaceInstalled(const std::string& face) {
  return QFontDatabase::families().contains(detail::ToQ(face), Qt::CaseSensitive);
}

}  // namespace fonts

}  // namespace ui
