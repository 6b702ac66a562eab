/*
 * Each stream method stores the public members through a CArchive into a memory file and detaches
 * its bytes; Write turns those bytes and the extra entries into one archive. The members are read
 * at the time of the call, so they must be filled in before it.
 */
#include "tools/projectwriter/ProjectWriter.h"

#include "core/app/ArchivePassword.h"
#include "core/app/SerialClasses.h"
#include "platform/serial/archive.h"
#include "script/objects/ObjectKinds.h"

namespace lvx::test {

// The password is only a starting value: m_password can be changed up to the call of Write.
ProjectWriter::ProjectWriter() : m_password(GetArchivePassword()) {
  RegisterSerialClasses();
  EnterObjectKinds();
}

std::vector<std::uint8_t> ProjectWriter::ProjectHeadStream() {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  SerializeProjectHead(ar, m_header, m_info);
  return file.Detach();
}

std::vector<std::uint8_t> ProjectWriter::ProjectStream() {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  SerializeProjectHead(ar, m_header, m_info);
  // The page count goes first because the pages follow as bare records.
  ar << static_cast<std::int32_t>(m_pages.size());
  for (const auto& page : m_pages) page->Serialize(ar);
  lvx::serial::SerializeObList(ar, m_dialogs);
  ar << std::int32_t{0};
  return file.Detach();
}

std::vector<std::uint8_t> ProjectWriter::DetectStream() {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  m_detect.Serialize(ar);
  return file.Detach();
}

bool ProjectWriter::Write(const std::string& path, std::string* error) {
  std::vector<lvx::zip::NewEntry> entries;
  if (m_writeProjectEntry) {
    // An empty override means none, so it cannot produce an empty entry.
    entries.push_back(
        {"_proj.dat", m_projectStreamOverride.empty() ? ProjectStream() : m_projectStreamOverride, true});
  }
  if (m_writeDetectEntry) entries.push_back({"_detect.dat", DetectStream(), true});
  for (const auto& entry : m_extraEntries) entries.push_back(entry);
  return lvx::zip::WriteArchive(path, entries, m_password, error);
}

}  // namespace lvx::test
