#include "platform/ui/app/colour_scheme.h"

#include <optional>

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QString>
#include <QWidget>

namespace ui {
namespace {

QColor ToQ(COLORREF c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// The look before the first scheme: the style's name and the palette.
struct Before {
  QString style;
  QPalette palette;
};
std::optional<Before>& Saved() {
  static std::optional<Before> saved;
  return saved;
}

// Qt hands a new application palette on to the widgets that exist only once its loop runs; the
// frame is skinned before that, so every widget is told here.
void TellWidgets() {
  QEvent change(QEvent::ApplicationPaletteChange);
  for (QWidget* widget : QApplication::allWidgets()) {
    QCoreApplication::sendEvent(widget, &change);
    widget->update();
  }
}

}  // namespace

void ApplyColourScheme(const ColourScheme& scheme) {
  if (qApp == nullptr) return;
  if (!Saved())
    Saved() = Before{QApplication::style() ? QApplication::style()->name() : QString(), QApplication::palette()};
  // Fusion draws every part from the palette, whatever the desktop's own theme would do.
  if (QApplication::style() == nullptr || QApplication::style()->name().compare("fusion", Qt::CaseInsensitive) != 0)
    QApplication::setStyle(QStyleFactory::create("Fusion"));
  QPalette p;
  const QColor window = ToQ(scheme.window), windowText = ToQ(scheme.windowText);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, windowText);
  p.setColor(QPalette::Base, ToQ(scheme.base));
  p.setColor(QPalette::AlternateBase, ToQ(scheme.window));
  p.setColor(QPalette::Text, ToQ(scheme.text));
  p.setColor(QPalette::Button, ToQ(scheme.button));
  p.setColor(QPalette::ButtonText, ToQ(scheme.buttonText));
  p.setColor(QPalette::Highlight, ToQ(scheme.highlight));
  p.setColor(QPalette::HighlightedText, ToQ(scheme.highlightedText));
  p.setColor(QPalette::ToolTipBase, ToQ(scheme.toolTipBase));
  p.setColor(QPalette::ToolTipText, ToQ(scheme.toolTipText));
  p.setColor(QPalette::PlaceholderText, windowText.lighter(160));
  p.setColor(QPalette::BrightText, ToQ(scheme.highlightedText));
  // Disabled text: between the text and its ground.
  const QColor greyed = QColor((windowText.red() + window.red()) / 2, (windowText.green() + window.green()) / 2,
                               (windowText.blue() + window.blue()) / 2);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, greyed);
  QApplication::setPalette(p);
  TellWidgets();
}

void ResetColourScheme() {
  if (qApp == nullptr || !Saved()) return;
  const Before before = *Saved();
  Saved().reset();
  if (!before.style.isEmpty() && QApplication::style() && QApplication::style()->name() != before.style)
    QApplication::setStyle(QStyleFactory::create(before.style));
  QApplication::setPalette(before.palette);
  TellWidgets();
}

}  // namespace ui
