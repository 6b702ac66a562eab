/*
 * Turns a verb and a target into one started process and a shell error number. ShellExecuteVerb
 * sorts the target first: text with a URL scheme is checked against a short list, anything else
 * becomes a native path that must exist. The verb and the file's mode then choose between RunTool,
 * with a tool from GetShellTool, and a direct start. Error numbers from StartProcess and exit
 * codes of the tool are both folded into the shell's own numbers. Tool paths set by the program
 * stay in g_tools between calls.
 */
#include "platform/sys/shell.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <mutex>

#include "platform/base/path.h"
#include "platform/base/text.h"
#include "platform/base/win_error.h"
#include "platform/sys/process.h"

namespace lvx::sys {

namespace {

// Guards g_tools, which is indexed by the ShellTool value: 0 for kOpen, 1 for kPrint. An empty
// entry means that no path was set.
std::mutex g_toolLock;
std::string g_tools[2];

// A desktop entry counts as a program even without an execute bit, since it names a command to
// run. For other files one of the three execute bits is enough: mode 0644 answers false, 0744
// true. stat follows links, so a link is judged by its target.
bool IsProgramFile(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::string_view name = base::NamePart(path);
  std::size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos && base::EqualsNoCase(name.substr(dot + 1), "desktop")) return true;
  return (st.st_mode & 0111) != 0;
}

bool PathExistsForShell(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Both callers test for 0 before they come here, because success has no case of its own.
int FromWinError(std::uint32_t e) {
  switch (e) {
    case base::kErrorFileNotFound: return kShellFileNotFound;
    case base::kErrorPathNotFound:
    case base::kErrorDirectory: return kShellPathNotFound;
    case base::kErrorAccessDenied: return kShellAccessDenied;
    case base::kErrorNotEnoughMemory: return kShellOom;
    case base::kErrorBadFormat: return kShellBadFormat;
    default: return kShellGenericFailure;
  }
}

// Runs a tool with one argument and reads its answer; a tool still busy after a few seconds has
// taken the document (some handlers stay in the foreground).
int RunTool(const std::string& tool, const std::string& argument, const std::string& workingFolder,
            const MessagePump& pump) {
  ProcessStart start;
  start.program = tool;
  start.arguments = {argument};
  start.workingFolder = workingFolder;
  int pid = 0;
  std::uint32_t err = StartProcess(start, &pid);
  if (err == base::kErrorFileNotFound) return kShellNoAssoc;  // the tool itself is missing
  if (err) return FromWinError(err);
  auto code = WaitForProcessFor(pid, 5000, pump);
  if (!code) {
    ReleaseProcess(pid);
    return kShellSuccess;
  }
  // The exit code must not be passed on unchanged: a 3 from the tool would read as
  // kShellPathNotFound.
  switch (*code) {
    case 0: return kShellSuccess;
    case 2: return kShellFileNotFound;
    case 3: return kShellNoAssoc;
    default: return kShellGenericFailure;
  }
}

}  // namespace

void SetShellTool(ShellTool tool, std::string path) {
  std::lock_guard g(g_toolLock);
  g_tools[static_cast<int>(tool)] = std::move(path);
}

// A path from SetShellTool wins over the environment variable, and that over the built-in name.
// The path is copied while the lock is held, so a later SetShellTool cannot change the answer.
std::string GetShellTool(ShellTool tool) {
  {
    std::lock_guard g(g_toolLock);
    if (!g_tools[static_cast<int>(tool)].empty()) return g_tools[static_cast<int>(tool)];
  }
  const char* env = std::getenv(tool == ShellTool::kOpen ? "LUMIVEX_XDG_OPEN" : "LUMIVEX_LP");
  if (env && *env) return env;
  return tool == ShellTool::kOpen ? "xdg-open" : "lp";
}

// Desktop entries are turned away first, because IsProgramFile answers true for them.
bool IsRunnableProgram(const std::string& nativePath) {
  std::string_view name = base::NamePart(nativePath);
  std::size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos && base::EqualsNoCase(name.substr(dot + 1), "desktop")) return false;
  return IsProgramFile(nativePath);
}

// "mailto:x" passes, while "/tmp/a:b" fails at its first slash and so stays a path.
bool HasUrlScheme(std::string_view text) {
  std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon < 2) return false;  // "C:" is a drive, not a scheme
  for (std::size_t i = 0; i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (!(std::isalnum(c) || c == '+' || c == '-' || c == '.')) return false;
  }
  return std::isalpha(static_cast<unsigned char>(text[0])) != 0;
}

int ShellExecuteVerb(std::string_view verb, const std::string& target, const std::string& workingFolder,
                     const MessagePump& pump) {
  if (target.empty()) return kShellFileNotFound;
  std::string lowerVerb = base::ToLower(verb);
  std::string folder = workingFolder.empty() ? std::string() : base::NativePath(workingFolder);
  if (HasUrlScheme(target)) {
    std::string scheme = base::ToLower(target.substr(0, target.find(':')));
    if (scheme == "file") {
      std::string local = target.substr(5);
      while (local.size() > 1 && local[0] == '/' && local[1] == '/') local.erase(0, 1);
      if (IsProgramFile(local)) return kShellAccessDenied;
    } else if (scheme != "http" && scheme != "https" && scheme != "ftp" && scheme != "mailto") {
      return kShellNoAssoc;
    }
    if (lowerVerb == "print") return kShellNoAssoc;
    return RunTool(GetShellTool(ShellTool::kOpen), target, folder, pump);
  }
  std::string path = base::NativePath(target);
  if (!PathExistsForShell(path)) {
    std::string parent(base::FolderPart(path));
    // For a missing "/a/b.txt" the answer is kShellPathNotFound when "/a" is missing too, else
    // kShellFileNotFound. An empty parent also gives kShellFileNotFound.
    return (!parent.empty() && !PathExistsForShell(parent)) ? kShellPathNotFound : kShellFileNotFound;
  }
  struct stat st;
  ::stat(path.c_str(), &st);
  if (lowerVerb == "print") {
    if (S_ISDIR(st.st_mode) || IsProgramFile(path)) return kShellAccessDenied;
    return RunTool(GetShellTool(ShellTool::kPrint), path, folder, pump);
  }
  if (lowerVerb == "explore") {
    if (!S_ISDIR(st.st_mode)) return kShellNoAssoc;
    return RunTool(GetShellTool(ShellTool::kOpen), path, folder, pump);
  }
  if (lowerVerb != "open" && !lowerVerb.empty()) return kShellNoAssoc;
  if (S_ISREG(st.st_mode) && (st.st_mode & 0111)) {
    // Opening a program runs it, as the desktop does.
    ProcessStart start;
    start.program = path;
    start.workingFolder = folder;
    int pid = 0;
    std::uint32_t err = StartProcess(start, &pid);
    if (err) return FromWinError(err);
    // The program is not waited for: success here means that it started, not that it ended well.
    ReleaseProcess(pid);
    return kShellSuccess;
  }
  return RunTool(GetShellTool(ShellTool::kOpen), path, folder, pump);
}

}  // namespace lvx::sys
