#pragma once
// The project's global-functions script, run once at start as chunk "Globals".

#include <string>

#include "platform/serial/archive.h"

class CProjectGlobals : public CObject {
  DECLARE_SERIAL(CProjectGlobals)
 public:
  static constexpr const char* kDefaultScript = "-- Enter global functions here...\r\n";

  // Stream: int version (1), script.
  void Serialize(CArchive& ar) override;

  std::string m_script = kDefaultScript;
};
