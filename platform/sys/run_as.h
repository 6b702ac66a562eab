#pragma once
// Starting a program as another user through a helper tool: sudo (the password goes to its
// standard input through a pipe) or pkexec (the desktop's agent asks for it). The password is
// never put on a command line or in the environment, never logged, and wiped after use. Without
// a configured tool the request fails with ERROR_NOT_SUPPORTED (50).
//
// The tool: SetRunAsTool(), else LUMIVEX_RUNAS_TOOL ("sudo", "pkexec", a path to either, or
// "none"); the default is none.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sys/pump.h"

namespace lvx::sys {

enum class RunAsKind { kNone, kSudo, kPkexec };

void SetRunAsTool(std::string tool);  // empty: back to the environment
RunAsKind GetRunAsKind(std::string* toolPath = nullptr);

struct RunAsRequest {
  std::string user;
  std::string password;  // wiped by RunAsUser
  std::string program;
  std::vector<std::string> arguments;
  std::string workingFolder;
};

// Answers 0 and the process id, or a Windows error number. With `wait`, waits (running `pump`)
// and stores the exit code.
std::uint32_t RunAsUser(RunAsRequest& request, bool wait, std::uint32_t* exitCode, const MessagePump& pump = {});

}  // namespace lvx::sys
