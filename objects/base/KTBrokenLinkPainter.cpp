/*
 * Draws the white box that stands in for an object whose content cannot be shown, with a small
 * kind icon and an explaining text. SetObject stores the object's data; Paint then looks up icon
 * and message in the kind table, keeps them in members and calls DrawPlaceholder, which draws from
 * those members alone. The icon number from the kind table is also the index into the icon table,
 * so the two tables must agree.
 */
#include "objects/base/KTBrokenLinkPainter.h"

#include <algorithm>


#include "objects/base/ObjectKinds.h"
#include "platform/ui/paint/dc.h"

namespace {

struct PlaceholderKind {
  int kind;
  const char* caption;
  int icon;
  const char* message;  // null: the player kinds' two messages
  const char* product;  // the player named when it is not installed
};

// The icon column indexes kIcons. A row without a message must name a product, since BuildMessage
// appends it.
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
  // Returns before anything is stored, so the previous object stays complete rather than half
  // replaced.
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
  if (k->message != nullptr) {
    // Each message template must contain the double line break: the text after it is kept, and the
    // "%s: %s" before it gives way to head.
    std::string tail = k->message;
    return head + tail.substr(tail.find("\n\n") + 2);
  }
  if (m_missingFile == 1) return head + "Unable to display object: File can not be located.";
  return head + "Unable to display object: " + k->product + " is not installed.";
}

namespace {
// The kinds' icons, drawn rather than loaded: a framed tile in the kind's colour with its
// initial, 24 x 24 at most.
struct KindIcon {
  COLORREF colour;
  const char* letter;
};
// The order is fixed by the icon numbers in kKinds: video has icon 2 and so gets the "V" tile, PDF
// has 6 and gets "A".
constexpr KindIcon kIcons[] = {
    {RGB(70, 110, 190), "B"}, {RGB(60, 150, 80), "I"},  {RGB(200, 60, 60), "V"},  {RGB(220, 120, 30), "F"},
    {RGB(40, 130, 200), "W"}, {RGB(120, 80, 170), "P"}, {RGB(190, 40, 40), "A"}, {RGB(90, 90, 90), "Q"},
};

void DrawKindIcon(ui::DC& dc, int index, const lvx::base::Rect& at) {
  // kNoIcon (128) lies beyond the table and is turned away here too.
  if (index < 0 || index >= static_cast<int>(std::size(kIcons)) || at.IsRectEmpty()) return;
  dc.FillSolidRect(at, kIcons[index].colour);
  dc.FrameRect(at, RGB(40, 40, 40));
  // Tiles narrower than 12 pixels keep only their colour and frame.
  if (at.Width() < 12) return;
  ui::Font font;
  // Two thirds of the tile's height: a 24 pixel tile gives -16.
  font.height = -(at.Height() * 2 / 3);
  font.weight = ui::FW_BOLD;
  const ui::Font old = dc.SelectFont(font);
  const COLORREF oldColour = dc.SetTextColor(RGB(255, 255, 255));
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  lvx::base::Rect r = at;
  dc.DrawText(kIcons[index].letter, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // Put back here so that the caller's opaque text mode is in force again for the message.
  dc.SetBkMode(oldMode);
  dc.SetTextColor(oldColour);
  dc.SelectFont(old);
}
}  // namespace

bool CKTBrokenLinkPainter::Paint(ui::DC* pDC) {
  // The pointer stays stored after the call, so a later direct DrawPlaceholder needs this DC to be
  // still alive.
  m_pDC = pDC;
  m_iconIndex = GetIconIndex();
  m_message = BuildMessage();
  return DrawPlaceholder();
}

// Uses the icon and message of the last Paint; SetObject alone does not refresh them. Without a DC
// nothing is drawn and the result is false.
bool CKTBrokenLinkPainter::DrawPlaceholder() {
  if (m_pDC == nullptr) return false;
  ui::DC& dc = *m_pDC;
  const int saved = dc.SaveDC();
  dc.SetBkMode(OPAQUE);
  dc.SetBkColor(RGB(255, 255, 255));
  const COLORREF face = ui::GetSysColor(COLOR_BTNFACE);
  dc.SetPen(ui::PenStyle::Solid, 1, face);
  dc.SetBrush(RGB(255, 255, 255));
  dc.Rectangle(m_rect);
  dc.MoveTo({m_rect.left, m_rect.top});
  dc.LineTo({m_rect.right - 1, m_rect.top});
  dc.MoveTo({m_rect.left, m_rect.top});
  dc.LineTo({m_rect.left, m_rect.bottom - 1});

  lvx::base::Rect r = m_rect;
  r.DeflateRect(4, 4);
  if (m_iconIndex != kNoIcon) {
    // The tile shrinks with the box: a box 20 wide and 50 high leaves 12 by 42 inside, so the tile
    // is 12. A box under 8 pixels gives 0, and DrawKindIcon skips it.
    const int size = std::max(0, std::min({kIconSize, r.Width(), r.Height()}));
    DrawKindIcon(dc, m_iconIndex, lvx::base::MakeRectWH(r.left, r.top, size, size));
  }
  // Moves the text clear of the icon: for a box at 0,0 the icon covers 4 to 28 across and the text
  // starts at 36,6.
  r.left += 32;
  r.top += 2;
  ui::Font font;
  font.height = -11;
  dc.SelectFont(font);
  dc.SetTextColor(RGB(0, 0, 0));
  // A box 40 pixels wide or less has no room left of the icon's column, so it shows no text.
  if (!m_message.empty() && !r.IsRectEmpty()) dc.DrawText(m_message, r, DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  // Undoes the pen, brush, font, colour and mode changes together; their old values were not kept
  // singly.
  dc.RestoreDC(saved);
  return true;
}
