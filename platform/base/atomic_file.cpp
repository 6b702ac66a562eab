/*
 * Replaces a file's content in one step. Open creates a temporary file in the target's folder,
 * Write appends to it, and Commit flushes it and renames it over the target, in that order. An
 * open descriptor marks a write in progress, without which Write and Commit return EBADF; a
 * temporary path still set tells Discard what to remove.
 */
#include "platform/base/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace lvx::base {

namespace {

// The temporary file has to share the target's folder, since rename works only within one file
// system; "a.txt" gives "." and "/a.txt" gives "/".
std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

int AtomicFile::Open(const std::string& path) {
  Discard();
  if (path.empty() || path.back() == '/') return ENOENT;
  struct stat st {};
  bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return EISDIR;
  // A pipe, socket or device is never replaced by a file renamed over it.
  if (exists && !S_ISREG(st.st_mode)) return EACCES;
  // Rename needs write permission on the folder only, so a read-only target has to be refused
  // here.
  if (exists && ::access(path.c_str(), W_OK) != 0) return errno;
  const std::string folder = FolderOf(path);
  const auto slash = path.find_last_of('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::random_device rd;
  std::mt19937_64 gen((uint64_t(rd()) << 32) ^ rd());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[17];
    static const char kDigits[] = "0123456789abcdef";
    uint64_t r = gen();
    for (int i = 0; i < 16; ++i, r >>= 4) suffix[i] = kDigits[r & 15];
    suffix[16] = 0;
    std::string temp = folder + "/." + base + "." + suffix + ".tmp";
    // O_EXCL: never follow or reuse a name planted by someone else.
    const int mode = exists ? (st.st_mode & 07777) : 0666;
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return errno;
    }
    // The umask cuts the mode given to open: under 022 an existing 0664 would have become 0644, so
    // it is set again.
    if (exists) ::fchmod(fd, st.st_mode & 07777);
    m_fd = fd;
    m_path = path;
    m_tempPath = temp;
    return 0;
  }
  return EEXIST;
}

int AtomicFile::Write(const void* data, size_t size) {
  if (m_fd < 0) return EBADF;
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(m_fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

int AtomicFile::Commit() {
  if (m_fd < 0) return EBADF;
  int err = 0;
  // Flushed before the rename, so that after a crash the target's name does not stand for data
  // that was still unwritten.
  if (::fsync(m_fd) != 0) err = errno;
  if (::close(m_fd) != 0 && !err) err = errno;
  // Cleared even when close fails, so that Discard does not close a number that may since belong
  // to another file.
  m_fd = -1;
  if (!err && ::rename(m_tempPath.c_str(), m_path.c_str()) != 0) err = errno;
  if (err) ::unlink(m_tempPath.c_str());
  m_tempPath.clear();
  return err;
}

void AtomicFile::Discard() {
  if (m_fd >= 0) {
    ::close(m_fd);
    m_fd = -1;
  }
  if (!m_tempPath.empty()) {
    ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
  }
}

}  // namespace lvx::base
