#pragma once
// "_detect.dat": the technologies a project needs and the texts of the missing-components
// dialog.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/serial/archive.h"

class CMissingTechnologyItemRT : public CObject {
  DECLARE_SERIAL(CMissingTechnologyItemRT)
 public:
  // Stream: int version (1), eight strings in the order of the fields below, then required.
  void Serialize(CArchive& ar) override;

  std::string m_name;               // list entry; names the chunk "Detection script: %s"
  std::string m_detectionScript;    // Lua run once when the project opens
  std::string m_detectionFunction;  // Lua function answering the installed version
  std::string m_icon;               // image entry of the data file
  std::string m_requiredVersion;
  std::string m_description;
  std::string m_link;             // opened when the list entry is double-clicked
  std::string m_versionVariable;  // Lua global receiving the detected version, when set
  std::int32_t m_required = 0;    // non-zero: Ignore is disabled while missing
};

// The whole "_detect.dat" stream.
struct CDetectFile {
  // Stream: title, message, Abort text, Ignore text, Help text, show-help switch, help
  // address, then a list of class-tagged technologies.
  void Serialize(CArchive& ar);

  std::string m_title;       // "MissingAXTitle"
  std::string m_message;     // "MissingAXMessage"
  std::string m_abortText;   // "MissingAXAbort"
  std::string m_ignoreText;  // "MissingAXCancel"
  std::string m_helpText;    // "MissingAXHelp"
  std::int32_t m_showHelp = 0;
  std::string m_helpUrl;  // "MissingAXHelpURL"
  std::vector<std::unique_ptr<CMissingTechnologyItemRT>> m_technologies;
};
