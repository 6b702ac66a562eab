/*
 * Answers questions about the system by asking the kernel, /proc, /sys, the user database and the
 * environment at the time of each call. Most functions stand alone; GetMemoryFacts gathers its
 * input and leaves the arithmetic to ParseMemoryFacts, and GetDefaultLanguageId picks a locale for
 * LanguageIdOfLocale. The replaceable clock is the state kept here: Now reads it under
 * g_clockLock, and GetLocalNow builds on Now. Failures come back as false, Windows error numbers
 * or neutral values, not as exceptions of this code's own.
 */
#include "platform/sys/system_facts.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <grp.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/base/path.h"

namespace lvx::sys {

namespace {

// Empty when the link cannot be read. The kernel adds " (deleted)" to the exe link of a program
// whose file was removed, so "/usr/bin/foo (deleted)" is answered as "/usr/bin/foo".
std::string ReadLink(const std::string& path) {
  char buf[PATH_MAX];
  // readlink writes no terminating zero, so the text is built from the returned length.
  ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string s(buf, static_cast<std::size_t>(n));
  const std::string deleted = " (deleted)";
  if (s.size() > deleted.size() && s.compare(s.size() - deleted.size(), deleted.size(), deleted) == 0)
    s.resize(s.size() - deleted.size());
  return s;
}

std::string ReadFirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace

bool ListProcesses(std::vector<ProcessEntry>* out) {
  if (!out) return false;
  out->clear();
  DIR* dir = ::opendir("/proc");
  if (!dir) return false;
  const int self = static_cast<int>(::getpid());
  while (dirent* e = ::readdir(dir)) {
    char* end = nullptr;
    long pid = std::strtol(e->d_name, &end, 10);
    // Keeps the entries whose whole name is a positive number: "123" passes, while "self" stops
    // strtol at its first letter.
    if (*end != 0 || pid <= 0 || pid > INT_MAX) continue;
    ProcessEntry p;
    p.pid = static_cast<int>(pid);
    const std::string base = "/proc/" + std::string(e->d_name);
    p.imageName = p.pid == self ? ReadLink("/proc/self/exe") : ReadLink(base + "/exe");
    // The exe link is unreadable for kernel threads and often for other users' processes; the
    // command name stands in.
    if (p.imageName.empty()) p.imageName = ReadFirstLine(base + "/comm");
    if (p.imageName.empty()) continue;  // gone meanwhile
    out->push_back(std::move(p));
  }
  ::closedir(dir);
  // readdir promises no order.
  std::sort(out->begin(), out->end(), [](const ProcessEntry& a, const ProcessEntry& b) { return a.pid < b.pid; });
  return true;
}

std::uint32_t KillProcess(int pid) {
  // kill gives 0 and negative ids a wider meaning, a process group or even all processes that may
  // be signalled, so they must not reach it.
  if (pid <= 0) return 87;
  if (::kill(static_cast<pid_t>(pid), SIGKILL) == 0) return 0;
  return errno == EPERM ? 5 : 87;
}

int CurrentProcessId() { return static_cast<int>(::getpid()); }
// _exit runs no atexit handlers or static destructors and does not flush stdio buffers.
void EndCurrentProcess(int exitCode) { ::_exit(exitCode); }

MemoryFacts ParseMemoryFacts(const std::string& meminfo, std::uint64_t addressSpaceLimit) {
  std::uint64_t total = 0, available = 0, free = 0, swapTotal = 0, swapFree = 0;
  bool haveAvailable = false;
  std::istringstream in(meminfo);
  std::string key;
  std::uint64_t kb = 0;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    // A line that does not start with a word and a number is skipped.
    if (!(fields >> key >> kb)) continue;
    if (key == "MemTotal:") total = kb;
    else if (key == "MemAvailable:") available = kb, haveAvailable = true;
    else if (key == "MemFree:") free = kb;
    else if (key == "SwapTotal:") swapTotal = kb;
    else if (key == "SwapFree:") swapFree = kb;
  }
  // The flag tells a missing MemAvailable line from one that says 0; free memory is the nearest
  // figure then.
  if (!haveAvailable) available = free;
  MemoryFacts m;
  m.totalRam = total * 1024;
  // Capping by the total keeps the unsigned subtraction for memoryLoad from wrapping around.
  m.availableRam = std::min(available, total) * 1024;
  m.totalPageFile = (total + swapTotal) * 1024;
  m.availablePageFile = (std::min(available, total) + std::min(swapFree, swapTotal)) * 1024;
  // A 64-bit process has no real bound; the user-mode space of a 32-bit process (2 GiB) is what
  // scripts compare against, unless a smaller limit is set.
  const std::uint64_t kUserSpace = 2ull << 30;
  // Without a limit the caller passes UINT64_MAX and the result is 2147483648; a limit of 1 GiB
  // gives 1073741824.
  m.totalVirtual = std::min<std::uint64_t>(addressSpaceLimit, kUserSpace);
  m.availableVirtual = m.totalVirtual;
  // With 8000000 kB in total and 2000000 available this is 6000000 * 100 / 8000000 = 75, rounded
  // down. A total of 0, as from empty text, gives 0 instead of a division by zero.
  m.memoryLoad = total ? static_cast<int>((total - std::min(available, total)) * 100 / total) : 0;
  return m;
}

MemoryFacts GetMemoryFacts() {
  std::ifstream in("/proc/meminfo");
  std::stringstream text;
  text << in.rdbuf();
  struct rlimit rl {};
  std::uint64_t limit = UINT64_MAX;
  if (::getrlimit(RLIMIT_AS, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) limit = rl.rlim_cur;
  return ParseMemoryFacts(text.str(), limit);
}

LanFacts GetLanFacts() {
  LanFacts f{"Unknown", "Unknown", "Unknown", "Unknown", "Unknown"};
  // The zeroed buffer and the size less one keep the name terminated even when it is cut.
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) == 0 && host[0]) {
    std::string h = host;
    // "pc7.example.org" gives the host "PC7" and the domain "example.org". Without a dot the whole
    // name is used, and the domain repeats the finished host field, which must therefore be filled
    // first.
    std::string shortName = h.substr(0, h.find('.'));
    f.host.clear();
    for (char c : shortName.substr(0, 15)) f.host.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    std::size_t dot = h.find('.');
    f.domain = dot != std::string::npos ? h.substr(dot + 1) : f.host;
  }
  if (passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) f.user = pw->pw_name;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) == 0) {
    for (ifaddrs* a = list; a; a = a->ifa_next) {
      // An interface may have no address at all, so the null test comes before the family is read.
      if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP))
        continue;
      char buf[INET_ADDRSTRLEN];
      if (::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, buf, sizeof buf)) {
        f.ip = buf;
        break;
      }
    }
    ::freeifaddrs(list);
  }
  if (DIR* dir = ::opendir("/sys/class/net")) {
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir))
      if (e->d_name[0] != '.' && std::strcmp(e->d_name, "lo") != 0) names.push_back(e->d_name);
    ::closedir(dir);
    // Sorting makes the choice of the first adapter independent of the directory's order. This
    // search is separate from the one for the IP address, so the two fields may describe different
    // adapters.
    std::sort(names.begin(), names.end());
    for (const auto& n : names) {
      std::string mac = ReadFirstLine("/sys/class/net/" + n + "/address");
      std::string hex;
      for (char c : mac)
        if (std::isxdigit(static_cast<unsigned char>(c))) hex.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
      // "52:54:00:12:34:56" has become "525400123456" here. Adapters without a 12-digit address,
      // or with all zeros, are passed over.
      if (hex.size() == 12 && hex != "000000000000") {
        f.nic = hex;
        break;
      }
    }
  }
  return f;
}

