#pragma once
// The markup captions of skinned buttons: a small XML dialect parsed into runs of text with
// their style, line breaks and hyperlinks. The subset (docs/ARCHITECTURE.md, "Markup
// captions"): TextBlock, Span, Bold, Italic, Underline, Run (Text attribute or content),
// LineBreak and Hyperlink elements; Foreground, FontWeight, FontStyle and TextDecorations
// attributes; the five XML entities and numeric character references. Unknown elements
// contribute their content as a Span. A caption that is not well-formed markup is shown as
// its plain text.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ui::markup {

struct Run {
  std::string text;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  std::optional<std::uint32_t> color;  // COLORREF
  int hyperlink = -1;                  // index into Document::hyperlinks, -1 for none
  bool lineBreak = false;              // a line break instead of text
};

struct Document {
  std::vector<Run> runs;
  // The text of each hyperlink: its runs' texts joined in document order.
  std::vector<std::string> hyperlinks;
  bool wellFormed = false;
};

// Never fails: a malformed caption gives one run with the caption as written.
Document Parse(const std::string& caption);

}  // namespace ui::markup
