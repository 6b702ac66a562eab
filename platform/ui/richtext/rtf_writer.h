#pragma once
// The RTF writer: a Document to RTF that the reader (and common word processors) read back
// with the same text and formats. The header is "{\rtf1\ansi\ansicpg1252\deff0" with a font
// table and a colour table of what the document uses; characters outside ASCII are written as
// "\uN" followed by a fallback for readers without Unicode ("\'hh" when the run's font has a
// single-byte code page that holds the character, else "?"); links are HYPERLINK fields.
// Output is plain ASCII.

#include <string>

#include "platform/ui/richtext/rtf_document.h"

namespace ui::rtf {

std::string WriteRtf(const Document& doc);

}  // namespace ui::rtf
