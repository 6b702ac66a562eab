#pragma once
// Blowfish in ECB mode over 8-byte blocks whose halves are little-endian words, with padding of
// n bytes of value n (1-8), for buffers and files. Files may carry the "KTBlowfish" header.
// This is format compatibility, not protection of secrets.

#include <cstddef>
#include <cstdint>
#include <string>

class CBlowfish {
 public:
  // Result codes of the file functions.
  enum : int {
    kOk = 0,
    kFileNotFound = 1000,
    kFileOther = 1001,
    kAccessDenied = 1004,
    kOutOfMemory = 1012,
    kSharingViolation = 1014,
    kBadPath = 1019,
    kInvalidHeader = 34002,
    kIncompatibleFile = 34003,
    kInvalidKey = 34004,  // an empty key: nothing would be encrypted
  };

  CBlowfish();

  // Standard key schedule over the key bytes, taken cyclically. An empty key is refused (false).
  bool SetKey(const uint8_t* key, size_t length);
  bool SetKey(const std::string& key) { return SetKey(reinterpret_cast<const uint8_t*>(key.data()), key.size()); }
  void EncryptBlock(uint32_t& left, uint32_t& right) const;
  void DecryptBlock(uint32_t& left, uint32_t& right) const;

  // n rounded down to whole blocks plus one block when pad is true or n is not whole blocks.
  static size_t GetPaddedLength(size_t n, bool pad) {
    return (pad || n % 8) ? n / 8 * 8 + 8 : n;
  }
  // Encrypts GetPaddedLength(n, pad) bytes into destination (which may be source and must have room
  // for them), filling the padding first. Returns the padded length.
  size_t EncryptBuffer(const uint8_t* source, uint8_t* destination, size_t n, bool pad) const;
  // Decrypts n bytes; only whole blocks (false otherwise, nothing touched).
  bool DecryptBuffer(const uint8_t* source, uint8_t* destination, size_t n) const;
  // Checks the padding at the end of n decrypted bytes: the last byte p must be 1-8 and the p last
  // bytes must all equal it. On success the padding is zeroed and *plainLength is n - p.
  static bool RemovePadding(uint8_t* buffer, size_t n, size_t* plainLength = nullptr);

  // Pads and encrypts data in place; false (data unchanged) for an empty key.
  bool EncryptString(std::string& data, const std::string& key);
  // Decrypts data in place, padding kept; false for an empty key or a length not whole blocks.
  bool DecryptString(std::string& data, const std::string& key);

  // The destination is replaced only when the result is complete; source and destination may be
  // one file.
  int EncryptFile(const std::string& source, const std::string& destination, const std::string& key);
  int DecryptFile(const std::string& source, const std::string& destination, const std::string& key);

  // Result code for a failed open or create (errno value) of path.
  static int FileErrorCode(int errnum, const std::string& path);

  static constexpr size_t kChunk = 0x8000;
  static constexpr char kHeaderMagic[] = "KTBlowfish";
  static constexpr size_t kHeaderLength = 14;

 private:
  uint32_t F(uint32_t x) const {
    return ((m_S[0][x >> 24] + m_S[1][(x >> 16) & 0xff]) ^ m_S[2][(x >> 8) & 0xff]) + m_S[3][x & 0xff];
  }
  void EncryptBytes(uint8_t* block) const;
  void DecryptBytes(uint8_t* block) const;

  uint32_t m_P[18];
  uint32_t m_S[4][256];
};