// A null sid makes this a plain test for the account; otherwise it is left empty on failure.
std::uint32_t LookupUserSid(const std::string& account, std::string* sid) {
  if (sid) sid->clear();
  // "DOMAIN\user" names the local user.
  std::string name = account.substr(account.find_last_of('\\') == std::string::npos ? 0 : account.find_last_of('\\') + 1);
  passwd pw {};
  passwd* found = nullptr;
  std::vector<char> buf(16384);
  // getpwnam_r also returns 0 for an unknown name and reports that through a null found, so both
  // are tested.
  if (name.empty() || ::getpwnam_r(name.c_str(), &pw, buf.data(), buf.size(), &found) != 0 || !found) return 1332;
  if (sid) *sid = "S-1-22-1-" + std::to_string(found->pw_uid);
  return 0;
}

namespace {

bool InAdminGroup() {
  for (const char* g : {"sudo", "wheel", "admin"}) {
    group* gr = ::getgrnam(g);
    if (!gr) continue;
    // The effective group is tested by itself because getgroups need not list it.
    if (::getegid() == gr->gr_gid) return true;
    // The first call asks for the count, the second fills the list. A failure gives -1, and the
    // loop then does not run.
    int n = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(n, 0)));
    n = ::getgroups(n, groups.data());
    for (int i = 0; i < n; ++i)
      if (groups[static_cast<std::size_t>(i)] == gr->gr_gid) return true;
  }
  return false;
}

}  // namespace

