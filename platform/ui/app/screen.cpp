/*
 * Asks Qt's primary screen afresh on each call, after checking for the application object, without
 * which Qt has no screens.
 */
#include "platform/ui/app/screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace ui {

int GetScreenColorDepth() {
  if (!QGuiApplication::instance()) return 0;
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->depth() : 0;
}

}  // namespace ui

namespace ui {

double GetScreenRefreshRate() {
  if (!QGuiApplication::instance()) return 0;
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->refreshRate() : 0;
}

}  // namespace ui
