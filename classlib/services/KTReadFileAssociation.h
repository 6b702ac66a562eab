#pragma once
// The program that opens a file type: the registry's association first (projects may have
// written one), then the desktop's default application.

#include <string>

class CKTReadFileAssociation {
 public:
  enum { kFound = 0, kNoProgramId = 1, kNoOpenCommand = 2, kNoExe = 3, kProgramMissing = 4 };
  virtual ~CKTReadFileAssociation() = default;
  int GetDefaultViewer(const std::string& extension, std::string* path);

  std::string m_extension;
};
