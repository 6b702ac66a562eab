#pragma once

// Shared by the zip layer's sources only; never included outside platform/zip.

#include <string>
#include <string_view>

#include <zip.h>

#include "platform/zip/zip_codes.h"

namespace lvx::zip::detail {

// Maps a libzip error number to the unzip numbers.
inline int UnzipCodeFromLibzip(int ze) {
  switch (ze) {
    case ZIP_ER_OK:
      return kUnzipOk;
    case ZIP_ER_NOENT:
      return kUnzipFileNotFound;
    case ZIP_ER_OPEN:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
      return kUnzipOpenArchiveFailed;
    case ZIP_ER_READ:
    case ZIP_ER_EOF:
      return kUnzipUnexpectedEnd;
    case ZIP_ER_MEMORY:
      return kUnzipNoMemory;
    case ZIP_ER_CRC:
      return kUnzipBadCrc;
    case ZIP_ER_COMPNOTSUPP:
      return kUnzipUnknownCompression;
    case ZIP_ER_ENCRNOTSUPP:
      return kUnzipSkippedEncrypted;
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
      return kUnzipBadPassword;
    case ZIP_ER_INVAL:
      return kUnzipSyntax;
    case ZIP_ER_CANCELLED:
      return kUnzipCancelled;
    case ZIP_ER_WRITE:
      return kUnzipDiskFull;
    case ZIP_ER_MULTIDISK:
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
    default:
      return kUnzipBadStructure;
  }
}

// Maps a libzip error number to the zip numbers.
inline int ZipCodeFromLibzip(int ze) {
  switch (ze) {
    case ZIP_ER_OK:
      return kZipOk;
    case ZIP_ER_NOENT:
      return kZipFileNotFound;
    case ZIP_ER_EOF:
      return kZipUnexpectedEnd;
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_MULTIDISK:
      return kZipBadStructure;
    case ZIP_ER_MEMORY:
      return kZipNoMemory;
    case ZIP_ER_TMPOPEN:
      return kZipTempFileFailed;
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
      return kZipReadFailed;
    case ZIP_ER_WRITE:
    case ZIP_ER_CLOSE:
      return kZipWriteFailed;
    case ZIP_ER_OPEN:
    case ZIP_ER_RENAME:
      return kZipCreateFailed;
    case ZIP_ER_INVAL:
    case ZIP_ER_EXISTS:
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_COMPNOTSUPP:
      return kZipInvalidParameters;
    case ZIP_ER_CANCELLED:
      return kZipInterrupted;
    case ZIP_ER_INTERNAL:
      return kZipInternal;
    default:
      return kZipNotCompleted;
  }
}

// Passwords reach libzip as C strings: a zero byte inside, or an overlong one, is refused.
inline bool PasswordUsable(std::string_view password) {
  return password.size() <= kMaxPasswordLength && password.find('\0') == std::string_view::npos;
}

// libzip's own text of an error number, without any of our inputs in it.
inline std::string LibzipErrorText(int ze) {
  zip_error_t e;
  zip_error_init_with_code(&e, ze);
  std::string text = zip_error_strerror(&e);
  zip_error_fini(&e);
  return text;
}

}  // namespace lvx::zip::detail
