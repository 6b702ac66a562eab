/*
 * Computes MD5 digests from data that arrives in pieces of any length. Update counts the bits,
 * keeps an incomplete 64-byte block in m_buffer and hands each full block to Transform, which
 * mixes it into m_state. GetHexDigest feeds the padding and the length through the same Update,
 * formats the state as text and resets the object for the next digest. The fill of m_buffer is not
 * stored but derived from m_bitCount, so the two must change together.
 */
#include "classlib/foundation/crypto/MD5.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// c must be 1 to 31, since a shift by 32 is undefined for a 32-bit value; the steps below use 4 to
// 23.
inline uint32_t Rotl(uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }
// Low byte first whatever the host's byte order, as MD5 defines its message words.
inline uint32_t Load32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Expands to two statements, so it cannot be the unbraced body of an if or a loop. Only a changes;
// b, c and d are read.
#define LVX_MD5_STEP(f, a, b, c, d, x, t, s) \
  a += f(b, c, d) + (x) + (t);               \
  a = Rotl(a, s) + b;
// Takes the bits of y where x is 1 and those of z where x is 0, with one operation fewer than the
// form with two ANDs and an OR.
#define LVX_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
// The same selection with z as the selector: x where z is 1, y where it is 0.
#define LVX_G(x, y, z) ((y) ^ ((z) & ((x) ^ (y))))
#define LVX_H(x, y, z) ((x) ^ (y) ^ (z))
#define LVX_I(x, y, z) ((y) ^ ((x) | ~(z)))

}  // namespace

// Must run before the first Update, which the constructor ensures. Clearing m_bitCount is what
// empties the buffer; the zeroed bytes themselves are never read as message data.
void CMD5::Reset() {
  m_state[0] = 0x67452301;
  m_state[1] = 0xefcdab89;
  m_state[2] = 0x98badcfe;
  m_state[3] = 0x10325476;
  m_bitCount = 0;
  std::memset(m_buffer, 0, sizeof m_buffer);
}

