/*
 * Converts text between UTF-8, UTF-16 and ANSI code pages, cuts and counts it by characters, and
 * compares it without regard to case. DecodeUtf8 is the base: the other functions loop over it
 * with a byte position that moves past a whole character, or past one byte where the input is
 * invalid, so the loops always end and counts, offsets and cuts agree. AppendUtf8 is its
 * counterpart for writing. Of the code pages, 65001 goes through SanitizeUtf8, 1252 and 0 use a
 * table here, and the others go through iconv. The one piece of shared mutable state is the
 * project code page, an atomic.
 */
#include "platform/base/text.h"

#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <vector>

namespace lvx::base {

namespace {

// U+FFFD, the Unicode replacement character, stands in for input that cannot be decoded.
constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 0x80..0x9F; 0 marks the five undefined bytes.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Relaxed access is enough because the number stands alone: a reader gets a whole value, but no
// ordering with other data changed by the setting thread.
std::atomic<int> g_projectCodePage{1252};

// Converts through iconv for the code pages other than 1252 and UTF-8.
bool IconvConvert(const char* to, const char* from, std::string_view in, std::string& out) {
  // If iconv has no such converter, this returns before touching out. AnsiToUtf8 relies on that:
  // an out that is still empty tells it the code page is unknown.
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out.clear();
  std::vector<char> buf(in.size() * 4 + 16);
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  bool ok = true;
  while (srcLeft > 0) {
    // The buffer is reused from its start on each pass, since its contents are appended to out
    // after each call. That is why E2BIG needs no more than another pass.
    char* dst = buf.data();
    std::size_t dstLeft = buf.size();
    std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    // iconv may have converted some characters before it stopped at an error, so the output is
    // taken before the result is checked.
    out.append(buf.data(), buf.size() - dstLeft);
    if (r == static_cast<std::size_t>(-1)) {
      if (errno == E2BIG) continue;
      // An invalid or incomplete sequence: skip one byte and mark it.
      ok = false;
      // The three bytes are U+FFFD in UTF-8; any other target gets a question mark.
      out += (std::string_view(to).rfind("UTF-8", 0) == 0) ? "\xEF\xBF\xBD" : "?";
      std::size_t skip = 1;
      // From UTF-8, a character the target lacks is skipped whole, so a three-byte character
      // leaves one question mark and not three. Where the bytes are invalid, DecodeUtf8 moves by
      // one, the same as the default.
      if (std::string_view(from) == "UTF-8") {
        std::size_t pos = 0;
        char32_t cp;
        DecodeUtf8(std::string_view(src, srcLeft), pos, cp);
        skip = pos;
      }
      src += skip;
      srcLeft -= skip;
    }
  }
  iconv_close(cd);
  return ok;
}

std::string CodePageName(int codePage) {
  switch (codePage) {
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 874: return "CP874";
    default: {
      // Sixteen bytes hold the longest result: two letters, eleven characters for the lowest int
      // and the terminator make 14. Code page 1251 gives "CP1251".
      char name[16];
      std::snprintf(name, sizeof name, "CP%d", codePage);
      return name;
    }
  }
}

}  // namespace

// ---- UTF-8 -----------------------------------------------------------------------------------

bool DecodeUtf8(std::string_view s, std::size_t& pos, char32_t& cp) {
  // The caller must pass pos < s.size(), because the first byte is read without a check. The lead
  // byte sets the length and the first bits, and each following byte adds six more. For E2 82 AC,
  // cp goes from 0x2 to 0x82 to 0x20AC, and pos moves by 3.
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  unsigned char b0 = p[pos];
  if (b0 < 0x80) {
    cp = b0;
    ++pos;
    return true;
  }
  int len;
  // The smallest code point that needs this length. A lower result is an overlong form and is
  // refused: C0 80 would decode to 0, below 0x80.
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
    min = 0x10000;
  } else {
    // A continuation byte without a lead, or a byte from F8 up, cannot start a character.
    cp = kReplacement;
    ++pos;
    return false;
  }
  if (pos + len > n) {
    cp = kReplacement;
    ++pos;
    return false;
  }
  for (int i = 1; i < len; ++i) {
    unsigned char b = p[pos + i];
    // Moving one byte, not len, keeps what follows a broken sequence: E2 41 yields U+FFFD and then
    // the letter A.
    if ((b & 0xC0) != 0x80) {
      cp = kReplacement;
      ++pos;
      return false;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Surrogates are halves of UTF-16 pairs, not characters, so they are refused along with values
  // past the end of Unicode.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    cp = kReplacement;
    ++pos;
    return false;
  }
  pos += len;
  return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
  // Replacing what UTF-8 may not encode means that whatever is appended is valid. U+20AC takes the
  // three-byte branch and becomes E2 82 AC.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool IsValidUtf8(std::string_view s) {
  std::size_t pos = 0;
  char32_t cp;
  while (pos < s.size()) {
    if (!DecodeUtf8(s, pos, cp)) return false;
  }
  return true;
}

std::string SanitizeUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t pos = 0;
  while (pos < s.size()) {
    std::size_t start = pos;
    char32_t cp;
    // Valid characters are copied as their original bytes; each invalid byte grows from one byte
    // to three.
    if (DecodeUtf8(s, pos, cp)) {
      out.append(s.substr(start, pos - start));
    } else {
      AppendUtf8(out, kReplacement);
    }
  }
  return out;
}

