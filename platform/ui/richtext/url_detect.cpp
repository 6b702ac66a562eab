/*
 * Scans UTF-16 text once from left to right and collects the ranges that look like addresses. At
 * each possible start it matches a fixed list of prefixes, runs to the first character that cannot
 * belong to an address, then trims the end. The ranges come out in ascending order and do not
 * overlap, because the scan resumes at the end of the last match.
 */
#include "platform/ui/richtext/url_detect.h"

#include <array>

namespace ui::rtf {

namespace {

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// Letters and digits; outside ASCII everything but spaces and punctuation counts as a letter.
bool IsWordChar(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
  return c >= 0xC0 && c != 0xD7 && c != 0xF7 && !(c >= 0x2000 && c <= 0x206F) && !(c >= 0x3000 && c <= 0x303F) &&
         c != 0xFEFF && c != 0xFFFC && c != 0xFFFD;
}

bool EndsUrl(char16_t c) {
  return c <= 0x20 || c == 0x7F || c == u'<' || c == u'>' || c == u'"' || c == u'{' || c == u'}' || c == u'|' ||
         c == u'\\' || c == u'^' || c == u'`' || c == 0x00A0 || c == 0x2028 || c == 0x2029 || c == 0xFFFC;
}

// Only the text is lowered, so the prefix must be lower case already. at must not exceed the
// text's size, or the unsigned subtraction wraps.
bool StartsWithNoCase(std::u16string_view text, std::size_t at, std::u16string_view prefix) {
  if (text.size() - at < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (Lower(text[at + i]) != prefix[i]) return false;
  return true;
}

// No entry is the start of another, so their order does not matter. A new entry with a different
// first letter also needs that letter in the quick test in FindUrls.
constexpr std::array<std::u16string_view, 7> kStarts = {u"http://", u"https://", u"ftp://", u"file://",
                                                         u"mailto:", u"news:",    u"www."};

}  // namespace

std::vector<UrlRange> FindUrls(std::u16string_view text) {
  std::vector<UrlRange> out;
  std::size_t i = 0;
  while (i < text.size()) {
    const char16_t c = Lower(text[i]);
    // Only a start letter after a non-word character can begin an address.
    if ((c != u'h' && c != u'f' && c != u'm' && c != u'n' && c != u'w') || (i > 0 && IsWordChar(text[i - 1]))) {
      ++i;
      continue;
    }
    std::size_t prefix = 0;
    for (std::u16string_view s : kStarts)
      if (StartsWithNoCase(text, i, s)) {
        prefix = s.size();
        break;
      }
    if (prefix == 0) {
      ++i;
      continue;
    }
    std::size_t end = i + prefix;
    while (end < text.size() && !EndsUrl(text[end])) ++end;
    // Trailing punctuation is the sentence's, and so is a closing bracket without its opening one.
    int parens = 0, brackets = 0;
    for (std::size_t k = i; k < end; ++k) {
      parens += text[k] == u'(' ? 1 : text[k] == u')' ? -1 : 0;
      brackets += text[k] == u'[' ? 1 : text[k] == u']' ? -1 : 0;
    }
    while (end > i + prefix) {
      const char16_t last = text[end - 1];
      if (last == u'.' || last == u',' || last == u';' || last == u':' || last == u'!' || last == u'?' ||
          last == u'\'') {
        --end;
      } else if (last == u')' && parens < 0) {
        --end;
        ++parens;
      } else if (last == u']' && brackets < 0) {
        --end;
        ++brackets;
      } else {
        break;
      }
    }
    if (end > i + prefix) out.push_back({static_cast<int>(i), static_cast<int>(end)});
    i = end > i ? end : i + 1;
  }
  return out;
}

}  // namespace ui::rtf
