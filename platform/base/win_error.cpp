/*
 * Translates errno values to Windows error numbers, and those numbers to English message text, by
 * scanning two constant tables. The two steps are independent and meet only in the number: a
 * caller usually takes one from LastWinError or WinErrorFromErrno and passes it to WinErrorMessage
 * later. ENOENT, for example, becomes 2, and 2 becomes "The system cannot find the file
 * specified." Both lookups have a fallback, so neither reports failure to its caller. The only
 * outside state read is errno.
 */
#include "platform/base/win_error.h"

#include <cerrno>

namespace lvx::base {

namespace {

// One row of the errno mapping. Several errno values may share a Windows number, so the mapping
// can't be run backwards: EACCES, EPERM and EISDIR all give 5.
struct ErrnoEntry {
  int err;
  std::uint32_t win;
};

// The scan takes the first row whose err matches, so a second row for the same errno value would
// have no effect. Each number used here also has a row in kMessages; keep that so when adding one,
// or its text becomes the fallback.
constexpr ErrnoEntry kErrnoTable[] = {
    {ENOENT, kErrorFileNotFound},      {ENOTDIR, kErrorPathNotFound},
    {EACCES, kErrorAccessDenied},      {EPERM, kErrorAccessDenied},
    {EROFS, kErrorWriteProtect},       {ENOMEM, kErrorNotEnoughMemory},
    {ENOEXEC, kErrorBadFormat},        {ELIBBAD, kErrorBadFormat},
    {EMFILE, kErrorTooManyOpenFiles},  {ENFILE, kErrorTooManyOpenFiles},
    {EBADF, kErrorInvalidHandle},      {EXDEV, kErrorNotSameDevice},
    {EEXIST, kErrorAlreadyExists},     {EINVAL, kErrorInvalidParameter},
    {ENOSPC, kErrorDiskFull},          {EDQUOT, kErrorDiskFull},
    {ENAMETOOLONG, kErrorFilenameExcedRange},
    {ENOTEMPTY, kErrorDirNotEmpty},    {EBUSY, kErrorBusy},
    {ETXTBSY, kErrorSharingViolation}, {EAGAIN, kErrorLockViolation},
    {EISDIR, kErrorAccessDenied},      {EPIPE, kErrorBrokenPipe},
    {ELOOP, kErrorCantResolveFilename},
    {EMLINK, kErrorTooManyLinks},      {ENOTSUP, kErrorNotSupported},
    {ENOSYS, kErrorNotSupported},      {ETIMEDOUT, kErrorTimeout},
    {ECANCELED, kErrorCancelled},      {EIO, kErrorGenFailure},
    {ENXIO, kErrorNotReady},           {ENODEV, kErrorNotReady},
    {EILSEQ, kErrorInvalidName},       {E2BIG, kErrorInvalidParameter},
};

// The text points at a string literal, which lives as long as the program, so rows own nothing.
struct MessageEntry {
  std::uint32_t code;
  const char* text;
};

// Holds more numbers than kErrnoTable produces, because codes such as kErrorElevationRequired or
// kEFail reach WinErrorMessage without coming from errno. A new WinError value needs its row here
// too.
constexpr MessageEntry kMessages[] = {
    {kErrorSuccess, "The operation completed successfully."},
    {kErrorInvalidFunction, "Incorrect function."},
    {kErrorFileNotFound, "The system cannot find the file specified."},
    {kErrorPathNotFound, "The system cannot find the path specified."},
    {kErrorTooManyOpenFiles, "The system cannot open the file."},
    {kErrorAccessDenied, "Access is denied."},
    {kErrorInvalidHandle, "The handle is invalid."},
    {kErrorNotEnoughMemory, "Not enough memory resources are available to process this command."},
    {kErrorBadFormat, "An attempt was made to load a program with an incorrect format."},
    {kErrorInvalidData, "The data is invalid."},
    {kErrorOutOfMemory, "Not enough memory resources are available to complete this operation."},
    {kErrorNotSameDevice, "The system cannot move the file to a different disk drive."},
    {kErrorWriteProtect, "The media is write protected."},
    {kErrorNotReady, "The device is not ready."},
    {kErrorGenFailure, "A device attached to the system is not functioning."},
    {kErrorSharingViolation,
     "The process cannot access the file because it is being used by another process."},
    {kErrorLockViolation,
     "The process cannot access the file because another process has locked a portion of the file."},
    {kErrorHandleDiskFull, "The disk is full."},
    {kErrorNotSupported, "The request is not supported."},
    {kErrorBadNetPath, "The network path was not found."},
    {kErrorFileExists, "The file exists."},
    {kErrorInvalidParameter, "The parameter is incorrect."},
    {kErrorBrokenPipe, "The pipe has been ended."},
    {kErrorDiskFull, "There is not enough space on the disk."},
    {kErrorInsufficientBuffer, "The data area passed to a system call is too small."},
    {kErrorInvalidName, "The filename, directory name, or volume label syntax is incorrect."},
    {kErrorDirNotEmpty, "The directory is not empty."},
    {kErrorBusy, "The requested resource is in use."},
    {kErrorAlreadyExists, "Cannot create a file when that file already exists."},
    {kErrorFilenameExcedRange, "The filename or extension is too long."},
    {kErrorDirectory, "The directory name is invalid."},
    {kErrorElevationRequired, "The requested operation requires elevation."},
    {kErrorTooManyLinks, "An attempt was made to create more links on a file than the file system supports."},
    {kErrorNoAssociation, "No application is associated with the specified file for this operation."},
    {kErrorCancelled, "The operation was canceled by the user."},
    {kErrorPrivilegeNotHeld, "A required privilege is not held by the client."},
    {kErrorLogonFailure, "The user name or password is incorrect."},
    {kErrorNoneMapped, "No mapping between account names and security IDs was done."},
    {kErrorInvalidSid, "The security ID structure is invalid."},
    {kErrorCantResolveFilename, "The name of the file cannot be resolved by the system."},
    {kErrorTimeout, "This operation returned because the timeout period expired."},
    {kEPointer, "Invalid pointer"},
    {kEFail, "Unspecified error"},
};

}  // namespace

std::uint32_t WinErrorFromErrno(int err) {
  // Zero has no row in the table, so without this test success would fall through to the general
  // failure below.
  if (err == 0) return kErrorSuccess;
  for (const auto& e : kErrnoTable)
    if (e.err == err) return e.win;
  // EIO maps to this same number, so a caller can't tell an I/O error from an unlisted errno
  // value.
  return kErrorGenFailure;
}

// Call this directly after the failing call: any library call in between may overwrite errno.
std::uint32_t LastWinError() { return WinErrorFromErrno(errno); }

// Compares the full 32-bit code, so the COM-style values match only in their unsigned form,
// 0x80004005 for kEFail. The text is copied into the returned string.
std::string WinErrorMessage(std::uint32_t code) {
  for (const auto& m : kMessages)
    if (m.code == code) return m.text;
  return "Unknown error.";
}

}  // namespace lvx::base