std::size_t Utf8Length(std::string_view s) {
  std::size_t count = 0, pos = 0;
  char32_t cp;
  while (pos < s.size()) {
    // A run of ASCII counts a character a byte without decoding.
    if (static_cast<unsigned char>(s[pos]) < 0x80) {
      ++pos;
      ++count;
      continue;
    }
    DecodeUtf8(s, pos, cp);
    ++count;
  }
  return count;
}

std::u32string Utf8ToCodePoints(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t pos = 0;
  char32_t cp;
  while (pos < s.size()) {
    DecodeUtf8(s, pos, cp);
    out += cp;
  }
  return out;
}

std::size_t Utf8Offset(std::string_view s, std::size_t index) {
  std::size_t pos = 0;
  char32_t cp;
  // Running out of text ends the walk too, so an index past the end gives s.size() and the substr
  // calls of Utf8Mid, Utf8Left and Utf8Right stay in range.
  while (index > 0 && pos < s.size()) {
    DecodeUtf8(s, pos, cp);
    --index;
  }
  return pos;
}

std::size_t Utf8IndexOfOffset(std::string_view s, std::size_t offset) {
  std::size_t pos = 0, index = 0;
  char32_t cp;
  while (pos < s.size()) {
    std::size_t next = pos;
    DecodeUtf8(s, next, cp);
    // next is the end of the current character, so an offset on any of its bytes gives its index.
    // An offset at or past the end of the text gives the character count.
    if (offset < next) return index;
    pos = next;
    ++index;
  }
  return index;
}

std::string Utf8Mid(std::string_view s, std::size_t first, std::size_t count) {
  std::size_t begin = Utf8Offset(s, first);
  std::string_view rest = s.substr(begin);
  // Taking everything needs no second walk to find the end.
  if (count == std::string_view::npos) return std::string(rest);
  return std::string(rest.substr(0, Utf8Offset(rest, count)));
}

std::string Utf8Left(std::string_view s, std::size_t count) {
  return std::string(s.substr(0, Utf8Offset(s, count)));
}

std::string Utf8Right(std::string_view s, std::size_t count) {
  // Counts from the front, as characters are decoded forwards: for three characters and count 2,
  // the cut is at the offset of character 1. The early return keeps len - count from wrapping
  // below zero.
  std::size_t len = Utf8Length(s);
  if (count >= len) return std::string(s);
  return std::string(s.substr(Utf8Offset(s, len - count)));
}

