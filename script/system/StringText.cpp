#include "script/system/StringText.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <iterator>

#include "platform/base/text.h"

namespace stringtext {

namespace {

using lvx::base::DecodeUtf8;

const unsigned char* Bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

using detail::PlainAscii8;

// Folding of ASCII: a-z to A-Z.
char UpperAscii(unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); }

// Bytes of the window that the folded searches hold beyond the needle.
constexpr size_t kWindow = 256 * 1024;

}  // namespace

std::string_view CutAtZeroView(std::string_view text) {
  const void* zero = std::memchr(text.data(), 0, text.size());
  return zero == nullptr ? text : text.substr(0, static_cast<size_t>(static_cast<const char*>(zero) - text.data()));
}

size_t ForwardChars(std::string_view text, size_t pos, uint64_t count, uint64_t* advanced) {
  const unsigned char* p = Bytes(text);
  const size_t n = text.size();
  uint64_t done = 0;
  while (done < count && pos < n && p[pos] != 0) {
    if (p[pos] < 0x80) {
      if (count - done >= 8 && n - pos >= 8 && PlainAscii8(p + pos)) {
        pos += 8;
        done += 8;
      } else {
        ++pos;
        ++done;
      }
      continue;
    }
    char32_t cp;
    DecodeUtf8(text, pos, cp);
    ++done;
  }
  if (advanced != nullptr) *advanced = done;
  return pos;
}

uint64_t CountCharsFrom(std::string_view text, size_t pos) {
  const unsigned char* p = Bytes(text);
  const size_t n = text.size();
  while (pos < n && p[pos] != 0 && p[pos] < 0x80) ++pos;
  if (pos == n || p[pos] == 0) return pos;  // all of it ASCII
  uint64_t count = 0;
  ForwardChars(text, pos, UINT64_MAX, &count);
  return pos + count;
}

size_t PreviousCharStart(std::string_view text, size_t end) {
  const unsigned char* p = Bytes(text);
  const size_t last = end - 1;
  if (!IsContinuation(p[last])) return last;
  // A continuation byte belongs to the valid sequence of a lead at most three bytes before, or
  // stands alone.
  for (size_t back = 2; back <= 4 && back <= end; ++back) {
    const size_t lead = end - back;
    if (IsContinuation(p[lead])) continue;
    size_t next = lead;
    char32_t cp;
    if (DecodeUtf8(text, next, cp) && next == end) return lead;
    break;
  }
  return last;
}

uint64_t CharIndexOfOffset(std::string_view text, size_t offset) {
  const unsigned char* p = Bytes(text);
  const size_t n = text.size();
  size_t pos = 0;
  uint64_t index = 0;
  while (pos < n) {
    if (p[pos] < 0x80 && offset >= pos + 8 && n - pos >= 8 && PlainAscii8(p + pos)) {
      pos += 8;
      index += 8;
      continue;
    }
    size_t next = pos;
    char32_t cp;
    DecodeUtf8(text, next, cp);
    if (offset < next) return index;
    pos = next;
    ++index;
  }
  return index;
}

ByteRange CharRange(std::string_view text, int64_t first, int64_t last) {
  if (first < 0 || last < 0) {
    const int64_t chars = static_cast<int64_t>(CountChars(text));
    if (first < 0) first = chars + first + 1;
    if (last < 0) last = chars + last + 1;
  }
  if (first < 1) first = 1;
  if (last < first) return {};
  uint64_t skipped = 0;
  const size_t begin = ForwardChars(text, 0, static_cast<uint64_t>(first - 1), &skipped);
  if (skipped < static_cast<uint64_t>(first - 1)) return {};
  return {begin, ForwardChars(text, begin, static_cast<uint64_t>(last - first) + 1)};
}

ByteRange CharRangeFromEnd(std::string_view text, int64_t first, int64_t last) {
  if (last < first) return {};
  // -1 is the last character: its end is the text's end.
  size_t end = text.size();
  int64_t position = -1;
  for (; position > last && end > 0; --position) end = PreviousCharStart(text, end);
  if (position > last) return {};  // the last position lies before the text
  size_t begin = end;
  for (; position >= first && begin > 0; --position) begin = PreviousCharStart(text, begin);
  return {begin, end};
}

