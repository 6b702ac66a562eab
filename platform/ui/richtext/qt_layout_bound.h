#pragma once
// How far a document may reach when Qt lays it out. Qt's text layout keeps positions in 26.6
// fixed point: a document taller (or, without wrapping, wider) than 2^25 pixels never finishes
// its layout. A document that might reach past half of that is not handed to Qt, and a box that
// holds one is never laid out narrower than the bound allows: a width change, like a new
// document, keeps it.

#include <map>
#include <tuple>

#include "platform/ui/richtext/rtf_document.h"

namespace ui::rtf::qt {

constexpr double kMaxLayoutExtent = 16777216.0;  // 2^24 pixels

// What the bound needs of a document at any width, gathered once: per line height and indents,
// the paragraphs, their line breaks, the advance of their characters and the space around them.
class LayoutProfile {
 public:
  LayoutProfile() = default;
  explicit LayoutProfile(const Document& doc);

  // False when the document laid out `width` pixels wide (0 or less: lines are not wrapped) could
  // reach past kMaxLayoutExtent. An upper bound: with words wrapped, two lines that follow each
  // other hold more than a line's width of text (the second began with what did not fit on the
  // first), so a paragraph takes at most 2 x its advance / the width + 1 lines.
  bool Fits(double width) const;
  // The narrowest whole width at which the document fits, wrapped; 0 when it fits at none.
  double NarrowestWidth() const;

 private:
  struct Group {
    double paragraphs = 0;
    double breaks = 0;   // line breaks inside the paragraphs
    double advance = 0;  // of all their characters, in pixels
  };
  // By line height and the paragraphs' indents (pixels).
  std::map<std::tuple<double, double>, Group> m_groups;
  double m_spacing = 0;     // space before and after the paragraphs
  double m_widestLine = 0;  // indents and advance of the widest paragraph, unwrapped
  bool m_tooWide = false;   // an indent alone passes the limit
};

// LayoutProfile(doc).Fits(width).
bool FitsLayout(const Document& doc, double width);

}  // namespace ui::rtf::qt
