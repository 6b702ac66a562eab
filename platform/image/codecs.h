#pragma once
// Internal to the imaging layer: one reader per format and a bounded byte cursor.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/image/decode.h"
#include "platform/image/picture.h"

namespace lvx::image::detail {

// Little- and big-endian reads that never pass the end; once an read fails the cursor stays
// failed and every later read gives 0.
class ByteCursor {
 public:
  ByteCursor(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

  bool Ok() const { return m_ok; }
  std::size_t Pos() const { return m_pos; }
  std::size_t Size() const { return m_size; }
  std::size_t Left() const { return m_pos <= m_size ? m_size - m_pos : 0; }
  const std::uint8_t* Here() const { return m_data + m_pos; }
  bool Seek(std::size_t pos) {
    if (pos > m_size) return m_ok = false;
    m_pos = pos;
    return m_ok;
  }
  bool Skip(std::size_t n) {
    if (n > Left()) return m_ok = false;
    m_pos += n;
    return m_ok;
  }
  std::uint8_t U8() {
    if (!m_ok || Left() < 1) return Fail();
    return m_data[m_pos++];
  }
  std::uint16_t U16le() { return static_cast<std::uint16_t>(U8() | (U8() << 8)); }
  std::uint16_t U16be() {
    unsigned hi = U8();
    return static_cast<std::uint16_t>((hi << 8) | U8());
  }
  std::uint32_t U32le() {
    std::uint32_t lo = U16le();
    return lo | (static_cast<std::uint32_t>(U16le()) << 16);
  }
  std::uint32_t U32be() {
    std::uint32_t hi = U16be();
    return (hi << 16) | U16be();
  }
  bool Read(void* dst, std::size_t n) {
    if (!m_ok || n > Left()) {
      m_ok = false;
      return false;
    }
    std::memcpy(dst, m_data + m_pos, n);
    m_pos += n;
    return true;
  }

 private:
  std::uint8_t Fail() {
    m_ok = false;
    return 0;
  }
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
  bool m_ok = true;
};

// Per-format header readers and decoders (codes as in picture.h).
bool BmpHeader(const std::uint8_t* d, std::size_t n, HeaderInfo& info);
int BmpDecode(int type, const std::uint8_t* d, std::size_t n, Picture& out);
bool TgaHeader(const std::uint8_t* d, std::size_t n, HeaderInfo& info);
int TgaDecode(int type, const std::uint8_t* d, std::size_t n, Picture& out);
bool PcxHeader(const std::uint8_t* d, std::size_t n, HeaderInfo& info);
int PcxDecode(int type, const std::uint8_t* d, std::size_t n, Picture& out);
bool WbmpHeader(const std::uint8_t* d, std::size_t n, HeaderInfo& info);
int WbmpDecode(const std::uint8_t* d, std::size_t n, Picture& out);
bool PsdHeader(const std::uint8_t* d, std::size_t n, HeaderInfo& info);
int PsdDecode(int type, const std::uint8_t* d, std::size_t n, Picture& out);
bool PngHeader(const std::uint8_t* d, std::size_t n, HeaderInfo& info);
int PngDecode(int type, const std::uint8_t* d, std::size_t n, Picture& out);
bool JpegHeader(const std::uint8_t* d, std::size_t n, HeaderInfo& info);
int JpegDecode(int type, const std::uint8_t* d, std::size_t n, Picture& out);
bool TiffHeader(const std::uint8_t* d, std::size_t n, HeaderInfo& info);
int TiffDecode(int type, const std::uint8_t* d, std::size_t n, int page, Picture& out);
bool GifHeader(const std::uint8_t* d, std::size_t n, HeaderInfo& info);
int GifDecode(const std::uint8_t* d, std::size_t n, Picture& out);
bool WmfHeader(const std::uint8_t* d, std::size_t n, HeaderInfo& info);
bool EmfHeader(const std::uint8_t* d, std::size_t n, HeaderInfo& info);
bool PcdHeader(const std::uint8_t* d, std::size_t n, HeaderInfo& info);

// Shared by the readers that hand out indexed pictures at other depths.
// Converts an 8-bit indexed picture to 24 bits through its palette (in place).
void IndexedToRgb(Picture& pic);
// Packs an 8-bit picture whose values are 0 and 1 into 1 bit per pixel (in place).
void PackTo1Bit(Picture& pic);
// Reduces a 24-bit picture to 8 bits: exact palette when it has at most 256 colours,
// otherwise quantised.
int RgbTo8(Picture& pic);
// Brings an 8- or 24-bit picture to the depth its type code asks for.
int ToRequestedDepth(Picture& pic, bool want8);
// Resolution from pixels per metre: per centimetre when the unit is metres, else no unit.
void SetResolutionPerMetre(Picture& pic, double x, double y, bool metres);
// Formats without resolution facts: 300 by 300, no unit.
void SetDefaultResolution(Picture& pic);

}  // namespace lvx::image::detail
