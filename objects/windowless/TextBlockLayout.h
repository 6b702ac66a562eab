#pragma once
// The text layout the Label and the Paragraph share. Their text is laid out once by the window
// layer's DrawText rules for the font, flags and width it is drawn with, kept while these stay,
// and painted line by line: a paint draws only the lines that meet what it can show, so a long
// paragraph costs a scroll step the lines in view. The part keeps the one copy of the text it
// laid out, to see a change; a change of the text or font drops everything laid out or measured.

#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/paint/font.h"

class CTextBlockLayout {
 public:
  // Follows the text and the DC's current font.
  void Follow(ui::DC* dc, const std::string& text);
  // The text laid out with flags in a box `width` wide (the width counts for word breaks and
  // ellipses only).
  const ui::TextLayout& Lines(ui::DC* dc, unsigned flags, int width);
  // As DrawText(text, r, flags | DT_CALCRECT): the rectangle the text needs from r's top-left,
  // and in *height the height DrawText reports.
  lvx::base::Rect Measure(ui::DC* dc, const lvx::base::Rect& r, unsigned flags, int* height = nullptr);
  // Paints as DrawText(text, r, flags) paints, but only the lines that meet `view` and one more
  // at each edge (a glyph may reach out of its line); answers the number of lines drawn. For
  // text drawn from the top of r (no single line centred or at the bottom).
  int Paint(ui::DC* dc, const lvx::base::Rect& r, unsigned flags, const lvx::base::Rect& view);
  // A size kept for the text and font while they stay (the Label's text size); false when none.
  bool KeptSize(lvx::base::Size* size) const;
  void KeepSize(lvx::base::Size size);

 private:
  struct Laid {
    unsigned flags = 0;
    int width = 0;
    ui::TextLayout lines;
  };
  std::string m_text;
  ui::Font m_font;
  bool m_following = false;
  std::vector<Laid> m_laid;  // at most a few: an object lays its text out in at most four ways
  lvx::base::Size m_size;
  bool m_sized = false;
};
