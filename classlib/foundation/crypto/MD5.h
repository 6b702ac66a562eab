#pragma once
// MD5 message digest (RFC 1321) of texts and files as lower-case hexadecimal text.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class CMD5 {
 public:
  CMD5() { Reset(); }
  void Reset();
  void Update(const void* bytes, size_t count);
  // Completes the digest, returns 32 hex digits and starts a new digest.
  std::string GetHexDigest();
  std::string DigestString(const std::string& text);
  // Digest of the file from its current position to its end; the caller opens the file.
  std::string DigestFile(std::FILE* file);

 private:
  void Transform(const uint8_t* block);

  uint32_t m_state[4];
  uint64_t m_bitCount;
  uint8_t m_buffer[64];
  uint8_t m_digest[16];
};
