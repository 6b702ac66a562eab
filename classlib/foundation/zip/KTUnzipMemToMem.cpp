/*
 * Unpacks a memory block that begins with a central-directory header, checking the signature and
 * method before handing the payload to the raw inflater or copying it as is. Both paths record the
 * output size in m_written.
 */
#include "classlib/foundation/zip/KTUnzipMemToMem.h"

#include <algorithm>
#include <cstring>

#include "platform/zip/zip_read.h"

namespace {
constexpr std::size_t kCentralHeaderSize = 46;
// Little-endian whatever the host: bytes 08 00 give 8.
std::uint16_t Read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

int CKTUnzipMemToMem::Inflate(const void* source, std::size_t sourceSize, void* destination,
                              std::size_t destinationSize) {
  m_source = static_cast<const std::uint8_t*>(source);
  // A null source counts as zero bytes, so the size check below rejects it before any read.
  m_sourceSize = source ? sourceSize : 0;
  m_destination = static_cast<std::uint8_t*>(destination);
  m_destinationSize = destination ? destinationSize : 0;
  m_written = 0;

  static const std::uint8_t kSignature[4] = {0x50, 0x4B, 0x01, 0x02};
  // The size test guards the memcmp and the fixed-offset header reads after it.
  if (m_sourceSize < kCentralHeaderSize || std::memcmp(m_source, kSignature, 4) != 0)
    return lvx::zip::kUnzipBadStructure;
  const std::uint16_t method = Read16(m_source + 10);
  // Name, extra field and comment follow the fixed header; the callers leave them empty.
  const std::size_t skip =
      kCentralHeaderSize + Read16(m_source + 28) + Read16(m_source + 30) + Read16(m_source + 32);
  // Clamping keeps data within the source when the length fields claim more than is there;
  // dataSize is then 0.
  const std::uint8_t* data = m_source + std::min(skip, m_sourceSize);
  const std::size_t dataSize = m_sourceSize - std::min(skip, m_sourceSize);
  if (method == 0) {
    m_written = std::min(dataSize, m_destinationSize);
    if (m_written) std::memcpy(m_destination, data, m_written);
    return lvx::zip::kUnzipOk;
  }
  if (method != 8) return lvx::zip::kUnzipUnknownCompression;
  return lvx::zip::InflateRaw(data, dataSize, m_destination, m_destinationSize, &m_written);
}
