/*
 * Finds a service by display or service name, then reads, changes or creates it through a
 * ServiceBus. Queries, control and creation all begin with the same search, which yields the entry
 * together with its current state, so a request that is already met returns without touching the
 * service. A service that is not there counts as success for a query or a delete, and as kNotFound
 * for other operations. The object itself keeps nothing between calls.
 */
#include "classlib/services/KTNTServiceManager.h"

#include "platform/base/text.h"
#include "platform/sys/process.h"
#include "platform/sys/services.h"

namespace {

// State numbers index the table directly, which is why place 0 holds an empty text: 4 gives
// "RUNNING", while 0 or 8 gives "".
const char* StateText(int state) {
  static const char* const kTexts[] = {"", "STOPPED", "START_PENDING", "STOP_PENDING", "RUNNING",
                                       "CONTINUE_PENDING", "PAUSE_PENDING", "PAUSED"};
  return state >= 1 && state <= 7 ? kTexts[state] : "";
}

bool EqualNoCase(const std::string& a, const std::string& b) { return lvx::base::ToLower(a) == lvx::base::ToLower(b); }

// The first service whose service name or display name matches and whose state can be read.
int Find(lvx::sys::ServiceBus& bus, const std::string& displayName, const std::string& serviceName,
         lvx::sys::ServiceEntry* found, int* state) {
  std::vector<lvx::sys::ServiceEntry> services;
  if (!bus.List(&services)) return CKTNTServiceManager::kNoList;
  int result = CKTNTServiceManager::kNotFound;
  for (const auto& s : services) {
    const bool match = (!serviceName.empty() && EqualNoCase(s.serviceName, serviceName)) ||
                       (!displayName.empty() && EqualNoCase(s.displayName, displayName));
    if (!match) continue;
    if (bus.QueryState(s, state)) {
      *found = s;
      return CKTNTServiceManager::kDone;
    }
    // A match whose state cannot be read does not end the search, as a later match may still
    // succeed; kNoStatus is the answer only if none does.
    result = CKTNTServiceManager::kNoStatus;
  }
  return result;
}

}  // namespace

// Searches a lower-case copy but cuts the original, so folding must not shift byte positions.
// "aXbxc" split at "x" gives "a", "b" and "c"; a text that is just the separator gives two empty
// pieces.
std::vector<std::string> CKTNTServiceManager::SplitAtSeparator(const std::string& text, const std::string& separator) {
  std::vector<std::string> out;
  // An empty separator would be found at pos again and again without moving it, and the loop would
  // never end.
  if (separator.empty()) {
    out.push_back(text);
    return out;
  }
  const std::string folded = lvx::base::ToLower(text), sep = lvx::base::ToLower(separator);
  std::size_t pos = 0;
  for (;;) {
    std::size_t at = folded.find(sep, pos);
    out.push_back(text.substr(pos, at == std::string::npos ? std::string::npos : at - pos));
    if (at == std::string::npos) break;
    pos = at + sep.size();
  }
  return out;
}

// A missing service returns kDone with "NOT_FOUND" as its state. A failed search sets the same
// text, so only the return code tells the two apart.
int CKTNTServiceManager::QueryState(const std::string& displayName, const std::string& serviceName,
                                    std::string* state) {
  lvx::sys::ServiceBus bus;
  lvx::sys::ServiceEntry entry;
  int s = 0;
  int r = Find(bus, displayName, serviceName, &entry, &s);
  if (state) *state = r == kDone ? StateText(s) : "NOT_FOUND";
  return r == kNotFound ? kDone : r;
}

int CKTNTServiceManager::Control(const std::string& displayName, const std::string& serviceName, int operation,
                                 const std::string& argumentText) {
  lvx::sys::ServiceBus bus;
  lvx::sys::ServiceEntry entry;
  int state = 0;
  int r = Find(bus, displayName, serviceName, &entry, &state);
  if (r == kNotFound) return operation == kDelete ? kDone : kNotFound;
  if (r != kDone) return r;
  switch (operation) {
    case kStop:
      // Both the state asked for and the transition towards it count as done: here STOPPED and
      // STOP_PENDING. The pause, continue and start cases test their own pairs in the same way.
      if (state == 1 || state == 3) return kDone;
      return bus.Stop(entry.serviceName) ? kDone : kFailed;
    case kPause:
      if (state == 7 || state == 6) return kDone;
      return bus.Freeze(entry.serviceName) ? kDone : kFailed;
    case kContinue:
      if (state == 4 || state == 2) return kDone;
      return bus.Thaw(entry.serviceName) ? kDone : kFailed;
    case kDelete: return bus.Delete(entry) ? kDone : kFailed;
    case kStart: {
      if (state == 4 || state == 2) return kDone;
      // Separators at either end carry no argument: ";;" becomes empty and the service starts,
      // while ";a;" leaves "a" and fails.
      std::string text = argumentText;
      while (!text.empty() && text.front() == ';') text.erase(0, 1);
      while (!text.empty() && text.back() == ';') text.pop_back();
      // A unit's command line is fixed in its file: start arguments cannot be handed to it, so
      // a start that asks for them fails rather than starting without them.
      if (!text.empty()) return kFailed;
      return bus.Start(entry.serviceName) ? kDone : kFailed;
    }
    default: return kFailed;
  }
}

// Looks for the service first and creates it only when the search completed and found none. One
// that already exists is left as it is and reported as kCreated.
int CKTNTServiceManager::Create(const std::string& binaryPath, const std::string& serviceName,
                                const std::string& displayName, int serviceType, bool interactive, int startType,
                                int errorControl, const std::string& loadOrderGroup, int tagId,
                                const std::vector<std::string>& dependencies, const std::string& account,
                                const std::string& password) {
  std::string state;
  int r = QueryState(displayName, serviceName, &state);
  if (r == kNoList) return kCreateNoList;
  if (r == kNoStatus) return kCreateNoStatus;
  if (state != "NOT_FOUND") return kCreated;
  lvx::sys::ServiceDefinition d;
  d.displayName = displayName.substr(0, 256);
  d.serviceName = serviceName;
  // Slashes of either kind become underscores, so "a/b" is created as "a_b".
  for (char& c : d.serviceName)
    if (c == '\\' || c == '/') c = '_';
  d.serviceName = d.serviceName.substr(0, 256);
  d.kind = serviceType >= 1 && serviceType <= 3 ? serviceType : 0;
  // Start types outside 0 to 4 fall back to 3, just as service types outside 1 to 3 become 0
  // above.
  d.startType = startType == 0 || startType == 1 || startType == 2 || startType == 4 ? startType : 3;
  d.command = lvx::sys::SplitCommandLine(binaryPath);
  d.dependencies = dependencies;
  // "LocalSystem" in whatever case is treated like no account at all, leaving d.account unset.
  if (!account.empty() && lvx::base::ToLower(account) != "localsystem") d.account = account;
  // The numbers are Windows error codes; one without a case of its own becomes kCreateFailed.
  switch (lvx::sys::ServiceBus().Create(d)) {
    case 0: return kCreated;
    case 5: return kCreateAccessDenied;
    case 6: return kCreateInvalidHandle;
    case 52: return kCreateDuplicateName;
    case 87: return kCreateInvalidParameter;
    case 123: return kCreateInvalidName;
    case 1057: return kCreateInvalidAccount;
    case 1059: return kCreateCircular;
    case 1073: return kCreateExists;
    default: return kCreateFailed;
  }
}
