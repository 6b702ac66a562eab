/*
 * Offers Windows-style file operations on top of Linux calls. Path functions read and change
 * attributes, times, folders and links; flags that a file mode cannot express are kept as decimal
 * text in an extended attribute. AtomicFileWriter is opened, written and then committed, and
 * removes its file when dropped uncommitted. InputFile reads regular files and can pass their data
 * and metadata on to such a writer. Where errno carries the reason for a failure, clean-up code
 * saves and restores it, while the log functions return the error number itself.
 */
#include "platform/sys/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/path.h"
#include "platform/base/regular_file.h"

namespace lvx::sys {

namespace {

constexpr const char* kAttrName = "user.lumivex.attributes";
// The flags kept in the extended attribute. Read-only, directory and link are worked out from the
// file's mode on each query, so they must not be stored here as well.
constexpr std::uint32_t kStoredMask = kAttrHidden | kAttrSystem | kAttrArchive | kAttrTemporary;

// Answers 0 when the attribute is missing, unreadable or longer than 31 bytes, so a file without
// stored flags is not an error. The mask drops bits that other code may have written.
std::uint32_t ReadStoredFlags(const std::string& path) {
  char buf[32];
  ssize_t n = ::lgetxattr(path.c_str(), kAttrName, buf, sizeof buf - 1);
  if (n <= 0) return 0;
  buf[n] = 0;
  return static_cast<std::uint32_t>(std::strtoul(buf, nullptr, 10)) & kStoredMask;
}

bool WriteStoredFlags(const std::string& path, std::uint32_t flags) {
  flags &= kStoredMask;
  // No flags means no attribute. Having nothing to remove, or a file system or file kind that
  // takes no such attributes, counts as success because the wanted state already holds.
  if (flags == 0) {
    if (::lremovexattr(path.c_str(), kAttrName) == 0) return true;
    return errno == ENODATA || errno == ENOTSUP || errno == EPERM;
  }
  std::string text = std::to_string(flags);
  return ::lsetxattr(path.c_str(), kAttrName, text.data(), text.size(), 0) == 0;
}

// Builds one entry without following a link. The name is resolved against dirFd for statx, while
// fullPath supplies the reported name and the path for the stored flags, so both must mean the
// same file.
std::optional<FileEntry> EntryAt(int dirFd, const char* name, const std::string& fullPath) {
  struct statx sx;
  if (::statx(dirFd, name, AT_SYMLINK_NOFOLLOW,
              STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_ATIME | STATX_MTIME | STATX_BTIME, &sx) != 0)
    return std::nullopt;
  FileEntry e;
  e.name = std::string(base::NamePart(fullPath));
  std::uint32_t a = 0;
  bool link = S_ISLNK(sx.stx_mode);
  if (link) a |= kAttrReparsePoint;
  else if (S_ISDIR(sx.stx_mode)) a |= kAttrDirectory;
  if (!link && !(sx.stx_mode & S_IWUSR)) a |= kAttrReadOnly;
  // A leading dot hides the file, as is usual on Linux, except for "." and ".." themselves.
  if (!e.name.empty() && e.name[0] == '.' && e.name != "." && e.name != "..") a |= kAttrHidden;
  if (sx.stx_attributes_mask & STATX_ATTR_COMPRESSED && sx.stx_attributes & STATX_ATTR_COMPRESSED)
    a |= kAttrCompressed;
  if (!link) a |= ReadStoredFlags(fullPath);
  // kAttrNormal stands alone: it is set just when none of the other attributes applies.
  if (!(a & (kAttrDirectory | kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive | kAttrTemporary |
             kAttrCompressed | kAttrReparsePoint)))
    a |= kAttrNormal;
  e.attributes = a;
  e.size = (S_ISREG(sx.stx_mode)) ? sx.stx_size : 0;
  e.accessTime = sx.stx_atime.tv_sec;
  e.writeTime = sx.stx_mtime.tv_sec;
  // File systems that keep no creation time leave the bit out of the mask; the write time then
  // takes its place.
  e.creationTime = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_mtime.tv_sec;
  return e;
}

}  // namespace

std::optional<FileEntry> GetFileEntry(const std::string& path) {
  if (path.empty()) {
    errno = ENOENT;
    return std::nullopt;
  }
  return EntryAt(AT_FDCWD, path.c_str(), path);
}

std::uint32_t GetFileAttributes(const std::string& path) {
  auto e = GetFileEntry(path);
  return e ? e->attributes : kInvalidAttributes;
}

// Splits the attributes over two places: read-only becomes the file mode, the rest goes to the
// extended attribute. The mode is changed first, and a failure there leaves the stored flags as
// they were.
bool SetFileAttributes(const std::string& path, std::uint32_t attributes) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return false;
  // kAttrNormal overrides the flags given with it: the file becomes writable and its stored flags
  // are removed.
  if (attributes & kAttrNormal) attributes &= ~(kAttrReadOnly | kStoredMask);
  if (!S_ISLNK(st.st_mode)) {
    mode_t mode = st.st_mode & 07777;
    // Read-only takes write permission from everybody, but clearing it gives it back to the owner
    // alone. A file with mode 0666 becomes 0444 and then 0644, not 0666 again.
    mode_t wanted = (attributes & kAttrReadOnly) ? (mode & ~0222) : (mode | S_IWUSR);
    if (wanted != mode && ::chmod(path.c_str(), wanted) != 0) return false;
  }
  std::uint32_t stored = attributes & kStoredMask;
  std::string name(base::NamePart(path));
  if (!name.empty() && name[0] == '.') stored &= ~kAttrHidden;  // hidden by its name already
  if (S_ISLNK(st.st_mode) && stored == 0) return true;
  return WriteStoredFlags(path, stored);
}

