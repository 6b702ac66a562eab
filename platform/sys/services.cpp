/*
 * Manages systemd service units over one D-Bus connection per ServiceBus, opened in the
 * constructor and closed in the destructor. Listing yields entries whose object path later serves
 * to read a unit's properties, while start, stop, freeze and thaw address the unit by name.
 * Creating and deleting work on unit files on disk and then ask systemd to reload, since it does
 * not notice such changes by itself. Without a connection the bus calls report failure instead of
 * crashing.
 */
#include "platform/sys/services.h"

#include <systemd/sd-bus.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "platform/base/path.h"
#include "platform/base/text.h"
#include "platform/sys/files.h"

namespace lvx::sys {

namespace {

constexpr const char* kDestination = "org.freedesktop.systemd1";
constexpr const char* kManagerPath = "/org/freedesktop/systemd1";
constexpr const char* kManager = "org.freedesktop.systemd1.Manager";
constexpr const char* kUnit = "org.freedesktop.systemd1.Unit";

std::mutex g_lock;
std::string g_address;

// The address set in code wins over the environment; an empty result selects the system bus.
// Returning a copy lets the caller use it after the lock is released.
std::string BusAddress() {
  std::lock_guard g(g_lock);
  if (!g_address.empty()) return g_address;
  const char* env = std::getenv("LUMIVEX_SERVICE_BUS");
  return env ? env : "";
}

std::string UnitName(const std::string& serviceName) { return serviceName + ".service"; }

// Without "/", blanks or line breaks, a name can neither leave the unit folder nor add text to a
// unit file. The limit leaves room for the suffix: 240 + 8 = 248, under the 255 bytes Linux file
// systems commonly allow for a name.
bool ValidUnitName(const std::string& name) {
  if (name.empty() || name.size() > 240) return false;
  for (unsigned char c : name)
    if (!(std::isalnum(c) || c == ':' || c == '_' || c == '.' || c == '-' || c == '\\' || c == '@')) return false;
  return true;
}

}  // namespace

struct ServiceBus::Impl {
  sd_bus* bus = nullptr;

