/*
 * Opens, measures and reads files by name while accepting regular files alone. The descriptor is
 * opened without blocking, its type is checked with fstat on that same descriptor, and just then
 * is it switched back to blocking reads. OpenRegularFile hands that descriptor to the caller and
 * OpenRegularFileStream wraps it in a stream, while both ReadRegularFile overloads share one
 * template that reads up to a byte limit and closes it. The size and type queries use stat on the
 * path and open nothing.
 */
#include "platform/base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <new>

#include "platform/base/path.h"

namespace lvx::base {

namespace {

// Opens without waiting (a pipe opens at once this way) and answers the descriptor and what
// it is; -1 when the open failed.
int OpenNonBlocking(const std::string& path, struct stat& st) {
  // Answering ENOENT here lets ReadInto report such a path as kMissing, like a name that does not
  // exist.
  if (path.empty() || NamesNoFile(path)) {
    errno = ENOENT;
    return -1;
  }
  // O_NOCTTY keeps a terminal device from becoming the controlling terminal of the process before
  // its type is known.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0) {
    // close may overwrite errno, so the fstat error is kept across it for the caller.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

// Clears O_NONBLOCK and leaves the other status flags as they are. Called once the file is known
// to be regular.
void ReadsBlock(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

template <typename Buffer>
FileReadResult ReadInto(const std::string& path, std::uint64_t maxBytes, Buffer& out) {
  out.clear();
  struct stat st {};
  const int fd = OpenNonBlocking(path, st);
  // errno still holds the open error here; ENOTDIR means a parent in the path is not a folder, so
  // the file cannot exist either.
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? FileReadResult::kMissing : FileReadResult::kFailed;
  // Closes the descriptor on each return below, and also when an exception leaves the function.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (!S_ISREG(st.st_mode)) return FileReadResult::kNotRegular;
  if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > maxBytes) return FileReadResult::kTooLarge;
  ReadsBlock(fd);
  try {
    // The size from fstat is just a first guess: the loop below goes on until read reports the
    // end, and the last resize cuts the buffer to what arrived.
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t have = 0;
    // Room for one byte past the limit tells a file that grew beyond it.
    const std::uint64_t room = maxBytes < UINT64_MAX ? maxBytes + 1 : maxBytes;
    while (true) {
      // With a limit of 100 and a file of 100 bytes, the full buffer grows to 101 and the next
      // read returns 0, giving kOk. If the file has gained a byte, have reaches 101, the loop
      // stops and the result is kTooLarge.
      if (have == out.size()) {
        if (have >= room) break;
        const std::uint64_t grown = have + (have < 65536 ? 65536 : have / 2);
        out.resize(static_cast<std::size_t>(grown < room ? grown : room));
      }
      const ssize_t n = ::read(fd, out.data() + have, out.size() - have);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        out.clear();
        return FileReadResult::kFailed;
      }
      if (n == 0) break;
      have += static_cast<std::size_t>(n);
    }
    out.resize(have);
  } catch (const std::bad_alloc&) {
    out.clear();
    return FileReadResult::kFailed;
  }
  if (out.size() > maxBytes) {
    out.clear();
    return FileReadResult::kTooLarge;
  }
  return FileReadResult::kOk;
}

}  // namespace

int OpenRegularFile(const std::string& nativePath) {
  struct stat st {};
  const int fd = OpenNonBlocking(nativePath, st);
  if (fd < 0) return -1;
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    // errno is set after the close so that close cannot replace it.
    errno = S_ISDIR(st.st_mode) ? EISDIR : EACCES;
    return -1;
  }
  ReadsBlock(fd);
  return fd;
}

std::FILE* OpenRegularFileStream(const std::string& nativePath) {
  const int fd = OpenRegularFile(nativePath);
  if (fd < 0) return nullptr;
  // On success the stream owns the descriptor, and fclose closes it. When fdopen fails the
  // descriptor still belongs to this function, which closes it.
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
  }
  return file;
}

std::optional<std::uint64_t> RegularFileSize(const std::string& nativePath) {
  struct stat st {};
  if (nativePath.empty() || NamesNoFile(nativePath) || ::stat(nativePath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

bool IsRegularFile(const std::string& nativePath) {
  struct stat st {};
  return !nativePath.empty() && !NamesNoFile(nativePath) && ::stat(nativePath.c_str(), &st) == 0 &&
         S_ISREG(st.st_mode);
}

bool IsSpecialFile(const std::string& nativePath) {
  // stat follows links, so a link to a device counts as special, while a link to nothing fails
  // stat and gives false.
  struct stat st {};
  return !nativePath.empty() && !NamesNoFile(nativePath) && ::stat(nativePath.c_str(), &st) == 0 &&
         !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

FileReadResult ReadRegularFile(const std::string& nativePath, std::uint64_t maxBytes, std::string& out) {
  return ReadInto(nativePath, maxBytes, out);
}

FileReadResult ReadRegularFile(const std::string& nativePath, std::uint64_t maxBytes,
                               std::vector<std::uint8_t>& out) {
  return ReadInto(nativePath, maxBytes, out);
}

}  // namespace lvx::base