std::string_view Utf8TruncateBytes(std::string_view s, std::size_t maxBytes) {
  if (s.size() <= maxBytes) return s;
  std::size_t pos = 0;
  char32_t cp;
  while (pos < s.size()) {
    std::size_t next = pos;
    DecodeUtf8(s, next, cp);
    // Stops before the character that would cross the limit. With a one-byte and then a three-byte
    // character and a limit of 3, next becomes 4 and the result is the first byte alone. The view
    // returned points into the caller's text.
    if (next > maxBytes) break;
    pos = next;
  }
  return s.substr(0, pos);
}

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  std::size_t pos = 0;
  char32_t cp;
  while (pos < s.size()) {
    DecodeUtf8(s, pos, cp);
    // Characters above U+FFFF become a surrogate pair carrying ten bits each. For U+1F600 the
    // remainder is 0xF600, which gives D83D and DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size() * 3 / 2 + 1);
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    // A high surrogate joins with the next unit only if that is a low one. Otherwise it becomes
    // U+FFFD alone, and the next unit is handled on its own turn.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::string Utf16LeToUtf8(const std::uint8_t* bytes, std::size_t units) {
  std::u16string tmp(units, u'\0');
  for (std::size_t i = 0; i < units; ++i) {
    // Building each unit from two bytes works for any alignment and host byte order. The caller
    // must supply 2 * units readable bytes.
    tmp[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  }
  return Utf16ToUtf8(tmp);
}

// ---- case ------------------------------------------------------------------------------------

char32_t ToLowerChar(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  // 0xD7 is the multiplication sign, which lies among the capitals but has no lower case;
  // ToUpperChar leaves out the division sign 0xF7 for the same reason.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c >= 0x100 && c <= 0x137) return (c % 2 == 0) ? c + 1 : c;  // pairs, upper even
  if (c >= 0x139 && c <= 0x148) return (c % 2 == 1) ? c + 1 : c;  // pairs, upper odd
  if (c >= 0x14A && c <= 0x177) return (c % 2 == 0) ? c + 1 : c;
  // This capital's partner lies far away in Latin-1, so no offset or parity rule covers it.
  if (c == 0x178) return 0xFF;
  if (c >= 0x179 && c <= 0x17E) return (c % 2 == 1) ? c + 1 : c;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;  // Greek
  // The accented Greek capitals do not share one distance to their small letters, so they are
  // listed singly.
  if (c >= 0x386 && c <= 0x38F) {
    switch (c) {
      case 0x386: return 0x3AC;
      case 0x388: return 0x3AD;
      case 0x389: return 0x3AE;
      case 0x38A: return 0x3AF;
      case 0x38C: return 0x3CC;
      case 0x38E: return 0x3CD;
      case 0x38F: return 0x3CE;
      default: return c;
    }
  }
  if (c >= 0x410 && c <= 0x42F) return c + 32;  // Cyrillic
  // This second Cyrillic block lies 80 below its small letters: 0x401 becomes 0x451.
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

char32_t ToUpperChar(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c == 0xFF) return 0x178;
  if (c >= 0x101 && c <= 0x137 && c != 0x131) return (c % 2 == 1) ? c - 1 : c;
  if (c >= 0x13A && c <= 0x148) return (c % 2 == 0) ? c - 1 : c;
  if (c >= 0x14B && c <= 0x177) return (c % 2 == 1) ? c - 1 : c;
  if (c >= 0x17A && c <= 0x17E) return (c % 2 == 0) ? c - 1 : c;
  // Final sigma, 0x3C2, stays as it is, since 32 below it there is no letter. ToLowerChar turns
  // the capital sigma 0x3A3 into 0x3C3, so the final form does not match it in comparisons.
  if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return c - 32;
  switch (c) {
    case 0x3AC: return 0x386;
    case 0x3AD: return 0x388;
    case 0x3AE: return 0x389;
    case 0x3AF: return 0x38A;
    case 0x3CC: return 0x38C;
    case 0x3CD: return 0x38E;
    case 0x3CE: return 0x38F;
    default: break;
  }
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}

namespace {
// Walks the text and applies F to each valid character. Unlike SanitizeUtf8 it passes invalid
// bytes through, so changing case does not destroy text that is not UTF-8.
template <char32_t (*F)(char32_t)>
std::string MapCase(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t pos = 0;
  while (pos < s.size()) {
    std::size_t start = pos;
    char32_t cp;
    if (DecodeUtf8(s, pos, cp)) {
      char32_t m = F(cp);
      if (m == cp) {
        out.append(s.substr(start, pos - start));
      } else {
        AppendUtf8(out, m);
      }
    } else {
      out += s[start];  // keep invalid bytes as they are
    }
  }
  return out;
}
}  // namespace

std::string ToLower(std::string_view s) { return MapCase<ToLowerChar>(s); }
std::string ToUpper(std::string_view s) { return MapCase<ToUpperChar>(s); }

int CompareNoCase(std::string_view a, std::string_view b) {
  // Each text has its own position, as characters that compare equal may differ in byte length.
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t ca, cb;
    // Fast path for ASCII.
    unsigned char ua = static_cast<unsigned char>(a[i]), ub = static_cast<unsigned char>(b[j]);
    if (ua < 0x80 && ub < 0x80) {
      ca = ToLowerChar(ua);
      cb = ToLowerChar(ub);
      ++i;
      ++j;
    } else {
      // The results are ignored: an invalid byte on either side compares as U+FFFD, so two
      // different invalid bytes count as equal.
      DecodeUtf8(a, i, ca);
      DecodeUtf8(b, j, cb);
      ca = ToLowerChar(ca);
      cb = ToLowerChar(cb);
    }
    // The order is that of the lower-case code points, so an underscore (0x5F) sorts before the
    // letter A, which is compared as 0x61.
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // All compared characters were equal, so the text with characters left over is the greater one.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return CompareNoCase(a, b) == 0; }

std::size_t FindNoCase(std::string_view haystack, std::string_view needle, std::size_t from) {
  // from may equal the size: an empty needle is then found at the end, and any other needle is not
  // found.
  if (from > haystack.size()) return std::string_view::npos;
  if (needle.empty()) return from;
  // Compare folded forms at each character boundary; the byte length of a match in the
  // haystack may differ from the needle's only for characters outside our folding range,
  // which fold to themselves, so a boundary walk is exact.
  std::size_t pos = from;
  while (pos < haystack.size()) {
    std::size_t i = pos, j = 0;
    bool match = true;
    while (j < needle.size()) {
      if (i >= haystack.size()) {
        match = false;
        break;
      }
      char32_t ca, cb;
      DecodeUtf8(haystack, i, ca);
      DecodeUtf8(needle, j, cb);
      if (ToLowerChar(ca) != ToLowerChar(cb)) {
        match = false;
        break;
      }
    }
    if (match) return pos;
    char32_t skip;
    // Moves the start by a whole character, so a match cannot begin inside one. If from itself
    // points into a character, its remaining bytes are passed one at a time as invalid.
    DecodeUtf8(haystack, pos, skip);
  }
  return std::string_view::npos;
}

// ---- code pages ------------------------------------------------------------------------------

int GetProjectCodePage() { return g_projectCodePage.load(std::memory_order_relaxed); }
void SetProjectCodePage(int codePage) { g_projectCodePage.store(codePage, std::memory_order_relaxed); }

std::string AnsiToUtf8(std::string_view bytes, int codePage) {
  if (codePage == 65001) return SanitizeUtf8(bytes);
  // Outside 65001, text with no byte above 0x7F is returned unchanged, with no iconv converter
  // opened.
  bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
  if (ascii) return std::string(bytes);
  if (codePage == 1252 || codePage == 0) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (char ch : bytes) {
      unsigned char b = static_cast<unsigned char>(ch);
      if (b < 0x80) {
        out += ch;
      } else if (b < 0xA0) {
        // Byte 0x80 reads entry 0 and becomes U+20AC; byte 0x81 reads a zero and becomes U+FFFD.
        // From 0xA0 up the byte value is the code point itself.
        char16_t u = kCp1252High[b - 0x80];
        AppendUtf8(out, u ? u : kReplacement);
      } else {
        AppendUtf8(out, b);
      }
    }
    return out;
  }
  std::string out;
  if (IconvConvert("UTF-8", CodePageName(codePage).c_str(), bytes, out)) return out;
  // Invalid bytes also make the conversion fail, but they leave replacement marks in out. Empty
  // output for non-empty input therefore means no converter was opened, and 1252 is used instead.
  if (out.empty() && !bytes.empty()) return AnsiToUtf8(bytes, 1252);  // unknown code page
  return out;
}

std::string Utf8ToAnsi(std::string_view utf8, int codePage, bool* lossless) {
  if (lossless) *lossless = true;
  if (codePage == 65001) {
    // The check must look at the input, because the sanitized result is valid by then.
    if (lossless && !IsValidUtf8(utf8)) *lossless = false;
    return SanitizeUtf8(utf8);
  }
  if (codePage == 1252 || codePage == 0) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
      char32_t cp;
      bool valid = DecodeUtf8(utf8, pos, cp);
      // The question mark remains unless a byte is found below. An invalid input byte gives one as
      // well, and both cases clear lossless.
      char byte = '?';
      bool found = valid && (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF));
      if (found) {
        byte = static_cast<char>(cp);
      } else if (valid) {
        // Looks the character up backwards: U+20AC is found at k = 0 and gives byte 0x80. U+0081
        // is in neither the direct ranges nor the table, so it becomes a question mark.
        for (int k = 0; k < 32; ++k) {
          if (kCp1252High[k] != 0 && kCp1252High[k] == cp) {
            byte = static_cast<char>(0x80 + k);
            found = true;
            break;
          }
        }
      }
      if (!found && lossless) *lossless = false;
      out += byte;
    }
    return out;
  }
  std::string out;
  std::string target = CodePageName(codePage);
  bool ok = IconvConvert(target.c_str(), "UTF-8", utf8, out);
  // An unknown code page also ends here, with an empty result and lossless cleared; there is no
  // fallback to 1252 as in AnsiToUtf8.
  if (!ok && lossless) *lossless = false;
  return out;
}

bool IsRepresentableInAnsi(std::string_view utf8, int codePage) {
  bool lossless = true;
  // Runs the whole conversion for its flag alone and drops the text, so it costs as much as
  // converting.
  Utf8ToAnsi(utf8, codePage, &lossless);
  return lossless;
}

}  // namespace lvx::base
