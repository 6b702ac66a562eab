#pragma once

#include <string>
#include <vector>

// Adds files to an archive ("Zip.Add"). Progress reaches OnProgress, which a subclass
// overrides to show it or to stop.
class CKTLUAZipFiles {
 public:
  CKTLUAZipFiles() = default;
  virtual ~CKTLUAZipFiles() = default;

  void SetZipFile(const std::string& path) { m_zipFile = path; }
  // Files, folders or masks to add; appended to those already set.
  void AddFiles(const std::vector<std::string>& list) {
    m_files.insert(m_files.end(), list.begin(), list.end());
  }
  void RemoveAllFiles() { m_files.clear(); }
  void SetPassword(bool use, const std::string& text);
  // true: each file keeps its folder path and folder entries are stored; false: bare names.
  void SetIncludeFolderNames(bool include) { m_includeFolderNames = include; }
  void SetRecurse(bool recurse) { m_recurse = recurse; }
  // Clamped to 0 (store) .. 9 (best).
  void SetCompressionLevel(int level);

  // Returns 0 or the zip layer's zip code.
  int Add();

  // text: the file being added; percent; minor: true for progress of the current file, false
  // for the whole operation. Answer false to stop. The base class always goes on.
  virtual bool OnProgress(const std::string& text, int percent, bool minor);

  const std::vector<std::string>& GetFiles() const { return m_files; }
  bool GetIncludeFolderNames() const { return m_includeFolderNames; }
  bool GetRecurse() const { return m_recurse; }
  int GetCompressionLevel() const { return m_compressionLevel; }
  bool IsPasswordUsed() const { return m_usePassword; }

  // Kept for callers that ask for a silent run; the zip layer never shows messages itself.
  bool m_quiet = true;

 private:
  std::vector<std::string> m_files;
  std::string m_zipFile;
  bool m_usePassword = false;
  std::string m_password;
  bool m_includeFolderNames = false;
  bool m_recurse = false;
  int m_compressionLevel = 5;
};
