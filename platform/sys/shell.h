#pragma once
// Shell verbs. "open", "explore", web and mail addresses go to xdg-open, "print" to lp, each
// started with an argument list, never through a shell. A program file opened with "open" (or
// the default verb) is started directly.

#include <string>
#include <string_view>

#include "platform/sys/pump.h"

namespace lvx::sys {

// The shell's error numbers (a result of 32 or less is a failure).
enum ShellError : int {
  kShellOutOfMemory = 0,
  kShellFileNotFound = 2,
  kShellPathNotFound = 3,
  kShellAccessDenied = 5,
  kShellOom = 8,
  kShellBadFormat = 11,
  kShellShare = 26,
  kShellAssocIncomplete = 27,
  kShellNoAssoc = 31,
  kShellDllNotFound = 32,
  kShellGenericFailure = 1,  // not one of the numbers above: scripts see the generic code
  kShellSuccess = 42,
};

enum class ShellTool { kOpen, kPrint };
// The tools: LUMIVEX_XDG_OPEN and LUMIVEX_LP override "xdg-open" and "lp" (tests use stand-ins).
void SetShellTool(ShellTool tool, std::string path);  // empty: back to the default
std::string GetShellTool(ShellTool tool);

// Hands a document, folder or address to the desktop. `verb` is "open", "explore", "print",
// or empty for the type's default. Answers kShellSuccess or a shell error number. Only addresses
// with a known scheme (http, https, ftp, mailto, file) or existing local paths are handed on; a
// local program file given to "explore" or "print", or through a "file:" address, is refused
// (kShellAccessDenied), so that an address never runs code.
// While the tool answers, `pump` keeps the windows alive.
int ShellExecuteVerb(std::string_view verb, const std::string& target, const std::string& workingFolder,
                     const MessagePump& pump = {});

// True for a regular file that runs as a program (executable, not a desktop entry).
bool IsRunnableProgram(const std::string& nativePath);

// True when the text starts with a URL scheme ("http:", "mailto:", ...).
bool HasUrlScheme(std::string_view text);

}  // namespace lvx::sys