void FoldRange(std::string_view text, size_t begin, size_t end, std::string& out) {
  const unsigned char* p = Bytes(text);
  size_t pos = begin;
  // A byte that continues a valid sequence is folded with its character.
  if (begin > 0 && begin < text.size() && IsContinuation(p[begin])) {
    for (size_t back = 1; back <= 3 && back <= begin; ++back) {
      const size_t lead = begin - back;
      if (IsContinuation(p[lead])) continue;
      size_t next = lead;
      char32_t cp;
      if (DecodeUtf8(text, next, cp) && next > begin) pos = lead;
      break;
    }
  }
  if (end <= begin) return;
  // The folded bytes go where the text's bytes are: folding keeps every character's length.
  const size_t base = out.size();
  out.resize(base + (end - begin));
  char* folded = out.data() + base;  // folded[i - begin] for the text's byte i
  auto put = [&](size_t at, char c) {
    if (at >= begin && at < end) folded[at - begin] = c;
  };
  const size_t n = text.size();
  while (pos < end) {
    const unsigned char c = p[pos];
    if (c < 0x80) {
      folded[pos - begin] = UpperAscii(c);  // pos >= begin: only a sequence starts before it
      ++pos;
      continue;
    }
    if (c >= 0xC2 && c < 0xE0 && pos + 1 < n && IsContinuation(p[pos + 1])) {
      // Two bytes, the common case (Latin, Greek and Cyrillic letters): decoded in place.
      const char32_t cp = (static_cast<char32_t>(c & 0x1F) << 6) | (p[pos + 1] & 0x3F);
      const char32_t upper = lvx::base::ToUpperChar(cp);
      put(pos, static_cast<char>(0xC0 | (upper >> 6)));
      put(pos + 1, static_cast<char>(0x80 | (upper & 0x3F)));
      pos += 2;
      continue;
    }
    const size_t start = pos;
    char32_t cp;
    if (!DecodeUtf8(text, pos, cp)) {
      put(start, static_cast<char>(c));  // an invalid byte stays as it is
      continue;
    }
    std::string mapped;
    lvx::base::AppendUtf8(mapped, lvx::base::ToUpperChar(cp));
    for (size_t i = start; i < pos; ++i) put(i, mapped[i - start]);
  }
}

std::string Fold(std::string_view text) {
  std::string out;
  FoldRange(text, 0, text.size(), out);
  return out;
}

size_t FindBytes(std::string_view text, std::string_view needle, size_t from, bool folded) {
  if (from > text.size()) return std::string_view::npos;
  if (!folded || needle.empty()) return text.find(needle, from);
  MatchWalker walker(text, needle, true, from);
  size_t at = 0;
  return walker.Next(at) ? at : std::string_view::npos;
}

MatchWalker::MatchWalker(std::string_view text, std::string_view needle, bool folded, size_t from)
    : m_text(text), m_needle(folded ? Fold(needle) : std::string(needle)), m_folded(folded), m_pos(from),
      m_searcher(m_needle.begin(), m_needle.end()) {}

bool MatchWalker::Next(size_t& at) {
  const size_t m = m_needle.size();
  if (m == 0 || m_pos > m_text.size()) return false;
  if (!m_folded) {
    const auto it = std::search(m_text.begin() + static_cast<std::ptrdiff_t>(m_pos), m_text.end(), m_searcher);
    if (it == m_text.end()) return false;
    at = static_cast<size_t>(it - m_text.begin());
    m_pos = at + m;
    return true;
  }
  for (;;) {
    const size_t windowEnd = m_window + m_buffer.size();
    const size_t from = std::max(m_pos, m_window);
    if (from < windowEnd) {
      const auto it = std::search(m_buffer.begin() + static_cast<std::ptrdiff_t>(from - m_window), m_buffer.end(),
                                  m_searcher);
      if (it != m_buffer.end()) {
        at = m_window + static_cast<size_t>(it - m_buffer.begin());
        m_pos = at + m;
        return true;
      }
    }
    if (windowEnd >= m_text.size()) return false;
    // The next window keeps the last m - 1 bytes, where an occurrence may begin; it reaches
    // further than this one.
    const size_t start = std::max(m_pos, windowEnd >= m - 1 ? windowEnd - (m - 1) : size_t{0});
    m_window = start;
    m_buffer.clear();
    FoldRange(m_text, start, std::min(m_text.size(), start + kWindow + m), m_buffer);
  }
}

namespace {

// The start of the group "ReverseFind" keeps together that ends at `end`: the byte before it
// and up to three bytes before that while they continue a sequence.
size_t GroupStart(const unsigned char* p, size_t end) {
  size_t begin = end - 1;
  while (begin > 0 && IsContinuation(p[begin]) && end - begin < 4) --begin;
  return begin;
}

// Appends the bytes [lo, hi) of `chunk` (which starts at text offset lo) in reversed group
// order.
void AppendReversed(const unsigned char* p, size_t lo, size_t hi, std::string_view chunk, std::string& out) {
  size_t end = hi;
  while (end > lo) {
    if (p[end - 1] < 0x80) {
      // A run of ASCII: each byte a group of its own.
      size_t run = end - 1;
      while (run > lo && p[run - 1] < 0x80) --run;
      out.append(std::make_reverse_iterator(chunk.begin() + static_cast<std::ptrdiff_t>(end - lo)),
                 std::make_reverse_iterator(chunk.begin() + static_cast<std::ptrdiff_t>(run - lo)));
      end = run;
      continue;
    }
    const size_t begin = GroupStart(p, end);
    out.append(chunk.substr(begin - lo, end - begin));
    end = begin;
  }
}

}  // namespace

