#pragma once

#include <cstddef>
#include <cstdint>

// Inflates a deflated memory block into another. The source starts with the 44 first bytes of
// a zip central-directory file header (signature, version 10, method 8, all else zero)
// followed by a zlib stream, whose two header bytes complete the 46-byte header; the raw
// deflate data behind them is inflated.
class CKTUnzipMemToMem {
 public:
  CKTUnzipMemToMem() = default;
  virtual ~CKTUnzipMemToMem() = default;

  // Returns 0 on success. Output past destinationSize is dropped: exactly destinationSize
  // bytes are written then. A source that is not laid out as above, or damaged data, gives
  // the zip layer's code.
  int Inflate(const void* source, std::size_t sourceSize, void* destination, std::size_t destinationSize);

  // Bytes written by the last Inflate.
  std::size_t GetBytesWritten() const { return m_written; }

 private:
  const std::uint8_t* m_source = nullptr;
  std::size_t m_sourceSize = 0;
  std::uint8_t* m_destination = nullptr;
  std::size_t m_destinationSize = 0;
  std::size_t m_written = 0;
};
