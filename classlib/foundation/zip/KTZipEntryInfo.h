#pragma once

#include <cstdint>
#include <string>

#include "platform/serial/archive.h"
#include "platform/zip/zip_read.h"

// Information about one archive entry as a directory listing reports it. It is never stored:
// Serialize stores and loads nothing.
class CKTZipEntryInfo : public CObject {
 public:
  CKTZipEntryInfo() = default;
  explicit CKTZipEntryInfo(lvx::zip::EntryInfo info) : m_info(std::move(info)) {}
  ~CKTZipEntryInfo() override = default;
  void Serialize(CArchive&) override {}

  // Size of the entry's data once extracted.
  std::uint64_t GetUncompressedSize() const { return m_info.size; }
  // Stored name, folder part included as stored ("/" between folders).
  const std::string& GetFileName() const { return m_info.name; }
  // File attribute bits; 0x10 marks a folder entry.
  std::uint32_t GetAttributes() const { return m_info.attributes; }
  bool IsFolder() const { return (m_info.attributes & lvx::zip::kAttrFolder) != 0; }

  // Everything else the listing knows (compressed size, CRC, time, encryption).
  const lvx::zip::EntryInfo& GetInfo() const { return m_info; }

 private:
  lvx::zip::EntryInfo m_info;
};
