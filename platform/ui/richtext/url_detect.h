#pragma once
// Finds web and mail addresses in text, for the rich-edit control's automatic links: an address
// starts with a scheme ("http://", "https://", "ftp://", "file://", "mailto:", "news:") or
// "www." at the start of the text or after a character that is not a letter, digit or '_',
// runs to the next space, control character or one of < > " { } | \ ^ `, and loses trailing
// punctuation (. , ; : ! ? ' and a closing parenthesis or bracket that has no opening one
// inside it). Positions count UTF-16 units, as the control's positions do.

#include <string_view>
#include <utility>
#include <vector>

namespace ui::rtf {

struct UrlRange {
  int start = 0;
  int end = 0;  // after the last unit
  bool operator==(const UrlRange&) const = default;
};

std::vector<UrlRange> FindUrls(std::u16string_view text);

}  // namespace ui::rtf
