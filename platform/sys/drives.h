#pragma once
// Mounted file systems seen as drives: the mount that holds a path, its kind, size and volume
// facts, and the CD door.

#include <cstdint>
#include <optional>
#include <string>

namespace lvx::sys {

struct MountEntry {
  std::string mountPoint;  // native, without a trailing "/" (except "/" itself)
  std::string device;      // "/dev/sda1", "tmpfs", "//server/share", ...
  std::string fsType;      // "ext4", "iso9660", ...
};

// The mount holding the (existing) native path: the longest mount point above it.
std::optional<MountEntry> FindMount(const std::string& nativePath);
// The mount table line's "\040"-style escapes decoded.
std::string DecodeMountField(const std::string& field);

// Windows drive types.
enum DriveType : int {
  kDriveUnknown = 0,
  kDriveNoRootDir = 1,
  kDriveRemovable = 2,
  kDriveFixed = 3,
  kDriveRemote = 4,
  kDriveCdRom = 5,
  kDriveRamDisk = 6,
};
// The type of a file-system kind on a device ("nfs" remote, "iso9660" CD, "tmpfs" RAM, a
// removable block device removable, else fixed).
int DriveTypeOfMount(const MountEntry& mount);
int GetDriveTypeOfPath(const std::string& nativePath);  // kDriveNoRootDir when it does not exist

// Bytes available to the caller and the volume's total bytes.
bool GetVolumeSpace(const std::string& nativePath, std::uint64_t* availableBytes, std::uint64_t* totalBytes);

struct VolumeInfo {
  std::string label;       // from /dev/disk/by-label; empty when the volume has none
  std::string fileSystem;  // the kind, upper-cased as Windows names them ("EXT4", "VFAT")
  std::uint32_t serial = 0;  // the first 32 bits of the volume's UUID, else of the file system id
};
bool GetVolumeInfo(const std::string& nativePath, VolumeInfo* info);

// Opens the door of the CD drive on the device ("/dev/sr0"); false when it is no CD drive or
// the command fails.
bool EjectCdDevice(const std::string& device);

}  // namespace lvx::sys
