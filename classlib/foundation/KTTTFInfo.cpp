/*
 * Loads and stores font records that carry a face name and raw bytes, and keeps a list of them
 * read from a memory archive. Loading replaces the whole list; making the face names unique is a
 * separate step that the caller runs on the loaded list.
 */
#include "classlib/foundation/KTTTFInfo.h"

#include "platform/base/text.h"

IMPLEMENT_SERIAL(CKTTTFInfo, CObject, VERSIONABLE_SCHEMA | 1)

void SerializeByteArray(CArchive& ar, std::vector<std::uint8_t>& bytes) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<std::uint32_t>(bytes.size()));
    if (!bytes.empty()) ar.Write(bytes.data(), bytes.size());
    return;
  }
  // The count comes first in the stream, so an empty array is just a zero count with no bytes
  // after it.
  const std::uint32_t count = ar.ReadCount();  // refuses more than the bytes left
  bytes.resize(count);
  if (count) ar.Read(bytes.data(), count);
}

void CKTTTFInfo::Serialize(CArchive& ar) {
  ar.Io(m_reserved1);
  ar.Io(m_reserved2);
  ar.Io(m_charset);
  ar.Io(m_face);
  SerializeByteArray(ar, m_bytes);
}

CKTTTFManager::~CKTTTFManager() { ClearFontList(); }

void CKTTTFManager::ClearFontList() { m_fonts.clear(); }

bool CKTTTFManager::StringListContainsNoCase(const std::vector<std::string>& list, const std::string& name) {
  for (const auto& s : list)
    if (lvx::base::EqualsNoCase(s, name)) return true;
  return false;
}

void CKTTTFManager::MakeFaceNamesUnique() {
  std::vector<std::string> seen;
  for (auto& font : m_fonts) {
    if (StringListContainsNoCase(seen, font->m_face)) {
      // Comparison ignores case, and the first holder keeps its name: "Arial", "arial", "Arial"
      // become "Arial", "arial_1", "Arial_2".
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
