// The skinned button on QAbstractButton with a painting of its own: each theme is a frame and
// fill for the normal, hover, pressed and checked looks; the caption is drawn from markup runs
// (plain text is one run), and the rectangles of hyperlink runs are kept for clicks.

#include "platform/ui/controls/skinbutton.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QByteArray>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "platform/base/regular_file.h"
#include "platform/ui/app/keys.h"
#include "platform/ui/controls/markup.h"
#include "platform/ui/qt/control_support.h"
#include "platform/ui/qt/internal.h"

namespace ui {

namespace {
// A button's picture larger than this is no button picture.
constexpr std::uint64_t kMaxImageFileBytes = std::uint64_t{64} << 20;
}  // namespace

using detail::FromQ;
using detail::ToQ;

// The widget inside a SkinButton's window. It holds the caption, picture and look, and reports
// clicks, hovering and links through m_owner. OnDestroy clears that pointer before it gives the
// widget up, so each callback here tests it first.
struct SkinButton::ControlImpl : QAbstractButton {
  ControlImpl(SkinButton* owner, QWidget* parent) : QAbstractButton(parent), m_owner(owner) {
    setMouseTracking(true);
    // Qt emits clicked after a checkable button has flipped, so OnClicked already finds the new
    // state in IsChecked. A setChecked made by the program does not come through here.
    connect(this, &QAbstractButton::clicked, this, [this] {
      if (m_owner) m_owner->OnClicked();
    });
  }

