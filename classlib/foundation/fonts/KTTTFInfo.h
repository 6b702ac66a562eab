#pragma once
// A font stored with the project ("_fonts.dat": one list of these records) and the manager
// that registers the project's fonts for this process while the project runs.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial/archive.h"

class CKTTTFInfo : public CObject {
  DECLARE_SERIAL(CKTTTFInfo)
 public:
  CKTTTFInfo() = default;

  // Stream: int (kept, unused here), BYTE (kept, unused here), BYTE charset, face, the font
  // file as a byte array (count, then the bytes).
  void Serialize(CArchive& ar) override;

  std::int32_t m_reserved1 = 0;
  std::uint8_t m_reserved2 = 0;
  std::uint8_t m_charset = 0;
  std::string m_face;
  std::vector<std::uint8_t> m_bytes;
  // Not stored: the registration id while the font is registered (-1 otherwise).
  int m_installedId = -1;
};

// Reads or writes the framework's byte array: a count, then the bytes.
void SerializeByteArray(CArchive& ar, std::vector<std::uint8_t>& bytes);

// The project's fonts: read from "_fonts.dat" of the project data archive, registered for
// this process only while the project runs (from memory: no file is written), removed at close.
class CKTTTFManager {
 public:
  CKTTTFManager() = default;
  CKTTTFManager(const CKTTTFManager&) = delete;
  CKTTTFManager& operator=(const CKTTTFManager&) = delete;
  virtual ~CKTTTFManager();

  // Reads "_fonts.dat" of the archive. A missing entry (or an archive that cannot be listed)
  // gives true with no fonts; an entry that cannot be extracted shows "Failed to extract font
  // data to memory." and gives false. A damaged entry throws CArchiveException.
  bool LoadFontData(const std::string& archivePath, std::string_view password);
  // The list stored in an entry's bytes (replaces the list); throws CArchiveException.
  void LoadFontBytes(std::vector<std::uint8_t> bytes);
  void InstallFonts();
  void UninstallFonts();
  void ClearFontList();
  // A face equal (without regard to case) to an earlier one becomes "%s_%d" with the first
  // number from 1 that gives a name not seen yet.
  void MakeFaceNamesUnique();
  static bool StringListContainsNoCase(const std::vector<std::string>& list, const std::string& name);

  const std::vector<std::unique_ptr<CKTTTFInfo>>& GetFonts() const { return m_fonts; }

  // "_fonts.dat" entries larger than this are refused as damaged.
  static constexpr std::uint64_t kMaxFontData = 256ull << 20;

 private:
  std::vector<std::unique_ptr<CKTTTFInfo>> m_fonts;
};
