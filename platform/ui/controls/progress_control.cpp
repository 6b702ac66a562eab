/*
 * Keeps a progress bar's range, position and step, and mirrors them into a child QProgressBar when
 * the system look is chosen. Changes to range or position update the stored values first, then go
 * through SyncSystemBar and a repaint. Without the system look no Qt bar exists, and a derived
 * class paints from the stored values.
 */
#include "platform/ui/controls/progress_control.h"

#include <QPointer>
#include <QProgressBar>

#include <algorithm>

#include "platform/ui/paint/dc.h"
#include "platform/ui/qt/internal.h"

namespace ui {

struct ProgressControl::SystemBar {
  // Null without the system look, and again once Qt has destroyed the bar, so users test it first.
  QPointer<QProgressBar> bar;
};

ProgressControl::ProgressControl() : m_bar(std::make_unique<SystemBar>()) {}
// Defined here because unique_ptr needs the complete SystemBar to delete it.
ProgressControl::~ProgressControl() = default;

bool ProgressControl::Create(Window* parent, const Rect& rect, int controlId, bool smooth, bool vertical, bool border,
                             bool systemLook) {
  if (!CreateChild(parent, rect, controlId, 0)) return false;
  // A progress bar takes no keys: a click on it leaves the keyboard to the page.
  SetFocusOnClick(false);
  m_smooth = smooth;
  m_vertical = vertical;
  m_border = border;
  m_systemLook = systemLook;
  if (systemLook) {
    auto* bar = new QProgressBar(detail::WidgetOf(this));
    bar->setTextVisible(false);
    bar->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    // GetBarRect reads m_border, so the fields must be set before this.
    bar->setGeometry(detail::ToQ(GetBarRect()));
    // The bar shows; the control window takes the mouse.
    bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    bar->show();
    m_bar->bar = bar;
    SyncSystemBar();
  }
  return true;
}

Rect ProgressControl::GetBarRect() const {
  Rect r = GetClientRect();
  // A side of 2 pixels or less has no room inside the frame, so the full rectangle is kept.
  if (m_border && r.Width() > 2 && r.Height() > 2) r = Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  return r;
}

bool ProgressControl::OnEraseBkgnd(DC& dc) {
  Window::OnEraseBkgnd(dc);
  if (m_border) dc.FrameRect(GetClientRect(), RGB(0, 0, 0));
  return true;
}

void ProgressControl::OnSize(UINT, int, int) {
  if (m_bar->bar) m_bar->bar->setGeometry(detail::ToQ(GetBarRect()));
}

void ProgressControl::SyncSystemBar() {
  QProgressBar* bar = m_bar->bar;
  if (!bar) return;
  // A range without width shows an empty bar (Qt would show a busy one).
  if (m_upper <= m_lower) {
    bar->setRange(0, 1);
    bar->setValue(0);
    return;
  }
  // The range goes first: QProgressBar ignores a value outside its current range.
  bar->setRange(m_lower, m_upper);
  bar->setValue(m_pos);
}

void ProgressControl::SetRange(int lower, int upper) {
  m_lower = lower;
  m_upper = upper;
  if (m_lower < m_upper) m_pos = std::clamp(m_pos, m_lower, m_upper);
  SyncSystemBar();
  Invalidate();
}

int ProgressControl::SetPos(int pos) {
  const int old = m_pos;
  m_pos = m_lower < m_upper ? std::clamp(pos, m_lower, m_upper) : pos;
  SyncSystemBar();
  Invalidate();
  return old;
}

int ProgressControl::SetStep(int step) {
  const int old = m_step;
  m_step = step;
  return old;
}

int ProgressControl::StepIt() {
  const int old = m_pos;
  long long next = static_cast<long long>(m_pos) + m_step;
  const long long lower = m_lower, upper = m_upper;
  // Landing exactly on an end does not wrap. With 0 to 100, 95 plus 10 gives 5, and 5 minus 10
  // gives 95.
  if (lower < upper && (next > upper || next < lower)) {
    const long long width = upper - lower;
    next = ((next - lower) % width + width) % width + lower;
  }
  m_pos = static_cast<int>(std::clamp<long long>(next, INT32_MIN, INT32_MAX));
  SyncSystemBar();
  Invalidate();
  return old;
}

double ProgressControl::GetFraction() const {
  if (m_upper == m_lower) return 0.0;
  // Subtracting as doubles avoids int overflow on wide ranges.
  const double g = (static_cast<double>(m_pos) - m_lower) / (static_cast<double>(m_upper) - m_lower);
  return g < 0.0 ? 0.0 : g;
}

}  // namespace ui
