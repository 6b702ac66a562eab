#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Extracts one archive entry into a memory block.
class CKTUnzipToMemory {
 public:
  CKTUnzipToMemory() = default;
  virtual ~CKTUnzipToMemory() = default;

  // Writes the bytes of entry entryName (found without regard to case; an exact match wins)
  // into buffer. An empty password means none. Returns 0 when the entry's bytes are in the
  // buffer, else the zip layer's code: the entry is missing (11), holds more bytes than the
  // buffer or fewer than its directory says (3), fails its CRC (39), needs another password
  // (44), ... Nothing is ever written past bufferSize.
  int ExtractToMemory(const std::string& archivePath, std::string_view entryName, void* buffer,
                      std::size_t bufferSize, std::string_view password);

  // Kept for callers that ask for a silent run; the zip layer never shows messages itself.
  bool m_quiet = false;
};
