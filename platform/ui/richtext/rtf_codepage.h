#pragma once
// Code pages as RTF uses them, for the reader and the writer: which code pages are taken at
// all (anything else reads as Windows-1252, so a document cannot make the reader open
// converters for thousands of made-up numbers), which need a converter over runs of bytes
// (double-byte pages), and the byte tables of the single-byte ones.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ui::rtf::detail {

// A known code page, else 1252.
int NormalizeCodePage(int codePage);
// Pages where a character may take two bytes (and UTF-8).
bool IsMultiByteCodePage(int codePage);

// The UTF-8 text of every byte of a single-byte code page (bytes the page leaves undefined
// give U+FFFD), and the way back.
struct ByteTable {
  std::array<std::string, 256> utf8;
  std::unordered_map<char32_t, std::uint8_t> back;
};

// The tables of one reading or writing, made on first use.
class CodePageTables {
 public:
  const ByteTable& Get(int codePage);

 private:
  std::vector<std::pair<int, ByteTable>> m_tables;
};

}  // namespace ui::rtf::detail
