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

template <typename Buffer>
FileReadResult ReadInto(const std::string& path, std::uint64_t maxBytes, Buffer& out) {
  out.clear();
  if (path.empty() || NamesNoFile(path)) return FileReadResult::kMissing;
  // Without waiting: a pipe opens at once this way, and is then refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? FileReadResult::kMissing : FileReadResult::kFailed;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return FileReadResult::kFailed;
  if (!S_ISREG(st.st_mode)) return FileReadResult::kNotRegular;
  if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > maxBytes) return FileReadResult::kTooLarge;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  try {
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t have = 0;
    // Room for one byte past the limit tells a file that grew beyond it.
    const std::uint64_t room = maxBytes < UINT64_MAX ? maxBytes + 1 : maxBytes;
    while (true) {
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

bool IsRegularFile(const std::string& nativePath) {
  struct stat st {};
  return !nativePath.empty() && !NamesNoFile(nativePath) && ::stat(nativePath.c_str(), &st) == 0 &&
         S_ISREG(st.st_mode);
}

bool IsSpecialFile(const std::string& nativePath) {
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