  // Sends two strings when the signature starts with "ss", otherwise only the first. True means
  // systemd accepted the request; a start or stop job may still be running then, so the new state
  // has to be queried.
  bool Call(const char* method, const char* types, const std::string& a, const std::string& b = {}) {
    if (!bus) return false;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int r = types[0] == 's' && types[1] == 's'
                ? sd_bus_call_method(bus, kDestination, kManagerPath, kManager, method, &error, &reply, "ss",
                                     a.c_str(), b.c_str())
                : sd_bus_call_method(bus, kDestination, kManagerPath, kManager, method, &error, &reply, "s", a.c_str());
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return r >= 0;
  }
  bool Reload() {
    if (!bus) return false;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    int r = sd_bus_call_method(bus, kDestination, kManagerPath, kManager, "Reload", &error, nullptr, "");
    sd_bus_error_free(&error);
    return r >= 0;
  }
  // A failed read and an empty property both come back as an empty string. sd-bus allocates the
  // value with malloc, so it is released with free, which also accepts null.
  std::string Property(const std::string& path, const char* name) {
    if (!bus || path.empty()) return {};
    sd_bus_error error = SD_BUS_ERROR_NULL;
    char* value = nullptr;
    int r = sd_bus_get_property_string(bus, kDestination, path.c_str(), kUnit, name, &error, &value);
    sd_bus_error_free(&error);
    std::string out = r >= 0 && value ? value : "";
    std::free(value);
    return out;
  }
};

ServiceBus::ServiceBus() : m_impl(std::make_unique<Impl>()) {
  const std::string address = BusAddress();
  if (address.empty()) {
    if (sd_bus_open_system(&m_impl->bus) < 0) m_impl->bus = nullptr;
    return;
  }
  sd_bus* bus = nullptr;
  if (sd_bus_new(&bus) < 0) return;
  // Being a bus client makes the connection greet the message bus and get a unique name; this must
  // be set before the start.
  if (sd_bus_set_address(bus, address.c_str()) < 0 || sd_bus_set_bus_client(bus, 1) < 0 || sd_bus_start(bus) < 0) {
    sd_bus_unref(bus);
    return;
  }
  m_impl->bus = bus;
}

ServiceBus::~ServiceBus() {
  if (m_impl->bus) sd_bus_flush_close_unref(m_impl->bus);
}

// The freezer state counts only while the unit is active: "active" with "frozen" gives 7, but
// "inactive" with "frozen" gives 1. An empty freezer state, as when the property can't be read,
// leaves an active unit at 4.
int ServiceStateOf(const std::string& active, const std::string& freezer) {
  if (active == "active" || active == "reloading") {
    if (freezer == "frozen") return 7;
    if (freezer == "freezing") return 6;
    if (freezer == "thawing") return 5;
    return 4;
  }
  if (active == "activating") return 2;
  if (active == "deactivating") return 3;
  if (active == "inactive" || active == "failed" || active == "maintenance") return 1;
  return 0;
}

// Keeps only service units, so "cron.service" is listed as "cron" and a bare ".service" is
// skipped. After a failed read, the entries gathered so far stay in the list although the answer
// is false.
bool ServiceBus::List(std::vector<ServiceEntry>* out) {
  if (!m_impl->bus || !out) return false;
  out->clear();
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  int r = sd_bus_call_method(m_impl->bus, kDestination, kManagerPath, kManager, "ListUnits", &error, &reply, "");
  sd_bus_error_free(&error);
  if (r < 0) return false;
  bool ok = sd_bus_message_enter_container(reply, 'a', "(ssssssouso)") >= 0;
  while (ok) {
    const char *name, *description, *load, *active, *sub, *following, *path, *jobType, *jobPath;
    std::uint32_t jobId = 0;
    r = sd_bus_message_read(reply, "(ssssssouso)", &name, &description, &load, &active, &sub, &following, &path,
                            &jobId, &jobType, &jobPath);
    if (r < 0) ok = false;
    // Zero marks the end of the array and is a normal finish; a negative result is an error.
    if (r <= 0) break;
    std::string unit = name;
    const std::string suffix = ".service";
    if (unit.size() <= suffix.size() || unit.compare(unit.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    // The strings read point into the reply, so they are copied here before the message is
    // released.
    out->push_back({unit.substr(0, unit.size() - suffix.size()), description, path, active});
  }
  sd_bus_message_unref(reply);
  return ok;
}

// Asks systemd afresh instead of using the active state stored in the entry. For an unknown state,
// 0 is stored and the answer is false.
bool ServiceBus::QueryState(const ServiceEntry& service, int* state) {
  std::string active = m_impl->Property(service.objectPath, "ActiveState");
  if (active.empty()) return false;
  std::string freezer = m_impl->Property(service.objectPath, "FreezerState");
  int s = ServiceStateOf(active, freezer);
  if (state) *state = s;
  return s != 0;
}

// "replace" lets the new job take the place of a conflicting one already queued for the unit.
bool ServiceBus::Start(const std::string& name) { return m_impl->Call("StartUnit", "ss", UnitName(name), "replace"); }
bool ServiceBus::Stop(const std::string& name) { return m_impl->Call("StopUnit", "ss", UnitName(name), "replace"); }
bool ServiceBus::Freeze(const std::string& name) { return m_impl->Call("FreezeUnit", "s", UnitName(name)); }
bool ServiceBus::Thaw(const std::string& name) { return m_impl->Call("ThawUnit", "s", UnitName(name)); }

bool ServiceBus::Delete(const ServiceEntry& service) {
  // Only a unit file of our unit folder is removed; units that came with the system stay.
  std::string fragment = m_impl->Property(service.objectPath, "FragmentPath");
  const std::string folder = GetServiceUnitFolder();
  if (fragment.empty() || std::string(base::FolderPart(fragment)) != folder) return false;
  // The result is ignored, so a unit that can't be stopped doesn't keep its file from being
  // removed.
  m_impl->Call("StopUnit", "ss", UnitName(service.serviceName), "replace");
  if (!RemoveFile(fragment)) return false;
  return m_impl->Reload();
}

// Doubling "%" and "$" stops systemd from expanding specifiers and variables, and a backslash
// protects quotes and backslashes. For example, 50% "$X" becomes "50%% \"$$X\"" with the outer
// quotes included.
std::string QuoteUnitArgument(const std::string& a) {
  std::string out = "\"";
  for (char c : a) {
    if (c == '"' || c == '\\') out.push_back('\\');
    if (c == '%') out.push_back('%');
    if (c == '$') out.push_back('$');
    out.push_back(c);
  }
  return out + "\"";
}

// Builds the unit text in memory and checks the definition on the way, so a rejected one leaves
// nothing on disk.
std::uint32_t ServiceBus::Create(const ServiceDefinition& d) {
  if (d.kind == 2 || d.kind == 3) return 87;  // drivers are no units
  if (!ValidUnitName(d.serviceName)) return 123;
  if (d.command.empty() || d.command[0].empty()) return 87;
  // A line break inside a value would end its line and let the rest be read as another directive.
  auto hasBreak = [](const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; };
  if (hasBreak(d.displayName) || hasBreak(d.account)) return 87;
  for (const auto& a : d.command)
    if (hasBreak(a)) return 87;
  std::string unit = "[Unit]\nDescription=" + d.displayName + "\n";
  for (const auto& dep : d.dependencies) {
    if (!ValidUnitName(dep)) return 87;
    std::string name = dep.find('.') == std::string::npos ? dep + ".service" : dep;
    // Requires= alone sets no order, so After= is added to have the dependency started first.
    // "cron" becomes "cron.service", while "dbus.socket" stays as it is.
    unit += "Requires=" + name + "\nAfter=" + name + "\n";
  }
  unit += "\n[Service]\nType=simple\nExecStart=";
  for (std::size_t i = 0; i < d.command.size(); ++i) unit += (i ? " " : "") + QuoteUnitArgument(d.command[i]);
  unit += "\n";
  if (!d.account.empty()) {
    // Drops a domain prefix: "DOMAIN\bob" gives "bob", and a name without a backslash is used
    // whole.
    std::string user = d.account.substr(d.account.find_last_of('\\') == std::string::npos ? 0 : d.account.find_last_of('\\') + 1);
    if (!ValidUnitName(user)) return 87;
    unit += "User=" + user + "\n";
  }
  // EnableUnitFiles reads this section to know where to link the unit; start types 3 and 4 get
  // neither the section nor the call.
  if (d.startType == 0 || d.startType == 1 || d.startType == 2) unit += "\n[Install]\nWantedBy=multi-user.target\n";
  const std::string file = base::JoinPath(GetServiceUnitFolder(), UnitName(d.serviceName));
  if (PathExists(file)) return 1073;
  AtomicFileWriter w;
  if (!w.Open(file, 0644) || !w.Write(unit.data(), unit.size()) || !w.Commit()) return errno == EACCES || errno == EPERM ? 5 : 1;
  if (!m_impl->Reload()) {
    // Taking the file back keeps a retry from failing with 1073.
    RemoveFile(file);
    return 5;
  }
  if (d.startType == 0 || d.startType == 1 || d.startType == 2) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* m = nullptr;
    sd_bus_message* reply = nullptr;
    if (sd_bus_message_new_method_call(m_impl->bus, &m, kDestination, kManagerPath, kManager, "EnableUnitFiles") >= 0) {
      const std::string unitName = UnitName(d.serviceName);
      const char* files[] = {unitName.c_str(), nullptr};
      sd_bus_message_append_strv(m, const_cast<char**>(files));
      // The flags are runtime = false, so the links survive a reboot, and force = true, so
      // conflicting links are replaced.
      sd_bus_message_append(m, "bb", 0, 1);
      sd_bus_call(m_impl->bus, m, 0, &error, &reply);
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    sd_bus_message_unref(m);
  }
  return 0;
}

// Affects only ServiceBus objects constructed afterwards; existing ones keep their connection.
void SetServiceBusAddress(std::string address) {
  std::lock_guard g(g_lock);
  g_address = std::move(address);
}

// A variable that is set but empty counts as unset. Trailing separators are stripped because
// Delete compares this text with the folder of the unit's file.
std::string GetServiceUnitFolder() {
  const char* env = std::getenv("LUMIVEX_SYSTEMD_UNIT_DIR");
  return base::StripTrailingSeparators(env && *env ? env : "/etc/systemd/system");
}

}  // namespace lvx::sys
