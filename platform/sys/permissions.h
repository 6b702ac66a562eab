#pragma once
// Access rules on files as POSIX ACL entries. Windows security identifiers map to accounts:
// "S-1-1-0" (everyone) is the "other" entry, "S-1-22-1-<uid>" a user, "S-1-22-2-<gid>" a group,
// "S-1-3-0" and "S-1-3-1" (creator owner and group) the owner and owning-group entries.

#include <cstdint>
#include <string>

namespace lvx::sys {

// Windows access modes.
enum AccessMode : int {
  kNotUsedAccess = 0,
  kGrantAccess = 1,
  kSetAccess = 2,
  kDenyAccess = 3,
  kRevokeAccess = 4,
  kSetAuditSuccess = 5,
  kSetAuditFailure = 6,
};

// Adds the rule to the path's access list (and, for a folder with an inheritance flag, to its
// default list). Answers 0 or a Windows error number. When the current list cannot be read,
// nothing changes and the read's error is answered. Widening the write access of everyone on
// the runtime's own folders (the program's folder and below) is refused with 5.
std::uint32_t AddAccessRule(const std::string& path, const std::string& sid, int accessMode,
                            std::uint32_t permissions, std::uint32_t inheritance);

}  // namespace lvx::sys
