#pragma once

#include <string>
#include <vector>

#include "platform/zip/zip_read.h"

// Lists an archive's entries for "Zip.GetContents".
class CKTUnzipFiles {
 public:
  CKTUnzipFiles() = default;
  virtual ~CKTUnzipFiles() = default;

  void SetZipFile(const std::string& path) { m_zipFile = path; }

  // Every entry in archive order. When reading stops part way, the entries read so far are
  // kept in entries and the code is returned. Refused with the busy code while another zip
  // operation runs on this thread.
  int ReadEntries(std::vector<lvx::zip::EntryInfo>* entries);

 private:
  std::string m_zipFile;
};
