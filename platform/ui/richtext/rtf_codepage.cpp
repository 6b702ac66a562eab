/*
 * Supplies the code page rules and byte tables that turn a document's text bytes into UTF-8 and
 * back. A fixed list decides which page numbers are taken, and 1252 stands in for the rest. A
 * table is made once per page and kept in CodePageTables for later calls. Such tables suit
 * single-byte pages; the pages IsMultiByteCodePage names need whole runs of bytes converted
 * instead.
 */
#include "platform/ui/richtext/rtf_codepage.h"

#include <algorithm>

#include "platform/base/text.h"

namespace ui::rtf::detail {

namespace {

constexpr int kKnownCodePages[] = {437,   708,   720,   737,   775,   850,   852,   855,   857,   860,
                                   861,   862,   863,   864,   865,   866,   869,   874,   932,   936,
                                   949,   950,   1250,  1251,  1252,  1253,  1254,  1255,  1256,  1257,
                                   1258,  1361,  10000, 10006, 10007, 10029, 10081, 20866, 21866, 28591,
                                   28592, 28593, 28594, 28595, 28596, 28597, 28598, 28599, 28605, 65001};

}  // namespace

int NormalizeCodePage(int codePage) {
  for (int known : kKnownCodePages)
    if (known == codePage) return codePage;
  return 1252;
}

bool IsMultiByteCodePage(int codePage) {
  return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 || codePage == 1361 ||
         codePage == 65001;
}

// The reference points into m_tables, so a Get for a page not met before may move it when the
// vector grows; take a fresh reference after such a call.
const ByteTable& CodePageTables::Get(int codePage) {
  for (auto& [page, table] : m_tables)
    if (page == codePage) return table;
  m_tables.emplace_back(codePage, ByteTable{});
  ByteTable& table = m_tables.back().second;
  // One conversion for the whole upper half: each byte followed by a line feed, so every byte
  // gives exactly one line (an undefined byte gives U+FFFD).
  std::string upper;
  for (int b = 0x80; b < 0x100; ++b) {
    upper += static_cast<char>(b);
    upper += '\n';
  }
  const std::string converted = lvx::base::AnsiToUtf8(upper, codePage);
  std::size_t pos = 0;
  for (int b = 0; b < 0x100; ++b) {
    std::string& out = table.utf8[static_cast<std::size_t>(b)];
    if (b < 0x80) {
      out.assign(1, static_cast<char>(b));
    } else {
      const std::size_t nl = converted.find('\n', pos);
      out = converted.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
      if (out.empty()) out = "\xEF\xBF\xBD";
      pos = nl == std::string::npos ? converted.size() : nl + 1;
    }
    std::size_t at = 0;
    char32_t cp = 0;
    // When two bytes give the same character, emplace keeps the lower byte as the way back. U+FFFD
    // gets no way back.
    if (lvx::base::DecodeUtf8(out, at, cp) && at == out.size() && cp != 0xFFFD)
      table.back.emplace(cp, static_cast<std::uint8_t>(b));
  }
  return table;
}

}  // namespace ui::rtf::detail
