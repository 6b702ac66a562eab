/*
 * Copies the stored settings into a request for the zip layer and runs it, with progress routed
 * back through the virtual OnProgress. The file list is not cleared afterwards, so a second Add
 * submits it again unless RemoveAllFiles is called.
 */
#include "classlib/foundation/zip/KTLUAZipFiles.h"

#include <algorithm>

#include "platform/base/path.h"
#include "platform/zip/zip_ops.h"

void CKTLUAZipFiles::SetPassword(bool use, const std::string& text) {
  m_usePassword = use;
  m_password = text;
}

void CKTLUAZipFiles::SetCompressionLevel(int level) { m_compressionLevel = std::clamp(level, 0, 9); }

int CKTLUAZipFiles::Add() {
  lvx::zip::AddRequest request;
  request.archivePath = lvx::base::NativePath(m_zipFile);
  request.items = m_files;
  request.includeFolderNames = m_includeFolderNames;
  request.recurse = m_recurse;
  request.level = m_compressionLevel;
  // Text stored with use set to false never reaches the request.
  if (m_usePassword) request.password = m_password;
  return lvx::zip::AddToArchive(request, [this](const std::string& text, int percent, bool minor) {
    return OnProgress(text, percent, minor);
  });
}

bool CKTLUAZipFiles::OnProgress(const std::string&, int, bool) { return true; }
