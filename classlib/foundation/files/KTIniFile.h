#pragma once
// One INI file read and written by the rules of the Windows profile functions: sections and
// keys compare without regard to case, blanks around keys and values are dropped, a value in
// matching quotes loses them, lines starting with ";" are comments. A file name without a
// folder refers to the Windows folder (see lvx::sys::GetWindowsFolder). Every change rewrites
// the file through a temporary file, so a failed write leaves the old file whole. Only a regular
// file of at most kMaxFileBytes is read: a pipe, socket or device, or a larger file, cannot be
// read (ReadFailed) and is never written.

#include <cstdint>
#include <string>
#include <vector>

class CKTIniFile {
 public:
  static constexpr std::uint64_t kMaxFileBytes = std::uint64_t{16} << 20;

  virtual ~CKTIniFile() = default;

  // 0 set; 1 when `mustExist` and the file does not exist (the path then stays empty).
  int SetFileName(const std::string& path, bool mustExist);
  const std::string& GetFileName() const { return m_path; }

  std::string GetValue(const std::string& section, const std::string& key, const std::string& def);
  bool SetValue(const std::string& section, const std::string& key, const std::string& value);
  bool DeleteValue(const std::string& section, const std::string& key);
  bool DeleteSection(const std::string& section);
  bool GetSectionNames(std::vector<std::string>* list);
  // Appends the key of each line of the section (a line without "=" gives an empty name).
  bool GetValueNames(const std::string& section, std::vector<std::string>* list);
  static void SplitKeyValue(const std::string& line, std::string& key, std::string& value);

  // The native path the profile rules give for a name.
  static std::string ProfilePath(const std::string& path);

  // True when the last action found the file there but could not read it (the getters then
  // answered as for a missing entry).
  bool ReadFailed() const { return m_readFailed; }

 private:
  std::string m_path;
  bool m_readFailed = false;
};
