#include "platform/media/swf_header.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace lvx::media {
namespace {

constexpr std::size_t kFixedPart = 8;  // signature, version, length: never compressed
constexpr std::size_t kInflatedPart = kSwfHeaderSize - kFixedPart;

// Reads until `size` bytes came or the source ends.
std::size_t ReadFully(const SwfByteSource& source, std::uint8_t* buffer, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const std::size_t n = source(buffer + got, size - got);
    if (n == 0 || n > size - got) break;
    got += n;
  }
  return got;
}

std::uint32_t ReadLE32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Inflates the stream behind the fixed part until `out` is full. The stream's two zlib header
// bytes are skipped unread and the deflate data behind them inflated raw, as the movie players
// read it (so a header whose check bits are wrong still reads).
bool InflateHeaderPart(const SwfByteSource& source, std::uint8_t* out, std::size_t outSize) {
  std::uint8_t zlibHeader[2];
  if (ReadFully(source, zlibHeader, sizeof zlibHeader) != sizeof zlibHeader) return false;

  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
  std::uint8_t chunk[512];
  std::size_t consumed = 0;
  z.next_out = out;
  z.avail_out = static_cast<uInt>(outSize);
  bool failed = false;
  bool ended = false;
  while (z.avail_out > 0 && !failed && !ended && consumed < kSwfMaxCompressedHeaderInput) {
    const std::size_t want = std::min(sizeof chunk, kSwfMaxCompressedHeaderInput - consumed);
    const std::size_t n = source(chunk, want);
    if (n == 0 || n > want) break;
    consumed += n;
    z.next_in = chunk;
    z.avail_in = static_cast<uInt>(n);
    // The output space is the only bound on what is written.
    while (z.avail_in > 0 && z.avail_out > 0) {
      const int rc = inflate(&z, Z_NO_FLUSH);
      if (rc == Z_STREAM_END) {
        ended = true;
        break;
      }
      if (rc != Z_OK) {
        failed = true;
        break;
      }
    }
  }
  const bool full = z.avail_out == 0 && !failed;
  inflateEnd(&z);
  return full;
}

}  // namespace

bool ReadSwfHeader(const SwfByteSource& source, SwfHeader& header) {
  header.fill(0);
  SwfHeader read{};
  if (ReadFully(source, read.data(), kFixedPart) != kFixedPart) return false;
  if (read[0] == 'C' && read[1] == 'W' && read[2] == 'S') {
    // The length counts the whole uncompressed file; one that cannot hold a header is damaged.
    if (ReadLE32(read.data() + 4) < kSwfHeaderSize) return false;
    if (!InflateHeaderPart(source, read.data() + kFixedPart, kInflatedPart)) return false;
  } else if (ReadFully(source, read.data() + kFixedPart, kInflatedPart) != kInflatedPart) {
    return false;
  }
  header = read;
  return true;
}

bool ReadSwfHeaderFromMemory(const std::uint8_t* data, std::size_t size, SwfHeader& header) {
  std::size_t offset = 0;
  if (data == nullptr) size = 0;
  return ReadSwfHeader(
      [&](std::uint8_t* buffer, std::size_t want) {
        const std::size_t n = std::min(want, size - offset);
        if (n) std::memcpy(buffer, data + offset, n);
        offset += n;
        return n;
      },
      header);
}

bool ReadSwfHeaderFromFile(const std::string& path, SwfHeader& header) {
  header.fill(0);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = false;
  // A folder, a pipe or a device is no movie (a fifo would block a read for ever).
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    ok = ReadSwfHeader(
        [fd](std::uint8_t* buffer, std::size_t want) -> std::size_t {
          for (;;) {
            const ssize_t n = ::read(fd, buffer, want);
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno != EINTR) return 0;
          }
        },
        header);
  }
  ::close(fd);
  return ok;
}

bool IsValidSwfSignature(const SwfHeader& header) {
  const bool plain = header[0] == 'F' && header[1] == 'W' && header[2] == 'S';
  const bool compressed = header[0] == 'C' && header[1] == 'W' && header[2] == 'S';
  const std::uint8_t version = header[3];
  // Compression came with version 6: an older version byte with it is no movie of ours.
  if (version >= 1 && version <= 5) return plain;
  return plain || compressed;
}

std::uint8_t SwfVersion(const SwfHeader& header) { return header[3]; }

void SwfBitReader::Reset(int byteIndex) {
  m_nextIndex = byteIndex;
  m_bitsLeft = 0;
  m_byte = 0;
}

std::uint32_t SwfBitReader::ReadBits(int n) {
  if (n <= 0 || n > 32) return 0;
  std::uint32_t value = 0;
  for (int i = 0; i < n; ++i) {
    if (m_bitsLeft == 0) {
      m_byte = m_nextIndex >= 0 && m_nextIndex < static_cast<int>(kSwfHeaderSize) ? m_header[m_nextIndex] : 0;
      if (m_nextIndex < static_cast<int>(kSwfHeaderSize)) ++m_nextIndex;
      m_bitsLeft = 8;
    }
    --m_bitsLeft;
    value = (value << 1) | ((static_cast<std::uint32_t>(m_byte) >> m_bitsLeft) & 1u);
  }
  return value;
}

std::int32_t SwfBitReader::ReadSignedBits(int n) {
  if (n <= 0 || n > 32) return 0;
  const std::uint32_t value = ReadBits(n);
  if (n == 32) return static_cast<std::int32_t>(value);
  const std::uint32_t sign = 1u << (n - 1);
  // Two's complement of n bits, widened: (value ^ sign) - sign.
  return static_cast<std::int32_t>(static_cast<std::int64_t>(value ^ sign) - static_cast<std::int64_t>(sign));
}

SwfFrameRect ReadSwfFrameRect(const SwfHeader& header) {
  SwfBitReader bits(header);
  bits.Reset(static_cast<int>(kFixedPart));
  const int n = static_cast<int>(bits.ReadBits(5));
  SwfFrameRect r;
  r.xMin = bits.ReadSignedBits(n);
  r.xMax = bits.ReadSignedBits(n);
  r.yMin = bits.ReadSignedBits(n);
  r.yMax = bits.ReadSignedBits(n);
  return r;
}

SwfFrameSize SwfFrameSizeOf(const SwfFrameRect& rect) {
  // Differences of two 31-bit values need 32 bits and a sign: computed wide, then truncated
  // toward zero by the division.
  const std::int64_t w = (static_cast<std::int64_t>(rect.xMax) - rect.xMin) / 20;
  const std::int64_t h = (static_cast<std::int64_t>(rect.yMax) - rect.yMin) / 20;
  return SwfFrameSize{static_cast<std::int32_t>(w), static_cast<std::int32_t>(h)};
}

}  // namespace lvx::media
