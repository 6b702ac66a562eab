/*
 * Builds a filtered listing of an archive in memory, which FindEntry then searches linearly
 * without reopening the archive.
 */
#include "classlib/foundation/zip/KTZipDir.h"

#include "platform/base/text.h"
#include "platform/zip/zip_select.h"

int CKTZipDir::ReadDirectory(const std::string& archivePath, std::string_view fileSpec, bool recurse) {
  // Clearing before the open means a failed read leaves no stale entries, but pointers obtained
  // earlier from FindEntry become invalid.
  DeleteAll();
  int code = lvx::zip::kUnzipOk;
  auto archive = lvx::zip::Archive::Open(archivePath, &code);
  if (!archive) return code;
  const std::string spec = lvx::zip::UnquoteItemName(fileSpec);
  const std::uint64_t count = archive->Count();
  for (std::uint64_t i = 0; i < count; ++i) {
    lvx::zip::EntryInfo info;
    if (archive->Stat(i, &info) != lvx::zip::kUnzipOk) continue;
    if (!lvx::zip::ItemSpecMatches(spec, info.name, recurse)) continue;
    // Each entry has its own heap object, so its address survives growth of the vector.
    m_entries.push_back(std::make_unique<CKTZipEntryInfo>(std::move(info)));
  }
  return lvx::zip::kUnzipOk;
}

CKTZipEntryInfo* CKTZipDir::FindEntry(std::string_view name) const {
  for (const auto& entry : m_entries)
    if (lvx::base::EqualsNoCase(entry->GetFileName(), name)) return entry.get();
  return nullptr;
}
