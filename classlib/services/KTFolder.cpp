/*
 * Carries out folder, drive, process and rename requests through the lvx::sys layer, after
 * bringing paths into native form. It also keeps work for the next start in the registry store.
 * MoveOnReboot and DeleteOnReboot append source and destination pairs to one multi-string value,
 * where an empty destination means deletion, and RunOnReboot writes one value per program under a
 * separate key. RunPendingRebootOperations later reads both places, removes the entries and
 * performs them, file operations before programs.
 */
#include "classlib/services/KTFolder.h"

#include <cerrno>
#include <cstdio>

#include "platform/base/path.h"
#include "platform/base/text.h"
#include "platform/base/win_error.h"
#include "platform/sys/files.h"
#include "platform/sys/process.h"
#include "platform/sys/registry_store.h"
#include "platform/sys/special_folders.h"

// The scheduling methods and RunPendingRebootOperations meet only through these names; work stored
// under a changed name would no longer be found.
const char* const kPendingOperationsKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const char* const kPendingOperationsValue = "PendingFileRenameOperations";
const char* const kRunOnceKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

namespace {

std::string Trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return std::string();
  std::size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// Multi-string values: zero-separated texts ending in two zeros.
std::vector<std::string> ReadMulti(const lvx::sys::RegistryValue& v) {
  // The odd-count test below tells the list's end from an empty destination. A deletion of "a" is
  // stored as "a" and three zeros, which read as "a" and two empty texts; one is dropped to make
  // the count even, and the pair "a", empty remains.
  std::vector<std::string> out;
  std::string cur;
  for (std::uint8_t b : v.data) {
    if (b == 0) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(static_cast<char>(b));
    }
  }
  // Keeps a last text that has no closing zero.
  if (!cur.empty()) out.push_back(cur);
  // The final empty text ends the list.
  while (!out.empty() && out.back().empty() && out.size() % 2 == 1) out.pop_back();
  return out;
}

lvx::sys::RegistryValue WriteMulti(const std::vector<std::string>& items) {
  lvx::sys::RegistryValue v{lvx::sys::kRegMultiSz, {}};
  for (const auto& s : items) {
    v.data.insert(v.data.end(), s.begin(), s.end());
    v.data.push_back(0);
  }
  v.data.push_back(0);
  return v;
}

// Adds one pair to the stored list. Once Begin has succeeded, every way out goes through Rollback
// or Commit, so the transaction is not left open.
bool AppendPending(const std::string& source, const std::string& destination) {
  auto& store = lvx::sys::RegistryStore::Default();
  if (!store.Begin()) return false;
  std::vector<std::string> items;
  if (auto v = store.GetValue(lvx::sys::kLocalMachine, kPendingOperationsKey, kPendingOperationsValue))
    items = ReadMulti(*v);
  // Both halves go in together, even when the destination is empty, because the reader steps
  // through the list two at a time.
  items.push_back(source);
  items.push_back(destination);
  bool ok = store.SetValue(lvx::sys::kLocalMachine, kPendingOperationsKey, kPendingOperationsValue, WriteMulti(items));
  if (!ok) {
    store.Rollback();
    return false;
  }
  return store.Commit();
}

// Ties a relative path to the folder that is current when the work is scheduled, as the next start
// may run in another one. An empty path stays empty.
std::string Absolute(const std::string& path) {
  std::string native = lvx::base::NativePath(path);
  if (!native.empty() && native[0] != '/') native = lvx::base::JoinPath(lvx::sys::GetCurrentFolder(), native);
  return native;
}

}  // namespace

bool CreateFolderPath(const std::string& path) {
  std::string p = Trim(path);
  while (!p.empty() && lvx::base::IsPathSeparator(p.back())) p.pop_back();
  // Removing the separators can bare new blanks: "C:\a \" is now "C:\a " and needs a second trim.
  p = Trim(p);
  if (p.size() + 1 < 3) return false;  // with its separator at least "C:\"
  if (!lvx::base::HasDriveSpec(p)) return false;
  // A bare drive has nothing to create, so the answer is whether it is there. Length alone would
  // not do, since "/a" also has two characters.
  if (lvx::base::DriveLetterOf(p) && p.size() == 2) return lvx::sys::IsDirectory(lvx::base::ToNativeForm(p));
  return lvx::sys::CreateFolders(lvx::base::NativePath(p));
}

bool CKTFolder::Create(const std::string& path) {
  std::string p = path;
  while (!p.empty() && (p.back() == ' ' || p.back() == '\t' || lvx::base::IsPathSeparator(p.back()))) p.pop_back();
  std::size_t a = p.find_first_not_of(' ');
  return CreateFolderPath(a == std::string::npos ? std::string() : p.substr(a));
}