uint64_t FindInReversed(std::string_view text, std::string_view reversedNeedle, bool folded) {
  const unsigned char* p = Bytes(text);
  const size_t m = reversedNeedle.size();
  if (m == 0) return 1;
  const std::boyer_moore_horspool_searcher searcher(reversedNeedle.begin(), reversedNeedle.end());
  std::string window;   // reversed bytes from stream offset `start` on
  uint64_t start = 0;
  std::string chunk;
  size_t hi = text.size();
  while (hi > 0) {
    // Whole groups from `hi` down, about a window's worth.
    size_t lo = hi;
    while (lo > 0 && hi - lo < kWindow) lo = p[lo - 1] < 0x80 ? lo - 1 : GroupStart(p, lo);
    std::string_view bytes = text.substr(lo, hi - lo);
    if (folded) {
      chunk.clear();
      FoldRange(text, lo, hi, chunk);
      bytes = chunk;
    }
    // Keep the last m - 1 bytes, where an occurrence may begin.
    const size_t keep = std::min(window.size(), m - 1);
    start += window.size() - keep;
    window.erase(0, window.size() - keep);
    AppendReversed(p, lo, hi, bytes, window);
    const auto it = std::search(window.begin(), window.end(), searcher);
    if (it != window.end()) return start + static_cast<uint64_t>(it - window.begin()) + 1;
    hi = lo;
  }
  return 0;
}

std::string ReverseGroups(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendReversed(Bytes(text), 0, text.size(), text, out);
  return out;
}

int CompareFolded(std::string_view a, std::string_view b) {
  const size_t common = std::min(a.size(), b.size());
  std::string foldedA, foldedB;
  for (size_t pos = 0; pos < common; pos += kWindow) {
    const size_t end = std::min(common, pos + kWindow);
    foldedA.clear();
    foldedB.clear();
    FoldRange(a, pos, end, foldedA);
    FoldRange(b, pos, end, foldedB);
    const int c = std::memcmp(foldedA.data(), foldedB.data(), end - pos);
    if (c != 0) return c < 0 ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

CharSet::CharSet(std::string_view characters) {
  const unsigned char* p = Bytes(characters);
  for (size_t pos = 0; pos < characters.size();) {
    const size_t start = pos;
    char32_t cp;
    const bool valid = DecodeUtf8(characters, pos, cp);
    if (!valid) {
      m_invalid[(p[start] - 0x80) / 64] |= uint64_t{1} << (p[start] % 64);
    } else if (cp < 0x80) {
      m_ascii[cp / 64] |= uint64_t{1} << (cp % 64);
    } else {
      if (m_codePoints.empty()) m_codePoints.assign(0x110000 / 64, 0);
      m_codePoints[cp / 64] |= uint64_t{1} << (cp % 64);
    }
  }
}

bool CharSet::Contains(std::string_view bytes) const {
  if (bytes.empty()) return false;
  const unsigned char first = static_cast<unsigned char>(bytes[0]);
  if (bytes.size() == 1) {
    if (first < 0x80) return (m_ascii[first / 64] >> (first % 64)) & 1;
    return (m_invalid[(first - 0x80) / 64] >> (first % 64)) & 1;
  }
  if (m_codePoints.empty()) return false;
  size_t pos = 0;
  char32_t cp;
  if (!DecodeUtf8(bytes, pos, cp) || pos != bytes.size()) return false;
  return (m_codePoints[cp / 64] >> (cp % 64)) & 1;
}

namespace {

// Zero bytes the long strings are made of before they are filled; never written, so they cost
// no memory of their own.
constexpr size_t kPiece = size_t{1} << 20;
char g_zeros[kPiece];

// Whether a long string made by lua_pushlstring is a string of its own, which no other value
// shares (Lua 5.3 interns short strings only). Asked once: where it is not, strings are built in
// a buffer first.
bool LongStringsAreOwn(lua_State* L) {
  static std::atomic<int> known{-1};
  int own = known.load(std::memory_order_relaxed);
  if (own < 0) {
    lua_pushlstring(L, g_zeros, 64);
    lua_pushlstring(L, g_zeros, 64);
    own = lua_tostring(L, -1) != lua_tostring(L, -2) ? 1 : 0;
    lua_pop(L, 2);
    known.store(own, std::memory_order_relaxed);
  }
  return own == 1;
}

}  // namespace

void PushBuiltString(lua_State* L, size_t size, void (*fill)(char*, const void*), const void* context) {
  if (size <= kPiece || !LongStringsAreOwn(L)) {
    luaL_Buffer buffer;
    char* bytes = luaL_buffinitsize(L, &buffer, size);
    fill(bytes, context);
    luaL_pushresultsize(&buffer, size);
    return;
  }
  // Pieces of zero bytes joined at the final size (Lua copies them straight into the result),
  // then filled before any other code can see the string.
  const size_t pieces = size / kPiece, rest = size % kPiece;
  luaL_checkstack(L, static_cast<int>(std::min<size_t>(pieces + 2, INT32_MAX)), "string too long");
  lua_pushlstring(L, g_zeros, kPiece);
  for (size_t i = 1; i < pieces; ++i) lua_pushvalue(L, -1);
  if (rest != 0) lua_pushlstring(L, g_zeros, rest);
  lua_concat(L, static_cast<int>(pieces + (rest != 0 ? 1 : 0)));
  fill(const_cast<char*>(lua_tostring(L, -1)), context);
}

}  // namespace stringtext
