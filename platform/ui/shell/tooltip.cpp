// Tooltips over QToolTip: tools by rectangle or child window, text asked for on show.

#include "platform/ui/shell/tooltip.h"

#include <QHelpEvent>
#include <QToolTip>

#include <vector>

#include "platform/ui/qt/internal.h"
#include "platform/ui/windows/window.h"

namespace ui {

using detail::ToQ;

// Holds the state behind the public class and doubles as the event filter on the host and on the
// child windows added as tools. Windows are kept as handles and looked up again at each use, with
// a null check before the result is touched.
struct ToolTip::Impl : QObject {
  struct Tool {
    int id;
    Rect rect;
    WindowHandle window = 0;
  };
  WindowHandle host = 0;
  ToolTipStyle style;
  std::function<ToolTipText(int, Point)> provider;
  std::vector<Tool> tools;
  bool active = true;
  ToolTip* owner = nullptr;

  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::ToolTip || !active) return false;
    Window* h = Window::FromHandle(host);
    auto* he = static_cast<QHelpEvent*>(e);
    if (!h) return false;
    // The event may come from the host or from a child window, so the global position is mapped to
    // the host's client coordinates, the ones HitTest works in.
    Point p = h->ScreenToClient(detail::FromQ(he->globalPos()));
    if (!owner->ShowAt(p)) QToolTip::hideText();
    // The event is claimed whether or not a tip came up, so the watched widget does not go on to
    // its own tooltip handling.
    return true;
  }
};

ToolTip::ToolTip(Window* host) : m_impl(std::make_unique<Impl>()) {
  m_impl->owner = this;
  m_impl->host = host ? host->GetHandle() : 0;
  if (auto* w = detail::WidgetOf(host)) w->installEventFilter(m_impl.get());
}

ToolTip::~ToolTip() = default;  // the filter goes with the QObject

void ToolTip::SetStyle(const ToolTipStyle& style) { m_impl->style = style; }
const ToolTipStyle& ToolTip::GetStyle() const { return m_impl->style; }
void ToolTip::SetTextProvider(std::function<ToolTipText(int, Point)> provider) {
  m_impl->provider = std::move(provider);
}

void ToolTip::AddTool(int id, const Rect& rect) {
  // Dropping the old entry keeps ids unique, which lets SetToolRect and DelTool stop at the first
  // match. A re-added tool also moves to the end of the list and so wins over overlapping ones.
  DelTool(id);
  m_impl->tools.push_back({id, rect, 0});
}

void ToolTip::AddTool(int id, Window* window) {
  DelTool(id);
  // The old tool is already gone here, so a null window amounts to deleting the id.
  if (!window) return;
  m_impl->tools.push_back({id, Rect{}, window->GetHandle()});
  // A hover over a child is delivered to that child's widget, so it needs the filter too. Qt keeps
  // one entry per filter object, so adding the same window again does not run it twice.
  if (auto* w = detail::WidgetOf(window)) w->installEventFilter(m_impl.get());
}

bool ToolTip::SetToolRect(int id, const Rect& rect) {
  for (auto& t : m_impl->tools)
    if (t.id == id) {
      t.rect = rect;
      return true;
    }
  return false;
}

bool ToolTip::DelTool(int id) {
  auto& v = m_impl->tools;
  auto it = std::find_if(v.begin(), v.end(), [&](const Impl::Tool& t) { return t.id == id; });
  if (it == v.end()) return false;
  v.erase(it);
  return true;
}

void ToolTip::DelAllTools() { m_impl->tools.clear(); }
int ToolTip::GetToolCount() const { return static_cast<int>(m_impl->tools.size()); }
void ToolTip::Activate(bool active) {
  m_impl->active = active;
  if (!active) Hide();
}
bool ToolTip::IsActive() const { return m_impl->active; }

int ToolTip::HitTest(Point p) const {
  Window* host = Window::FromHandle(m_impl->host);
  for (auto it = m_impl->tools.rbegin(); it != m_impl->tools.rend(); ++it) {
    if (it->window) {
      Window* w = Window::FromHandle(it->window);
      // A hidden or vanished window does not end the search; tools added earlier can still match
      // the point.
      if (w && w->IsWindowVisible() && host) {
        Point local = Window::MapPoint(host, w, p);
        if (w->GetClientRect().PtInRect(local)) return it->id;
      }
    } else if (it->rect.PtInRect(p)) {
      return it->id;
    }
  }
  return -1;
}

// Escaping comes first, since the break tags put in for line feeds would otherwise be escaped
// themselves.
static QString Escape(const std::string& s) { return ToQ(s).toHtmlEscaped().replace(QLatin1Char('\n'), "<br>"); }

std::string ToolTip::Format(const ToolTipText& t) const {
  const ToolTipStyle& st = m_impl->style;
  QString html;
  if (!t.title.empty()) {
    html += st.boldTitle ? "<b>" + Escape(t.title) + "</b>" : Escape(t.title);
    html += st.separator ? QStringLiteral("<hr>") : QStringLiteral("<br>");
  }
  html += Escape(t.text);
  if (st.description && !t.description.empty()) {
    html += QStringLiteral("<br><span style=\"white-space:pre-wrap\">") + Escape(t.description) + "</span>";
    // The wrapper is added only with a description, but encloses title and text as well. The
    // default width of 200 gives a limit of 300px.
    html = QStringLiteral("<div style=\"max-width:%1px\">").arg(st.maxDescriptionWidth + 100) + html + "</div>";
  }
  return detail::FromQ(html);
}

bool ToolTip::ShowAt(Point p) {
  Window* host = Window::FromHandle(m_impl->host);
  if (!host || !m_impl->active || !m_impl->provider) return false;
  int id = HitTest(p);
  // HitTest reports a miss as -1, so tools need ids of zero or more to show a tip.
  if (id < 0) return false;
  ToolTipText t = m_impl->provider(id, p);
  // A description alone does not bring up a tip.
  if (t.text.empty() && t.title.empty()) return false;
  QToolTip::showText(ToQ(host->ClientToScreen(p)), ToQ(Format(t)), detail::WidgetOf(host));
  return true;
}

void ToolTip::Hide() { QToolTip::hideText(); }

}  // namespace ui