// Works on copies of the state and adds them to the old values at the end, so each block's result
// depends on all blocks before it. block must have 64 readable bytes.
void CMD5::Transform(const uint8_t* block) {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i) x[i] = Load32(block + 4 * i);
  uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];

  // Four rounds of 16 steps. The variables rotate through the arguments instead of being moved.
  // For step i from 0 the word index is i in the first round, then 5i + 1, 3i + 5 and 7i, each
  // modulo 16, so every round uses each word once.
  LVX_MD5_STEP(LVX_F, a, b, c, d, x[0], 0xd76aa478, 7)
  LVX_MD5_STEP(LVX_F, d, a, b, c, x[1], 0xe8c7b756, 12)
  LVX_MD5_STEP(LVX_F, c, d, a, b, x[2], 0x242070db, 17)
  LVX_MD5_STEP(LVX_F, b, c, d, a, x[3], 0xc1bdceee, 22)
  LVX_MD5_STEP(LVX_F, a, b, c, d, x[4], 0xf57c0faf, 7)
  LVX_MD5_STEP(LVX_F, d, a, b, c, x[5], 0x4787c62a, 12)
  LVX_MD5_STEP(LVX_F, c, d, a, b, x[6], 0xa8304613, 17)
  LVX_MD5_STEP(LVX_F, b, c, d, a, x[7], 0xfd469501, 22)
  LVX_MD5_STEP(LVX_F, a, b, c, d, x[8], 0x698098d8, 7)
  LVX_MD5_STEP(LVX_F, d, a, b, c, x[9], 0x8b44f7af, 12)
  LVX_MD5_STEP(LVX_F, c, d, a, b, x[10], 0xffff5bb1, 17)
  LVX_MD5_STEP(LVX_F, b, c, d, a, x[11], 0x895cd7be, 22)
  LVX_MD5_STEP(LVX_F, a, b, c, d, x[12], 0x6b901122, 7)
  LVX_MD5_STEP(LVX_F, d, a, b, c, x[13], 0xfd987193, 12)
  LVX_MD5_STEP(LVX_F, c, d, a, b, x[14], 0xa679438e, 17)
  LVX_MD5_STEP(LVX_F, b, c, d, a, x[15], 0x49b40821, 22)

  LVX_MD5_STEP(LVX_G, a, b, c, d, x[1], 0xf61e2562, 5)
  LVX_MD5_STEP(LVX_G, d, a, b, c, x[6], 0xc040b340, 9)
  LVX_MD5_STEP(LVX_G, c, d, a, b, x[11], 0x265e5a51, 14)
  LVX_MD5_STEP(LVX_G, b, c, d, a, x[0], 0xe9b6c7aa, 20)
  LVX_MD5_STEP(LVX_G, a, b, c, d, x[5], 0xd62f105d, 5)
  LVX_MD5_STEP(LVX_G, d, a, b, c, x[10], 0x02441453, 9)
  LVX_MD5_STEP(LVX_G, c, d, a, b, x[15], 0xd8a1e681, 14)
  LVX_MD5_STEP(LVX_G, b, c, d, a, x[4], 0xe7d3fbc8, 20)
  LVX_MD5_STEP(LVX_G, a, b, c, d, x[9], 0x21e1cde6, 5)
  LVX_MD5_STEP(LVX_G, d, a, b, c, x[14], 0xc33707d6, 9)
  LVX_MD5_STEP(LVX_G, c, d, a, b, x[3], 0xf4d50d87, 14)
  LVX_MD5_STEP(LVX_G, b, c, d, a, x[8], 0x455a14ed, 20)
  LVX_MD5_STEP(LVX_G, a, b, c, d, x[13], 0xa9e3e905, 5)
  LVX_MD5_STEP(LVX_G, d, a, b, c, x[2], 0xfcefa3f8, 9)
  LVX_MD5_STEP(LVX_G, c, d, a, b, x[7], 0x676f02d9, 14)
  LVX_MD5_STEP(LVX_G, b, c, d, a, x[12], 0x8d2a4c8a, 20)

  LVX_MD5_STEP(LVX_H, a, b, c, d, x[5], 0xfffa3942, 4)
  LVX_MD5_STEP(LVX_H, d, a, b, c, x[8], 0x8771f681, 11)
  LVX_MD5_STEP(LVX_H, c, d, a, b, x[11], 0x6d9d6122, 16)
  LVX_MD5_STEP(LVX_H, b, c, d, a, x[14], 0xfde5380c, 23)
  LVX_MD5_STEP(LVX_H, a, b, c, d, x[1], 0xa4beea44, 4)
  LVX_MD5_STEP(LVX_H, d, a, b, c, x[4], 0x4bdecfa9, 11)
  LVX_MD5_STEP(LVX_H, c, d, a, b, x[7], 0xf6bb4b60, 16)
  LVX_MD5_STEP(LVX_H, b, c, d, a, x[10], 0xbebfbc70, 23)
  LVX_MD5_STEP(LVX_H, a, b, c, d, x[13], 0x289b7ec6, 4)
  LVX_MD5_STEP(LVX_H, d, a, b, c, x[0], 0xeaa127fa, 11)
  LVX_MD5_STEP(LVX_H, c, d, a, b, x[3], 0xd4ef3085, 16)
  LVX_MD5_STEP(LVX_H, b, c, d, a, x[6], 0x04881d05, 23)
  LVX_MD5_STEP(LVX_H, a, b, c, d, x[9], 0xd9d4d039, 4)
  LVX_MD5_STEP(LVX_H, d, a, b, c, x[12], 0xe6db99e5, 11)
  LVX_MD5_STEP(LVX_H, c, d, a, b, x[15], 0x1fa27cf8, 16)
  LVX_MD5_STEP(LVX_H, b, c, d, a, x[2], 0xc4ac5665, 23)

  LVX_MD5_STEP(LVX_I, a, b, c, d, x[0], 0xf4292244, 6)
  LVX_MD5_STEP(LVX_I, d, a, b, c, x[7], 0x432aff97, 10)
  LVX_MD5_STEP(LVX_I, c, d, a, b, x[14], 0xab9423a7, 15)
  LVX_MD5_STEP(LVX_I, b, c, d, a, x[5], 0xfc93a039, 21)
  LVX_MD5_STEP(LVX_I, a, b, c, d, x[12], 0x655b59c3, 6)
  LVX_MD5_STEP(LVX_I, d, a, b, c, x[3], 0x8f0ccc92, 10)
  LVX_MD5_STEP(LVX_I, c, d, a, b, x[10], 0xffeff47d, 15)
  LVX_MD5_STEP(LVX_I, b, c, d, a, x[1], 0x85845dd1, 21)
  LVX_MD5_STEP(LVX_I, a, b, c, d, x[8], 0x6fa87e4f, 6)
  LVX_MD5_STEP(LVX_I, d, a, b, c, x[15], 0xfe2ce6e0, 10)
  LVX_MD5_STEP(LVX_I, c, d, a, b, x[6], 0xa3014314, 15)
  LVX_MD5_STEP(LVX_I, b, c, d, a, x[13], 0x4e0811a1, 21)
  LVX_MD5_STEP(LVX_I, a, b, c, d, x[4], 0xf7537e82, 6)
  LVX_MD5_STEP(LVX_I, d, a, b, c, x[11], 0xbd3af235, 10)
  LVX_MD5_STEP(LVX_I, c, d, a, b, x[2], 0x2ad7d2bb, 15)
  LVX_MD5_STEP(LVX_I, b, c, d, a, x[9], 0xeb86d391, 21)

  m_state[0] += a;
  m_state[1] += b;
  m_state[2] += c;
  m_state[3] += d;
}

