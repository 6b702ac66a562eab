// Opens an archive from memory, lists it and extracts every entry with a password: damaged
// or hostile bytes must give error codes, never a crash, an over-read or unbounded memory.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "classlib/foundation/zip/KTUnzipMemToMem.h"
#include "platform/zip/zip_read.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int code = 0;
  auto archive = lvx::zip::Archive::OpenMemory(std::vector<std::uint8_t>(data, data + size), &code);
  if (archive) {
    std::vector<lvx::zip::EntryInfo> entries;
    archive->List(&entries);
    std::uint64_t index = 0;
    archive->Locate("_PROJ.DAT", true, &index);
    for (const auto& e : entries) {
      // A bounded buffer, as the callers size it from the directory.
      std::vector<std::uint8_t> buffer(static_cast<std::size_t>(e.size < (1u << 20) ? e.size : (1u << 20)));
      std::size_t written = 0;
      archive->ExtractTo(e.index, "fuzz password", buffer.data(), buffer.size(), &written);
      if (written > buffer.size()) __builtin_trap();
      std::vector<std::uint8_t> out;
      archive->Extract(e.index, "", &out, 1u << 20);
    }
  }
  // The same bytes as an inflate source behind a central header.
  std::vector<std::uint8_t> dest(4096);
  CKTUnzipMemToMem mem;
  mem.Inflate(data, size, dest.data(), dest.size());
  if (mem.GetBytesWritten() > dest.size()) __builtin_trap();
  return 0;
}
