#pragma once

// Result numbers of the zip layer. The unzip side and the zip side keep separate number
// ranges, as the class library and the "Zip" script library map each range on its own.
// 0 is success on both sides.

namespace lvx::zip {

// Numbers of reading, listing and extracting operations.
enum UnzipCode : int {
  kUnzipOk = 0,
  kUnzipUnexpectedEnd = 2,  // archive ends before a record or entry does
  kUnzipBadStructure = 3,   // archive structure invalid, size mismatch, unsafe entry name
  kUnzipNoMemory = 4,
  kUnzipFileNotFound = 9,  // archive file or source missing
  kUnzipNothingToDo = 11,  // no entry matched the item specification
  kUnzipIndexOutOfBounds = 25,
  kUnzipCreateOutputFailed = 28,
  kUnzipOpenArchiveFailed = 29,
  kUnzipBadCrc = 39,
  kUnzipCancelled = 40,  // a progress callback asked to stop
  kUnzipSkippedEncrypted = 41,
  kUnzipUnknownCompression = 42,
  kUnzipBadPassword = 44,  // wrong or missing password
  kUnzipBusy = 45,         // a zip operation is already running on this thread
  kUnzipSyntax = 47,       // invalid parameters (empty name, overlong password)
  kUnzipDiskFull = 50,
};

// Numbers of adding and writing operations.
enum ZipCode : int {
  kZipOk = 0,
  kZipBusy = 1,
  kZipUnexpectedEnd = 2,
  kZipBadStructure = 3,
  kZipNoMemory = 4,
  kZipInternal = 5,
  kZipEntryTooBig = 6,
  kZipInterrupted = 9,
  kZipTempFileFailed = 10,
  kZipReadFailed = 11,
  kZipNothingToDo = 12,
  kZipWriteFailed = 14,
  kZipCreateFailed = 15,
  kZipInvalidParameters = 16,
  kZipNotCompleted = 17,
  kZipFileNotFound = 18,
};

// Longest password the layer accepts (the zip component's limit).
inline constexpr unsigned kMaxPasswordLength = 99;

}  // namespace lvx::zip
