#pragma once
// Text helpers. Every string in the runtime is UTF-8; project archives carry ANSI text in the
// authoring machine's code page, converted here. Where the runtime counts or cuts characters it
// counts UTF-8 characters and never splits one. Case-insensitive comparison folds ASCII and the
// Latin, Greek and Cyrillic letters alike, independent of the process locale.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace lvx::base {

// ---- bytes -----------------------------------------------------------------------------------

// Whether the n bytes at p and q are the same, for n of at most 16: compared in registers.
inline bool SameShortBytes(const char* p, const char* q, std::size_t n) {
  if (n >= 8) {
    std::uint64_t x[2], y[2];
    std::memcpy(&x[0], p, 8);
    std::memcpy(&x[1], p + n - 8, 8);
    std::memcpy(&y[0], q, 8);
    std::memcpy(&y[1], q + n - 8, 8);
    return ((x[0] ^ y[0]) | (x[1] ^ y[1])) == 0;
  }
  if (n >= 4) {
    std::uint32_t x[2], y[2];
    std::memcpy(&x[0], p, 4);
    std::memcpy(&x[1], p + n - 4, 4);
    std::memcpy(&y[0], q, 4);
    std::memcpy(&y[1], q + n - 4, 4);
    return ((x[0] ^ y[0]) | (x[1] ^ y[1])) == 0;
  }
  for (std::size_t i = 0; i < n; ++i)
    if (p[i] != q[i]) return false;
  return true;
}

// Whether two texts hold the same bytes. Short ones (an object's name, a counter a label shows)
// are compared in registers: the C library's comparison would cost more in its call than in
// comparing.
inline bool SameBytes(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  return n <= 16 ? SameShortBytes(a.data(), b.data(), n) : std::memcmp(a.data(), b.data(), n) == 0;
}

// Overwrites the bytes of `target` with `bytes` of the same length (in registers for short
// ones, as SameBytes compares them).
inline void OverwriteBytes(std::string& target, std::string_view bytes) {
  const std::size_t n = bytes.size();
  char* to = target.data();
  const char* from = bytes.data();
  if (n >= 8 && n <= 16) {
    std::uint64_t x[2];
    std::memcpy(&x[0], from, 8);
    std::memcpy(&x[1], from + n - 8, 8);
    std::memcpy(to, &x[0], 8);
    std::memcpy(to + n - 8, &x[1], 8);
  } else if (n >= 4 && n < 8) {
    std::uint32_t x[2];
    std::memcpy(&x[0], from, 4);
    std::memcpy(&x[1], from + n - 4, 4);
    std::memcpy(to, &x[0], 4);
    std::memcpy(to + n - 4, &x[1], 4);
  } else {
    std::memmove(to, from, n);
  }
}

// ---- UTF-8 -----------------------------------------------------------------------------------

// Decodes the character at `pos` and advances `pos` past it. An invalid or truncated sequence
// yields U+FFFD, advances by one byte and returns false.
bool DecodeUtf8(std::string_view s, std::size_t& pos, char32_t& cp);
void AppendUtf8(std::string& out, char32_t cp);

bool IsValidUtf8(std::string_view s);
// Replaces every invalid byte by U+FFFD.
std::string SanitizeUtf8(std::string_view s);

// Number of characters (an invalid byte counts as one character).
std::size_t Utf8Length(std::string_view s);
// The characters of a text, one code point each (an invalid byte becomes U+FFFD).
std::u32string Utf8ToCodePoints(std::string_view s);
// Byte offset of character `index`; s.size() when the text is shorter.
std::size_t Utf8Offset(std::string_view s, std::size_t index);
// Character index of the character that contains byte `offset`.
std::size_t Utf8IndexOfOffset(std::string_view s, std::size_t offset);
// Characters [first, first+count); clamps to the text.
std::string Utf8Mid(std::string_view s, std::size_t first, std::size_t count = std::string_view::npos);
std::string Utf8Left(std::string_view s, std::size_t count);
std::string Utf8Right(std::string_view s, std::size_t count);
// The longest prefix of at most `maxBytes` bytes that ends on a character boundary.
std::string_view Utf8TruncateBytes(std::string_view s, std::size_t maxBytes);

// UTF-16 (unpaired surrogates become U+FFFD).
std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);
// `units` little-endian 16-bit code units starting at `bytes`.
std::string Utf16LeToUtf8(const std::uint8_t* bytes, std::size_t units);

// ---- case ------------------------------------------------------------------------------------

char32_t ToLowerChar(char32_t c);
char32_t ToUpperChar(char32_t c);
std::string ToLower(std::string_view s);
std::string ToUpper(std::string_view s);

// Compares by folded characters: <0, 0 or >0.
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);
// Byte offset of the first case-insensitive match at or after byte `from`, or npos.
std::size_t FindNoCase(std::string_view haystack, std::string_view needle, std::size_t from = 0);

// ---- code pages ------------------------------------------------------------------------------

// The code page that project archives were written in; 1252 unless set. 65001 means UTF-8.
int GetProjectCodePage();
void SetProjectCodePage(int codePage);

// ANSI bytes in `codePage` to UTF-8. Bytes the code page leaves undefined become U+FFFD.
std::string AnsiToUtf8(std::string_view bytes, int codePage);
inline std::string AnsiToUtf8(std::string_view bytes) { return AnsiToUtf8(bytes, GetProjectCodePage()); }
// UTF-8 to ANSI bytes; characters the code page lacks become '?' and clear *lossless.
std::string Utf8ToAnsi(std::string_view utf8, int codePage, bool* lossless = nullptr);
bool IsRepresentableInAnsi(std::string_view utf8, int codePage);

}  // namespace lvx::base
