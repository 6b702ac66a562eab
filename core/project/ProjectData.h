#pragma once
// The whole project stream "_proj.dat": the head (start-up script, run mode, data folder, debug
// flag, project settings), then the pages, the dialog definitions and a reserved int.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/pages/LumivexMenuDialog.h"
#include "core/pages/LumivexMenuPage.h"
#include "core/project/LumivexProjectInfo.h"
#include "core/project/ProjectStream.h"

inline constexpr int kMaxPages = 2500;

struct CProjectData {
  CProjectStreamHeader m_header;
  CLumivexProjectInfo m_info;
  std::vector<std::unique_ptr<CLumivexMenuPage>> m_pages;
  std::vector<std::unique_ptr<CLumivexMenuDialog>> m_dialogs;
  std::int32_t m_reserved = 0;

  // Items 12-14: the page count (0..2500) and each page embedded, the class-tagged dialog list,
  // the reserved int. A count outside the range ends the read with an archive exception.
  void SerializeBody(CArchive& ar);
  // Items 1-14.
  void Serialize(CArchive& ar);
};

// Reads the whole stream. False with *error set (what was wrong, naming an unknown class) when
// the stream is damaged; the data is then left empty.
bool ReadProjectData(const std::uint8_t* data, std::size_t size, CProjectData& project, std::string* error);
