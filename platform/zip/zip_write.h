#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lvx::zip {

struct NewEntry {
  std::string name;  // stored name, "/" between folders
  std::vector<std::uint8_t> data;
  bool encrypt = true;  // encrypted when the archive password is not empty
};

// Writes a new archive at path holding entries, in order, deflated. Entries with encrypt set
// are encrypted with the traditional zip encryption when password is not empty. The archive
// is written to a temporary file in the same folder and renamed over path when complete, so
// an existing file at path survives any failure. On failure returns false and, when error is
// not null, a short description (never the password).
bool WriteArchive(const std::string& path, const std::vector<NewEntry>& entries, std::string_view password,
                  std::string* error);

}  // namespace lvx::zip
