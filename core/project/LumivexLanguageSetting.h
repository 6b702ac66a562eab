#pragma once
// One language entry. Archives may hold it; the runtime reads it and makes no other use of it.

#include <cstdint>
#include <string>

#include "platform/serial/archive.h"

class CLumivexLanguageSetting : public CObject {
  DECLARE_SERIAL(CLumivexLanguageSetting)
 public:
  // Stream: int version (1), int, CString, int.
  void Serialize(CArchive& ar) override;

  std::int32_t m_languageId = 0;
  std::string m_name;
  std::int32_t m_value = 0;
};
