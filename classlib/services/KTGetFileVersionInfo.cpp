/*
 * Reads version data out of Windows PE files by walking the headers itself, without any Windows
 * API. Both entry points, for a path and for an image in memory, wrap their source in a read
 * callback and hand it to ParsePe, which goes from the headers through the section table and
 * resource tree to the version data. ParseVersionInfoBlock then walks that data as nested blocks
 * and fills a FileVersionResource, adding to it without clearing it first. The two getters at the
 * end start from a fresh one and turn a failed read into an empty string.
 */
#include "classlib/services/KTGetFileVersionInfo.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "platform/base/path.h"
#include "platform/base/text.h"
#include "platform/sys/files.h"

namespace {

// Bounds-checked little-endian reads over one span of bytes.
struct Bytes {
  const std::uint8_t* p;
  std::size_t n;
  // The first test keeps `n - off` from wrapping below zero, and no sum of `off` and `len` is
  // formed that could overflow.
  bool Has(std::size_t off, std::size_t len) const { return off <= n && len <= n - off; }
  std::uint16_t U16(std::size_t off) const { return Has(off, 2) ? static_cast<std::uint16_t>(p[off] | (p[off + 1] << 8)) : 0; }
  std::uint32_t U32(std::size_t off) const {
    return Has(off, 4) ? static_cast<std::uint32_t>(p[off] | (p[off + 1] << 8) | (p[off + 2] << 16) |
                                                    (static_cast<std::uint32_t>(p[off + 3]) << 24))
                       : 0;
  }
};

std::size_t Align4(std::size_t v) { return (v + 3) & ~static_cast<std::size_t>(3); }

// A zero-terminated UTF-16 text at `off`, at most up to `end`; `next` gets the offset after it.
std::string ReadWide(const Bytes& b, std::size_t off, std::size_t end, std::size_t* next) {
  std::u16string s;
  while (off + 2 <= end && b.Has(off, 2)) {
    char16_t c = static_cast<char16_t>(b.U16(off));
    off += 2;
    if (c == 0) break;
    s.push_back(c);
  }
  // For a one-letter key at offset 6, the letter and its zero take bytes 6 to 9, so `next` is 10
  // and Align4 puts the value at 12.
  if (next) *next = off;
  return lvx::base::Utf16ToUtf8(s);
}

// One version block: length, value length, type, key, then value and children (each aligned).
struct Block {
  std::size_t start = 0, end = 0, valueStart = 0, valueLength = 0, childrenStart = 0;
  std::uint16_t type = 0;
  std::string key;
};

bool ReadBlock(const Bytes& b, std::size_t start, std::size_t limit, Block& blk) {
  if (!b.Has(start, 6)) return false;
  std::size_t length = b.U16(start);
  // A length below the six header bytes is refused, which also guarantees that ForEachChild moves
  // forward with each child.
  if (length < 6 || start + length > limit) return false;
  blk.start = start;
  blk.end = start + length;
  blk.valueLength = b.U16(start + 2);
  blk.type = b.U16(start + 4);
  std::size_t after = 0;
  blk.key = ReadWide(b, start + 6, blk.end, &after);
  blk.valueStart = Align4(after);
  // Text values count 16-bit characters, binary values bytes.
  std::size_t valueBytes = blk.type == 1 ? blk.valueLength * 2 : blk.valueLength;
  blk.childrenStart = Align4(blk.valueStart + valueBytes);
  return blk.valueStart <= blk.end;
}

template <typename F>
void ForEachChild(const Bytes& b, const Block& parent, F f) {
  std::size_t off = parent.childrenStart;
  while (off + 6 <= parent.end) {
    Block child;
    // One damaged child ends the walk, because its length is what leads to the next sibling;
    // children already handed to `f` stay.
    if (!ReadBlock(b, off, parent.end, child)) break;
    f(child);
    off = Align4(child.end);
  }
}

}  // namespace

std::optional<std::string> FileVersionResource::FirstTranslationString(const std::string& name) const {
  if (translations.empty()) return std::nullopt;
  char key[16];
  // Language first, then code page: 0x04B00409 gives "040904b0". The hex digits are lower case to
  // match the keys that ParseVersionInfoBlock lower-cases.
  std::snprintf(key, sizeof key, "%04x%04x", translations[0] & 0xFFFF, translations[0] >> 16);
  auto table = strings.find(key);
  if (table == strings.end()) return std::nullopt;
  auto it = table->second.find(name);
  if (it == table->second.end()) return std::nullopt;
  return it->second;
}

std::string FileVersionResource::FormatVersion(std::uint32_t ms, std::uint32_t ls) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d.%d.%d.%d", static_cast<int>(ms >> 16), static_cast<int>(ms & 0xFFFF),
                static_cast<int>(ls >> 16), static_cast<int>(ls & 0xFFFF));
  return buf;
}

