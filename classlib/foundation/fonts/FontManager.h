#pragma once
// Two older font records that archives may still contain. They are read so that such
// archives load; nothing of them is used.

#include <memory>
#include <string>
#include <vector>

#include "platform/serial/archive.h"

class CFontManagerInfo : public CObject {
  DECLARE_SERIAL(CFontManagerInfo)
 public:
  // Stream: three strings.
  void Serialize(CArchive& ar) override;

  std::string m_value1;
  std::string m_value2;
  std::string m_value3;
};

class CFontManager : public CObject {
  DECLARE_SERIAL(CFontManager)
 public:
  // Stream: one list of class-tagged CFontManagerInfo records.
  void Serialize(CArchive& ar) override;

  std::vector<std::unique_ptr<CFontManagerInfo>> m_fonts;
};
