#pragma once
// How far a document may reach when Qt lays it out. Qt's text layout keeps positions in 26.6
// fixed point: a document taller (or, without wrapping, wider) than 2^25 pixels never finishes
// its layout. A document that might reach past half of that is not handed to Qt; the other
// half leaves room for the box to become narrower later.

#include "platform/ui/richtext/rtf_document.h"

namespace ui::rtf::qt {

constexpr double kMaxLayoutExtent = 16777216.0;  // 2^24 pixels

// False when the document laid out `width` pixels wide (0 or less: lines are not wrapped) could
// reach past kMaxLayoutExtent. The estimate is an upper bound: a wrapped paragraph holds at least
// one character per line, and its lines are on average at least half full unless a single
// character is wider than the line.
bool FitsLayout(const Document& doc, double width);

}  // namespace ui::rtf::qt
