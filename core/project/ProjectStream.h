#pragma once
// The head of the project stream "_proj.dat": the items before the pages (start-up script, run
// mode, data folder, debug flag and the project settings). The start-up read stops after it;
// the full open reads the same head and goes on with the pages and dialogs.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/project/LumivexProjectInfo.h"
#include "core/project/MissingTechnologyItemRT.h"
#include "platform/serial/archive.h"

// The data file: the project stream's entry, and the largest entry extracted (a larger declared
// size is a damaged file; far beyond any real project's stream, and small enough that reading it,
// at most 8 times its size in lists, fits). What an open reports when the data file does not
// give the stream.
inline constexpr const char* kProjectStreamEntry = "_proj.dat";
inline constexpr std::size_t kMaxProjectStreamSize = std::size_t{128} << 20;
inline constexpr const char* kNoArchiveDirectoryText = "Failed to get archive directory listing.";
inline constexpr const char* kNoProjectEntryText = "Failed to find project file in archive.";
inline constexpr const char* kProjectExtractText = "Failed to extract project file to memory.";

// Run modes of the project stream.
enum RunMode : int {
  kRunModeNormal = 0,
  kRunModeAuthoring = 1,  // started by the authoring tool
  kRunModePagePreview = 2,
  kRunModeDialogPreview = 3,
};

// Items 1 to 10 of the project stream.
struct CProjectStreamHeader {
  void Serialize(CArchive& ar);
  // The run mode with any value other than 1, 2 or 3 counted as a normal run.
  RunMode GetRunMode() const;

  std::int32_t m_version = 1;
  std::string m_startupScript;  // run as chunk "Startup" when not empty
  std::int32_t m_runMode = kRunModeNormal;
  std::string m_reservedString;
  CTime m_timeStamp;
  std::int32_t m_reserved1 = 0;
  std::int32_t m_reserved2 = 0;
  std::int32_t m_reserved3 = 0;
  std::string m_dataFolderName;  // the project's folder beside the executable
  std::int32_t m_debug = 0;      // non-zero: an authoring run opens the Debug window
};

// Items 1 to 11: the header, then the embedded project settings. Loads or stores by the
// archive's mode; a damaged stream raises CArchiveException.
void SerializeProjectHead(CArchive& ar, CProjectStreamHeader& header, CLumivexProjectInfo& info);

// Reads items 1 to 11 from the bytes of "_proj.dat". False with *error set (a message that says
// what was wrong) when the stream is damaged.
bool ReadProjectHead(const std::uint8_t* data, std::size_t size, CProjectStreamHeader& header,
                     CLumivexProjectInfo& info, std::string* error);

// Reads "_detect.dat" from its bytes. False with *error set when the stream is damaged.
bool ReadDetectFile(const std::uint8_t* data, std::size_t size, CDetectFile& detect, std::string* error);

// Runs read over a loading archive of the bytes (the classes registered first). False with
// *error set to the archive's message when the stream is damaged, or "Not enough memory." when
// memory runs out.
bool ReadArchiveBytes(const std::uint8_t* data, std::size_t size, const std::function<void(CArchive&)>& read,
                      std::string* error);