bool CKTFolder::Delete(const std::string& path) { return lvx::sys::RemoveFolder(lvx::base::NativePath(path)); }
bool CKTFolder::PathExists(const std::string& path) { return lvx::sys::PathExists(lvx::base::NativePath(path)); }
bool CKTFolder::DoesExist(const std::string& path) {
  std::string p = lvx::base::NativePath(path);
  if (p.empty()) return false;  // not the root that p + "/" would name
  return lvx::sys::IsDirectory(p) || lvx::sys::IsDirectory(p + "/");
}
bool CKTFolder::SetCurrent(const std::string& path) { return lvx::sys::SetCurrentFolder(lvx::base::NativePath(path)); }
std::string CKTFolder::GetCurrent() { return lvx::sys::GetCurrentFolder(); }

int GetDriveFreeBytes(const std::string& rootPath, std::uint64_t* bytes) {
  std::uint64_t free = 0;
  bool ok = lvx::sys::GetDiskSpace(lvx::base::NativePath(rootPath), &free, nullptr);
  // The caller's variable is written on failure too, as 0, so it never keeps an old figure. A null
  // pointer just asks whether the drive can be read.
  if (bytes) *bytes = ok ? free : 0;
  return ok ? 0 : 1;
}

int GetDriveTotalBytes(const std::string& rootPath, std::uint64_t* bytes) {
  std::uint64_t total = 0;
  bool ok = lvx::sys::GetDiskSpace(lvx::base::NativePath(rootPath), nullptr, &total);
  if (bytes) *bytes = ok ? total : 0;
  return ok ? 0 : 1;
}

std::string FormatMegabytes(std::uint64_t bytes) {
  char buf[48];
  // Shifting by 20 divides by 1048576. For 1572864 the whole part is 1 and the remainder 524288;
  // times 10 and shifted again it gives 5, hence "1.5". Nothing is rounded up: 2097151 gives
  // "1.9".
  std::snprintf(buf, sizeof buf, "%llu.%llu", static_cast<unsigned long long>(bytes >> 20),
                static_cast<unsigned long long>(((bytes & 0xFFFFF) * 10) >> 20));
  return buf;
}

std::uint32_t RunProcessAndWait(int* processId, const std::string& program, const std::string& arguments,
                                const std::string& workingFolder, bool wait, int windowMode,
                                std::uint32_t* exitCode, const lvx::sys::MessagePump& pump) {
  // Cleared first, so that a failed start leaves 0 rather than an earlier number.
  if (processId) *processId = 0;
  lvx::sys::ProcessStart start;
  start.program = lvx::base::NativePath(program);
  start.arguments = lvx::sys::SplitCommandLine(arguments);
  start.workingFolder = workingFolder.empty() ? std::string() : lvx::base::NativePath(workingFolder);
  (void)windowMode;  // the window of another program is its own business here
  int pid = 0;
  if (std::uint32_t err = lvx::sys::StartProcess(start, &pid)) return err;
  if (processId) *processId = pid;
  // A started process is either waited for or released, never neither. *exitCode is written only
  // when the wait yields a code, so a caller should give it a starting value.
  if (wait) {
    auto code = lvx::sys::WaitForProcess(pid, pump);
    if (exitCode && code) *exitCode = *code;
  } else {
    lvx::sys::ReleaseProcess(pid);
  }
  return 0;
}

bool FileExists(const std::string& path) {
  std::string p = lvx::base::NativePath(path);
  return lvx::sys::PathExists(p) && !lvx::sys::IsDirectory(p + "/");
}

int RenamePath(const std::string& oldPath, const std::string& newPath) {
  std::string from = lvx::base::NativePath(oldPath);
  std::string to = lvx::base::ToNativeForm(newPath);
  // Keep the real names of the new path's existing folders, but not of the last component: it
  // is the name asked for.
  to = lvx::base::JoinPath(lvx::base::NativePath(std::string(lvx::base::FolderPart(to))), lvx::base::NamePart(to));
  // Has to come before the name comparison, or renaming a missing path to itself would be reported
  // as done.
  if (!lvx::sys::PathExists(from)) return kRenameMissing;
  // The same name in another letter case: a success that changes nothing, as on the
  // case-insensitive file systems projects were written for.
  if (lvx::base::EqualsNoCase(lvx::base::StripTrailingSeparators(from), lvx::base::StripTrailingSeparators(to)))
    return kRenameDone;
  // A POSIX rename silently replaces an existing file, so the target is checked first.
  if (lvx::sys::PathExists(to)) {
    // The same file under another spelling (a link, another letter case of a folder): nothing to do.
    if (!lvx::base::IsSameFile(from, to)) return kRenameExists;
    return kRenameDone;
  }
  if (lvx::sys::RenamePath(from, to)) return kRenameDone;
  // errno still belongs to the failed rename, so no other call may come in between. ENOENT can
  // also mean that the new path's folder is missing. A move to another file system (EXDEV) is not
  // copied here and ends as kRenameOther.
  switch (errno) {
    case EACCES:
    case EPERM:
    case EROFS: return kRenameAccessDenied;
    case ENOENT: return kRenameMissing;
    case EINVAL:
    case ENAMETOOLONG: return kRenameInvalidName;
    default: return kRenameOther;
  }
}