  bool event(QEvent* e) override {
    // Tab goes to the page, never into Qt's focus chain.
    if (e->type() == QEvent::KeyPress && detail::IsTabKey(e)) {
      if (m_owner && m_owner->GetParent())
        m_owner->GetParent()->PostMessage(WM_KEYDOWN, VK_TAB, 0);
      return true;
    }
    return QAbstractButton::event(e);
  }
  void enterEvent(QEnterEvent* e) override {
    QAbstractButton::enterEvent(e);
    m_hover = true;
    update();
    if (m_owner) m_owner->OnMouseEnter();
  }
  void leaveEvent(QEvent* e) override {
    QAbstractButton::leaveEvent(e);
    m_hover = false;
    update();
    if (m_owner) m_owner->OnMouseExit();
  }
  // A left press on a link does not reach the base class, so the button does not go down.
  // mouseReleaseEvent relies on this: a button that is not down at the release means the press was
  // not the button's own.
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && HyperlinkAt(e->position().toPoint()) >= 0) return;  // the link's, not a press
    QAbstractButton::mousePressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // A right release is reported wherever it ends and is kept from the base class, which handles
    // the left button.
    if (e->button() == Qt::RightButton) {
      if (m_owner) m_owner->OnRightClicked();
      return;
    }
    // A press that began on the button's face and ends over a link still has isDown() true, so it
    // stays an ordinary click. A press on a link released beside it finds link -1, goes to the
    // base class with the button up and clicks nothing.
    const int link = e->button() == Qt::LeftButton && !isDown() ? HyperlinkAt(e->position().toPoint()) : -1;
    if (link >= 0) {
      if (m_owner) m_owner->OnHyperlink(m_doc.hyperlinks[static_cast<std::size_t>(link)]);
      return;
    }
    QAbstractButton::mouseReleaseEvent(e);
  }
  // Tests the rectangles of the latest painting and returns an index into m_doc.hyperlinks, or -1.
  // Before the first painting the list is empty, so no point hits a link.
  int HyperlinkAt(QPoint p) const {
    for (const auto& [rect, link] : m_linkRects)
      if (rect.contains(p)) return link;
    return -1;
  }

  // Order matters: the frame fills the whole widget, the picture goes on top and may take room
  // from the left of `inner`, and the caption is placed in what remains.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QRect r = rect();
    const bool down = isDown() || isChecked();
    PaintFrame(p, r, down);
    QRect inner = r.adjusted(4, 4, -4, -4);
    if (!m_image.isNull()) {
      // With relation 1 or 3 the caption starts after the picture. In a 100 by 30 button `inner`
      // spans x 4 to 95; a 16-pixel picture at the left covers 4 to 19, so the text area starts at
      // 23. The min keeps a wide picture from pushing the left edge beyond the right one. With
      // other relations the caption is placed over the full area.
      const QRect img = Place(m_image.size(), inner, m_imageAlign);
      p.drawPixmap(img, m_image);
      // Relation 1 puts the picture before the text, 3 (the default) beside it.
      if (m_relation == 3 || m_relation == 1) inner.setLeft(std::min(inner.right(), img.right() + 4));
    }
    PaintCaption(p, inner, down);
  }

  void PaintFrame(QPainter& p, const QRect& r, bool down) {
    static const QColor kFace[7] = {QColor(0xD4, 0xD0, 0xC8), QColor(0xEC, 0xE9, 0xD8), QColor(0xF0, 0xF0, 0xF0),
                                    QColor(0xD4, 0xD0, 0xC8), QColor(0xE0, 0xE8, 0xF6), QColor(0xDD, 0xEC, 0xFE),
                                    QColor(0xE4, 0xED, 0xF8)};
    static const QColor kHot[7] = {QColor(0xE0, 0xDC, 0xD4), QColor(0xF4, 0xF2, 0xE8), QColor(0xB6, 0xBD, 0xD2),
                                   QColor(0xE8, 0xE4, 0xDC), QColor(0xC1, 0xD2, 0xEE), QColor(0xFF, 0xE7, 0xA2),
                                   QColor(0xFF, 0xE0, 0x8A)};
    static const QColor kDown[7] = {QColor(0xC0, 0xBC, 0xB4), QColor(0xD8, 0xD4, 0xC4), QColor(0x85, 0x8C, 0xA8),
                                    QColor(0xC8, 0xC4, 0xBC), QColor(0x98, 0xB5, 0xE2), QColor(0xFE, 0x91, 0x4E),
                                    QColor(0xFB, 0xB0, 0x5C)};
    // The clamp keeps the index inside the seven-entry tables. A widget whose owner is gone paints
    // as theme 0.
    const int t = std::clamp(m_owner ? m_owner->m_theme : 0, 0, 6);
    // Disabled wins over down, and down over hover, so a checked button keeps its pressed colour
    // while the mouse is over it.
    const QColor fill = !isEnabled() ? kFace[t] : down ? kDown[t] : m_hover ? kHot[t] : kFace[t];
    if (t >= 5) {
      QLinearGradient g(r.topLeft(), r.bottomLeft());
      g.setColorAt(0, fill.lighter(115));
      g.setColorAt(1, fill.darker(105));
      p.fillRect(r, g);
    } else {
      p.fillRect(r, fill);
    }
    // Flat themes draw a frame only while hot or down; the others always.
    const bool flat = t == 1 || t == 2;
    if (!flat || m_hover || down) {
      // A light top and left edge with a dark bottom and right one looks raised; swapping the two
      // when down makes the button look sunken. Themes from 4 up use one blue for all four edges.
      QColor light = down ? QColor(0x80, 0x80, 0x80) : QColor(0xFF, 0xFF, 0xFF);
      QColor dark = down ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x80, 0x80, 0x80);
      if (t >= 4) light = dark = QColor(0x31, 0x6A, 0xC5);
      p.setPen(light);
      p.drawLine(r.topLeft(), r.topRight());
      p.drawLine(r.topLeft(), r.bottomLeft());
      p.setPen(dark);
      p.drawLine(r.bottomLeft(), r.bottomRight());
      p.drawLine(r.topRight(), r.bottomRight());
    }
  }

  // Places a box in an area by two separate bit fields. BS_CENTER is BS_LEFT and BS_RIGHT
  // together, so both it and 0 fall to the default and keep the centred position; the vertical
  // field works alike. QRect::right() is the last pixel inside, hence the + 1: in an area from 4
  // to 95, a 16-pixel box aligned right starts at 80. A box larger than the area sticks out of it.
  static QRect Place(QSize size, const QRect& area, std::uint32_t align) {
    int x = area.left() + (area.width() - size.width()) / 2;
    int y = area.top() + (area.height() - size.height()) / 2;
    switch (align & 0x300) {
      case BS_LEFT: x = area.left(); break;
      case BS_RIGHT: x = area.right() + 1 - size.width(); break;
      default: break;
    }
    switch (align & 0xC00) {
      case BS_TOP: y = area.top(); break;
      case BS_BOTTOM: y = area.bottom() + 1 - size.height(); break;
      default: break;
    }
    return QRect(QPoint(x, y), size);
  }

  // Works in two passes: the first splits the runs into lines and measures them, the second draws
  // them and records the link cells. Clearing the list first keeps rectangles of an earlier layout
  // from catching clicks.
  void PaintCaption(QPainter& p, const QRect& area, bool down) {
    m_linkRects.clear();
    // Lines of runs, each measured with its own font.
    struct Piece {
      const markup::Run* run;
      QFont font;
      int width;
    };
    // Starting with one line makes lines.back() valid before any break has been met; an empty
    // caption still has the height of one line.
    std::vector<std::vector<Piece>> lines(1);
    for (const markup::Run& run : m_doc.runs) {
      if (run.lineBreak) {
        lines.emplace_back();
        continue;
      }
      QFont f = font();
      if (run.bold) f.setBold(true);
      if (run.italic) f.setItalic(true);
      if (run.underline) f.setUnderline(true);
      lines.back().push_back({&run, f, QFontMetrics(f).horizontalAdvance(ToQ(run.text))});
    }
    // The plain font's height serves for all lines, so bold or italic runs do not change the
    // spacing.
    const int lineHeight = QFontMetrics(font()).height();
    QSize block(0, lineHeight * static_cast<int>(lines.size()));
    for (const auto& line : lines) {
      int w = 0;
      for (const Piece& piece : line) w += piece.width;
      block.setWidth(std::max(block.width(), w));
    }
    const QRect box = Place(block, area, m_textAlign);
    const QColor base = isEnabled() ? m_textColor : QColor(0x80, 0x80, 0x80);
    int y = box.top() + (down ? 1 : 0);
    for (const auto& line : lines) {
      int w = 0;
      for (const Piece& piece : line) w += piece.width;
      int x = box.left() + (down ? 1 : 0);
      if ((m_textAlign & 0x300) == BS_CENTER || (m_textAlign & 0x300) == 0) x += (block.width() - w) / 2;
      else if ((m_textAlign & 0x300) == BS_RIGHT) x += block.width() - w;
      for (const Piece& piece : line) {
        p.setFont(piece.font);
        // A run's own colour comes first, then blue for a link, then the base colour. Disabling
        // the button greys the base colour alone.
        p.setPen(piece.run->color ? detail::ToQColor(*piece.run->color)
                                  : piece.run->hyperlink >= 0 ? QColor(0, 0, 0xFF) : base);
        const QRect cell(x, y, piece.width, lineHeight);
        p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ToQ(piece.run->text));
        if (piece.run->hyperlink >= 0) m_linkRects.emplace_back(cell, piece.run->hyperlink);
        x += piece.width;
      }
      y += lineHeight;
    }
  }

  // Plain text becomes a single run, so PaintCaption has one path for both modes. To be called
  // after a change of m_caption or m_markup, since painting reads m_doc and not the caption.
  void Reparse() {
    m_doc = m_markup ? markup::Parse(m_caption) : markup::Document{};
    if (!m_markup) m_doc.runs.emplace_back().text = m_caption;
    update();
  }

  SkinButton* m_owner;
  std::string m_caption;
  bool m_markup = false;
  markup::Document m_doc;
  QColor m_textColor{0, 0, 0};
  QPixmap m_image;
  std::uint32_t m_textAlign = BS_CENTER | BS_VCENTER;
  std::uint32_t m_imageAlign = BS_LEFT | BS_VCENTER;
  int m_relation = 3;
  bool m_hover = false;
  std::vector<std::pair<QRect, int>> m_linkRects;
};

