#pragma once
// Windows error numbers and their texts. Scripts see Windows error numbers (File.RunAs,
// File.SetPermissions, the shell verbs, services); the platform layer works with errno. One
// table maps errno to the Windows number, one gives the system's message text for a number.

#include <cstdint>
#include <string>

namespace lvx::base {

// The Windows numbers the runtime hands out.
enum WinError : std::uint32_t {
  kErrorSuccess = 0,
  kErrorInvalidFunction = 1,
  kErrorFileNotFound = 2,
  kErrorPathNotFound = 3,
  kErrorTooManyOpenFiles = 4,
  kErrorAccessDenied = 5,
  kErrorInvalidHandle = 6,
  kErrorNotEnoughMemory = 8,
  kErrorBadFormat = 11,
  kErrorInvalidData = 13,
  kErrorOutOfMemory = 14,
  kErrorNotSameDevice = 17,
  kErrorWriteProtect = 19,
  kErrorNotReady = 21,
  kErrorGenFailure = 31,
  kErrorSharingViolation = 32,
  kErrorLockViolation = 33,
  kErrorHandleDiskFull = 39,
  kErrorNotSupported = 50,
  kErrorBadNetPath = 53,
  kErrorFileExists = 80,
  kErrorInvalidParameter = 87,
  kErrorBrokenPipe = 109,
  kErrorDiskFull = 112,
  kErrorInsufficientBuffer = 122,
  kErrorInvalidName = 123,
  kErrorDirNotEmpty = 145,
  kErrorBusy = 170,
  kErrorAlreadyExists = 183,
  kErrorFilenameExcedRange = 206,
  kErrorDirectory = 267,
  kErrorElevationRequired = 740,
  kErrorNoAssociation = 1155,
  kErrorCancelled = 1223,
  kErrorPrivilegeNotHeld = 1314,
  kErrorLogonFailure = 1326,
  kErrorNoneMapped = 1332,
  kErrorInvalidSid = 1337,
  kErrorTimeout = 1460,
  kErrorTooManyLinks = 1142,
  kErrorCantResolveFilename = 1921,
};

// COM-style failure codes that some actions hand out unchanged (as unsigned 32-bit numbers).
constexpr std::uint32_t kEPointer = 0x80004003u;
constexpr std::uint32_t kEFail = 0x80004005u;

// The Windows number for an errno value; 0 for 0, ERROR_GEN_FAILURE (31) for one without a
// closer match.
std::uint32_t WinErrorFromErrno(int err);
// WinErrorFromErrno(errno).
std::uint32_t LastWinError();

// The system's message text for a Windows number, without a line break at the end;
// "Unknown error." for a number without one.
std::string WinErrorMessage(std::uint32_t code);

}  // namespace lvx::base
