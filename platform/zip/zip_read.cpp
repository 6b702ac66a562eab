/*
 * Reads zip archives through libzip, from a file or from bytes held in memory, and reports results
 * as kUnzip codes. Both ways of opening end in the same private state, which the entry calls then
 * share. Stat turns libzip's record of an entry into an EntryInfo, and listing and extraction
 * build on it. Extraction into a buffer or a vector runs through ExtractStream, which does the
 * reading and checking, while the two callers supply a sink that guards their own limit. Two
 * helpers at the end use zlib directly and need no archive.
 */
#include "platform/zip/zip_read.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <climits>

#include <zip.h>
#include <zlib.h>

#include "platform/base/text.h"
#include "platform/zip/zip_internal.h"

namespace lvx::zip {

using detail::UnzipCodeFromLibzip;

namespace {
// Names are UTF-8 when flagged or when they are valid UTF-8; other names were written in the
// authoring machine's ANSI code page.
std::string StoredName(const char* raw) {
  if (!raw) return {};
  std::string_view bytes(raw);
  // Plain ASCII is valid UTF-8 too, so only names with other bytes can reach the code page
  // conversion.
  if (base::IsValidUtf8(bytes)) return std::string(bytes);
  return base::AnsiToUtf8(bytes);
}
}  // namespace

// The destructor body discards the libzip handle before the members are destroyed, so bytes
// outlives a handle that still reads from it. A null handle, left by a failed open, is skipped.
struct Archive::Impl {
  zip_t* za = nullptr;
  std::vector<std::uint8_t> bytes;  // backing store of an archive opened from memory
  ~Impl() {
    if (za) zip_discard(za);
  }
};

Archive::Archive(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to delete it; the header only declares
// that type.
Archive::~Archive() = default;

std::unique_ptr<Archive> Archive::Open(const std::string& path, int* code) {
  int dummy = 0;
  int& result = code ? *code : dummy;
  struct stat st {};
  // Any stat failure, such as a folder on the way that may not be searched, counts as file not
  // found.
  if (path.empty() || ::stat(path.c_str(), &st) != 0) {
    result = kUnzipFileNotFound;
    return nullptr;
  }
  if (!S_ISREG(st.st_mode)) {
    result = kUnzipOpenArchiveFailed;
    return nullptr;
  }
  int ze = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &ze);
  if (!za) {
    result = UnzipCodeFromLibzip(ze);
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->za = za;
  result = kUnzipOk;
  // The constructor is private, so make_unique cannot reach it.
  return std::unique_ptr<Archive>(new Archive(std::move(impl)));
}

std::unique_ptr<Archive> Archive::OpenMemory(std::vector<std::uint8_t> bytes, int* code) {
  int dummy = 0;
  int& result = code ? *code : dummy;
  auto impl = std::make_unique<Impl>();
  impl->bytes = std::move(bytes);
  zip_error_t err;
  zip_error_init(&err);
  // A zero-length buffer still needs a valid pointer for libzip.
  static const std::uint8_t kEmpty = 0;
  const void* data = impl->bytes.empty() ? &kEmpty : impl->bytes.data();
  // The 0 leaves ownership of the buffer with us: libzip reads straight from impl->bytes, which
  // must stay unchanged while the archive is open. Moving the impl pointer later does not move the
  // bytes.
  zip_source_t* src = zip_source_buffer_create(data, impl->bytes.size(), 0, &err);
  if (!src) {
    result = UnzipCodeFromLibzip(zip_error_code_zip(&err));
    zip_error_fini(&err);
    return nullptr;
  }
  zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &err);
  if (!za) {
    // A failed open leaves the source with the caller; after a successful one the archive owns it
    // and it must not be freed here.
    zip_source_free(src);
    result = UnzipCodeFromLibzip(zip_error_code_zip(&err));
    zip_error_fini(&err);
    return nullptr;
  }
  zip_error_fini(&err);
  impl->za = za;
  result = kUnzipOk;
  return std::unique_ptr<Archive>(new Archive(std::move(impl)));
}

std::uint64_t Archive::Count() const {
  zip_int64_t n = zip_get_num_entries(m_impl->za, 0);
  return n < 0 ? 0 : static_cast<std::uint64_t>(n);
}

int Archive::Stat(std::uint64_t index, EntryInfo* info) const {
  if (index >= Count()) return kUnzipIndexOutOfBounds;
  zip_stat_t st;
  zip_stat_init(&st);
  // The raw flag keeps libzip from converting the name itself, since StoredName needs the stored
  // bytes to choose the encoding.
  if (zip_stat_index(m_impl->za, index, ZIP_FL_ENC_RAW, &st) != 0)
    return UnzipCodeFromLibzip(zip_error_code_zip(zip_get_error(m_impl->za)));
  EntryInfo e;
  e.index = index;
  // libzip marks in valid which fields it could fill in; the others fall back to zero or an empty
  // name.
  e.name = (st.valid & ZIP_STAT_NAME) ? StoredName(st.name) : std::string();
  e.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
  e.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
  e.crc = (st.valid & ZIP_STAT_CRC) ? st.crc : 0;
  e.modified = (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0;
  e.compressionMethod = (st.valid & ZIP_STAT_COMP_METHOD) ? st.comp_method : 0;
  e.encryptionMethod = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) ? st.encryption_method : 0;
  e.encrypted = e.encryptionMethod != ZIP_EM_NONE;
  zip_uint8_t opsys = ZIP_OPSYS_DOS;
  zip_uint32_t attr = 0;
  if (zip_file_get_external_attributes(m_impl->za, index, 0, &opsys, &attr) != 0) {
    opsys = ZIP_OPSYS_DOS;
    attr = 0;
  }
  e.hostSystem = opsys;
  e.externalAttributes = attr;
  // The low byte holds DOS attributes for every host that writes them (Info-ZIP on Unix
  // does too); a Unix host keeps its mode in the high 16 bits.
  std::uint32_t dos = attr & 0xFF;
  // For example, attributes 0x41ED0000 give mode 040755, whose type bits 0040000 mark a folder.
  // Mode 0100444 is a regular file without the owner's write bit, so it becomes read-only. A mode
  // of 0 means none was recorded and says nothing about writing.
  if (opsys == ZIP_OPSYS_UNIX) {
    std::uint32_t mode = attr >> 16;
    std::uint32_t type = mode & 0170000;
    if (type == 0040000) dos |= kAttrFolder;
    if (type == 0120000) e.isSymlink = true;
    if (mode != 0 && (mode & 0200) == 0) dos |= kAttrReadOnly;
  }
  // A trailing separator marks a folder whatever the host system, which covers archives that set
  // no folder attribute.
  if (!e.name.empty() && (e.name.back() == '/' || e.name.back() == '\\')) dos |= kAttrFolder;
  e.attributes = dos;
  e.isFolder = (dos & kAttrFolder) != 0;
  *info = std::move(e);
  return kUnzipOk;
}

int Archive::List(std::vector<EntryInfo>* entries) const {
  entries->clear();
  const std::uint64_t n = Count();
  for (std::uint64_t i = 0; i < n; ++i) {
    EntryInfo e;
    int rc = Stat(i, &e);
    if (rc != kUnzipOk) return rc;
    entries->push_back(std::move(e));
  }
  return kUnzipOk;
}

// Compares the whole stored name, folder part included, after the same decoding as in Stat, so a
// name taken from EntryInfo finds its entry. Without a match *index stays untouched.
bool Archive::Locate(std::string_view name, bool ignoreCase, std::uint64_t* index) const {
  const std::uint64_t n = Count();
  for (std::uint64_t i = 0; i < n; ++i) {
    const std::string stored = StoredName(zip_get_name(m_impl->za, i, ZIP_FL_ENC_RAW));
    if (ignoreCase ? base::EqualsNoCase(stored, name) : stored == name) {
      *index = i;
      return true;
    }
  }
  return false;
}

// The sink receives blocks before the size and CRC of the whole entry are known, so a caller must
// treat the bytes as provisional until kUnzipOk comes back. The checks before opening run from the
// entry's own properties to the password, so an unsupported method is reported even when the
// password is missing.
int Archive::ExtractStream(std::uint64_t index, std::string_view password, const ByteSink& sink) const {
  EntryInfo info;
  int rc = Stat(index, &info);
  if (rc != kUnzipOk) return rc;
  if (info.isFolder && info.size == 0) return kUnzipOk;  // nothing to read
  // Methods libzip cannot handle are refused here: its own refusal of them leaks memory.
  if (!zip_compression_method_supported(static_cast<zip_int32_t>(info.compressionMethod), 0))
    return kUnzipUnknownCompression;
  if (info.encrypted && !zip_encryption_method_supported(info.encryptionMethod, 0))
    return kUnzipSkippedEncrypted;
  if (info.encrypted && password.empty()) return kUnzipBadPassword;
  if (!detail::PasswordUsable(password)) return kUnzipSyntax;
  // libzip wants a zero-terminated string, which a string_view does not promise.
  const std::string pw(password);
  zip_file_t* zf = zip_fopen_index_encrypted(m_impl->za, index, 0, info.encrypted ? pw.c_str() : nullptr);
  if (!zf) return UnzipCodeFromLibzip(zip_error_code_zip(zip_get_error(m_impl->za)));

  std::array<std::uint8_t, 64 * 1024> block;
  std::uint64_t total = 0;
  uLong crc = crc32(0, nullptr, 0);
  int result = kUnzipOk;
  for (;;) {
    zip_int64_t got = zip_fread(zf, block.data(), block.size());
    if (got < 0) {
      int ze = zip_error_code_zip(zip_file_get_error(zf));
      result = UnzipCodeFromLibzip(ze);
      // With a wrong password that passes the one-byte check the data inflates to
      // rubbish; report the password rather than a damaged archive.
      if (info.encrypted && (ze == ZIP_ER_COMPRESSED_DATA || ze == ZIP_ER_ZLIB || ze == ZIP_ER_CRC ||
                             ze == ZIP_ER_INCONS))
        result = kUnzipBadPassword;
      break;
    }
    if (got == 0) break;
    // Tested before the sink is called, so the sink never gets more than info.size bytes in total.
    // With a size of 100000 and 65536 bytes delivered, a block of up to 34464 still passes.
    if (total + static_cast<std::uint64_t>(got) > info.size) {
      // More data than the directory announced: the entry is damaged or forged, or a wrong
      // password decrypted it into rubbish.
      result = info.encrypted ? kUnzipBadPassword : kUnzipBadStructure;
      break;
    }
    total += static_cast<std::uint64_t>(got);
    crc = crc32_z(crc, block.data(), static_cast<z_size_t>(got));
    if (!sink(block.data(), static_cast<std::size_t>(got))) {
      result = kUnzipCancelled;
      break;
    }
  }
  zip_fclose(zf);
  if (result != kUnzipOk) return result;
  // The loop catches surplus data, so a difference here means the entry ended early.
  if (total != info.size) return info.encrypted ? kUnzipBadPassword : kUnzipBadStructure;
  if (static_cast<std::uint32_t>(crc) != info.crc) return info.encrypted ? kUnzipBadPassword : kUnzipBadCrc;
  return kUnzipOk;
}

// pos never exceeds bufferSize, so the subtraction in the sink cannot wrap. With a buffer of 70000
// and 65536 bytes stored, 4464 remain; a block of 5000 is refused whole, not cut. *written is set
// on failure too and then counts the bytes already copied.
int Archive::ExtractTo(std::uint64_t index, std::string_view password, std::uint8_t* buffer,
                       std::size_t bufferSize, std::size_t* written) const {
  std::size_t pos = 0;
  bool overflow = false;
  int rc = ExtractStream(index, password, [&](const std::uint8_t* data, std::size_t n) {
    if (n > bufferSize - pos) {
      overflow = true;
      return false;
    }
    std::copy(data, data + n, buffer + pos);
    pos += n;
    return true;
  });
  if (written) *written = pos;
  // The refusing sink made ExtractStream answer kUnzipCancelled; the real cause replaces it.
  if (overflow) return kUnzipBadStructure;
  return rc;
}

int Archive::Extract(std::uint64_t index, std::string_view password, std::vector<std::uint8_t>* out,
                     std::size_t maxSize) const {
  out->clear();
  EntryInfo info;
  int rc = Stat(index, &info);
  if (rc != kUnzipOk) return rc;
  // The announced size is held against the limit before any memory is reserved for it.
  if (info.size > maxSize) return kUnzipNoMemory;
  bool overflow = false;
  try {
    out->reserve(static_cast<std::size_t>(info.size));
    rc = ExtractStream(index, password, [&](const std::uint8_t* data, std::size_t n) {
      if (n > maxSize - out->size()) {
        overflow = true;
        return false;
      }
      out->insert(out->end(), data, data + n);
      return true;
    });
  } catch (const std::bad_alloc&) {
    out->clear();
    return kUnzipNoMemory;
  }
  if (overflow) rc = kUnzipBadStructure;
  // Unlike ExtractTo, no partial data is left behind on failure.
  if (rc != kUnzipOk) out->clear();
  return rc;
}

int InflateRaw(const std::uint8_t* source, std::size_t sourceSize, std::uint8_t* destination,
               std::size_t destinationSize, std::size_t* written) {
  if (written) *written = 0;
  z_stream zs{};
  // Negative window bits tell zlib to expect raw deflate data without header or trailer.
  if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return kUnzipNoMemory;
  std::size_t inPos = 0, outPos = 0;
  int result = kUnzipOk;
  for (;;) {
    // Tested first, so a destinationSize of 0 succeeds without looking at the source.
    if (outPos == destinationSize) break;  // the rest does not fit and is dropped
    if (zs.avail_in == 0) {
      // zlib counts in 32-bit uInt, so larger buffers go in slices: 5 GiB of input is fed as
      // 4294967295 and then 1073741825 bytes.
      std::size_t n = std::min<std::size_t>(sourceSize - inPos, UINT_MAX);
      zs.next_in = const_cast<Bytef*>(source + inPos);
      zs.avail_in = static_cast<uInt>(n);
      inPos += n;
    }
    std::size_t room = std::min<std::size_t>(destinationSize - outPos, UINT_MAX);
    zs.next_out = destination + outPos;
    zs.avail_out = static_cast<uInt>(room);
    int zr = inflate(&zs, Z_NO_FLUSH);
    outPos += room - zs.avail_out;
    if (zr == Z_STREAM_END) break;
    if (zr == Z_OK) continue;
    // Z_BUF_ERROR only means that no progress was possible. With all input handed over, the stream
    // has ended before its final block; an empty source ends here as well.
    if (zr == Z_BUF_ERROR && zs.avail_in == 0) {
      if (inPos < sourceSize) continue;  // feed the next slice
      result = kUnzipUnexpectedEnd;
      break;
    }
    result = zr == Z_MEM_ERROR ? kUnzipNoMemory : kUnzipBadStructure;
    break;
  }
  inflateEnd(&zs);
  if (written) *written = outPos;
  return result;
}

// To checksum data in pieces, pass the previous result as crc; the first piece starts from 0.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
  return static_cast<std::uint32_t>(crc32_z(crc, data, size));
}

}  // namespace lvx::zip
