#pragma once
// Programs under another account, and access rules on files.

#include <cstdint>
#include <string>
#include "platform/sys/pump.h"

struct CKTRunAsRequest {
  std::string m_userName;
  std::string m_domain;    // accounts here have no domain; ignored
  std::string m_password;  // wiped by Run
  std::uint32_t m_logonFlags = 1;
  std::string m_application;
  std::string m_arguments;  // a Windows-style command-line text
  std::uint32_t m_creationFlags = 0;
  std::string m_currentFolder;
  int m_showCommand = 1;
  int m_processId = 0;  // filled by Run
};

// Creation flags a script may name.
constexpr std::uint32_t kCreateSuspended = 0x4;
constexpr std::uint32_t kCreateNewConsole = 0x10;
constexpr std::uint32_t kCreateNewProcessGroup = 0x200;
constexpr std::uint32_t kCreateUnicodeEnvironment = 0x400;
constexpr std::uint32_t kCreateSeparateWowVdm = 0x800;
constexpr std::uint32_t kCreateDefaultErrorMode = 0x4000000;

class CKTRunAs {
 public:
  virtual ~CKTRunAs() = default;
  // Starts the program as the request's user through the configured helper (sudo or pkexec).
  // FALSE with the error kept when it could not start; without a configured helper the error
  // is ERROR_NOT_SUPPORTED (50).
  bool Run(CKTRunAsRequest* request, bool wait, std::uint32_t* exitCode, const lvx::sys::MessagePump& pump = {});
  // The kept error and its system message ("Unknown error." when there is none).
  void GetLastErrorInfo(std::string* text, int* code);

  int m_lastErrorCode = 0;
  std::string m_lastErrorText;
};

// Access modes 0 to 6; FALSE (mode 0) for any other number.
bool IsValidAccessMode(double number, int* mode);
// Adds one access rule for the account named by the SID; answers 0 or the Windows error
// number. When the current access list cannot be read, nothing is changed.
std::uint32_t SetFilePermissions(const std::string& path, const std::string& sid, int accessMode,
                                 std::uint32_t permissions, std::uint32_t inheritance, int trusteeType = 0);
