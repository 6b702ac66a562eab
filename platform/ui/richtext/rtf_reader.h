#pragma once
// The RTF reader: bytes to a Document. It reads the parts of RTF that carry the text and its
// look (font and colour tables, character and paragraph formats, bullets, characters by code
// page or by Unicode number, HYPERLINK fields) and passes over the rest: ignorable groups,
// pictures, objects, style sheets, headers and unknown control words.
//
// Any input gives a document; nothing reads past the end. Input that does not start with
// "{\rtf" is taken as plain text (UTF-8 when it is valid UTF-8, else Windows-1252), as the
// system's rich edit control does with such a stream. Groups nest to kMaxDepth; deeper groups
// are still counted, and their text keeps the formats of the deepest group kept. The reader
// never recurses and every step is linear in the input.

#include <cstddef>
#include <string_view>

#include "platform/ui/richtext/rtf_document.h"

namespace ui::rtf {

inline constexpr int kMaxDepth = 256;

// True when the bytes start (after white space) with "{\rtf".
bool LooksLikeRtf(std::string_view bytes);

Document ReadRtf(std::string_view bytes);

// Plain text to a document: lines end at CR LF, LF or CR and become paragraphs; control characters
// other than the tab are dropped.
Document DocumentFromPlainText(std::string_view utf8);

}  // namespace ui::rtf
