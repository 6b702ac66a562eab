/*
 * Reads the project's font records from an archive entry and registers their fonts from memory.
 * LoadFontData extracts the entry, LoadFontBytes turns its bytes into records, and InstallFonts, a
 * separate later call, registers them under unique names. Each record's m_installedId ties it to
 * its registration, so the list is emptied through ClearFontList, which unregisters first.
 */
#include "classlib/foundation/fonts/KTTTFInfo.h"

#include "classlib/foundation/zip/KTUnzipToMemory.h"
#include "classlib/foundation/zip/KTZipDir.h"
#include "platform/base/text.h"
#include "platform/ui/paint/font.h"
#include "platform/ui/shell/prompt.h"

IMPLEMENT_SERIAL(CKTTTFInfo, CObject, VERSIONABLE_SCHEMA | 1)

void SerializeByteArray(CArchive& ar, std::vector<std::uint8_t>& bytes) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<std::uint32_t>(bytes.size()));
    if (!bytes.empty()) ar.Write(bytes.data(), bytes.size());
    return;
  }
  const std::uint32_t count = ar.ReadCount();  // refuses more than the bytes left
  // The count was checked against the bytes left, so a damaged one cannot cause a huge allocation
  // here.
  bytes.resize(count);
  if (count) ar.Read(bytes.data(), count);
}

void CKTTTFInfo::Serialize(CArchive& ar) {
  // The order of these calls is the stored format, for reading and writing alike; m_installedId
  // stays out because it has meaning only in this process.
  ar.Io(m_reserved1);
  ar.Io(m_reserved2);
  ar.Io(m_charset);
  ar.Io(m_face);
  SerializeByteArray(ar, m_bytes);
}

CKTTTFManager::~CKTTTFManager() { ClearFontList(); }

void CKTTTFManager::ClearFontList() {
  // Registrations never outlive their records.
  UninstallFonts();
  m_fonts.clear();
}

bool CKTTTFManager::StringListContainsNoCase(const std::vector<std::string>& list, const std::string& name) {
  for (const auto& s : list)
    if (lvx::base::EqualsNoCase(s, name)) return true;
  return false;
}

void CKTTTFManager::MakeFaceNamesUnique() {
  std::vector<std::string> seen;
  // Only earlier names count, and the name finally chosen is remembered: "Arial", "arial",
  // "Arial_1" become "Arial", "arial_1", "Arial_1_1".
  for (auto& font : m_fonts) {
    if (StringListContainsNoCase(seen, font->m_face)) {
      for (int n = 1;; ++n) {
        std::string candidate = font->m_face + "_" + std::to_string(n);
        if (!StringListContainsNoCase(seen, candidate)) {
          font->m_face = std::move(candidate);
          break;
        }
      }
    }
    seen.push_back(font->m_face);
  }
}

void CKTTTFManager::LoadFontBytes(std::vector<std::uint8_t> bytes) {
  ClearFontList();
  CMemFile file(std::move(bytes));
  CArchive ar(&file, CArchive::load);
  lvx::serial::SerializeObList(ar, m_fonts);
}

bool CKTTTFManager::LoadFontData(const std::string& archivePath, std::string_view password) {
  ClearFontList();
  CKTZipDir dir;
  if (dir.ReadDirectory(archivePath, "_fonts.dat", false) != 0) return true;
  CKTZipEntryInfo* entry = dir.FindEntry("_fonts.dat");
  if (!entry) return true;
  std::vector<std::uint8_t> bytes;
  // Stays nonzero when the entry exceeds kMaxFontData, so an oversized one takes the failure path
  // before any buffer is allocated.
  int rc = 1;
  if (entry->GetUncompressedSize() <= kMaxFontData) {
    bytes.resize(static_cast<std::size_t>(entry->GetUncompressedSize()));
    CKTUnzipToMemory unzip;
    rc = unzip.ExtractToMemory(archivePath, "_fonts.dat", bytes.data(), bytes.size(), password);
  }
  if (rc != 0) {
    ui::MessageBox(nullptr, "Failed to extract font data to memory.", "", MB_OK);
    return false;
  }
  LoadFontBytes(std::move(bytes));
  return true;
}

void CKTTTFManager::InstallFonts() {
  MakeFaceNamesUnique();
  for (auto& font : m_fonts) {
    // Already registered: a repeated call must not add it twice.
    if (font->m_installedId >= 0) continue;
    // A face the system already has as that exact name is used as it is.
    if (ui::fonts::IsFaceInstalled(font->m_face)) continue;
    // Registered from memory for this process only: no file is written anywhere.
    font->m_installedId = ui::fonts::AddFromMemory(font->m_bytes);
  }
}

void CKTTTFManager::UninstallFonts() {
  for (auto& font : m_fonts) {
    if (font->m_installedId < 0) continue;
    // A failed removal keeps the id, so a later call can try again.
    if (ui::fonts::Remove(font->m_installedId)) font->m_installedId = -1;
  }
}
