#pragma once
// Facts about the machine, its user and its clock, and the processes running on it, in the
// forms the system library answers with.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lvx::sys {

// ---- processes (/proc) ----
struct ProcessEntry {
  int pid = 0;
  std::string imageName;  // the executable's full path, else the command name
};
// Every process in ascending id order; false when /proc cannot be listed. The program's own
// process carries its own executable path.
bool ListProcesses(std::vector<ProcessEntry>* out);
// Ends the process (SIGKILL). 0, or the Windows error number (5 not permitted, 87 no process).
std::uint32_t KillProcess(int pid);

int CurrentProcessId();
// Ends this process at once with the exit code, as ending it from outside would.
[[noreturn]] void EndCurrentProcess(int exitCode);

// ---- memory (/proc/meminfo) ----
struct MemoryFacts {
  std::uint64_t totalRam = 0, availableRam = 0;
  std::uint64_t totalPageFile = 0, availablePageFile = 0;  // RAM + swap
  std::uint64_t totalVirtual = 0, availableVirtual = 0;    // the address-space limit of the process
  int memoryLoad = 0;                                      // percent of RAM in use
};
// From the text of /proc/meminfo (kB figures) and the address-space limit in bytes.
MemoryFacts ParseMemoryFacts(const std::string& meminfo, std::uint64_t addressSpaceLimit);
MemoryFacts GetMemoryFacts();

// ---- network and user ----
struct LanFacts {
  std::string host;    // the host name upper-cased and cut to 15 characters, as a NetBIOS name
  std::string domain;  // the DNS domain of the host, else the host's own name (a local account)
  std::string user;
  std::string ip;   // the first IPv4 address of an interface that is up and not loopback
  std::string nic;  // the hardware address of the first adapter other than loopback, 12 hex digits
};
// Each field "Unknown" when its query fails.
LanFacts GetLanFacts();

// The account's identifier: "S-1-22-1-<uid>" (the form file servers give Unix accounts).
// Answers 0, or 1332 (no such account).
std::uint32_t LookupUserSid(const std::string& account, std::string* sid);
// The user is an administrator: root, or a member of the group "sudo", "wheel" or "admin".
bool IsUserAdmin();
// An administrator who works without the rights until asking for them: a member of one of those
// groups who is not root.
bool IsAdminWithLimitedToken();

// The Windows language id of the user's locale (LC_ALL, LC_MESSAGES, LANG); "C" and "POSIX"
// count as en-US. 0 when the language is not known.
std::uint16_t GetDefaultLanguageId();
std::uint16_t LanguageIdOfLocale(const std::string& locale);

// True on a 64-bit kernel.
bool Is64BitSystem();

// ---- the clock ----
// Seconds since 1970; a test may replace the clock (nullptr restores the system clock).
void SetClock(std::function<std::int64_t()> clock);
std::int64_t Now();
struct LocalDate {
  int year = 0, month = 0, day = 0;      // month 1-12
  int hour = 0, minute = 0, second = 0;  //
  int weekday = 0;                       // 0 Sunday
};
// The local time (TZ of the environment) of Now(); false when it cannot be formed.
bool GetLocalNow(LocalDate* out);

}  // namespace lvx::sys
