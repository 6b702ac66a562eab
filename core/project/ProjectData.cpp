/*
 * Moves a whole project through one archive, head first and then body, with the archive deciding
 * between loading and storing. ReadProjectData runs this inside ReadArchiveBytes, which turns a
 * damaged stream into false and a message.
 */
#include "core/project/ProjectData.h"

#include "core/project/SerialClasses.h"

void CProjectData::SerializeBody(CArchive& ar) {
  RegisterSerialClasses();
  std::int32_t count = static_cast<std::int32_t>(m_pages.size());
  ar.Io(count);
  if (ar.IsLoading()) {
    // The count comes from the stream, so it is checked before the loop allocates a page: 2500
    // passes, 2501 and -1 end the read.
    if (count < 0 || count > kMaxPages)
      ar.Fail(CArchiveException::badCount, "page count " + std::to_string(count) + " outside 0.." +
                                               std::to_string(kMaxPages));
    // Every page record takes well over one byte: a count beyond the bytes left is a lie.
    if (static_cast<std::size_t>(count) > ar.GetBytesLeft())
      ar.Fail(CArchiveException::badCount,
              "page count " + std::to_string(count) + " is larger than the archive can hold");
    m_pages.clear();
    for (std::int32_t i = 0; i < count; ++i) {
      m_pages.push_back(std::make_unique<CLumivexMenuPage>());
      m_pages.back()->Serialize(ar);
    }
  } else {
    for (auto& page : m_pages) page->Serialize(ar);
  }
  lvx::serial::SerializeObList(ar, m_dialogs);
  ar.Io(m_reserved);
}

void CProjectData::Serialize(CArchive& ar) {
  SerializeProjectHead(ar, m_header, m_info);
  SerializeBody(ar);
}

bool ReadProjectData(const std::uint8_t* data, std::size_t size, CProjectData& project, std::string* error) {
  if (ReadArchiveBytes(data, size, [&](CArchive& ar) { project.Serialize(ar); }, error)) return true;
  // A failure can come after some pages were already added, so the partly filled lists are
  // dropped.
  project.m_pages.clear();
  project.m_dialogs.clear();
  return false;
}
