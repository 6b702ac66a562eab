#pragma once
// Text work of the "String" actions on the script's own strings, without copies: each action
// holds at most its input, its output and a window of fixed size (plus a folded copy of a
// search text). Texts are UTF-8; a character is what lvx::base::DecodeUtf8 steps over (an
// invalid byte is a character of its own). Every function takes the text as the action sees it:
// up to its first zero byte (CutAtZeroView).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lua/lua.h"

namespace stringtext {

// The text up to its first zero byte.
std::string_view CutAtZeroView(std::string_view text);

// The byte offset `count` characters after `pos`, or the text's end; *advanced receives the
// characters stepped over (fewer than `count` when the end came first).
size_t ForwardChars(std::string_view text, size_t pos, uint64_t count, uint64_t* advanced = nullptr);
namespace detail {
// Eight bytes of ASCII without a zero byte, as a word and at p.
inline bool PlainAscii(uint64_t w) {
  constexpr uint64_t kHighBits = 0x8080808080808080ull, kLowBits = 0x0101010101010101ull;
  return (w & kHighBits) == 0 && ((w - kLowBits) & ~w & kHighBits) == 0;
}
inline bool PlainAscii8(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return PlainAscii(w);
}
inline bool PlainAscii8(const unsigned char* p) { return PlainAscii8(reinterpret_cast<const char*>(p)); }
}  // namespace detail

// The characters of the text from `pos` on, all before it ASCII.
uint64_t CountCharsFrom(std::string_view text, size_t pos);
// The number of characters. A text of ASCII counts a character a byte: most texts, and mostly
// short ones, so a text of eight bytes or more is read a word at a time (its last word as the
// eight bytes that end it), a shorter one as two overlapping halves.
inline uint64_t CountChars(std::string_view text) {
  const char* p = text.data();
  const size_t n = text.size();
  size_t pos = 0;
  if (n >= 8) {
    while (n - pos > 8 && detail::PlainAscii8(p + pos)) pos += 8;
    if (n - pos <= 8 && detail::PlainAscii8(p + n - 8)) return n;
  } else if (n >= 4) {
    uint32_t head, tail;
    std::memcpy(&head, p, 4);
    std::memcpy(&tail, p + n - 4, 4);
    if (detail::PlainAscii(head | (uint64_t{tail} << 32))) return n;
  }
  return CountCharsFrom(text, pos);
}
// The start of the character that ends at `end` (a character boundary above 0), as stepping
// forward from the text's start finds it.
size_t PreviousCharStart(std::string_view text, size_t end);
// The character index of the character holding byte `offset` (the text's length for its end).
uint64_t CharIndexOfOffset(std::string_view text, size_t offset);

// The characters [first, last] (1-based; negative positions count from the end, -1 the last):
// a position before the text counts as 1, one after it as its end; empty when first comes after
// last. Returns the byte range.
struct ByteRange {
  size_t begin = 0;
  size_t end = 0;
};
ByteRange CharRange(std::string_view text, int64_t first, int64_t last);
// The same for two negative positions, stepping back from the end (the text cut already).
ByteRange CharRangeFromEnd(std::string_view text, int64_t first, int64_t last);

// Upper-case folding as the actions compare without regard to case (lvx::base::ToUpper): each
// character on its own, the same length in bytes, so byte offsets and character boundaries of
// the folded text are those of the text. FoldRange appends the folded bytes [begin, end).
void FoldRange(std::string_view text, size_t begin, size_t end, std::string& out);
std::string Fold(std::string_view text);

// The first occurrence of `needle` at or after byte `from` in the text, or its folded form:
// npos when there is none. An empty needle is found at `from` (when from <= size).
size_t FindBytes(std::string_view text, std::string_view needle, size_t from, bool folded);
// Every occurrence, left to right without overlaps, in the text or its folded form, from byte
// `from` on.
class MatchWalker {
 public:
  MatchWalker(std::string_view text, std::string_view needle, bool folded, size_t from = 0);
  MatchWalker(const MatchWalker&) = delete;
  MatchWalker& operator=(const MatchWalker&) = delete;
  // The next occurrence at or after the end of the last one; false when there is none (always
  // for an empty needle).
  bool Next(size_t& at);

 private:
  std::string_view m_text;
  std::string m_needle;  // folded when the walk is
  bool m_folded;
  size_t m_pos;            // where the next search starts
  size_t m_window = 0;     // text offset of the folded window
  std::string m_buffer;    // folded bytes from m_window on
  std::boyer_moore_horspool_searcher<std::string::const_iterator> m_searcher;
};

// The first occurrence of `needle` in the text reversed character group by character group as
// "ReverseFind" reverses (a byte that continues a sequence stays with up to three before it),
// folded first when `folded`: its 1-based position in the reversed text, 0 when there is none.
// `needle` is given reversed and folded already.
uint64_t FindInReversed(std::string_view text, std::string_view reversedNeedle, bool folded);
// The text reversed by those groups.
std::string ReverseGroups(std::string_view text);

// Compares the folded forms of two texts byte by byte: -1, 0 or 1.
int CompareFolded(std::string_view a, std::string_view b);

// A set of characters of a text, for the trimming actions: the characters that stepping
// forward finds (valid sequences and single invalid bytes). Contains() asks for a run of
// bytes as a whole.
class CharSet {
 public:
  explicit CharSet(std::string_view characters);
  bool Contains(std::string_view bytes) const;

 private:
  uint64_t m_ascii[2] = {0, 0};
  uint64_t m_invalid[2] = {0, 0};  // single bytes 0x80-0xFF that are no character
  std::vector<uint64_t> m_codePoints;  // a bit per code point above 0x7F, made when one occurs
};

// Pushes a new string of `size` bytes that `fill` writes (fill(char* bytes)). A long string is
// made at its final size and filled in place, so that the peak is the string itself and a
// fixed amount, where building it in a buffer first would hold it twice.
void PushBuiltString(lua_State* L, size_t size, void (*fill)(char*, const void*), const void* context);
template <typename Fill>
void PushBuilt(lua_State* L, size_t size, const Fill& fill) {
  PushBuiltString(
      L, size, [](char* bytes, const void* f) { (*static_cast<const Fill*>(f))(bytes); }, &fill);
}

}  // namespace stringtext
