#pragma once
// Writes real project data files: the project records are stored through their own Serialize and
// zipped with the archive password, as the authoring side does. The example project is written
// with it, and the tests build their projects with it (tests/support/ProjectWriter.h).
//
// The project stream is written in stored order: the header and settings (items 1-11), the
// pages (each an embedded record), the dialogs (class-tagged records) and the reserved int.
// Pages and dialogs are any CObject with a Serialize, so later records plug in unchanged.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/document/LumivexProjectInfo.h"
#include "core/app/MissingTechnologyItemRT.h"
#include "core/document/ProjectStream.h"
#include "platform/zip/zip_write.h"

// The namespace the tests, its first users, gave it.
namespace lvx::test {

class ProjectWriter {
 public:
  ProjectWriter();

  // "_proj.dat" bytes: items 1-14.
  std::vector<std::uint8_t> ProjectStream();
  // Items 1-11 only.
  std::vector<std::uint8_t> ProjectHeadStream();
  // "_detect.dat" bytes.
  std::vector<std::uint8_t> DetectStream();

  // Writes the data file at path: "_proj.dat" and "_detect.dat" (unless left out) and the
  // extra entries, encrypted with the archive password unless another is given.
  bool Write(const std::string& path, std::string* error = nullptr);

  CProjectStreamHeader m_header;
  CLumivexProjectInfo m_info;
  CDetectFile m_detect;
  std::vector<std::unique_ptr<CObject>> m_pages;    // embedded, in page order
  std::vector<std::unique_ptr<CObject>> m_dialogs;  // class-tagged
  std::vector<lvx::zip::NewEntry> m_extraEntries;
  bool m_writeProjectEntry = true;
  bool m_writeDetectEntry = true;
  // Replaces the project stream's bytes (a damaged stream, for instance) when not empty.
  std::vector<std::uint8_t> m_projectStreamOverride;
  // The archive password; empty writes the entries unencrypted.
  std::string m_password;
};

}  // namespace lvx::test
