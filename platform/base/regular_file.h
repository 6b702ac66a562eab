#pragma once
// Reading a whole file that a project or a script names. Such a name may lead anywhere: to a
// pipe nobody writes (an open would wait for a writer for ever), to a device that never ends
// ("/dev/zero"), to a folder. Only a regular file is read, and only up to a size the caller
// gives; the open never waits.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace lvx::base {

enum class FileReadResult {
  kOk,
  kMissing,     // nothing of that name (or a path that names no file)
  kNotRegular,  // a folder, a pipe, a socket or a device
  kTooLarge,    // more bytes than the caller takes
  kFailed,      // no permission, or a read error
};

// Opens a regular file for reading: the descriptor (blocking reads, closed on exec), or -1 with
// errno. The open never waits; a pipe, socket or device is refused with EACCES, a folder with
// EISDIR, so a reader treats them as it treats a file it may not read.
int OpenRegularFile(const std::string& nativePath);
// The same as a stream for reading bytes ("rb"); nullptr with errno.
std::FILE* OpenRegularFileStream(const std::string& nativePath);
// The size of an existing regular file (a link is followed); nothing for anything else.
std::optional<std::uint64_t> RegularFileSize(const std::string& nativePath);

// True for an existing regular file (a link is followed); never opens it.
bool IsRegularFile(const std::string& nativePath);
// True for something that exists but is neither a regular file nor a folder: a pipe, a socket
// or a device, which no reader or player should open. Never opens it.
bool IsSpecialFile(const std::string& nativePath);

// The whole content of a regular file of at most `maxBytes` bytes. A file that grows while it
// is read past the limit is refused too. `out` is empty unless the result is kOk.
FileReadResult ReadRegularFile(const std::string& nativePath, std::uint64_t maxBytes, std::string& out);
FileReadResult ReadRegularFile(const std::string& nativePath, std::uint64_t maxBytes, std::vector<std::uint8_t>& out);

}  // namespace lvx::base
