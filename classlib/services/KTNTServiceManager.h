#pragma once
// Services by display name or service name (either may match, without regard to case), over
// the system's service manager (systemd units here, see platform/sys/services.h).

#include <string>
#include <vector>

class CKTNTServiceManager {
 public:
  enum Result { kDone = 0, kNoList = 1, kNoStatus = 2, kNotFound = 3, kFailed = 4 };
  enum Operation { kStop = 0, kPause = 1, kContinue = 2, kDelete = 3, kStart = 4 };
  // Create: results beyond these map the system's refusal.
  enum CreateResult {
    kCreated = 0,
    kCreateNoList = 1,
    kCreateNoStatus = 2,
    kCreateFailed = 3,
    kCreateAccessDenied = 4,
    kCreateCircular = 5,
    kCreateDuplicateName = 6,
    kCreateInvalidHandle = 7,
    kCreateInvalidName = 8,
    kCreateInvalidParameter = 9,
    kCreateInvalidAccount = 10,
    kCreateExists = 11,
  };
  virtual ~CKTNTServiceManager() = default;

  // "STOPPED", "START_PENDING", ... "PAUSED", or "NOT_FOUND".
  int QueryState(const std::string& displayName, const std::string& serviceName, std::string* state);
  int Control(const std::string& displayName, const std::string& serviceName, int operation,
              const std::string& argumentText);
  int Stop(const std::string& d, const std::string& s) { return Control(d, s, kStop, {}); }
  int Pause(const std::string& d, const std::string& s) { return Control(d, s, kPause, {}); }
  int Continue(const std::string& d, const std::string& s) { return Control(d, s, kContinue, {}); }
  int Delete(const std::string& d, const std::string& s) { return Control(d, s, kDelete, {}); }
  int Start(const std::string& d, const std::string& s, const std::string& arguments) {
    return Control(d, s, kStart, arguments);
  }
  // The password is accepted for the call's shape only: no unit can hold one, and it is never
  // written or passed on.
  int Create(const std::string& binaryPath, const std::string& serviceName, const std::string& displayName,
             int serviceType, bool interactive, int startType, int errorControl, const std::string& loadOrderGroup,
             int tagId, const std::vector<std::string>& dependencies, const std::string& account,
             const std::string& password);

  // The pieces of a text between separators (found without regard to case), empty ones included.
  static std::vector<std::string> SplitAtSeparator(const std::string& text, const std::string& separator);
};
