#pragma once
// File-system services with Windows attributes. Paths here are native (see base/path.h).
//
// Attributes: read-only is the missing owner write bit; hidden is a name starting with "." or a
// stored flag; system, archive and temporary are stored flags (the extended attribute
// "user.lumivex.attributes"); compressed is the file system's compression flag; a symbolic link
// carries the reparse-point attribute and is never followed by walks; normal means none of the
// others.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lvx::sys {

constexpr std::uint32_t kAttrReadOnly = 0x1;
constexpr std::uint32_t kAttrHidden = 0x2;
constexpr std::uint32_t kAttrSystem = 0x4;
constexpr std::uint32_t kAttrDirectory = 0x10;
constexpr std::uint32_t kAttrArchive = 0x20;
constexpr std::uint32_t kAttrNormal = 0x80;
constexpr std::uint32_t kAttrTemporary = 0x100;
constexpr std::uint32_t kAttrReparsePoint = 0x400;
constexpr std::uint32_t kAttrCompressed = 0x800;
constexpr std::uint32_t kInvalidAttributes = 0xFFFFFFFFu;

// One directory entry. Times are seconds since 1970 (64-bit; 0 when unknown).
struct FileEntry {
  std::string name;
  std::uint32_t attributes = kInvalidAttributes;
  std::uint64_t size = 0;
  std::int64_t creationTime = 0;
  std::int64_t accessTime = 0;
  std::int64_t writeTime = 0;
  bool IsDirectory() const { return attributes != kInvalidAttributes && (attributes & kAttrDirectory); }
};

// The entry of the path itself (a link describes the link, not its target); nothing when the
// path does not exist. Sets errno on failure.
std::optional<FileEntry> GetFileEntry(const std::string& path);
// Attributes of the path, kInvalidAttributes when it does not exist.
std::uint32_t GetFileAttributes(const std::string& path);
// Sets read-only, hidden, system, archive, temporary (normal clears them). Directory,
// compressed and reparse bits are ignored. False with errno on failure.
bool SetFileAttributes(const std::string& path, std::uint32_t attributes);
// Switches the file system's compression flag; false with errno where unsupported.
bool SetFileCompression(const std::string& path, bool compressed);
// Sets the access and write times (seconds since 1970).
bool SetFileTimes(const std::string& path, std::int64_t accessTime, std::int64_t writeTime);

// The entries of a folder, without "." and "..", in the order the file system lists them.
// False with errno when the folder cannot be listed.
bool ListFolder(const std::string& folder, std::vector<FileEntry>& entries);

bool PathExists(const std::string& path);  // anything, a dangling link included
bool IsDirectory(const std::string& path);  // a folder, not a link to one

// True when some process holds the file open for writing or the file is locked by another
// process; used to answer "is in use".
bool IsFileInUse(const std::string& path);

// The permission bits of the path (following links); 0644 when it cannot be read.
unsigned GetFileMode(const std::string& path);

// Creates the folder and every missing parent (mode 0777 less the umask).
bool CreateFolders(const std::string& path);
bool RemoveFolder(const std::string& path);  // only an empty folder
bool RemoveFile(const std::string& path);    // a file or a link, never a folder
bool RenamePath(const std::string& from, const std::string& to);  // errno on failure
std::string GetCurrentFolder();
bool SetCurrentFolder(const std::string& path);

// Free and total bytes of the file system that holds the path.
bool GetDiskSpace(const std::string& path, std::uint64_t* freeBytes, std::uint64_t* totalBytes);

// A file written under a temporary name in the destination's folder and renamed over the
// destination only when complete, so that a failed or cancelled write leaves the old file as it
// was. A destination that does not exist yet is made under its own name (exclusively) and
// removed again when the write fails. The destructor discards an uncommitted file.
class AtomicFileWriter {
 public:
  AtomicFileWriter() = default;
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  static constexpr unsigned kKeepMode = 0xFFFFFFFFu;
  // Creates the temporary file; mode is applied at Commit. kKeepMode keeps an existing
  // destination's mode (a new file gets 0666 less the umask). With `failIfReadOnly`, a
  // destination that this process may not write is refused (errno EACCES), as an in-place write
  // would be.
  bool Open(const std::string& destination, unsigned mode = kKeepMode, bool failIfReadOnly = false);
  bool Write(const void* data, std::size_t size);
  int Descriptor() const { return m_fd; }
  // Closes, sets the mode, and renames over the destination. False (and the temporary file
  // removed) when any write, the close or the rename failed.
  bool Commit();
  void Discard();
  const std::string& TempPath() const { return m_temp; }

 private:
  int m_fd = -1;
  bool m_failed = false;
  bool m_direct = false;  // the destination did not exist and is written under its own name
  unsigned m_mode = 0644;
  std::string m_temp;
  std::string m_destination;
};

// A file opened for reading.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  bool Open(const std::string& path);
  // Bytes read, 0 at the end, -1 on error.
  long long Read(void* buffer, std::size_t size);
  // Reads at an offset without moving the position; bytes read, -1 on error.
  long long ReadAt(std::uint64_t offset, void* buffer, std::size_t size);
  std::uint64_t Size();
  // The permission bits of the open file.
  unsigned Mode() const { return m_mode; }
  // Gives the writer's file this file's times and, unless the caller knows there are none, its
  // stored attributes (the mode is the writer's).
  bool CopyMetadataTo(AtomicFileWriter& writer, bool storedAttributes = true);
  // Copies up to `size` bytes into the writer's file in the kernel where it can; answers the
  // bytes copied, 0 at the end, -1 on error.
  long long CopyTo(AtomicFileWriter& writer, std::size_t size);
  int Descriptor() const { return m_fd; }
  void Close();

 private:
  int m_fd = -1;
  unsigned m_mode = 0644;
  std::int64_t m_atimeSec = 0, m_atimeNsec = 0, m_mtimeSec = 0, m_mtimeNsec = 0;
};

// Reads a whole file into `data`; false with errno on failure. Refuses files above `maxBytes`
// with errno EFBIG.
bool ReadWholeFile(const std::string& path, std::string& data, std::uint64_t maxBytes);
// Appends the bytes to the file (created when missing) without rewriting what is there.
bool AppendToFile(const std::string& path, const std::string& data);

// Log files of the runtime. Neither follows a symbolic link at `path` (ELOOP) nor takes what is
// not a regular file (EINVAL). PrepareLogFile opens the file for writing: created with mode
// 0600 when missing, emptied when `truncate`, made writable for its owner when it was
// read-only. AppendToLogFile appends to a file that exists. Both close it again and return 0
// or an errno value.
int PrepareLogFile(const std::string& path, bool truncate);
int AppendToLogFile(const std::string& path, const std::string& data);

// Copies the stored attributes, the mode and the times of one file to another; links are
// recreated, not followed.
bool CopyFileMetadata(const std::string& from, const std::string& to);
// Recreates the symbolic link `from` at `to` (atomically replacing what is there).
bool CopySymlink(const std::string& from, const std::string& to);

}  // namespace lvx::sys