bool IsUserAdmin() { return ::geteuid() == 0 || InAdminGroup(); }
// Root answers false here and true in IsUserAdmin.
bool IsAdminWithLimitedToken() { return ::geteuid() != 0 && InAdminGroup(); }

std::uint16_t LanguageIdOfLocale(const std::string& locale) {
  // Cuts the encoding and modifier, so "de_DE.UTF-8" is looked up as "de_DE".
  std::string l = locale.substr(0, locale.find_first_of(".@"));
  if (l.empty() || l == "C" || l == "POSIX") return 0x0409;
  static const struct {
    const char* name;
    std::uint16_t id;
  } kIds[] = {
      {"en_US", 0x0409}, {"en_GB", 0x0809}, {"en_AU", 0x0C09}, {"en_CA", 0x1009}, {"en_IE", 0x1809},
      {"en_NZ", 0x1409}, {"de_DE", 0x0407}, {"de_AT", 0x0C07}, {"de_CH", 0x0807}, {"fr_FR", 0x040C},
      {"fr_BE", 0x080C}, {"fr_CA", 0x0C0C}, {"fr_CH", 0x100C}, {"es_ES", 0x0C0A}, {"es_MX", 0x080A},
      {"it_IT", 0x0410}, {"it_CH", 0x0810}, {"nl_NL", 0x0413}, {"nl_BE", 0x0813}, {"pt_PT", 0x0816},
      {"pt_BR", 0x0416}, {"sv_SE", 0x041D}, {"da_DK", 0x0406}, {"nb_NO", 0x0414}, {"fi_FI", 0x040B},
      {"pl_PL", 0x0415}, {"cs_CZ", 0x0405}, {"hu_HU", 0x040E}, {"ru_RU", 0x0419}, {"uk_UA", 0x0422},
      {"el_GR", 0x0408}, {"tr_TR", 0x041F}, {"ja_JP", 0x0411}, {"ko_KR", 0x0412}, {"zh_CN", 0x0804},
      {"zh_TW", 0x0404}, {"zh_HK", 0x0C04}, {"ar_SA", 0x0401}, {"he_IL", 0x040D}, {"th_TH", 0x041E},
  };
  for (const auto& k : kIds)
    if (l == k.name) return k.id;
  // A language without its country: the language's primary id with the default sub-language.
  std::string lang = l.substr(0, l.find('_'));
  // The low ten bits hold the primary language. "es_AR" is not listed but matches "es_ES", and
  // 0x0C0A becomes 0x000A, then 0x040A.
  for (const auto& k : kIds)
    if (lang == std::string(k.name).substr(0, 2)) return static_cast<std::uint16_t>((k.id & 0x3FF) | 0x0400);
  return 0;
}

std::uint16_t GetDefaultLanguageId() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    // The first variable that is set and not empty decides, even when its language is unknown and
    // the answer is 0.
    if (v && *v) return LanguageIdOfLocale(v);
  }
  return LanguageIdOfLocale("C");
}

bool Is64BitSystem() {
  struct utsname u {};
  if (::uname(&u) != 0) return false;
  // The kernel's machine name is asked, not the pointer size, which would describe this build.
  std::string m = u.machine;
  return m == "x86_64" || m == "aarch64" || m == "ppc64le" || m == "ppc64" || m == "s390x" || m == "riscv64" ||
         m == "mips64" || m == "loongarch64";
}

namespace {
std::mutex g_clockLock;
std::function<std::int64_t()> g_clock;
}  // namespace

void SetClock(std::function<std::int64_t()> clock) {
  std::lock_guard g(g_clockLock);
  g_clock = std::move(clock);
}

std::int64_t Now() {
  {
    std::lock_guard g(g_clockLock);
    // The replacement clock runs with the lock held, so it must not call Now or SetClock itself.
    if (g_clock) return g_clock();
  }
  return static_cast<std::int64_t>(::time(nullptr));
}

bool GetLocalNow(LocalDate* out) {
  ::tzset();  // the zone may have changed since the last call
  time_t t = static_cast<time_t>(Now());
  struct tm tm {};
  if (!::localtime_r(&t, &tm)) return false;
  // tm counts years from 1900 and months from 0, so 125 and 0 become 2025 and 1.
  if (out) *out = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday};
  return true;
}

}  // namespace lvx::sys
