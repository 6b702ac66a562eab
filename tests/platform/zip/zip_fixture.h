#pragma once

// Helpers for the zip tests: a temporary folder, files, and archives assembled byte by byte
// from the zip format's record layouts.

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace lvx::ziptest {

namespace fs = std::filesystem;

// The shared temporary folder, also as a filesystem path.
class TempDir : public lvx::test::TempDir {
 public:
  fs::path path() const { return Path(); }
};

inline void WriteFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream f(path, std::ios::binary);
  f << text;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

inline std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

inline void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
inline void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
inline void PutText(std::vector<std::uint8_t>& b, const std::string& s) {
  b.insert(b.end(), s.begin(), s.end());
}

// One entry of a hand-made archive. The stored bytes are written as given (method 0 stores
// them; for method 8 they must be raw deflate data).
struct RawEntry {
  std::string name;
  std::string stored;
  std::uint32_t crc = 0;
  std::uint32_t size = 0;  // uncompressed size recorded in both headers
  std::uint16_t method = 0;
  std::uint16_t dosTime = (12 << 11) | (34 << 5) | (56 / 2);     // 12:34:56
  std::uint16_t dosDate = ((2009 - 1980) << 9) | (7 << 5) | 15;  // 2009-07-15
  std::uint16_t versionMadeBy = 20;                              // DOS host, format 2.0
  std::uint32_t externalAttributes = 0x20;                       // archive bit
};

// Local file header (signature 0x04034b50, 30 bytes + name), data, then the central
// directory (0x02014b50, 46 bytes + name per entry) and the end record (0x06054b50, 22 bytes).
inline std::vector<std::uint8_t> BuildRawArchive(const std::vector<RawEntry>& entries) {
  std::vector<std::uint8_t> out;
  std::vector<std::uint32_t> offsets;
  for (const RawEntry& e : entries) {
    offsets.push_back(static_cast<std::uint32_t>(out.size()));
    Put32(out, 0x04034b50);
    Put16(out, 20);  // version needed
    Put16(out, 0);   // flags
    Put16(out, e.method);
    Put16(out, e.dosTime);
    Put16(out, e.dosDate);
    Put32(out, e.crc);
    Put32(out, static_cast<std::uint32_t>(e.stored.size()));
    Put32(out, e.size);
    Put16(out, static_cast<std::uint32_t>(e.name.size()));
    Put16(out, 0);  // extra length
    PutText(out, e.name);
    PutText(out, e.stored);
  }
  const std::uint32_t cdStart = static_cast<std::uint32_t>(out.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const RawEntry& e = entries[i];
    Put32(out, 0x02014b50);
    Put16(out, e.versionMadeBy);
    Put16(out, 20);
    Put16(out, 0);
    Put16(out, e.method);
    Put16(out, e.dosTime);
    Put16(out, e.dosDate);
    Put32(out, e.crc);
    Put32(out, static_cast<std::uint32_t>(e.stored.size()));
    Put32(out, e.size);
    Put16(out, static_cast<std::uint32_t>(e.name.size()));
    Put16(out, 0);  // extra
    Put16(out, 0);  // comment
    Put16(out, 0);  // disk
    Put16(out, 0);  // internal attributes
    Put32(out, e.externalAttributes);
    Put32(out, offsets[i]);
    PutText(out, e.name);
  }
  const std::uint32_t cdSize = static_cast<std::uint32_t>(out.size()) - cdStart;
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<std::uint32_t>(entries.size()));
  Put16(out, static_cast<std::uint32_t>(entries.size()));
  Put32(out, cdSize);
  Put32(out, cdStart);
  Put16(out, 0);
  return out;
}

// Runs a shell command and returns its exit status and standard output.
inline int RunCommand(const std::string& command, std::string* output) {
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int status = pclose(p);
  if (output) *output = out;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// CRC-32 of "123456789", the check value of the zip CRC.
inline constexpr std::uint32_t kCheckCrc = 0xCBF43926;

}  // namespace lvx::ziptest
