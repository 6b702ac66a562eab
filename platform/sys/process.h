#pragma once
// Processes. A program starts with an argument list through posix_spawn, never through a shell;
// a command line given as one text is split by the Windows rules first.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/pump.h"

namespace lvx::sys {

// Splits a command line as Windows programs do: blanks and tabs separate arguments outside
// double quotes; 2n backslashes before a quote give n backslashes and the quote opens or closes
// quoting; 2n+1 backslashes before a quote give n backslashes and a literal quote; "" inside
// quotes is a literal quote; other backslashes are literal.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);
// The reverse: one argument quoted so that SplitCommandLine gives it back unchanged.
std::string QuoteCommandLineArgument(std::string_view argument);

struct ProcessStart {
  std::string program;                 // a path; a bare name is looked up on PATH
  std::vector<std::string> arguments;  // without the program itself
  std::string workingFolder;           // empty: the current folder
  int stdinFd = -1;                    // the child's standard input, when given
  bool newProcessGroup = false;
};

// Starts the program. Answers 0 and the process id, or the Windows error number
// (2 program not found, 5 not executable, 11 not a program, 267 bad working folder, ...).
std::uint32_t StartProcess(const ProcessStart& start, int* pid);

// Waits for the process to end, running `pump` (when not empty) between short sleeps.
// Answers the exit code (128 + the signal number for a process ended by a signal), or nothing
// when the process is not a child of this one. A process that is not waited for is reaped later.
std::optional<std::uint32_t> WaitForProcess(int pid, const MessagePump& pump);
// Like WaitForProcess with a time limit in milliseconds; nothing when it is still running.
std::optional<std::uint32_t> WaitForProcessFor(int pid, int milliseconds, const MessagePump& pump);
// Records a started process that nobody waits for, so that it is reaped when it ends.
void ReleaseProcess(int pid);

}  // namespace lvx::sys