bool SetFileCompression(const std::string& path, bool compressed) {
  // O_NONBLOCK keeps the open from waiting when the path is a pipe without a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    // The other inode flags must be carried over, since the set call replaces the whole word.
    int wanted = compressed ? (flags | FS_COMPR_FL) : (flags & ~FS_COMPR_FL);
    if (wanted != flags) ok = ::ioctl(fd, FS_IOC_SETFLAGS, &wanted) == 0;
    if (ok && compressed) {
      // Some file systems accept the flag and drop it; read it back.
      ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_COMPR_FL);
      if (!ok) errno = ENOTSUP;
    }
  }
  int saved = errno;
  ::close(fd);
  errno = saved;
  return ok;
}

// Times are whole seconds since 1970. On a link the link's own times change, not its target's.
bool SetFileTimes(const std::string& path, std::int64_t accessTime, std::int64_t writeTime) {
  struct timespec ts[2] = {{static_cast<time_t>(accessTime), 0}, {static_cast<time_t>(writeTime), 0}};
  return ::utimensat(AT_FDCWD, path.c_str(), ts, AT_SYMLINK_NOFOLLOW) == 0;
}

bool ListFolder(const std::string& folder, std::vector<FileEntry>& entries) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // From here the directory stream owns the descriptor, and closedir closes it. The descriptor
  // stays valid for EntryAt during the loop; it is closed by hand just when fdopendir fails.
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    return false;
  }
  // An empty folder lists the current one and gives paths without a prefix; "/" gets no second
  // slash.
  std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  while (dirent* de = ::readdir(d)) {
    if (!std::strcmp(de->d_name, ".") || !std::strcmp(de->d_name, "..")) continue;
    // An entry that disappears between readdir and statx is left out without failing the listing.
    // New entries are added behind those already in the vector.
    if (auto e = EntryAt(fd, de->d_name, prefix + de->d_name)) entries.push_back(std::move(*e));
  }
  ::closedir(d);
  return true;
}

// Looks at the link itself, so a link whose target is gone still exists.
bool PathExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

