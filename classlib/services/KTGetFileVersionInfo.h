#pragma once
// Version resources of Windows program files, read by our own PE reader: the fixed file
// information and the string table of the first translation. Files without one (every ELF
// program among them) have no version.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct FileVersionResource {
  bool hasFixed = false;
  std::uint32_t fileVersionMS = 0, fileVersionLS = 0;
  std::uint32_t productVersionMS = 0, productVersionLS = 0;
  // Language (low word) and code page (high word) of each translation, in order.
  std::vector<std::uint32_t> translations;
  // String tables by their key ("040904b0", lower case), each name to its value.
  std::map<std::string, std::map<std::string, std::string>> strings;

  // The string of the first translation's table; nothing when missing.
  std::optional<std::string> FirstTranslationString(const std::string& name) const;
  static std::string FormatVersion(std::uint32_t ms, std::uint32_t ls);  // "%d.%d.%d.%d"
};

enum class VersionReadResult { kRead, kNoResource, kUnreadable };

// Reads the version resource of a file (of a PE image in memory for the second form).
VersionReadResult ReadFileVersionResource(const std::string& path, FileVersionResource& out);
VersionReadResult ParseVersionResourceFromImage(const std::vector<std::uint8_t>& image, FileVersionResource& out);
// Parses a VS_VERSIONINFO block.
bool ParseVersionInfoBlock(const std::uint8_t* data, std::size_t size, FileVersionResource& out);

class CKTGetFileVersionInfo {
 public:
  virtual ~CKTGetFileVersionInfo() = default;
  // The "ProductVersion" string of the first translation, else the fixed product version when
  // there is a translation; empty when none.
  std::string GetProductVersion(const std::string& path);
  // The fixed file version "%d.%d.%d.%d"; empty when none.
  std::string GetFileVersion(const std::string& path);
};
