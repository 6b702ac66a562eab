#pragma once
// Builds a small Windows program image with a version resource, byte by byte from the layouts
// of the PE format (DOS header, PE signature, COFF header, optional header with its data
// directories, section table, resource directory tree) and of VS_VERSIONINFO.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lvx::petest {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = v & 0xFF;
  b[at + 1] = v >> 8;
}
inline void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}
inline void Pad4(Bytes& b) {
  while (b.size() % 4) b.push_back(0);
}
inline void AppendWide(Bytes& b, const std::string& ascii) {
  for (char c : ascii) {
    b.push_back(static_cast<std::uint8_t>(c));
    b.push_back(0);
  }
  b.push_back(0);
  b.push_back(0);
}

// One version block: wLength, wValueLength, wType, szKey, padding, value, padding, children.
inline Bytes Block(const std::string& key, std::uint16_t type, const Bytes& value, std::uint16_t valueLength,
                   const std::vector<Bytes>& children) {
  Bytes b(6, 0);
  AppendWide(b, key);
  Pad4(b);
  b.insert(b.end(), value.begin(), value.end());
  Pad4(b);
  for (const auto& c : children) {
    b.insert(b.end(), c.begin(), c.end());
    Pad4(b);
  }
  Put16(b, 0, static_cast<std::uint16_t>(b.size()));
  Put16(b, 2, valueLength);
  Put16(b, 4, type);
  return b;
}

inline Bytes StringBlock(const std::string& key, const std::string& value) {
  Bytes v;
  AppendWide(v, value);
  return Block(key, 1, v, static_cast<std::uint16_t>(value.size() + 1), {});
}

struct VersionSpec {
  std::uint16_t file[4] = {1, 2, 3, 4};
  std::uint16_t product[4] = {1, 2, 0, 0};
  bool fixed = true;
  std::uint16_t language = 0x0409, codePage = 0x04B0;
  std::vector<std::pair<std::string, std::string>> strings;
};

inline Bytes VersionInfo(const VersionSpec& s) {
  Bytes fixed;
  if (s.fixed) {
    fixed.resize(52, 0);
    Put32(fixed, 0, 0xFEEF04BD);
    Put32(fixed, 4, 0x00010000);
    Put32(fixed, 8, (static_cast<std::uint32_t>(s.file[0]) << 16) | s.file[1]);
    Put32(fixed, 12, (static_cast<std::uint32_t>(s.file[2]) << 16) | s.file[3]);
    Put32(fixed, 16, (static_cast<std::uint32_t>(s.product[0]) << 16) | s.product[1]);
    Put32(fixed, 20, (static_cast<std::uint32_t>(s.product[2]) << 16) | s.product[3]);
  }
  std::vector<Bytes> strings;
  for (const auto& [k, v] : s.strings) strings.push_back(StringBlock(k, v));
  char tableKey[16];
  std::snprintf(tableKey, sizeof tableKey, "%04x%04x", s.language, s.codePage);
  Bytes table = Block(tableKey, 1, {}, 0, strings);
  Bytes sfi = Block("StringFileInfo", 1, {}, 0, {table});
  Bytes translation(4);
  Put16(translation, 0, s.language);
  Put16(translation, 2, s.codePage);
  Bytes var = Block("Translation", 0, translation, 4, {});
  Bytes vfi = Block("VarFileInfo", 1, {}, 0, {var});
  return Block("VS_VERSION_INFO", 0, fixed, static_cast<std::uint16_t>(fixed.size()), {sfi, vfi});
}

// A PE32 image whose only section, ".rsrc", holds RT_VERSION / 1 / language -> the block.
inline Bytes ProgramImage(const Bytes& versionBlock) {
  constexpr std::uint32_t kPeOffset = 0x80, kSectionRva = 0x1000, kSectionRaw = 0x200;
  Bytes img(kSectionRaw, 0);
  img[0] = 'M';
  img[1] = 'Z';
  Put32(img, 0x3C, kPeOffset);
  img[kPeOffset] = 'P';
  img[kPeOffset + 1] = 'E';
  std::size_t coff = kPeOffset + 4;
  Put16(img, coff + 0, 0x14C);  // i386
  Put16(img, coff + 2, 1);      // one section
  Put16(img, coff + 16, 224);   // optional header size
  std::size_t opt = coff + 20;
  Put16(img, opt + 0, 0x10B);   // PE32
  Put32(img, opt + 92, 16);     // data directories
  // The resource tree: three one-entry directories, a data entry, then the block.
  Bytes rs(16 + 8, 0);
  Put16(rs, 14, 1);
  Put32(rs, 16, 16);  // RT_VERSION
  Put32(rs, 20, 0x80000000u | 24);
  rs.resize(24 + 24, 0);
  Put16(rs, 24 + 14, 1);
  Put32(rs, 24 + 16, 1);
  Put32(rs, 24 + 20, 0x80000000u | 48);
  rs.resize(48 + 24, 0);
  Put16(rs, 48 + 14, 1);
  Put32(rs, 48 + 16, 0x409);
  Put32(rs, 48 + 20, 72);
  rs.resize(72 + 16, 0);
  Put32(rs, 72, kSectionRva + 88);  // RVA of the block
  Put32(rs, 76, static_cast<std::uint32_t>(versionBlock.size()));
  rs.insert(rs.end(), versionBlock.begin(), versionBlock.end());
  Put32(img, opt + 96 + 2 * 8, kSectionRva);
  Put32(img, opt + 96 + 2 * 8 + 4, static_cast<std::uint32_t>(rs.size()));
  std::size_t sec = opt + 224;
  const char name[8] = {'.', 'r', 's', 'r', 'c', 0, 0, 0};
  for (int i = 0; i < 8; ++i) img[sec + i] = static_cast<std::uint8_t>(name[i]);
  Put32(img, sec + 8, static_cast<std::uint32_t>(rs.size()));
  Put32(img, sec + 12, kSectionRva);
  Put32(img, sec + 16, static_cast<std::uint32_t>(rs.size()));
  Put32(img, sec + 20, kSectionRaw);
  img.insert(img.end(), rs.begin(), rs.end());
  return img;
}

}  // namespace lvx::petest
