/*
 * Works out the caption, icon number and message text for an object that cannot show its content.
 * A table holds one row of fixed parts per kind; SetObject stores which object is meant, and the
 * getters look its row up anew at each call, so they depend on SetObject but not on one another. A
 * kind without a row gives empty texts and kNoIcon.
 */
#include "objects/KTBrokenLinkPainter.h"


#include "objects/ObjectKinds.h"

namespace {

struct PlaceholderKind {
  int kind;
  const char* caption;
  int icon;
  const char* message;  // null: the player kinds' two messages
  const char* product;  // the player named when it is not installed
};

// Rows are found by kind, so their order is free. A row with a null message needs a product,
// because BuildMessage then appends it.
constexpr PlaceholderKind kKinds[] = {
    {kKindButton, "Button Object", 0, "%s: %s\n\nError loading .btn file.", nullptr},
    {kKindImage, "Image Object", 1, "%s: %s\n\nUnable to display object: File can not be loaded.", nullptr},
    {kKindFlash, "Flash Object", 3, nullptr, "Adobe Flash Player"},
    {kKindVideo, "Video Object", 2, nullptr, "Windows Media Player"},
    {kKindWeb, "Web Object", 4, "%s: %s\n\nError loading URL", nullptr},
    {kKindPDF, "PDF Object", 6, nullptr, "Adobe Reader"},
    {kKindQuickTime, "QuickTime Object", 7, nullptr, "Apple QuickTime Player"},
    {kKindPlugin, "Plugin Object", 5, "%s: %s\n\nUnable to display object: Plugin can not be loaded.", nullptr},
};

const PlaceholderKind* FindKind(int kind) {
  for (const auto& k : kKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

}  // namespace

void CKTBrokenLinkPainter::SetObject(int kind, const lvx::base::Rect* rectangle, const std::string& text) {
  // A null rectangle leaves the earlier kind, rectangle and text all in place.
  if (rectangle == nullptr) return;
  m_kind = kind;
  m_rect = *rectangle;
  m_objectText = text;
}

std::string CKTBrokenLinkPainter::GetCaption() const {
  const PlaceholderKind* k = FindKind(m_kind);
  return k ? k->caption : "";
}

int CKTBrokenLinkPainter::GetIconIndex() const {
  const PlaceholderKind* k = FindKind(m_kind);
  return k ? k->icon : kNoIcon;
}

std::string CKTBrokenLinkPainter::BuildMessage() const {
  const PlaceholderKind* k = FindKind(m_kind);
  if (k == nullptr) return "";
  // Built by concatenation: the object text comes from the project or a script and must never
  // be read as a format.
  const std::string head = std::string(k->caption) + ": " + m_objectText + "\n\n";
  // Drops the "%s: %s" part, which head already replaces: the line breaks are found at 6, so the
  // tail starts at 8, as in "Error loading URL".
  if (k->message != nullptr) {
    std::string tail = k->message;
    return head + tail.substr(tail.find("\n\n") + 2);
  }
  if (m_missingFile == 1) return head + "Unable to display object: File can not be located.";
  return head + "Unable to display object: " + k->product + " is not installed.";
}