bool ParseVersionInfoBlock(const std::uint8_t* data, std::size_t size, FileVersionResource& out) {
  Bytes b{data, size};
  Block root;
  if (!ReadBlock(b, 0, size, root) || root.key != "VS_VERSION_INFO") return false;
  // The fixed part is optional: without enough bytes or the signature, hasFixed stays false and
  // the strings are still read.
  if (root.valueLength >= 52 && b.Has(root.valueStart, 52) && b.U32(root.valueStart) == 0xFEEF04BDu) {
    out.hasFixed = true;
    out.fileVersionMS = b.U32(root.valueStart + 8);
    out.fileVersionLS = b.U32(root.valueStart + 12);
    out.productVersionMS = b.U32(root.valueStart + 16);
    out.productVersionLS = b.U32(root.valueStart + 20);
  }
  ForEachChild(b, root, [&](const Block& child) {
    if (child.key == "StringFileInfo") {
      ForEachChild(b, child, [&](const Block& table) {
        auto& strings = out.strings[lvx::base::ToLower(table.key)];
        ForEachChild(b, table, [&](const Block& s) {
          // The stated length is cut at the block's end, so a wrong one cannot pull in text of the
          // next block.
          std::string value = ReadWide(b, s.valueStart, std::min(s.end, s.valueStart + s.valueLength * 2), nullptr);
          // emplace keeps the first value when a name comes twice in one table.
          strings.emplace(s.key, value);
        });
      });
    } else if (child.key == "VarFileInfo") {
      ForEachChild(b, child, [&](const Block& var) {
        if (var.key != "Translation") return;
        // Each translation takes four bytes and a shorter rest is dropped: a length of 10 gives
        // two.
        for (std::size_t i = 0; i + 4 <= var.valueLength; i += 4) out.translations.push_back(b.U32(var.valueStart + i));
      });
    }
  });
  return true;
}

namespace {

// Reads `size` bytes at `offset` of the file into `buf`; false when the file is shorter.
bool ReadSpan(lvx::sys::InputFile& in, std::uint64_t offset, std::size_t size, std::vector<std::uint8_t>& buf) {
  buf.resize(size);
  return size == 0 || in.ReadAt(offset, buf.data(), size) == static_cast<long long>(size);
}

struct Section {
  std::uint32_t va, vsize, raw, rawSize;
};

// Declared ahead because both entry points below use it. `read` must fill the buffer with exactly
// the bytes asked for or return false.
VersionReadResult ParsePe(const std::function<bool(std::uint64_t, std::size_t, std::vector<std::uint8_t>&)>& read,
                          FileVersionResource& out);

}  // namespace

VersionReadResult ParseVersionResourceFromImage(const std::vector<std::uint8_t>& image, FileVersionResource& out) {
  return ParsePe(
      [&](std::uint64_t off, std::size_t size, std::vector<std::uint8_t>& buf) {
        if (off > image.size() || size > image.size() - off) return false;
        buf.assign(image.begin() + static_cast<std::ptrdiff_t>(off),
                   image.begin() + static_cast<std::ptrdiff_t>(off + size));
        return true;
      },
      out);
}

VersionReadResult ReadFileVersionResource(const std::string& path, FileVersionResource& out) {
  lvx::sys::InputFile in;
  if (!in.Open(lvx::base::NativePath(path))) return VersionReadResult::kNoResource;
  std::uint64_t fileSize = in.Size();
  return ParsePe(
      [&](std::uint64_t off, std::size_t size, std::vector<std::uint8_t>& buf) {
        // Checked before ReadSpan sizes the buffer, so a size from a damaged header never
        // allocates more than the file holds.
        if (off > fileSize || size > fileSize - off) return false;
        return ReadSpan(in, off, size, buf);
      },
      out);
}

