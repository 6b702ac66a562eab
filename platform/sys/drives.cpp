/*
 * Answers questions about the volume under a path: its drive type, space, label and serial number.
 * FindMount picks the mount that holds the path, and the type and volume queries build on its
 * entry, adding what /sys, /dev/disk and statfs tell. Space comes straight from statvfs, and
 * ejecting works on a device path without looking at mounts. No state is kept between calls.
 */
#include "platform/sys/drives.h"

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace lvx::sys {

namespace {

std::string RealPath(const std::string& path) {
  char buf[PATH_MAX];
  if (!::realpath(path.c_str(), buf)) return {};
  return buf;
}

// Compares whole path components: "/mnt/a" holds "/mnt/a/x" but not "/mnt/ab". The root is handled
// apart because the character after its slash is not another slash.
bool Holds(const std::string& mountPoint, const std::string& path) {
  if (mountPoint == "/") return true;
  return path.compare(0, mountPoint.size(), mountPoint) == 0 &&
         (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

// The symbolic links of a /dev/disk/by-* folder that point at the device: their names.
std::string DiskLinkName(const char* folder, const std::string& device) {
  // Both the device and each link are resolved before comparing, so a device given through a link
  // of its own still matches.
  std::string real = RealPath(device);
  if (real.empty()) return {};
  // With the error code, a folder that does not exist gives an empty loop instead of an exception.
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    if (RealPath(e.path().string()) == real) return DecodeMountField(e.path().filename().string());
  }
  return {};
}

}  // namespace

std::string DecodeMountField(const std::string& field) {
  // Octal escapes of the mount table ("\040") and hexadecimal ones of udev's link names ("\x20").
  auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
  auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // An escape takes four characters, so all of them must be there. "my\040disk" and "my\x20disk"
    // both become "my disk"; any other backslash is copied as it stands.
    if (field[i] == '\\' && i + 3 < field.size()) {
      if (field[i + 1] == 'x' && isHex(field[i + 2]) && isHex(field[i + 3])) {
        out.push_back(static_cast<char>(std::strtol(field.substr(i + 2, 2).c_str(), nullptr, 16)));
        i += 3;
        continue;
      }
      if (isOctal(field[i + 1]) && isOctal(field[i + 2]) && isOctal(field[i + 3])) {
        out.push_back(static_cast<char>(std::strtol(field.substr(i + 1, 3).c_str(), nullptr, 8)));
        i += 3;
        continue;
      }
    }
    out.push_back(field[i]);
  }
  return out;
}

std::optional<MountEntry> FindMount(const std::string& nativePath) {
  // Links are resolved first because the file may live on another mount than its link. A path that
  // does not exist therefore has no mount.
  std::string path = RealPath(nativePath);
  if (path.empty()) return std::nullopt;
  std::ifstream in("/proc/self/mountinfo");
  std::optional<MountEntry> best;
  std::string line;
  while (std::getline(in, line)) {
    // id parent major:minor root mountpoint options [optional fields] - fstype source superoptions
    std::istringstream fields(line);
    std::string id, parent, dev, root, mountPoint;
    if (!(fields >> id >> parent >> dev >> root >> mountPoint)) continue;
    std::string word;
    // The number of optional fields varies, so words are skipped up to the lone dash.
    while (fields >> word && word != "-") {
    }
    MountEntry e;
    if (!(fields >> e.fsType >> e.device)) continue;
    // Decoded only after the line was split at blanks, since a decoded name may contain blanks
    // itself.
    e.mountPoint = DecodeMountField(mountPoint);
    e.device = DecodeMountField(e.device);
    // Later lines mount over earlier ones at the same point.
    if (Holds(e.mountPoint, path) && (!best || e.mountPoint.size() >= best->mountPoint.size())) best = e;
  }
  return best;
}

// The file system's type decides first, then the device name, then what the kernel says of the
// disk. Whatever remains undecided counts as fixed.
int DriveTypeOfMount(const MountEntry& mount) {
  static const char* const kRemote[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p", "afs", "ncpfs"};
  static const char* const kCd[] = {"iso9660", "udf"};
  static const char* const kRam[] = {"tmpfs", "ramfs"};
  for (const char* t : kRemote)
    if (mount.fsType == t) return kDriveRemote;
  for (const char* t : kCd)
    if (mount.fsType == t) return kDriveCdRom;
  for (const char* t : kRam)
    if (mount.fsType == t) return kDriveRamDisk;
  if (mount.device.rfind("/dev/sr", 0) == 0) return kDriveCdRom;
  if (mount.device.rfind("/dev/", 0) == 0) {
    // /sys/class/block/<name>/removable, or that of the whole disk of a partition.
    std::string name = std::filesystem::path(RealPath(mount.device)).filename().string();
    // For a partition such as sda1 there is no "removable" file in its own folder, so the link is
    // resolved and the search moves to the parent, sda. Reaching "block" means that no disk is
    // left above.
    for (std::string dir = "/sys/class/block/" + name; !name.empty();) {
      std::ifstream in(dir + "/removable");
      int removable = 0;
      if (in >> removable) return removable ? kDriveRemovable : kDriveFixed;
      std::error_code ec;
      auto whole = std::filesystem::canonical(dir, ec).parent_path();
      if (ec || whole.filename() == "block") break;
      dir = whole.string();
      name = whole.filename().string();
    }
  }
  return kDriveFixed;
}

int GetDriveTypeOfPath(const std::string& nativePath) {
  auto mount = FindMount(nativePath);
  return mount ? DriveTypeOfMount(*mount) : kDriveNoRootDir;
}

bool GetVolumeSpace(const std::string& nativePath, std::uint64_t* availableBytes, std::uint64_t* totalBytes) {
  struct statvfs vs;
  if (::statvfs(nativePath.c_str(), &vs) != 0) return false;
  // f_bavail counts what an unprivileged user may still fill, in units of f_frsize. The cast comes
  // before the product so that it is computed in 64 bits.
  if (availableBytes) *availableBytes = static_cast<std::uint64_t>(vs.f_bavail) * vs.f_frsize;
  if (totalBytes) *totalBytes = static_cast<std::uint64_t>(vs.f_blocks) * vs.f_frsize;
  return true;
}

bool GetVolumeInfo(const std::string& nativePath, VolumeInfo* info) {
  auto mount = FindMount(nativePath);
  struct statfs fs;
  if (!mount || ::statfs(nativePath.c_str(), &fs) != 0) return false;
  VolumeInfo v;
  for (char c : mount->fsType) v.fileSystem.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  if (mount->device.rfind("/dev/", 0) == 0) {
    v.label = DiskLinkName("/dev/disk/by-label", mount->device);
    std::string uuid = DiskLinkName("/dev/disk/by-uuid", mount->device);
    // The serial is the first eight hexadecimal digits of the UUID with other characters skipped:
    // "1234-ABCD" gives 0x1234ABCD.
    std::string hex;
    for (char c : uuid)
      if (std::isxdigit(static_cast<unsigned char>(c)) && hex.size() < 8) hex.push_back(c);
    if (!hex.empty()) v.serial = static_cast<std::uint32_t>(std::strtoul(hex.c_str(), nullptr, 16));
  }
  // Zero stands for no serial yet, as with volumes that have no device under /dev; the two halves
  // of the file system id are then combined instead.
  if (v.serial == 0) {
    std::uint32_t words[2];
    static_assert(sizeof fs.f_fsid == sizeof words);
    __builtin_memcpy(words, &fs.f_fsid, sizeof words);
    v.serial = words[0] ^ words[1];
  }
  // Filled in only at the end, so a failed call leaves the caller's structure untouched.
  if (info) *info = v;
  return true;
}

bool EjectCdDevice(const std::string& device) {
  // O_NONBLOCK lets the drive be opened with no disc in it.
  int fd = ::open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  // The capability query fails on a device that is not a CD drive, and the eject is then not sent.
  int kind = ::ioctl(fd, CDROM_GET_CAPABILITY, 0);
  bool ok = kind >= 0 && ::ioctl(fd, CDROMEJECT, 0) == 0;
  ::close(fd);
  return ok;
}

}  // namespace lvx::sys
