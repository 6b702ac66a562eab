#pragma once
// Services as systemd units, reached over D-Bus (org.freedesktop.systemd1). A service's name is
// its unit name without ".service", its display name the unit's description. Pause and continue
// are freezing and thawing the unit. Creating writes a unit file into the unit folder and has
// systemd reload; deleting removes a unit file of that folder (packaged units are never
// removed). A password is never written anywhere: units run as a user without one.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lvx::sys {

// Windows service states: 1 stopped, 2 start pending, 3 stop pending, 4 running, 5 continue
// pending, 6 pause pending, 7 paused.
struct ServiceEntry {
  std::string serviceName;
  std::string displayName;
  std::string objectPath;
  std::string activeState;  // systemd's
};
// The state number of a unit from its active and freezer states; 0 when unknown.
int ServiceStateOf(const std::string& activeState, const std::string& freezerState);

struct ServiceDefinition {
  std::vector<std::string> command;  // program and arguments
  std::string serviceName;
  std::string displayName;
  int kind = 0;       // 0 own process, 1 shared process, 2 kernel driver, 3 file-system driver
  int startType = 3;  // 0 boot, 1 system, 2 automatic, 3 on demand, 4 disabled
  std::vector<std::string> dependencies;
  std::string account;  // empty: the system account
};

class ServiceBus {
 public:
  ServiceBus();  // the bus of SetServiceBusAddress / LUMIVEX_SERVICE_BUS, else the system bus
  ~ServiceBus();
  ServiceBus(const ServiceBus&) = delete;
  ServiceBus& operator=(const ServiceBus&) = delete;

  bool List(std::vector<ServiceEntry>* out);
  bool QueryState(const ServiceEntry& service, int* state);
  bool Start(const std::string& serviceName);
  bool Stop(const std::string& serviceName);
  bool Freeze(const std::string& serviceName);
  bool Thaw(const std::string& serviceName);
  bool Delete(const ServiceEntry& service);
  // 0, or a Windows error number (5 access denied, 87 invalid parameter, 123 invalid name,
  // 1073 exists, 1 anything else).
  std::uint32_t Create(const ServiceDefinition& definition);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

void SetServiceBusAddress(std::string address);  // empty: back to the default
// Where created units go: LUMIVEX_SYSTEMD_UNIT_DIR, else /etc/systemd/system.
std::string GetServiceUnitFolder();
// One ExecStart argument quoted for a unit file ("%" and "$" doubled).
std::string QuoteUnitArgument(const std::string& argument);

}  // namespace lvx::sys
