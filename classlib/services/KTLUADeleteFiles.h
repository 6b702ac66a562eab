#pragma once
// Deletes one file or the files a wildcard pattern matches (optionally through sub-folders) and
// removes the folders that the deletion emptied. A symbolic link is deleted as a file; what it
// points to is never touched.

#include <cstdint>
#include <string>

#include "classlib/services/FileInfo.h"
#include "platform/sys/pump.h"

class CKTLUADeleteFiles {
 public:
  enum Result { kDone = 0, kInvalidSource = 1, kFailed = 2 };

  virtual ~CKTLUADeleteFiles() = default;

  int Run(bool pump);

  virtual void OnError(const std::string& text) {}
  // Called once per file and once per folder before it is handled; FALSE stops the run.
  virtual bool OnProgress(const std::string& text, std::int64_t done, std::int64_t all) { return true; }

  std::string m_source;  // path or pattern, Windows or native form
  bool m_recurse = false;
  bool m_continueOnError = false;
  bool m_includeHiddenSystem = true;
  bool m_removeEmptiedFolders = true;
  int m_displayLength = 50;
  std::string m_failedFiles;
  CFileInfoArray m_files;
  int m_filesAll = 0;
  int m_filesDone = 0;
  bool m_pump = true;
  // The pump (handed down by the caller; empty: none).
  lvx::sys::MessagePump m_messagePump;
  bool m_stopped = false;  // OnProgress answered FALSE

  bool ValidateSource();
  void CollectFiles();
  bool DeleteAll();
  void RemoveEmptiedFolder(const std::string& deletedPath);
  void RemoveFolderChain(const std::string& folder);
  static void SplitPath(const std::string& path, std::string& folder, std::string& name);
  void PumpMessages();

 private:
  std::string m_nativeSource;
};
