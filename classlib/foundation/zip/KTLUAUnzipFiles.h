#pragma once

#include <string>
#include <vector>

// Extracts archive entries into a folder ("Zip.Extract"). The setters are called before
// Extract; progress reaches OnProgress, which a subclass overrides to show it or to stop.
class CKTLUAUnzipFiles {
 public:
  CKTLUAUnzipFiles() = default;
  virtual ~CKTLUAUnzipFiles() = default;

  void SetZipFile(const std::string& path) { m_zipFile = path; }
  // Entry names or masks to extract; appended to those already set.
  void AddFiles(const std::vector<std::string>& list) { m_files.insert(m_files.end(), list.begin(), list.end()); }
  // Stored with exactly one trailing separator, whatever the caller gave.
  void SetDestination(const std::string& folder);
  void SetRecurse(bool recurse) { m_recurse = recurse; }
  void SetUseFolderNames(bool use) { m_useFolderNames = use; }
  // 0: existing files stay; 1: update and overwrite (replaced when the entry is newer);
  // 2: overwrite (always replaced); anything else acts as 0.
  void SetOverwriteMode(int mode);
  void SetPassword(bool use, const std::string& text);

  // Returns 0 or the zip layer's unzip code.
  int Extract();

  // text: the entry being extracted; percent; minor: true for progress of the current entry,
  // false for the whole operation. Answer false to stop. The base class always goes on.
  virtual bool OnProgress(const std::string& text, int percent, bool minor);

  const std::string& GetZipFile() const { return m_zipFile; }
  const std::string& GetDestination() const { return m_destination; }
  const std::vector<std::string>& GetFiles() const { return m_files; }
  bool GetRecurse() const { return m_recurse; }
  bool GetUseFolderNames() const { return m_useFolderNames; }
  int GetOverwriteMode() const { return m_overwriteMode; }
  bool GetUpdateFlag() const { return m_updateFlag; }
  bool GetOverwriteFlag() const { return m_overwriteFlag; }
  bool IsPasswordUsed() const { return m_usePassword; }

 private:
  std::vector<std::string> m_files;
  std::string m_zipFile;
  std::string m_destination;
  bool m_useFolderNames = true;
  bool m_recurse = false;
  int m_overwriteMode = 1;
  bool m_updateFlag = true;
  bool m_overwriteFlag = true;
  bool m_usePassword = false;
  std::string m_password;
};