int CKTReboot::RunOnReboot(const std::string& program, const std::string& arguments) {
  std::string p = program;
  while (!p.empty() && p.front() == '"') p.erase(0, 1);
  while (!p.empty() && p.back() == '"') p.pop_back();
  // Exactly one pair of quotes, whatever the caller passed, keeps a path with blanks together when
  // the command is split at the next start. The quoted path is also the value's name, so
  // scheduling the same program again replaces its earlier arguments.
  std::string quoted = "\"" + p + "\"";
  std::string command = arguments.empty() ? quoted : quoted + " " + arguments;
  auto& store = lvx::sys::RegistryStore::Default();
  if (!store.CreateKey(lvx::sys::kLocalMachine, kRunOnceKey)) return kRunOnceKeyFailed;
  return store.SetValue(lvx::sys::kLocalMachine, kRunOnceKey, quoted, lvx::sys::MakeStringValue(command))
             ? kRunOnceWritten
             : kRunOnceValueFailed;
}

bool CKTReboot::MoveOnReboot(const std::string& source, const std::string& destination) {
  // An empty destination must be refused here, because in the stored list it would turn the move
  // into a deletion.
  if (source.empty() || destination.empty()) return false;
  return AppendPending(Absolute(source), Absolute(destination));
}

bool CKTReboot::DeleteOnReboot(const std::string& path) {
  if (path.empty()) return false;
  return AppendPending(Absolute(path), std::string());
}

std::string CKTReboot::GetShortPath(const std::string& path) { return path; }
std::string CKTReboot::GetWindowsFolder() { return lvx::sys::GetWindowsFolder(); }

int RunPendingRebootOperations() {
  auto& store = lvx::sys::RegistryStore::Default();
  int failed = 0;
  if (auto v = store.GetValue(lvx::sys::kLocalMachine, kPendingOperationsKey, kPendingOperationsValue)) {
    std::vector<std::string> items = ReadMulti(*v);
    // The list goes first, so that an operation that fails is not retried forever.
    store.DeleteValue(lvx::sys::kLocalMachine, kPendingOperationsKey, kPendingOperationsValue);
    // The bound i + 1 leaves out a last source that has no partner.
    for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
      const std::string& from = items[i];
      const std::string& to = items[i + 1];
      bool ok;
      if (to.empty()) {
        ok = lvx::sys::IsDirectory(from) ? lvx::sys::RemoveFolder(from) : lvx::sys::RemoveFile(from);
      } else {
        ok = lvx::sys::RenamePath(from, to);
        if (!ok && errno == EXDEV) {
          // Another file system: copy, then remove the source.
          std::string data;
          lvx::sys::AtomicFileWriter w;
          // The order protects the data: each step runs only if the one before succeeded, so the
          // source is removed only after the copy is committed. The whole file is held in memory
          // meanwhile, and the copy is opened with the source's mode.
          ok = lvx::sys::ReadWholeFile(from, data, ~0ull) && w.Open(to, lvx::sys::GetFileMode(from)) &&
               w.Write(data.data(), data.size()) && w.Commit() && lvx::sys::RemoveFile(from);
        }
      }
      if (!ok) ++failed;
    }
  }
  for (const auto& name : store.GetValueNames(lvx::sys::kLocalMachine, kRunOnceKey)) {
    auto v = store.GetValue(lvx::sys::kLocalMachine, kRunOnceKey, name);
    // Removed before the program is started, so an entry that cannot start is not tried again at
    // the next start. The value was read just above, while it still existed.
    store.DeleteValue(lvx::sys::kLocalMachine, kRunOnceKey, name);
    if (!v) continue;
    std::vector<std::string> argv = lvx::sys::SplitCommandLine(lvx::sys::StringFromValue(*v));
    if (argv.empty()) continue;
    lvx::sys::ProcessStart start;
    // The stored text "C:\a b\t.exe" /s, quotes included, splits into the program C:\a b\t.exe and
    // the single argument /s.
    start.program = lvx::base::NativePath(argv[0]);
    start.arguments.assign(argv.begin() + 1, argv.end());
    int pid = 0;
    // Only a failure to start is counted. The programs are not waited for, so they may run side by
    // side and their exit codes are not seen.
    if (lvx::sys::StartProcess(start, &pid) != 0) ++failed;
    else lvx::sys::ReleaseProcess(pid);
  }
  return failed;
}
