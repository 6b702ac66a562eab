/*
 * Converts text between UTF-8 and either single-byte code pages or little-endian UTF-16 bytes.
 * Every conversion goes through single code points: DecodeUtf8 or a byte or unit lookup produces
 * one, and AppendUtf8 or the target encoding writes it. Invalid input becomes U+FFFD, except in
 * Utf8ToAnsiBytes, which gives up and returns false so that the caller can choose another
 * encoding.
 */
#include "platform/serial/serial_text.h"

#include <array>

namespace lvx::serial {
namespace {

// Windows-1252 bytes 0x80-0x9F; the five undefined bytes keep their own number.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Expects a code point of at most 0x10FFFF and does not check it. U+20AC takes the three-byte
// branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one UTF-8 character at text[i]; advances i. Answers false (and skips one byte) for an
// invalid sequence.
bool DecodeUtf8(std::string_view text, std::size_t& i, char32_t* c) {
  // The caller must ensure i < text.size(). On failure *c is left unset.
  const auto b0 = static_cast<unsigned char>(text[i]);
  int extra = 0;
  char32_t value = 0;
  // The smallest value that needs this sequence length; it exposes overlong forms such as C0 80,
  // which decodes to 0 but needs at least 0x80.
  char32_t minimum = 0;
  if (b0 < 0x80) {
    *c = b0;
    ++i;
    return true;
  } else if ((b0 & 0xE0) == 0xC0) {
    extra = 1, value = b0 & 0x1F, minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, value = b0 & 0x0F, minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, value = b0 & 0x07, minimum = 0x10000;
  } else {
    ++i;
    return false;
  }
  // The sequence needs extra + 1 bytes, counting the lead byte.
  if (text.size() - i <= static_cast<std::size_t>(extra)) {
    ++i;
    return false;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) {
      // Skipping one byte rather than the whole sequence keeps what follows: in C3 41 the C3 fails
      // and the 41 is then read as "A".
      ++i;
      return false;
    }
    value = (value << 6) | (b & 0x3F);
  }
  // Surrogates are refused because they have meaning only as UTF-16 halves.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++i;
    return false;
  }
  i += extra + 1;
  *c = value;
  return true;
}

}  // namespace

std::string AnsiBytesToUtf8(std::string_view bytes, int codePage) {
  std::string out;
  out.reserve(bytes.size());
  if (codePage == 65001) {
    for (std::size_t i = 0; i < bytes.size();) {
      char32_t c;
      AppendUtf8(out, DecodeUtf8(bytes, i, &c) ? c : 0xFFFD);
    }
    return out;
  }
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    // Byte 0x80 becomes U+20AC through the table, but U+0080 under 28591. Code pages other than
    // 28591 and 65001 are treated as Windows-1252.
    if (codePage != 28591 && b >= 0x80 && b < 0xA0)
      AppendUtf8(out, kCp1252High[b - 0x80]);
    else
      AppendUtf8(out, b);
  }
  return out;
}

bool Utf8ToAnsiBytes(std::string_view utf8, int codePage, std::string* out) {
  out->clear();
  out->reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t start = i;
    char32_t c;
    // When false is returned, out may already hold the text converted so far.
    if (!DecodeUtf8(utf8, i, &c)) return false;
    if (codePage == 65001) {
      out->append(utf8.substr(start, i - start));
      continue;
    }
    // U+0080 to U+009F are left out for Windows-1252, where those bytes belong to the table.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF) || (codePage == 28591 && c <= 0xFF)) {
      *out += static_cast<char>(c);
      continue;
    }
    bool found = false;
    for (std::size_t k = 0; k < kCp1252High.size(); ++k) {
      // The position in the table gives the byte: U+2122 is at index 25, so it becomes 0x99.
      if (kCp1252High[k] == c) {
        *out += static_cast<char>(0x80 + k);
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

std::string Utf16LeBytesToUtf8(const std::uint8_t* bytes, std::size_t units) {
  std::string out;
  out.reserve(units);
  auto unit = [bytes](std::size_t k) {
    return static_cast<char32_t>(bytes[2 * k] | (bytes[2 * k + 1] << 8));
  };
  for (std::size_t k = 0; k < units; ++k) {
    char32_t c = unit(k);
    // Units D83D DE00 combine to 0x10000 + 0xF400 + 0x200 = U+1F600. The k + 1 test keeps a high
    // surrogate at the end from reading past the input.
    if (c >= 0xD800 && c <= 0xDBFF && k + 1 < units && unit(k + 1) >= 0xDC00 &&
        unit(k + 1) <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(k + 1) - 0xDC00);
      ++k;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::string Utf8ToUtf16LeBytes(std::string_view utf8) {
  std::string out;
  // Enough for any input, as no UTF-8 byte yields more than two output bytes.
  out.reserve(utf8.size() * 2);
  auto put = [&out](char32_t u) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>((u >> 8) & 0xFF);
  };
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c;
    if (!DecodeUtf8(utf8, i, &c)) c = 0xFFFD;
    if (c >= 0x10000) {
      // Reverses the pairing above: U+1F600 leaves 0xF600, which splits into D83D and DE00.
      c -= 0x10000;
      put(0xD800 + (c >> 10));
      put(0xDC00 + (c & 0x3FF));
    } else {
      put(c);
    }
  }
  return out;
}

}  // namespace lvx::serial
