/*
 * Turns memory blocks, strings and whole files into Blowfish ciphertext and back. SetKey builds
 * the subkey tables m_P and m_S, which the block functions then read, so a key must be set before
 * the buffer functions are used; the string and file functions set it themselves. Buffers go
 * through EncryptBytes or DecryptBytes eight bytes at a time, each block on its own. The file
 * functions stream chunks through EncryptBuffer or DecryptBuffer into an AtomicFile and commit it
 * last, so an early return never reaches the commit.
 */
#include "classlib/foundation/crypto/Blowfish.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "classlib/foundation/crypto/BlowfishTables.h"
#include "platform/base/atomic_file.h"
#include "platform/base/regular_file.h"

namespace {

// Assembled byte by byte, so the value does not depend on the host's byte order or on the
// alignment of p: bytes 01 02 00 00 give 0x0201.
inline uint32_t LoadLE(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void StoreLE(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

// Until SetKey succeeds the tables hold just the initial constants, so the cipher works but
// depends on no key.
CBlowfish::CBlowfish() {
  std::memcpy(m_P, blowfish_init::kP, sizeof m_P);
  std::memcpy(m_S, blowfish_init::kS, sizeof m_S);
}

// Starts again from the initial tables, so an earlier key leaves no trace in the new schedule. A
// refused key returns before the tables are touched, and the previous key stays in force.
bool CBlowfish::SetKey(const uint8_t* key, size_t length) {
  if (!key || length == 0) return false;
  std::memcpy(m_P, blowfish_init::kP, sizeof m_P);
  std::memcpy(m_S, blowfish_init::kS, sizeof m_S);
  size_t j = 0;
  for (int i = 0; i < 18; ++i) {
    uint32_t data = 0;
    // Key bytes are packed high byte first, unlike the little-endian data blocks, and j wraps at
    // the end of the key. The three bytes 41 42 43 give 0x41424341, then 0x42434142.
    for (int k = 0; k < 4; ++k) {
      data = (data << 8) | key[j];
      if (++j == length) j = 0;
    }
    m_P[i] ^= data;
  }
  // The block starts as zero and is encrypted again and again, each result replacing the next two
  // table entries. Every step already uses the entries replaced before it, so the order, m_P first
  // and then the four S tables, is part of the format.
  uint32_t l = 0, r = 0;
  for (int i = 0; i < 18; i += 2) {
    EncryptBlock(l, r);
    m_P[i] = l;
    m_P[i + 1] = r;
  }
  for (int s = 0; s < 4; ++s)
    for (int i = 0; i < 256; i += 2) {
      EncryptBlock(l, r);
      m_S[s][i] = l;
      m_S[s][i + 1] = r;
    }
  return true;
}

// Each pass does two of the 16 rounds. The halves trade roles instead of being swapped, which is
// why the results are stored crossed at the end.
void CBlowfish::EncryptBlock(uint32_t& left, uint32_t& right) const {
  uint32_t l = left, r = right;
  for (int i = 0; i < 16; i += 2) {
    l ^= m_P[i];
    r ^= F(l);
    r ^= m_P[i + 1];
    l ^= F(r);
  }
  l ^= m_P[16];
  r ^= m_P[17];
  left = r;
  right = l;
}

// The same network with the subkeys taken from m_P[17] down to m_P[0]; F itself needs no inverse
// because its output is only XORed in.
void CBlowfish::DecryptBlock(uint32_t& left, uint32_t& right) const {
  uint32_t l = left, r = right;
  for (int i = 17; i > 1; i -= 2) {
    l ^= m_P[i];
    r ^= F(l);
    r ^= m_P[i - 1];
    l ^= F(r);
  }
  l ^= m_P[1];
  r ^= m_P[0];
  left = r;
  right = l;
}

void CBlowfish::EncryptBytes(uint8_t* block) const {
  uint32_t l = LoadLE(block), r = LoadLE(block + 4);
  EncryptBlock(l, r);
  StoreLE(block, l);
  StoreLE(block + 4, r);
}

void CBlowfish::DecryptBytes(uint8_t* block) const {
  uint32_t l = LoadLE(block), r = LoadLE(block + 4);
  DecryptBlock(l, r);
  StoreLE(block, l);
  StoreLE(block + 4, r);
}

// The padding value equals its length: n = 5 with pad gives three bytes of 3, and n = 8 with pad
// gives a whole block of eight 8s. With pad false and whole blocks the fill length is 0.
size_t CBlowfish::EncryptBuffer(const uint8_t* source, uint8_t* destination, size_t n, bool pad) const {
  const size_t padded = GetPaddedLength(n, pad);
  // memmove allows the two buffers to overlap; the copy comes before the fill so that the padding
  // cannot overwrite source bytes not yet moved.
  if (source != destination) std::memmove(destination, source, n);
  std::memset(destination + n, static_cast<int>(padded - n), padded - n);
  for (size_t i = 0; i < padded; i += 8) EncryptBytes(destination + i);
  return padded;
}

bool CBlowfish::DecryptBuffer(const uint8_t* source, uint8_t* destination, size_t n) const {
  if (n % 8) return false;
  if (source != destination) std::memmove(destination, source, n);
  for (size_t i = 0; i < n; i += 8) DecryptBytes(destination + i);
  return true;
}

// On failure neither the buffer nor *plainLength is changed. A block ending in 03 03 03 loses
// three bytes; one ending in 02 03 03 is refused.
bool CBlowfish::RemovePadding(uint8_t* buffer, size_t n, size_t* plainLength) {
  if (n < 8) return false;
  const uint8_t p = buffer[n - 1];
  if (p < 1 || p > 8) return false;
  for (size_t i = n - p; i < n; ++i)
    if (buffer[i] != p) return false;
  std::memset(buffer + n - p, 0, p);
  if (plainLength) *plainLength = n - p;
  return true;
}

bool CBlowfish::EncryptString(std::string& data, const std::string& key) {
  if (!SetKey(key)) return false;
  // The length is taken before the resize, because EncryptBuffer must know where the text ends and
  // the padding begins.
  const size_t n = data.size();
  data.resize(GetPaddedLength(n, true));
  auto* bytes = reinterpret_cast<uint8_t*>(data.data());
  EncryptBuffer(bytes, bytes, n, true);
  return true;
}

bool CBlowfish::DecryptString(std::string& data, const std::string& key) {
  // The length is tested first, so a string of the wrong size does not replace the current key.
  if (data.size() % 8 || !SetKey(key)) return false;
  auto* bytes = reinterpret_cast<uint8_t*>(data.data());
  return DecryptBuffer(bytes, bytes, data.size());
}

int CBlowfish::FileErrorCode(int errnum, const std::string& path) {
  switch (errnum) {
    case ENOENT: {
      // Windows tells a missing file from a missing folder.
      std::error_code ec;
      // A bare file name has no parent and counts as a missing file; a path whose parent is not a
      // folder counts as a bad path.
      const auto parent = std::filesystem::path(path).parent_path();
      if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) return kBadPath;
      return path.empty() ? kBadPath : kFileNotFound;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
      return kBadPath;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return kAccessDenied;
    case ETXTBSY:
    case EBUSY:
      return kSharingViolation;
    case ENOMEM:
      return kOutOfMemory;
    default:
      return kFileOther;
  }
}

namespace {

// Opens source for reading; a folder counts as access denied, as on Windows, and so does a
// pipe, socket or device.
int OpenSource(const std::string& path, FilePtr& file, uint64_t& size) {
  // Only a regular file: a pipe nobody writes would hold the open, a device would never end.
  file.reset(lvx::base::OpenRegularFileStream(path));
  // errno has to be read right after the failed open, before another library call can change it.
  if (!file) return CBlowfish::FileErrorCode(errno, path);
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return CBlowfish::kFileOther;
  const long end = std::ftell(file.get());
  if (end < 0) return CBlowfish::kFileOther;
  size = static_cast<uint64_t>(end);
  std::rewind(file.get());
  return CBlowfish::kOk;
}

int WriteError(int err) { return err == ENOMEM ? CBlowfish::kOutOfMemory : CBlowfish::kFileOther; }

}  // namespace

int CBlowfish::EncryptFile(const std::string& source, const std::string& destination, const std::string& key) {
  if (!SetKey(key)) return kInvalidKey;
  FilePtr in;
  uint64_t size = 0;
  if (int code = OpenSource(source, in, size)) return code;
  lvx::base::AtomicFile out;
  if (int err = out.Open(destination)) return FileErrorCode(err, destination);
  // One block more than kChunk, since the last chunk may be full and still gain padding: a source
  // of 0x8000 bytes gives 0x8008.
  std::vector<uint8_t> buffer(GetPaddedLength(kChunk, true));
  uint64_t total = 0;
  for (;;) {
    const size_t n = std::fread(buffer.data(), 1, kChunk, in.get());
    if (n == 0 && std::ferror(in.get())) return kFileOther;
    total += n;
    // The chunk that completes the source (or meets its end early) carries the padding.
    const bool last = total >= size || n < kChunk;
    // Leaves before EncryptBuffer, which would otherwise add a block of padding to nothing.
    if (n == 0 && total == 0) break;  // an empty source gives an empty file
    const size_t len = EncryptBuffer(buffer.data(), buffer.data(), n, last);
    if (int err = out.Write(buffer.data(), len)) return WriteError(err);
    if (last) break;
  }
  if (int err = out.Commit()) return WriteError(err);
  return kOk;
}

int CBlowfish::DecryptFile(const std::string& source, const std::string& destination, const std::string& key) {
  if (!SetKey(key)) return kInvalidKey;
  FilePtr in;
  uint64_t size = 0;
  if (int code = OpenSource(source, in, size)) return code;
  lvx::base::AtomicFile out;
  if (int err = out.Open(destination)) return FileErrorCode(err, destination);

  bool header = false;
  uint64_t plain = 0;
  uint64_t data = size;
  if (size >= kHeaderLength) {
    uint8_t head[kHeaderLength];
    if (std::fread(head, 1, kHeaderLength, in.get()) != kHeaderLength) return kFileOther;
    if (std::memcmp(head, kHeaderMagic, 10) == 0) {
      header = true;
      plain = LoadLE(head + 10);
      data = size - kHeaderLength;
      // The stored plain length must fit the encrypted data, with at most 8 bytes to spare: plain
      // = 13 needs data = 16, while plain = 16 accepts 16 or 24.
      if (data < plain || data > plain + 8 || data % 8) return kInvalidHeader;
    } else {
      std::rewind(in.get());
    }
  }
  // Without the header the whole file is ciphertext, so its size must be whole blocks. An empty
  // file passes, skips the loop and gives an empty result.
  if (!header && data % 8) return kIncompatibleFile;

  std::vector<uint8_t> buffer(kChunk);
  uint64_t done = 0;     // encrypted bytes read
  uint64_t written = 0;  // plain bytes written
  while (done < data) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(kChunk, data - done));
    if (std::fread(buffer.data(), 1, want, in.get()) != want) return kFileOther;
    DecryptBuffer(buffer.data(), buffer.data(), want);
    done += want;
    size_t keep = want;
    if (header) {
      // With a header the stored length decides where the text ends, and the padding is cut off
      // without being checked. Once plain bytes are written, keep is 0.
      keep = static_cast<size_t>(std::min<uint64_t>(want, plain - written));
    } else if (done == data) {
      // The last block carries the padding, which must be valid.
      size_t plainLength = 0;
      if (!RemovePadding(buffer.data(), want, &plainLength)) return kIncompatibleFile;
      keep = plainLength;
    }
    if (keep && out.Write(buffer.data(), keep) != 0) return kFileOther;
    written += keep;
  }
  // Reached only after the last padding has been accepted, so a key that yields bad padding does
  // not replace the destination.
  if (int err = out.Commit()) return WriteError(err);
  return kOk;
}