namespace {

// kNoResource means that the file is no usable PE image or carries no version data; kUnreadable
// means that a resource directory is named but cannot be followed or parsed.
VersionReadResult ParsePe(const std::function<bool(std::uint64_t, std::size_t, std::vector<std::uint8_t>&)>& read,
                          FileVersionResource& out) {
  using R = VersionReadResult;
  std::vector<std::uint8_t> dos;
  if (!read(0, 64, dos) || dos[0] != 'M' || dos[1] != 'Z') return R::kNoResource;
  std::uint32_t peOff = Bytes{dos.data(), dos.size()}.U32(0x3C);
  std::vector<std::uint8_t> hdr;
  if (!read(peOff, 24, hdr) || hdr[0] != 'P' || hdr[1] != 'E' || hdr[2] || hdr[3]) return R::kNoResource;
  Bytes h{hdr.data(), hdr.size()};
  std::uint16_t sections = h.U16(6);
  std::uint16_t optSize = h.U16(20);
  std::vector<std::uint8_t> opt;
  if (!read(peOff + 24, optSize, opt)) return R::kNoResource;
  Bytes o{opt.data(), opt.size()};
  std::uint16_t magic = o.U16(0);
  // The directory table starts at 112 in the 64-bit optional header and at 96 in the 32-bit one;
  // its entry count is the four bytes before it.
  std::size_t dirBase = magic == 0x20B ? 112 : magic == 0x10B ? 96 : 0;
  if (!dirBase) return R::kNoResource;
  std::uint32_t dirCount = o.U32(dirBase - 4);
  if (dirCount < 3 || !o.Has(dirBase + 2 * 8, 8)) return R::kNoResource;
  std::uint32_t rsrcRva = o.U32(dirBase + 16);
  std::uint32_t rsrcSize = o.U32(dirBase + 20);
  if (!rsrcRva || !rsrcSize) return R::kNoResource;
  constexpr std::uint32_t kMaxResource = 64u << 20;  // a damaged header must not ask for gigabytes
  if (rsrcSize > kMaxResource) return R::kUnreadable;
  std::vector<std::uint8_t> sec;
  if (!read(peOff + 24 + optSize, static_cast<std::size_t>(sections) * 40, sec)) return R::kUnreadable;
  std::vector<Section> table;
  for (std::uint16_t i = 0; i < sections; ++i) {
    Bytes s{sec.data() + i * 40, 40};
    table.push_back({s.U32(12), s.U32(8), s.U32(20), s.U32(16)});
  }
  auto toOffset = [&](std::uint32_t rva, std::uint64_t& off) {
    for (const auto& s : table) {
      std::uint32_t span = std::max(s.vsize, s.rawSize);
      // Bytes past rawSize exist only in memory, so such an address has no file offset. With va
      // 0x5000 and raw 0x2400, address 0x5010 maps to 0x2410.
      if (rva >= s.va && rva - s.va < span && rva - s.va < s.rawSize) {
        off = static_cast<std::uint64_t>(s.raw) + (rva - s.va);
        return true;
      }
    }
    return false;
  };
  std::uint64_t rsrcOff = 0;
  if (!toOffset(rsrcRva, rsrcOff)) return R::kUnreadable;
  std::vector<std::uint8_t> rs;
  if (!read(rsrcOff, rsrcSize, rs)) {
    // The directory may say more than the file holds; take what there is of the section.
    return R::kUnreadable;
  }
  Bytes r{rs.data(), rs.size()};
  // Type directory: find RT_VERSION (16); then the first name and the first language.
  auto findEntry = [&](std::uint32_t dirOff, bool wantId, std::uint32_t id, std::uint32_t& target) {
    if (!r.Has(dirOff, 16)) return false;
    std::uint32_t count = static_cast<std::uint32_t>(r.U16(dirOff + 12)) + r.U16(dirOff + 14);
    for (std::uint32_t i = 0; i < count && r.Has(dirOff + 16 + i * 8, 8); ++i) {
      std::uint32_t name = r.U32(dirOff + 16 + i * 8);
      std::uint32_t data = r.U32(dirOff + 16 + i * 8 + 4);
      if (!wantId || (!(name & 0x80000000u) && name == id)) {
        target = data;
        return true;
      }
    }
    return false;
  };
  std::uint32_t level = 0;
  if (!findEntry(0, true, 16, level)) return R::kNoResource;
  // The high bit of the data says that the offset leads to another directory. Both steps down need
  // it, and the leaf after them must not have it; the fixed depth keeps a directory that points to
  // itself from looping.
  if (!(level & 0x80000000u) || !findEntry(level & 0x7FFFFFFFu, false, 0, level)) return R::kUnreadable;
  if (!(level & 0x80000000u) || !findEntry(level & 0x7FFFFFFFu, false, 0, level)) return R::kUnreadable;
  if (level & 0x80000000u || !r.Has(level, 16)) return R::kUnreadable;
  std::uint32_t dataRva = r.U32(level);
  std::uint32_t dataSize = r.U32(level + 4);
  std::uint64_t dataOff = 0;
  std::vector<std::uint8_t> data;
  if (!dataSize) return R::kNoResource;
  if (dataSize > kMaxResource) return R::kUnreadable;
  // The leaf holds an image address, not an offset into the resource data, so it goes through the
  // section table again.
  if (!toOffset(dataRva, dataOff) || !read(dataOff, dataSize, data)) return R::kUnreadable;
  return ParseVersionInfoBlock(data.data(), data.size(), out) ? R::kRead : R::kUnreadable;
}

}  // namespace

std::string CKTGetFileVersionInfo::GetProductVersion(const std::string& path) {
  FileVersionResource v;
  if (ReadFileVersionResource(path, v) != VersionReadResult::kRead || v.translations.empty()) return std::string();
  // An empty string counts as missing and falls back to the fixed numbers.
  if (auto s = v.FirstTranslationString("ProductVersion"); s && !s->empty()) return *s;
  return v.hasFixed ? FileVersionResource::FormatVersion(v.productVersionMS, v.productVersionLS) : std::string();
}

std::string CKTGetFileVersionInfo::GetFileVersion(const std::string& path) {
  FileVersionResource v;
  if (ReadFileVersionResource(path, v) != VersionReadResult::kRead || !v.hasFixed) return std::string();
  return FileVersionResource::FormatVersion(v.fileVersionMS, v.fileVersionLS);
}
