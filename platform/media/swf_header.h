#pragma once
// The header of a Shockwave movie file: its first 21 bytes as they read uncompressed, which hold
// the signature, the version, the file length and the frame rectangle. A compressed file ("CWS")
// has everything from byte 8 on in one zlib stream; only as much of it is inflated as fills the
// 21 bytes, into those 21 bytes: the file's own length field never sizes a buffer.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace lvx::media {

inline constexpr std::size_t kSwfHeaderSize = 21;
using SwfHeader = std::array<std::uint8_t, kSwfHeaderSize>;

// The compressed input a header may take to give its 13 inflated bytes. An encoder needs a few
// hundred bytes at most; a file that needs more is refused rather than read to its end.
inline constexpr std::size_t kSwfMaxCompressedHeaderInput = 64 * 1024;

// Reads up to `size` bytes into `buffer`, answering how many it read (0 at the end or on error).
using SwfByteSource = std::function<std::size_t(std::uint8_t* buffer, std::size_t size)>;

// Fills `header` from the source: an uncompressed file gives its first 21 bytes; a file that
// starts "CWS" gives its first 8 bytes and the first 13 bytes its stream inflates to. False (the
// header zero-filled) when the bytes are not there: fewer than 21 bytes, a compressed file whose
// length field is below 21 (it claims less than a header), a damaged stream, or a stream that
// gives fewer than 13 bytes.
bool ReadSwfHeader(const SwfByteSource& source, SwfHeader& header);
bool ReadSwfHeaderFromMemory(const std::uint8_t* data, std::size_t size, SwfHeader& header);
// The file at `path` (opened for reading only). False as above, and when it cannot be opened or is
// not a regular file.
bool ReadSwfHeaderFromFile(const std::string& path, SwfHeader& header);

// "FWS" is valid with every version; "CWS" only with a version byte of 0 or from 6 up.
bool IsValidSwfSignature(const SwfHeader& header);
std::uint8_t SwfVersion(const SwfHeader& header);

// Reads the header bit by bit, most significant bit first, from a byte index on. Bits asked for
// beyond the 21 bytes read as 0.
class SwfBitReader {
 public:
  explicit SwfBitReader(const SwfHeader& header) : m_header(header) {}
  // The next bits come from byte `byteIndex`, starting with its top bit.
  void Reset(int byteIndex);
  // The next n bits (0 to 32) as an unsigned number; n outside 0..32 reads nothing and gives 0.
  std::uint32_t ReadBits(int n);
  // The next n bits as an n-bit two's complement number.
  std::int32_t ReadSignedBits(int n);

 private:
  const SwfHeader& m_header;
  int m_bitsLeft = 0;   // bits of m_byte not yet read
  int m_byte = 0;       // the byte being read
  int m_nextIndex = 0;  // the header byte read next
};

// The frame rectangle of byte 8 on: a 5-bit field width n, then Xmin, Xmax, Ymin, Ymax as signed
// n-bit values in twips.
struct SwfFrameRect {
  std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};
SwfFrameRect ReadSwfFrameRect(const SwfHeader& header);
// Width and height in pixels: the twips divided by 20, truncated toward zero.
struct SwfFrameSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};
SwfFrameSize SwfFrameSizeOf(const SwfFrameRect& rect);

}  // namespace lvx::media
