/*
 * Serializes the head of the project stream and reads archives from bytes in memory.
 * ReadProjectHead and ReadDetectFile supply only the read step; ReadArchiveBytes registers the
 * classes, opens the archive and turns the exceptions it catches into false and a message.
 */
#include "core/project/ProjectStream.h"

#include <new>
#include <stdexcept>
#include <vector>

#include "core/project/SerialClasses.h"

void CProjectStreamHeader::Serialize(CArchive& ar) {
  ar.Io(m_version);
  ar.Io(m_startupScript);
  ar.Io(m_runMode);
  ar.Io(m_reservedString);
  ar.Io(m_timeStamp);
  ar.Io(m_reserved1);
  ar.Io(m_reserved2);
  ar.Io(m_reserved3);
  ar.Io(m_dataFolderName);
  ar.Io(m_debug);
}

RunMode CProjectStreamHeader::GetRunMode() const {
  // The stream can hold any int, so only the three listed values are cast: 7 or -1 gives a normal
  // run, while m_runMode keeps the raw number.
  switch (m_runMode) {
    case kRunModeAuthoring:
    case kRunModePagePreview:
    case kRunModeDialogPreview:
      return static_cast<RunMode>(m_runMode);
    default:
      return kRunModeNormal;
  }
}

void SerializeProjectHead(CArchive& ar, CProjectStreamHeader& header, CLumivexProjectInfo& info) {
  RegisterSerialClasses();
  header.Serialize(ar);
  info.Serialize(ar);
}

bool ReadArchiveBytes(const std::uint8_t* data, std::size_t size, const std::function<void(CArchive&)>& read,
                      std::string* error) {
  RegisterSerialClasses();
  try {
    // The vector copies the bytes inside the try, so a failed allocation here is reported like one
    // during the read.
    CMemFile file(std::vector<std::uint8_t>(data, data + size));
    CArchive ar(&file, CArchive::load);
    read(ar);
  } catch (const CArchiveException& e) {
    if (error) *error = e.what();
    return false;
  } catch (const std::bad_alloc&) {
    // Out of memory is a failed read like any other, never an abort.
    if (error) *error = "Not enough memory.";
    return false;
  } catch (const std::length_error&) {
    // Standard containers throw length_error for a size beyond their maximum, which counts here as
    // lack of memory.
    if (error) *error = "Not enough memory.";
    return false;
  }
  return true;
}

bool ReadProjectHead(const std::uint8_t* data, std::size_t size, CProjectStreamHeader& header,
                     CLumivexProjectInfo& info, std::string* error) {
  return ReadArchiveBytes(
      data, size, [&](CArchive& ar) { SerializeProjectHead(ar, header, info); }, error);
}

bool ReadDetectFile(const std::uint8_t* data, std::size_t size, CDetectFile& detect, std::string* error) {
  return ReadArchiveBytes(
      data, size, [&](CArchive& ar) { detect.Serialize(ar); }, error);
}