SkinButton::SkinButton() = default;
// Calling OnDestroy again is harmless: it clears m_control, so a window already destroyed has
// nothing left to retire.
SkinButton::~SkinButton() { OnDestroy(); }

void SkinButton::OnDestroy() {
  if (m_control) {
    m_control->m_owner = nullptr;
    detail::RetireControl(m_control);
    m_control = nullptr;
  }
}

bool SkinButton::Create(Window* parent, const Rect& rect, int controlId, bool visible, bool disabled) {
  if (!CreateChild(parent, rect, controlId, visible ? WS_Visible : 0u)) return false;
  QWidget* host = detail::WidgetOf(this);
  m_control = new ControlImpl(this, host);
  detail::EmbedControl(host, m_control);
  m_control->Reparse();
  if (disabled) EnableWindow(false);
  return true;
}

void SkinButton::OnSize(UINT, int cx, int cy) {
  if (m_control) m_control->setGeometry(0, 0, cx, cy);
}

// The window text is set even without a widget. The widget's copy is kept raw, so GetCaption gives
// markup back as it was set and SetMarkup can parse the same text again.
void SkinButton::SetCaption(const std::string& text) {
  SetWindowText(text);
  if (!m_control) return;
  m_control->m_caption = text;
  m_control->Reparse();
}

