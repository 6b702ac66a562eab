#pragma once
// Base64 text of bytes and back (standard alphabet, "=" padding, CR LF line breaks).

#include <cstddef>
#include <cstdint>
#include <string>

class CBase64 {
 public:
  CBase64() : m_lineLength(76) {}
  explicit CBase64(unsigned lineLength) : m_lineLength(lineLength) {}

  // Buffer size a caller reserves for the text of n bytes; never less than the output.
  static size_t CalcEncodedSize(size_t n, unsigned lineLength);
  size_t GetEncodedSize(size_t n) const { return CalcEncodedSize(n, m_lineLength); }
  static size_t GetDecodedSize(size_t textLength);
  static size_t GetDecodedSizeOfString(const std::string& text) { return GetDecodedSize(text.size()); }

  // Writes into buffer (no terminating zero) and returns the number of characters. The column is
  // carried between calls, so pieces whose lengths are multiples of 3 encode like the whole.
  size_t Encode(const uint8_t* bytes, size_t count, char* buffer, unsigned lineLength);
  std::string EncodeToStringLines(const uint8_t* bytes, size_t count, unsigned lineLength);
  std::string EncodeToString(const uint8_t* bytes, size_t count) {
    return EncodeToStringLines(bytes, count, m_lineLength);
  }

  // Returns the number of bytes written, 0 on failure (a truncated last group, "=" anywhere but as
  // the padding of the last group, or a buffer too small).
  static size_t Decode(const char* text, size_t length, uint8_t* buffer, size_t bufferSize);
  static size_t DecodeString(const std::string& text, uint8_t* buffer, size_t bufferSize) {
    return Decode(text.data(), text.size(), buffer, bufferSize);
  }

  unsigned m_lineLength;
  int m_column = 0;
};

// Decodes Base64 text that arrives in pieces: groups may straddle pieces.
class CBase64StreamDecoder {
 public:
  // Appends the bytes of the complete groups in text to out; false on malformed text.
  bool Feed(const char* text, size_t length, std::string& out);
  // True when the text ended on a group boundary.
  bool Finish() const { return m_ok && m_count == 0; }

 private:
  uint32_t m_bits = 0;
  int m_count = 0;    // characters of the current group
  int m_padding = 0;  // "=" in the current group
  bool m_ended = false;  // a padded group was seen: nothing may follow
  bool m_ok = true;
};
