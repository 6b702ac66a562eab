#pragma once
// A control whose content lives in a native window of its own, outside its frame's widgets: a
// top-level widget (the content) whose native window is put inside the control's place (a widget
// of the frame). The web view's page is one: the engine composes its window through the GPU,
// and inside the frame's own widgets that would have Qt make the frame's native window anew.
//
// The window layer treats the content as part of the place: printing a window draws the content
// where the place is, and the content's keyboard focus belongs to the place's window. Header
// only (Qt alone), so that a module may mark its controls without calling into the executable.

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace ui::detail {

inline constexpr const char* kNativeContentProperty = "lvxNativeContent";
inline constexpr const char* kNativeContentPlaceProperty = "lvxNativeContentPlace";

// Links place and content both ways; the link ends with either one.
inline void MarkNativeContent(QWidget* place, QWidget* content) {
  place->setProperty(kNativeContentProperty, QVariant::fromValue(QPointer<QObject>(content)));
  content->setProperty(kNativeContentPlaceProperty, QVariant::fromValue(QPointer<QObject>(place)));
}

inline QWidget* NativeContentOf(const QWidget* place) {
  return qobject_cast<QWidget*>(place->property(kNativeContentProperty).value<QPointer<QObject>>().data());
}

inline QWidget* PlaceOfNativeContent(const QWidget* content) {
  return qobject_cast<QWidget*>(content->property(kNativeContentPlaceProperty).value<QPointer<QObject>>().data());
}

}  // namespace ui::detail
