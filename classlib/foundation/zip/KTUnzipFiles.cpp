/*
 * Opens the archive and lists its entries while holding a busy scope. The list is cleared first,
 * so a refusal leaves it empty.
 */
#include "classlib/foundation/zip/KTUnzipFiles.h"

#include "platform/base/path.h"
#include "platform/zip/zip_ops.h"

int CKTUnzipFiles::ReadEntries(std::vector<lvx::zip::EntryInfo>* entries) {
  entries->clear();
  lvx::zip::BusyScope busy;
  if (!busy.entered()) return lvx::zip::kUnzipBusy;
  int code = lvx::zip::kUnzipOk;
  auto archive = lvx::zip::Archive::Open(lvx::base::NativePath(m_zipFile), &code);
  if (!archive) return code;
  return archive->List(entries);
}
