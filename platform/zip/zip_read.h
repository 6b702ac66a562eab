#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/zip/zip_codes.h"

namespace lvx::zip {

// File attribute bits as the archive's readers expect them (the DOS attribute byte).
inline constexpr std::uint32_t kAttrReadOnly = 0x01;
inline constexpr std::uint32_t kAttrFolder = 0x10;

struct EntryInfo {
  std::uint64_t index = 0;  // position in the central directory, from 0
  std::string name;         // stored name as UTF-8, folder part as stored
  std::uint64_t size = 0;   // uncompressed
  std::uint64_t compressedSize = 0;
  std::uint32_t crc = 0;
  std::time_t modified = 0;
  std::uint16_t compressionMethod = 0;
  std::uint16_t encryptionMethod = 0;
  bool encrypted = false;
  std::uint8_t hostSystem = 0;  // "version made by" high byte (0 DOS, 3 Unix)
  std::uint32_t externalAttributes = 0;
  std::uint32_t attributes = 0;  // DOS attribute byte derived for any host (kAttrFolder, ...)
  bool isFolder = false;
  bool isSymlink = false;  // a Unix symbolic-link entry
};

// Receives extracted bytes in order; answers false to stop (the extraction then ends with
// kUnzipCancelled, or kUnzipCreateOutputFailed when the sink reports a write failure through
// its own state).
using ByteSink = std::function<bool(const std::uint8_t* data, std::size_t size)>;

// A read-only archive, opened from a file or from a block of memory.
class Archive {
 public:
  ~Archive();
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  // Opens path; null with *code set on failure (kUnzipFileNotFound, kUnzipOpenArchiveFailed,
  // kUnzipBadStructure, kUnzipUnexpectedEnd, ...).
  static std::unique_ptr<Archive> Open(const std::string& path, int* code);
  // Opens an archive held in memory; the archive keeps its own copy of the bytes.
  static std::unique_ptr<Archive> OpenMemory(std::vector<std::uint8_t> bytes, int* code);

  std::uint64_t Count() const;
  // Information of entry index; kUnzipIndexOutOfBounds or a read failure code.
  int Stat(std::uint64_t index, EntryInfo* info) const;
  // Every entry in archive order; stops at the first entry that cannot be read and returns
  // its code with the entries read so far.
  int List(std::vector<EntryInfo>* entries) const;
  // Index of the first entry whose name equals name, optionally without regard to case.
  bool Locate(std::string_view name, bool ignoreCase, std::uint64_t* index) const;

  // Extracts entry index into buffer (bufferSize bytes). The entry must hold exactly
  // bufferSize bytes or fewer; more bytes than fit is an error and nothing is written past
  // the buffer. The size and CRC are checked against the directory. *written receives the
  // byte count. A password is used only for encrypted entries.
  int ExtractTo(std::uint64_t index, std::string_view password, std::uint8_t* buffer, std::size_t bufferSize,
                std::size_t* written) const;
  // Extracts entry index into out (at most maxSize bytes, checked like ExtractTo).
  int Extract(std::uint64_t index, std::string_view password, std::vector<std::uint8_t>* out,
              std::size_t maxSize = SIZE_MAX) const;
  // Streams entry index to sink in blocks, checking size and CRC at the end.
  int ExtractStream(std::uint64_t index, std::string_view password, const ByteSink& sink) const;

 private:
  struct Impl;
  explicit Archive(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_impl;
};

// Inflates raw deflate data (no zlib or gzip header) into destination. Output beyond
// destinationSize is dropped and ends the work with success; *written receives the bytes
// written. A damaged stream gives kUnzipBadStructure, a stream that ends early
// kUnzipUnexpectedEnd.
int InflateRaw(const std::uint8_t* source, std::size_t sourceSize, std::uint8_t* destination,
               std::size_t destinationSize, std::size_t* written);

// CRC-32 as the zip format uses it.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);

}  // namespace lvx::zip
