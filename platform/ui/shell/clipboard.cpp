/*
 * Forwards to Qt's application-wide clipboard, converting between UTF-8 strings and QString; a
 * QGuiApplication must exist before any of these calls.
 */
#include "platform/ui/shell/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace ui::clipboard {

std::string GetText() { return QGuiApplication::clipboard()->text().toStdString(); }

void SetText(const std::string& utf8) { QGuiApplication::clipboard()->setText(QString::fromStdString(utf8)); }

bool HasFormat(const std::string& mimeType) {
  // Qt may hand back no data object, which counts as not having the format.
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data != nullptr && data->hasFormat(QString::fromStdString(mimeType));
}

void Clear() { QGuiApplication::clipboard()->clear(); }

}  // namespace ui::clipboard
