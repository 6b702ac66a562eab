/*
 * Collects the settings of one extraction in members, then has Extract copy them into a request
 * and hand it to the zip layer. Progress comes back through a lambda into the virtual OnProgress.
 */
#include "classlib/foundation/zip/KTLUAUnzipFiles.h"

#include "platform/base/path.h"
#include "platform/zip/zip_ops.h"

void CKTLUAUnzipFiles::SetDestination(const std::string& folder) {
  // The empty test must come first, since back() on an empty string is undefined. "out//" ends up
  // as "out/".
  std::string d = folder;
  while (!d.empty() && lvx::base::IsPathSeparator(d.back())) d.pop_back();
  m_destination = d + "/";
}

void CKTLUAUnzipFiles::SetOverwriteMode(int mode) {
  m_overwriteMode = mode;
  // An unlisted mode such as 7 clears both flags, yet GetOverwriteMode still returns 7.
  m_updateFlag = mode == 1;
  m_overwriteFlag = mode == 1 || mode == 2;
}

void CKTLUAUnzipFiles::SetPassword(bool use, const std::string& text) {
  m_usePassword = use;
  m_password = text;
}

int CKTLUAUnzipFiles::Extract() {
  lvx::zip::ExtractRequest request;
  request.archivePath = lvx::base::NativePath(m_zipFile);
  request.items = m_files;
  request.destination = lvx::base::NativePath(m_destination);
  request.recurse = m_recurse;
  request.useFolderNames = m_useFolderNames;
  request.update = m_updateFlag;
  request.overwrite = m_overwriteFlag;
  if (m_usePassword) request.password = m_password;
  return lvx::zip::ExtractToFolder(request, [this](const std::string& text, int percent, bool minor) {
    return OnProgress(text, percent, minor);
  });
}

bool CKTLUAUnzipFiles::OnProgress(const std::string&, int, bool) { return true; }
