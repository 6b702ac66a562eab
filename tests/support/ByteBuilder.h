#pragma once
// Assembles little-endian byte streams in tests, field by field, from the stored layouts.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace lvx::test {

class ByteBuilder {
 public:
  ByteBuilder& U8(std::uint8_t v) { return Put(v, 1); }
  ByteBuilder& U16(std::uint16_t v) { return Put(v, 2); }
  ByteBuilder& U32(std::uint32_t v) { return Put(v, 4); }
  ByteBuilder& I32(std::int32_t v) { return Put(static_cast<std::uint32_t>(v), 4); }
  ByteBuilder& U64(std::uint64_t v) { return Put(v, 8); }
  ByteBuilder& Raw(std::string_view bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
  }
  ByteBuilder& Raw(const std::vector<std::uint8_t>& bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
  }
  ByteBuilder& Raw(std::initializer_list<std::uint8_t> bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
  }
  // A short ANSI string with its one-byte length prefix (below 255 bytes).
  ByteBuilder& Str(std::string_view ansi) {
    U8(static_cast<std::uint8_t>(ansi.size()));
    return Raw(ansi);
  }
  // A class tag for a class met for the first time (schema 1).
  ByteBuilder& NewClass(std::string_view name) {
    U16(0xFFFF).U16(1).U16(static_cast<std::uint16_t>(name.size()));
    return Raw(name);
  }
  const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
  std::size_t Size() const { return m_bytes.size(); }

 private:
  ByteBuilder& Put(std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) m_bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  std::vector<std::uint8_t> m_bytes;
};

}  // namespace lvx::test