#undef LVX_MD5_STEP
#undef LVX_F
#undef LVX_G
#undef LVX_H
#undef LVX_I

void CMD5::Update(const void* data, size_t count) {
  if (!data || !count) return;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // Bits to bytes, modulo 64: after 70 bytes the count is 560 bits and 6 bytes are waiting. It
  // must be read before count is added.
  size_t used = static_cast<size_t>((m_bitCount >> 3) & 63);
  m_bitCount += uint64_t(count) << 3;
  // Tops up the waiting block first. With 60 bytes waiting and 10 new ones, 4 complete the block
  // and 6 are left for the end of the function.
  if (used) {
    const size_t take = std::min<size_t>(64 - used, count);
    std::memcpy(m_buffer + used, bytes, take);
    bytes += take;
    count -= take;
    if (used + take < 64) return;
    Transform(m_buffer);
  }
  // Full blocks are hashed straight from the caller's memory without passing through m_buffer.
  for (; count >= 64; bytes += 64, count -= 64) Transform(bytes);
  if (count) std::memcpy(m_buffer, bytes, count);
}

std::string CMD5::GetHexDigest() {
  uint8_t length[8];
  // The length is saved before the padding goes in, because Update counts the padding bytes as
  // well.
  for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(m_bitCount >> (8 * i));
  static const uint8_t kPad[64] = {0x80};
  const size_t used = static_cast<size_t>((m_bitCount >> 3) & 63);
  // Pads to 56 modulo 64 so that the 8 length bytes end a block, always with at least the 0x80
  // byte. used = 55 adds 1 byte; used = 56 has no room left and adds 64, filling a second block.
  Update(kPad, used < 56 ? 56 - used : 120 - used);
  Update(length, 8);
  // Each state word is written low byte first, so 0x67452301 would read 01234567 in the text.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m_digest[4 * i + j] = static_cast<uint8_t>(m_state[i] >> (8 * j));
  static const char kHex[] = "0123456789abcdef";
  std::string hex(32, '0');
  for (int i = 0; i < 16; ++i) {
    hex[2 * i] = kHex[m_digest[i] >> 4];
    hex[2 * i + 1] = kHex[m_digest[i] & 15];
  }
  Reset();
  return hex;
}

// The text is appended to bytes already given to Update since the last reset, and the digest
// covers both.
std::string CMD5::DigestString(const std::string& text) {
  Update(text.data(), text.size());
  return GetHexDigest();
}

std::string CMD5::DigestFile(std::FILE* file) {
  // Drops any bytes waiting from earlier calls, so only the file counts.
  Reset();
  std::vector<uint8_t> block(1 << 16);
  size_t n;
  while ((n = std::fread(block.data(), 1, block.size(), file)) > 0) Update(block.data(), n);
  return GetHexDigest();
}