std::string SkinButton::GetCaption() const { return m_control ? m_control->m_caption : std::string(); }

void SkinButton::SetMarkup(bool on) {
  if (!m_control || m_control->m_markup == on) return;
  m_control->m_markup = on;
  m_control->Reparse();
}

void SkinButton::SetTextColor(COLORREF color) {
  if (!m_control) return;
  m_control->m_textColor = detail::ToQColor(color);
  m_control->update();
}

void SkinButton::SetButtonFont(const Font& font) {
  if (m_control) m_control->setFont(detail::ToQFont(font));
}

bool SkinButton::SetImage(const std::string& path) {
  if (!m_control) return false;
  if (path.empty()) {
    m_control->m_image = QPixmap();
    m_control->update();
    return true;
  }
  // Read through the regular-file rule: a pipe or a device named as a picture would hold the
  // reader for ever.
  std::string bytes;
  if (lvx::base::ReadRegularFile(path, kMaxImageFileBytes, bytes) != lvx::base::FileReadResult::kOk) return false;
  QImageReader reader;
  // The byte array refers to `bytes` without copying, so `bytes` must stay alive and unchanged
  // until the read is done.
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  reader.setDevice(&buffer);
  const QImage image = reader.read();
  if (image.isNull()) return false;
  // Reached after a successful read and decode; the earlier failures return before this point and
  // leave the old picture in place.
  m_control->m_image = QPixmap::fromImage(image);
  m_control->update();
  return true;
}

bool SkinButton::HasImage() const { return m_control && !m_control->m_image.isNull(); }

void SkinButton::SetTextAlignment(std::uint32_t bits) {
  if (!m_control) return;
  m_control->m_textAlign = bits;
  m_control->update();
}

void SkinButton::SetImageAlignment(std::uint32_t bits) {
  if (!m_control) return;
  m_control->m_imageAlign = bits;
  m_control->update();
}

void SkinButton::SetRelation(int relation) {
  if (!m_control) return;
  m_control->m_relation = relation;
  m_control->update();
}

void SkinButton::SetTheme(int theme) {
  // A theme out of range leaves the old one. The value is kept in the window object and not in the
  // widget, so a theme chosen before Create shows from the first painting.
  if (theme < 0 || theme > 6) return;
  m_theme = theme;
  if (m_control) m_control->update();
}

void SkinButton::SetToggleMode(bool on) {
  if (on == m_toggle) return;
  m_toggle = on;
  if (!m_control) return;
  m_control->setCheckable(on);
  // A button that leaves toggle mode must end unchecked, or PaintFrame would go on drawing it as
  // down.
  if (!on) m_control->setChecked(false);
}

void SkinButton::SetChecked(bool checked) {
  if (m_control && m_control->isCheckable()) m_control->setChecked(checked);
}

bool SkinButton::IsChecked() const { return m_control && m_control->isChecked(); }

void SkinButton::SetRightToLeft(bool on) {
  if (m_control) m_control->setLayoutDirection(on ? Qt::RightToLeft : Qt::LeftToRight);
}

Point SkinButton::GetHyperlinkPoint(int index) const {
  if (!m_control) return {-1, -1};
  // The rectangles come from a painting; render one now.
  QPixmap scratch(m_control->size());
  // Rendering runs paintEvent, which fills m_linkRects for the present size and caption even when
  // the button has not been shown yet. A link made of several runs gives the centre of its first
  // one.
  m_control->render(&scratch);
  for (const auto& [rect, link] : m_control->m_linkRects)
    if (link == index) return FromQ(rect.center());
  return {-1, -1};
}

}  // namespace ui