// A link to a folder is not a directory here, because the link is not followed.
bool IsDirectory(const std::string& path) {
  struct stat st;
  return !path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Searches the open descriptors of the running processes for one with the same device and inode,
// so another hard link to the file counts too. Processes whose descriptor folder cannot be opened
// are passed over, so false means that no use was seen.
bool IsFileInUse(const std::string& path) {
  struct stat target;
  if (::stat(path.c_str(), &target) != 0) return false;
  DIR* proc = ::opendir("/proc");
  if (!proc) return false;
  bool inUse = false;
  while (!inUse) {
    dirent* pe = ::readdir(proc);
    if (!pe) break;
    // Process folders in /proc are named by number; other entries are skipped.
    if (pe->d_name[0] < '0' || pe->d_name[0] > '9') continue;
    std::string fdDir = std::string("/proc/") + pe->d_name + "/fd";
    DIR* fds = ::opendir(fdDir.c_str());
    if (!fds) continue;
    while (dirent* fe = ::readdir(fds)) {
      if (fe->d_name[0] == '.') continue;
      struct stat st;
      if (::fstatat(::dirfd(fds), fe->d_name, &st, 0) == 0 && st.st_dev == target.st_dev &&
          st.st_ino == target.st_ino) {
        inUse = true;
        break;
      }
    }
    ::closedir(fds);
  }
  ::closedir(proc);
  return inUse;
}

// Follows links, and falls back to 0644 when the file cannot be examined.
unsigned GetFileMode(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
}

// Works upwards until it meets something that exists, then creates folders on the way back: for
// "a/b/c" with only "a" present it makes "a/b", then "a/b/c". An existing non-folder in the way
// gives false.
bool CreateFolders(const std::string& path) {
  std::string p = base::StripTrailingSeparators(path);
  if (p.empty()) return false;
  struct stat st;
  if (::stat(p.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  std::string parent(base::FolderPart(p));
  if (!parent.empty() && parent != p && !CreateFolders(parent)) return false;
  // EEXIST is accepted because another process may have made the folder since the check above.
  return ::mkdir(p.c_str(), 0777) == 0 || errno == EEXIST;
}

bool RemoveFolder(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

// A link to a folder is removed as a link, because lstat does not follow it; a real folder is
// refused with EISDIR.
bool RemoveFile(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  return ::unlink(path.c_str()) == 0;
}

bool RenamePath(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

std::string GetCurrentFolder() {
  std::vector<char> buf(4096);
  // ERANGE means the buffer is too small, so it doubles from 4096 bytes until the path fits.
  // Another error gives an empty string.
  while (!::getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE) return std::string();
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

bool SetCurrentFolder(const std::string& path) { return !path.empty() && ::chdir(path.c_str()) == 0; }

bool GetDiskSpace(const std::string& path, std::uint64_t* freeBytes, std::uint64_t* totalBytes) {
  struct statvfs vs;
  if (::statvfs(path.c_str(), &vs) != 0) {
    if (freeBytes) *freeBytes = 0;
    if (totalBytes) *totalBytes = 0;
    return false;
  }
  // f_bfree also counts blocks reserved for privileged processes, so an ordinary user may be able
  // to write less than this. Block counts are in units of f_frsize.
  if (freeBytes) *freeBytes = static_cast<std::uint64_t>(vs.f_bfree) * vs.f_frsize;
  if (totalBytes) *totalBytes = static_cast<std::uint64_t>(vs.f_blocks) * vs.f_frsize;
  return true;
}

// The umask, read once (reading it means setting it, so it is not read again).
static mode_t ProcessUmask() {
  static const mode_t mask = [] {
    mode_t m = ::umask(022);
    ::umask(m);
    return m;
  }();
  return mask;
}

// ---- AtomicFileWriter ------------------------------------------------------------------------

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

bool AtomicFileWriter::Open(const std::string& destination, unsigned mode, bool failIfReadOnly) {
  Discard();
  m_destination = destination;
  m_failed = false;
  struct stat st;
  const bool exists = ::stat(destination.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  // A pipe, socket or device is never replaced by a file renamed over it (nor written into).
  if (exists && !S_ISREG(st.st_mode)) {
    errno = EACCES;
    return false;
  }
  // Replacing by rename needs write permission on the folder, not on the file, so a read-only file
  // would be replaced without this check.
  if (failIfReadOnly && exists && ::access(destination.c_str(), W_OK) != 0) return false;
  if (mode == kKeepMode) {
    if (exists) {
      mode = st.st_mode & 07777;
    } else {
      // A new file gets the usual mode: with a umask of 022, 0666 becomes 0644.
      mode = 0666 & ~ProcessUmask();
    }
  }
  m_mode = mode;
  m_direct = false;
  // Nothing there yet: the file is made under its own name. O_EXCL means nothing is ever
  // replaced this way, and a write that fails removes what it made.
  m_fd = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, m_mode | S_IWUSR);
  if (m_fd >= 0) {
    // m_temp names the file to delete if the write is given up. Here it is the destination itself,
    // and m_direct tells Commit that no rename is needed.
    m_temp = destination;
    m_direct = true;
    return true;
  }
  // EEXIST also covers a link whose target is missing, which stat above reported as absent. The
  // temporary file then replaces the link itself.
  if (errno != EEXIST) return false;
  std::string folder(base::FolderPart(destination));
  std::string name(base::NamePart(destination));
  // The temporary file sits beside the destination because rename cannot cross file systems. For
  // "/srv/a.txt" the name is "/srv/.a.txt.lvxtmp-" and eight more characters.
  std::string prefix = (folder.empty() ? std::string() : (folder == "/" ? folder : folder + "/")) + "." + name +
                       ".lvxtmp-";
  // The temporary file is made with its final mode; only bits the umask takes are set again at
  // the end.
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  // Threads of one process start from the same value and can produce equal names. O_EXCL lets one
  // of them win, and the other moves on to its next number.
  static thread_local std::uint64_t counter = static_cast<std::uint64_t>(::getpid()) << 20;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::uint64_t n = ++counter * 0x9E3779B97F4A7C15ull;
    std::string candidate = prefix;
    for (int i = 0; i < 8; ++i, n /= 36) candidate.push_back(kDigits[n % 36]);
    m_fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, m_mode | S_IWUSR);
    if (m_fd >= 0) {
      m_temp = candidate;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool AtomicFileWriter::Write(const void* data, std::size_t size) {
  // One failed write makes later ones fail too and lets Commit refuse, so a file with a gap never
  // replaces the destination.
  if (m_fd < 0 || m_failed) return false;
  auto p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(m_fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      m_failed = true;
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool AtomicFileWriter::Commit() {
  if (m_fd < 0) return false;
  // Works out the mode the file got at creation. With a umask of 022, a wanted 0644 is already
  // right, while 0666 was created as 0644 and 0444 as 0644 with the added owner write bit; both of
  // those need the fchmod.
  mode_t created = (m_mode | S_IWUSR) & ~ProcessUmask() & 0777;
  bool needsMode = created != m_mode;
  bool ok = !m_failed && (!needsMode || ::fchmod(m_fd, m_mode) == 0);
  int saved = errno;
  // Close may report a write error that was held back, so its failure must stop the rename. An
  // earlier error keeps its own errno.
  if (::close(m_fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  m_fd = -1;
  if (ok && !m_direct && ::rename(m_temp.c_str(), m_destination.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) ::unlink(m_temp.c_str());
  // Forgetting the name keeps the destructor's Discard from deleting a committed file, which in
  // the direct case bears this very name.
  m_temp.clear();
  errno = saved;
  return ok;
}

// Can be called repeatedly, and runs from Open and the destructor. It restores errno so that the
// caller still sees why the write failed.
void AtomicFileWriter::Discard() {
  int saved = errno;
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  if (!m_temp.empty()) ::unlink(m_temp.c_str());
  m_temp.clear();
  errno = saved;
}

// ---- InputFile -------------------------------------------------------------------------------

InputFile::~InputFile() { Close(); }

bool InputFile::Open(const std::string& path) {
  Close();
  // Only a regular file: a pipe nobody writes would hold the open for ever, a device would
  // never end.
  m_fd = base::OpenRegularFile(path);
  if (m_fd < 0) return false;
  struct stat st;
  if (::fstat(m_fd, &st) != 0) {
    Close();
    return false;
  }
  // Mode and times are noted at opening, before reading can move the access time.
  m_mode = st.st_mode & 07777;
  m_atimeSec = st.st_atim.tv_sec;
  m_atimeNsec = st.st_atim.tv_nsec;
  m_mtimeSec = st.st_mtim.tv_sec;
  m_mtimeNsec = st.st_mtim.tv_nsec;
  return true;
}

// May return fewer bytes than asked for; 0 is the end of the file and -1 an error.
long long InputFile::Read(void* buffer, std::size_t size) {
  while (true) {
    ssize_t n = ::read(m_fd, buffer, size);
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

// Must run after the last data is written, since a later write would change the modification time
// again, and before Commit, which closes the descriptor. A source without stored flags is no
// failure, and the times are set even if copying the flags failed.
bool InputFile::CopyMetadataTo(AtomicFileWriter& writer, bool storedAttributes) {
  if (m_fd < 0 || writer.Descriptor() < 0) return false;
  bool ok = true;
  char buf[32];
  ssize_t n = storedAttributes ? ::fgetxattr(m_fd, kAttrName, buf, sizeof buf) : 0;
  if (n > 0) ok = ::fsetxattr(writer.Descriptor(), kAttrName, buf, static_cast<std::size_t>(n), 0) == 0;
  struct timespec ts[2] = {{static_cast<time_t>(m_atimeSec), static_cast<long>(m_atimeNsec)},
                           {static_cast<time_t>(m_mtimeSec), static_cast<long>(m_mtimeNsec)}};
  return ::futimens(writer.Descriptor(), ts) == 0 && ok;
}

// Leaves the read position alone. A count below size means the file ended there; an error gives -1
// even after some bytes were read.
long long InputFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) {
  std::size_t got = 0;
  auto p = static_cast<char*>(buffer);
  while (got < size) {
    ssize_t n = ::pread(m_fd, p + got, size - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<long long>(got);
}

std::uint64_t InputFile::Size() {
  struct stat st;
  return (m_fd >= 0 && ::fstat(m_fd, &st) == 0) ? static_cast<std::uint64_t>(st.st_size) : 0;
}

// Copies up to size bytes and returns the number copied, so the caller repeats it until 0. With
// null offsets the kernel copy moves both file positions, just as the fallback's read and write
// do.
long long InputFile::CopyTo(AtomicFileWriter& writer, std::size_t size) {
  static thread_local bool kernelCopy = true;
  if (kernelCopy) {
    ssize_t n = ::copy_file_range(m_fd, nullptr, writer.Descriptor(), nullptr, size, 0);
    if (n >= 0) return n;
    // These errors mean that the kernel cannot copy between this pair of files, and the buffer
    // copy takes over. Others are real failures.
    if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) return -1;
  }
  std::vector<char> buf(std::min<std::size_t>(size, 1 << 20));
  long long n = Read(buf.data(), buf.size());
  if (n > 0 && !writer.Write(buf.data(), static_cast<std::size_t>(n))) return -1;
  return n;
}

void InputFile::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

bool ReadWholeFile(const std::string& path, std::string& data, std::uint64_t maxBytes) {
  data.clear();
  InputFile in;
  if (!in.Open(path)) return false;
  struct stat st;
  if (::fstat(in.Descriptor(), &st) != 0) return false;
  // Refuses a large file before reading it. The loop checks again because a file can grow
  // meanwhile or report a size of 0, as those in /proc do. With a limit of 10000, a first block of
  // 8192 bytes fits and a second of 4000 fails, leaving the first in data.
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    errno = EFBIG;
    return false;
  }
  char buf[8192];
  while (true) {
    long long n = in.Read(buf, sizeof buf);
    if (n < 0) return false;
    if (n == 0) break;
    if (data.size() + static_cast<std::size_t>(n) > maxBytes) {
      errno = EFBIG;
      return false;
    }
    data.append(buf, static_cast<std::size_t>(n));
  }
  return true;
}

namespace {

// Opens a log file without following a link and checks that it is a regular file; -1 with
// errno set otherwise.
int OpenLogFile(const std::string& path, int flags) {
  // O_NONBLOCK keeps a pipe from blocking the open before the type check can reject it. The mode
  // 0600 matters just when flags contain O_CREAT.
  int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

}  // namespace

int PrepareLogFile(const std::string& path, bool truncate) {
  // A read-only file becomes writable for its owner; the mode is changed through the opened
  // file, so no link is followed.
  if (int ro = OpenLogFile(path, O_RDONLY); ro >= 0) {
    struct stat st {};
    if (::fstat(ro, &st) == 0 && (st.st_mode & S_IWUSR) == 0) (void)::fchmod(ro, (st.st_mode & 07777) | S_IWUSR);
    ::close(ro);
  }
  const int fd = OpenLogFile(path, O_RDWR | O_CREAT | (truncate ? O_TRUNC : 0));
  // A result of 0 means success, so an unset errno is turned into EIO.
  if (fd < 0) return errno ? errno : EIO;
  ::close(fd);
  return 0;
}

int AppendToLogFile(const std::string& path, const std::string& data) {
  // Without O_CREAT a missing log is an error, so PrepareLogFile has to come first. O_APPEND puts
  // each write at the current end, even if others write to the same log.
  const int fd = OpenLogFile(path, O_WRONLY | O_APPEND);
  if (fd < 0) return errno ? errno : EIO;
  const char* p = data.data();
  std::size_t left = data.size();
  int result = 0;
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      result = errno;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  ::close(fd);
  return result;
}

bool AppendToFile(const std::string& path, const std::string& data) {
  // Without waiting for a reader of a pipe; only a regular file is written.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EACCES;
    return false;
  }
  // Non-blocking mode served the open; the writes below expect ordinary blocking behaviour.
  if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  const char* p = data.data();
  std::size_t left = data.size();
  bool ok = true;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  int saved = errno;
  // A failed close reports its own errno; otherwise the one from the write loop is put back.
  if (::close(fd) != 0) ok = false;
  else errno = saved;
  return ok;
}

bool CopyFileMetadata(const std::string& from, const std::string& to) {
  struct stat st;
  if (::lstat(from.c_str(), &st) != 0) return false;
  bool ok = true;
  // A link has no mode or stored flags of its own to pass on, and chmod would reach through to the
  // target; just its times are copied.
  if (!S_ISLNK(st.st_mode)) {
    ok = ::chmod(to.c_str(), st.st_mode & 07777) == 0;
    std::uint32_t flags = ReadStoredFlags(from);
    if (flags) ok = WriteStoredFlags(to, flags) && ok;
  }
  struct timespec ts[2] = {st.st_atim, st.st_mtim};
  return ::utimensat(AT_FDCWD, to.c_str(), ts, AT_SYMLINK_NOFOLLOW) == 0 && ok;
}

bool CopySymlink(const std::string& from, const std::string& to) {
  std::vector<char> target(4096);
  ssize_t n = ::readlink(from.c_str(), target.data(), target.size() - 1);
  if (n < 0) return false;
  // readlink does not terminate the text, which is why one byte of the buffer was held back.
  target[static_cast<std::size_t>(n)] = 0;
  std::string folder(base::FolderPart(to));
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = (folder.empty() ? std::string() : folder + "/") + "." + std::string(base::NamePart(to)) +
                       ".lvxlnk-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    // symlink cannot replace an existing name, so the link is made under a temporary name and
    // renamed over the destination in one step. A name already taken leads to the next attempt
    // number.
    if (::symlink(target.data(), temp.c_str()) == 0) {
      if (::rename(temp.c_str(), to.c_str()) == 0) return true;
      int saved = errno;
      ::unlink(temp.c_str());
      errno = saved;
      return false;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

}  // namespace lvx::sys
