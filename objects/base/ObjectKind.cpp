/*
 * Keeps one table of kind descriptions, keyed and ordered by kind code, that registration fills
 * and the look-ups read under a shared lock. Look-ups hand out pointers into the table, not
 * copies; they stay valid because entries are never erased. The role tests go through the look-up
 * by code.
 */
#include "objects/base/ObjectKind.h"

#include <map>
#include <mutex>

#include "objects/base/LumivexBaseObject.h"
#include "platform/serial/archive.h"

namespace {
// Kinds are entered at start-up (and by tests before they run); look-ups happen on the UI thread.
// The lock only keeps a late registration from racing a look-up.
std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<int, ObjectKind>& Registry() {
  static std::map<int, ObjectKind> kinds;
  return kinds;
}
}  // namespace

void RegisterObjectKind(const ObjectKind& kind) {
  {
    // The lock ends with this block, so the class registrations below run without it.
    std::lock_guard<std::mutex> lock(RegistryMutex());
    // Assigning in place keeps pointers handed out earlier valid.
    Registry()[kind.code] = kind;
  }
  if (kind.archiveClass != nullptr) CRuntimeClass::Register(kind.archiveClass);
  for (const CRuntimeClass* record : kind.recordClasses)
    if (record != nullptr) CRuntimeClass::Register(record);
}

const ObjectKind* FindObjectKind(int code) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  auto it = Registry().find(code);
  return it == Registry().end() ? nullptr : &it->second;
}

const ObjectKind* FindObjectKindByClass(const CRuntimeClass* archiveClass) {
  // Kinds without a class store null here, so a null argument would otherwise match the first of
  // them.
  if (archiveClass == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(RegistryMutex());
  for (const auto& [code, kind] : Registry())
    if (kind.archiveClass == archiveClass) return &kind;
  return nullptr;
}

const ObjectKind* KindOf(const CLumivexBaseObject& object) { return FindObjectKind(object.GetKind()); }

bool HasKindRole(const CLumivexBaseObject& object, std::uint32_t role) { return KindHasRole(object.GetKind(), role); }

// Every bit asked for must be set: roles 3 asked for 5 gives 3 & 5 = 1, so false. FindObjectKind
// takes the non-recursive lock itself; never call this while holding it.
bool KindHasRole(int code, std::uint32_t role) {
  const ObjectKind* kind = FindObjectKind(code);
  return kind != nullptr && kind->Has(role);
}

std::vector<const ObjectKind*> GetObjectKinds() {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  std::vector<const ObjectKind*> out;
  for (const auto& [code, kind] : Registry()) out.push_back(&kind);
  return out;
}

std::vector<int> GetPaintPassKinds(ObjectPaintPass pass) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  std::vector<int> codes;
  for (const auto& [code, kind] : Registry())
    if (kind.paintPass == pass) codes.push_back(code);
  return codes;
}
