/*
 * Adds one Windows-style access rule to the POSIX ACL of a path. AddAccessRule turns the
 * identifier into a Trustee and the Windows mask into rwx bits, then lets Apply edit the list in
 * memory; the list is written back only when the edit and its validity check succeed. For a folder
 * with an inheritance flag the same rule then goes into the default list. Lists and qualifiers
 * obtained from libacl are owned here and freed by hand.
 */
#include "platform/sys/permissions.h"

#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "platform/base/path.h"
#include "platform/base/win_error.h"

namespace lvx::sys {

namespace {

struct Trustee {
  acl_tag_t tag = ACL_UNDEFINED_TAG;
  id_t id = 0;
};

// 0 and the trustee, or the Windows error for an unusable identifier.
std::uint32_t ParseSid(const std::string& sid, Trustee& t) {
  if (sid.rfind("S-1-", 0) != 0 && sid.rfind("s-1-", 0) != 0) return base::kErrorInvalidSid;
  for (std::size_t i = 4; i < sid.size(); ++i)
    if (!(sid[i] == '-' || (sid[i] >= '0' && sid[i] <= '9'))) return base::kErrorInvalidSid;
  std::string rest = sid.substr(4);
  if (rest == "1-0") t.tag = ACL_OTHER;
  else if (rest == "3-0") t.tag = ACL_USER_OBJ;
  else if (rest == "3-1") t.tag = ACL_GROUP_OBJ;
  else if (rest.rfind("22-1-", 0) == 0 && rest.size() > 5) {
    t.tag = ACL_USER;
    t.id = static_cast<id_t>(std::strtoul(rest.c_str() + 5, nullptr, 10));
  } else if (rest.rfind("22-2-", 0) == 0 && rest.size() > 5) {
    t.tag = ACL_GROUP;
    t.id = static_cast<id_t>(std::strtoul(rest.c_str() + 5, nullptr, 10));
  } else {
    // Well formed, but without a POSIX counterpart here, as with "S-1-5-18".
    return base::kErrorNoneMapped;
  }
  return 0;
}

// Folds a Windows mask into read 4, write 2 and execute 1. For example 0x1200A9 contains 0x1 and
// 0x20 but neither 0x2 nor 0x4, so it gives 5.
unsigned PermBits(std::uint32_t mask) {
  unsigned bits = 0;
  if (mask & 0x10000000u || (mask & 0x1F01FFu) == 0x1F01FFu) bits = 7;
  if (mask & 0x80000000u || mask & 0x1u) bits |= 4;
  if (mask & 0x40000000u || mask & 0x6u) bits |= 2;
  if (mask & 0x20000000u || mask & 0x20u) bits |= 1;
  return bits;
}

// Answers a handle into the list, not a copy, so changing the entry changes the list. The tag
// alone identifies the owner, owning group, other and mask entries; named users and groups need
// their id compared too.
acl_entry_t FindEntry(acl_t acl, const Trustee& t) {
  acl_entry_t e;
  for (int r = acl_get_entry(acl, ACL_FIRST_ENTRY, &e); r == 1; r = acl_get_entry(acl, ACL_NEXT_ENTRY, &e)) {
    acl_tag_t tag;
    acl_get_tag_type(e, &tag);
    if (tag != t.tag) continue;
    if (tag == ACL_USER || tag == ACL_GROUP) {
      auto q = static_cast<id_t*>(acl_get_qualifier(e));
      bool same = q && *q == t.id;
      // The qualifier is a copy allocated by libacl and must be freed whether or not it matched.
      acl_free(q);
      if (!same) continue;
    }
    return e;
  }
  return nullptr;
}

unsigned EntryBits(acl_entry_t e) {
  acl_permset_t ps;
  acl_get_permset(e, &ps);
  return (acl_get_perm(ps, ACL_READ) == 1 ? 4 : 0) | (acl_get_perm(ps, ACL_WRITE) == 1 ? 2 : 0) |
         (acl_get_perm(ps, ACL_EXECUTE) == 1 ? 1 : 0);
}

bool SetEntryBits(acl_entry_t e, unsigned bits) {
  acl_permset_t ps;
  if (acl_get_permset(e, &ps) != 0) return false;
  acl_clear_perms(ps);
  if (bits & 4) acl_add_perm(ps, ACL_READ);
  if (bits & 2) acl_add_perm(ps, ACL_WRITE);
  if (bits & 1) acl_add_perm(ps, ACL_EXECUTE);
  return acl_set_permset(e, ps) == 0;
}

// Applies the rule to one list; false with errno.
bool Apply(acl_t* acl, const Trustee& t, int mode, unsigned bits) {
  acl_entry_t e = FindEntry(*acl, t);
  bool named = t.tag == ACL_USER || t.tag == ACL_GROUP;
  if (mode == kRevokeAccess) {
    // Revoking a rule that is not there counts as done.
    if (!e) return true;
    // A named entry can be deleted, but a valid ACL must keep its owner, group and other entries,
    // so those lose their bits instead.
    if (named) {
      if (acl_delete_entry(*acl, e) != 0) return false;
    } else if (!SetEntryBits(e, 0)) {
      return false;
    }
  } else {
    if (!e) {
      if (!named || mode == kDenyAccess) return true;  // nothing to take away
      // Creating an entry may move the list in memory, which is why Apply takes a pointer to the
      // acl_t.
      if (acl_create_entry(acl, &e) != 0 || acl_set_tag_type(e, t.tag) != 0 || acl_set_qualifier(e, &t.id) != 0)
        return false;
      SetEntryBits(e, 0);
    }
    unsigned now = EntryBits(e);
    // With now = 6 and bits = 1, granting gives 7 and setting gives 1; denying bits = 2 leaves 4.
    unsigned wanted = mode == kGrantAccess ? (now | bits) : mode == kSetAccess ? bits : (now & ~bits);
    if (!SetEntryBits(e, wanted)) return false;
  }
  // Named entries require a mask entry, and the mask limits what they grant. Recalculating it as
  // the union of the group-class entries lets the new bits take effect.
  if (named || FindEntry(*acl, Trustee{ACL_MASK, 0})) {
    if (acl_calc_mask(acl) != 0) return false;
  }
  return acl_valid(*acl) == 0;
}

bool InsideRuntimeFolders(const std::string& path) {
  std::string exeFolder = base::GetExecutableFolder();
  if (exeFolder.empty()) return false;
  char* real = ::realpath(path.c_str(), nullptr);
  char* realExe = ::realpath(exeFolder.c_str(), nullptr);
  bool inside = false;
  if (real && realExe) {
    std::string p(real), r(realExe);
    // The added slash keeps siblings apart: "/opt/app2" is not inside "/opt/app".
    inside = p == r || (p.rfind(r + "/", 0) == 0);
  }
  std::free(real);
  std::free(realExe);
  return inside;
}

}  // namespace

std::uint32_t AddAccessRule(const std::string& path, const std::string& sid, int accessMode,
                            std::uint32_t permissions, std::uint32_t inheritance) {
  if (accessMode < kNotUsedAccess || accessMode > kSetAuditFailure) return base::kEPointer;
  Trustee t;
  if (std::uint32_t err = ParseSid(sid, t)) return err;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return base::LastWinError();
  // Even this mode, which changes nothing, has needed a usable identifier and an existing path to
  // get here.
  if (accessMode == kNotUsedAccess) return 0;
  if (accessMode == kSetAuditSuccess || accessMode == kSetAuditFailure) return base::kErrorNotSupported;
  unsigned bits = PermBits(permissions);
  if (t.tag == ACL_OTHER && (bits & 2) && (accessMode == kGrantAccess || accessMode == kSetAccess) &&
      InsideRuntimeFolders(path))
    return base::kErrorAccessDenied;

  acl_t acl = acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
  if (!acl) return base::LastWinError();  // never replace a list that could not be read
  std::uint32_t result = 0;
  if (!Apply(&acl, t, accessMode, bits) || acl_set_file(path.c_str(), ACL_TYPE_ACCESS, acl) != 0)
    result = base::LastWinError();
  if (result == 0 && S_ISDIR(st.st_mode) && (inheritance & 0x3)) {
    acl_t def = acl_get_file(path.c_str(), ACL_TYPE_DEFAULT);
    // A folder without a default list gives an empty one. The access list just edited is the
    // starting point, since a default list needs owner, group and other entries as well; applying
    // the rule to it again does no harm.
    if (def && acl_entries(def) <= 0) {
      acl_free(def);
      def = acl_dup(acl);
    }
    if (!def || !Apply(&def, t, accessMode, bits) || acl_set_file(path.c_str(), ACL_TYPE_DEFAULT, def) != 0)
      result = base::LastWinError();
    if (def) acl_free(def);
  }
  acl_free(acl);
  return result;
}

}  // namespace lvx::sys
