/*
 * Converts bytes to Base64 text, optionally broken into lines, and back. Encoding turns three
 * bytes at a time into four characters and pads a shorter tail with "=". Decoding goes through a
 * stream decoder that collects four characters per group and keeps its state between calls; the
 * one-shot Decode feeds it the whole text and delivers either the full result or nothing.
 */
#include "classlib/foundation/crypto/Base64.h"

#include <algorithm>
#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 0-63 for the alphabet, 64 for "=", 65 for skipped white space. Any other character fills a
// place with 0 bits: decoding is lenient about characters outside the alphabet.
constexpr std::array<uint8_t, 256> MakeDecodeTable() {
  std::array<uint8_t, 256> t{};
  for (auto& v : t) v = 0;
  for (int i = 0; i < 64; ++i) t[static_cast<uint8_t>(kAlphabet[i])] = static_cast<uint8_t>(i);
  t['='] = 64;
  t[' '] = t['\t'] = t['\r'] = t['\n'] = 65;
  return t;
}
constexpr auto kDecode = MakeDecodeTable();

}  // namespace

size_t CBase64::CalcEncodedSize(size_t n, unsigned lineLength) {
  // An upper bound for sizing buffers, not the exact length: 5 bytes give 6 + 4 = 10, though 8
  // characters are written. The line term also leaves room for a break before the first character.
  size_t size = n * 4 / 3 + (n % 3 ? 4 : 0);
  if (lineLength) size += size * 2 / lineLength + 2;
  return size;
}

size_t CBase64::GetDecodedSize(size_t t) {
  if (t <= 3) return 0;
  // Padding is not looked at, so this can exceed the real size: "TQ==" gives 3 but decodes to one
  // byte.
  return (t + t % 4) / 4 * 3;
}

size_t CBase64::Encode(const uint8_t* bytes, size_t count, char* buffer, unsigned lineLength) {
  if (!bytes) return 0;
  char* out = buffer;
  size_t i = 0;
  const size_t whole = count - count % 3;
  if (lineLength == 0) {
    for (; i < whole; i += 3) {
      // Three bytes form a 24-bit number that is cut into 6-bit indexes: 4D 61 6E gives 19, 22, 5,
      // 46, which is "TWFu".
      const uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
      out[0] = kAlphabet[v >> 18];
      out[1] = kAlphabet[(v >> 12) & 63];
      out[2] = kAlphabet[(v >> 6) & 63];
      out[3] = kAlphabet[v & 63];
      out += 4;
    }
  } else {
    // The break is written before the character that would not fit, so a full last line gets no
    // trailing break. m_column is a member, so a following call continues the same line.
    const auto put = [&](char c) {
      if (m_column >= static_cast<int>(lineLength)) {
        *out++ = '\r';
        *out++ = '\n';
        m_column = 0;
      }
      *out++ = c;
      ++m_column;
    };
    for (; i < whole; i += 3) {
      const uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
      // Fast path: the whole group fits on the current line.
      if (m_column + 4 <= static_cast<int>(lineLength)) {
        out[0] = kAlphabet[v >> 18];
        out[1] = kAlphabet[(v >> 12) & 63];
        out[2] = kAlphabet[(v >> 6) & 63];
        out[3] = kAlphabet[v & 63];
        out += 4;
        m_column += 4;
        continue;
      }
      // The group straddles a line end: with lineLength 10 and column 8, two characters go before
      // the break and two after it.
      put(kAlphabet[v >> 18]);
      put(kAlphabet[(v >> 12) & 63]);
      put(kAlphabet[(v >> 6) & 63]);
      put(kAlphabet[v & 63]);
    }
    if (i < count) {
      const size_t rest = count - i;
      const uint32_t v = (uint32_t(bytes[i]) << 16) | (rest > 1 ? uint32_t(bytes[i + 1]) << 8 : 0);
      put(kAlphabet[v >> 18]);
      put(kAlphabet[(v >> 12) & 63]);
      put(rest > 1 ? kAlphabet[(v >> 6) & 63] : '=');
      put('=');
      i = count;
    }
    return static_cast<size_t>(out - buffer);
  }
  // A single byte 4D becomes "TQ==". Padding ends the text, so data encoded in pieces needs a
  // multiple of three bytes in each piece but the last.
  if (i < count) {
    const size_t rest = count - i;
    const uint32_t v = (uint32_t(bytes[i]) << 16) | (rest > 1 ? uint32_t(bytes[i + 1]) << 8 : 0);
    out[0] = kAlphabet[v >> 18];
    out[1] = kAlphabet[(v >> 12) & 63];
    out[2] = rest > 1 ? kAlphabet[(v >> 6) & 63] : '=';
    out[3] = '=';
    out += 4;
  }
  return static_cast<size_t>(out - buffer);
}

std::string CBase64::EncodeToStringLines(const uint8_t* bytes, size_t count, unsigned lineLength) {
  if (!bytes) return {};
  std::string text(CalcEncodedSize(count, lineLength), '\0');
  // The string is first sized to the upper bound, then cut to the length actually written.
  text.resize(Encode(bytes, count, text.data(), lineLength));
  return text;
}

bool CBase64StreamDecoder::Feed(const char* text, size_t length, std::string& out) {
  // An error is permanent: later calls fail too, and bytes appended before it stay in out.
  if (!m_ok) return false;
  for (size_t i = 0; i < length; ++i) {
    const uint8_t v = kDecode[static_cast<uint8_t>(text[i])];
    // Skipped before the end check, so white space is still accepted after the padded group.
    if (v == 65) continue;
    if (m_ended) return m_ok = false;  // text after the padded last group
    if (v == 64) {
      // "=" may only fill the third and fourth places, and once it starts the group is padding.
      if (m_count < 2) return m_ok = false;
      ++m_padding;
    } else if (m_padding) {
      return m_ok = false;
    }
    m_bits = (m_bits << 6) | (v == 64 ? 0 : v);
    if (++m_count == 4) {
      const char bytes[3] = {static_cast<char>(m_bits >> 16), static_cast<char>(m_bits >> 8),
                             static_cast<char>(m_bits)};
      // Each "=" removes one byte: "TQ==" has m_padding 2 and appends only 4D.
      out.append(bytes, 3 - m_padding);
      if (m_padding) m_ended = true;
      m_bits = 0;
      m_count = 0;
      m_padding = 0;
    }
  }
  return true;
}

size_t CBase64::Decode(const char* text, size_t length, uint8_t* buffer, size_t bufferSize) {
  if (!text || !buffer) return 0;
  CBase64StreamDecoder decoder;
  std::string bytes;
  bytes.reserve(length / 4 * 3 + 3);
  // The buffer is written only after all checks pass. A return of 0 means malformed text, too
  // small a buffer, or text that holds no data.
  if (!decoder.Feed(text, length, bytes) || !decoder.Finish()) return 0;
  if (bytes.size() > bufferSize) return 0;
  std::copy(bytes.begin(), bytes.end(), buffer);
  return bytes.size();
}
