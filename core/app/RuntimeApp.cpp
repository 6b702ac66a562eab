/*
 * Takes a run from the executable's name to known window settings: it finds the data file,
 * extracts the project stream, reads its head and copies what the main window needs.
 * PreReadProject may do the extraction early, and ReadProjectInfo then consumes the kept bytes.
 * The sound library is started at most once through BeginSoundStart or SettleSoundStart, possibly
 * on a worker thread that writes the sound members without a lock. Code that reads or closes sound
 * therefore waits for that thread first.
 */
#include "core/app/RuntimeApp.h"

#include <new>
#include <utility>
#include <vector>

#include "classlib/foundation/zip/KTUnzipToMemory.h"
#include "classlib/foundation/zip/KTZipDir.h"
#include "core/project/ArchivePassword.h"
#include "engine/ErrorReport.h"
#include "core/project/LumivexProjectInfo.h"
#include "core/project/ProjectSound.h"
#include "core/project/ProjectStream.h"
#include "core/project/SerialClasses.h"
#include "platform/base/path.h"
#include "platform/base/text.h"

namespace {

int g_nProcessExitCode = 0;

bool FileExists(const std::string& path) { return lvx::base::GetFileId(path).has_value(); }

}  // namespace

void SetProcessExitCode(int code) { g_nProcessExitCode = code; }
int GetProcessExitCode() { return g_nProcessExitCode; }

CRuntimeApp::CRuntimeApp() { RegisterSerialClasses(); }

CRuntimeApp::~CRuntimeApp() {
  // The worker uses this object and m_sound, so it must have ended before either goes away.
  WaitForSoundStart();
  if (m_soundStarted && m_sound.close) m_sound.close();
}

std::string CRuntimeApp::GetExecutablePath() const {
  return m_executablePath.empty() ? lvx::base::GetExecutablePath() : m_executablePath;
}

std::string CRuntimeApp::GetExecutableTitle() const {
  std::string name(lvx::base::NamePart(GetExecutablePath()));
  const std::size_t dot = name.rfind('.');
  // Only the last extension is cut, so "Demo.v2.exe" gives "Demo.v2". A dot at the very start is
  // kept, because cutting there would leave an empty name.
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

void CRuntimeApp::Fail(std::string_view text, std::string_view file) const {
  const std::string caption = GetExecutableTitle();
  ReportError(m_reportError, caption.empty() ? "Lumivex" : caption, text, file);
}

// The order matters: the lookup sets m_dataFilePath, ReadProjectInfo opens that path and sets
// m_headPlaysSound, and only then can the sound start be decided.
bool CRuntimeApp::InitInstance() {
  SetProcessExitCode(0);
  if (!FindDataFile()) {
    // Where it looked, so that a user knows where to put the project: the name follows the
    // program as it was started (a link's name, not its target's).
    std::string text = kNoDataFile;
    text += "\nLooked for:";
    for (const std::string& candidate : DataFileCandidates()) text += "\n  " + candidate;
    if (m_givenDataFile.empty()) text += "\n(named after the program as started: " + GetExecutablePath() + ")";
    Fail(text);
    return false;
  }
  try {
    if (!ReadProjectInfo()) return false;
  } catch (const std::bad_alloc&) {
    Fail(kProjectDamaged, m_dataFilePath);  // out of memory while reading fails like a damaged stream
    return false;
  }
  if (m_headPlaysSound) BeginSoundStart();
  return true;
}

void CRuntimeApp::BeginSoundStart() {
  // This flag marks that a start was made, not that it succeeded, so a failed start is not tried
  // again by the later calls.
  if (m_soundStartBegun) return;
  m_soundStartBegun = true;
  m_soundStart = std::async(std::launch::async, [this] { return StartSound(); });
}

void CRuntimeApp::WaitForSoundStart() {
  // get() leaves the future invalid, so further waits return at once. It also rethrows in the
  // caller anything StartSound threw on the worker.
  if (m_soundStart.valid()) m_soundStart.get();
}

void CRuntimeApp::SettleSoundStart(bool playsSound) {
  // With no start made yet, sound starts on the caller's own thread and the wait below has nothing
  // to do. With one under way, only the wait applies, even when playsSound is false.
  if (playsSound && !m_soundStartBegun) {
    m_soundStartBegun = true;
    StartSound();
  }
  WaitForSoundStart();
}

bool CRuntimeApp::IsSoundAvailable() {
  SettleSoundStart(true);
  return m_soundAvailable;
}

bool CRuntimeApp::PeekSoundAvailable() {
  WaitForSoundStart();
  // Before a start m_soundAvailable still holds its default of true, so the answer rests on
  // whether an init function is installed; after a start it is the result of that start.
  return m_soundAvailable && (m_soundStartBegun || m_sound.init);
}

bool CRuntimeApp::StartSound() {
  m_soundAvailable = true;
  if (m_sound.init) {
    for (int output = 0; output < kSoundOutputs; ++output) {
      if (m_sound.init(output, kSoundRate, kSoundChannels, 0)) {
        m_soundStarted = true;
        return true;
      }
      // A failed try is closed before the next one. If output 0 fails and output 1 works, the
      // calls are init(0), close, init(1), and the library stays open.
      if (m_sound.close) m_sound.close();
    }
  }
  m_soundAvailable = false;
  return false;
}

int CRuntimeApp::ExitInstance() {
  WaitForSoundStart();
  if (m_soundStarted && m_sound.close) m_sound.close();
  // Cleared so that the destructor does not close the library a second time.
  m_soundStarted = false;
  return GetProcessExitCode();
}

std::vector<std::string> CRuntimeApp::DataFileCandidates() const {
  if (!m_givenDataFile.empty()) return {m_givenDataFile};
  // For "/opt/demo/Demo" the candidates are "/opt/demo/Lumivex/Demo.cdd" and then
  // "/opt/demo/Demo.cdd".
  const std::string folder = lvx::base::StripTrailingSeparators(lvx::base::FolderPart(GetExecutablePath()));
  const std::string fileName = GetExecutableTitle() + ".cdd";
  return {lvx::base::JoinPath(lvx::base::JoinPath(folder, "Lumivex"), fileName), lvx::base::JoinPath(folder, fileName)};
}

bool CRuntimeApp::FindDataFile() {
  // Each candidate exactly first, then without regard to case.
  for (const std::string& candidate : DataFileCandidates()) {
    for (const std::string& path : {candidate, lvx::base::NativePath(candidate)}) {
      if (FileExists(path)) {
        m_dataFilePath = path;
        return true;
      }
    }
  }
  return false;
}

const char* CRuntimeApp::ExtractProjectStream(std::vector<std::uint8_t>& bytes) const {
  CKTZipDir directory;
  if (directory.ReadDirectory(m_openPath, kProjectEntry, false) != 0) return kNoDirectory;
  const CKTZipEntryInfo* entry = directory.FindEntry(kProjectEntry);
  if (!entry) return kNoProjectEntry;
  // The directory's size is only a claim: a damaged file may declare any size.
  if (entry->GetUncompressedSize() > kMaxProjectEntrySize) return kExtractFailed;
  bytes.assign(static_cast<std::size_t>(entry->GetUncompressedSize()), 0);
  CKTUnzipToMemory unzip;
  if (unzip.ExtractToMemory(m_openPath, kProjectEntry, bytes.data(), bytes.size(), GetArchivePassword()) != 0)
    return kExtractFailed;
  return nullptr;
}

bool CRuntimeApp::PreReadProject() {
  m_preRead.clear();
  m_preReadPath.clear();
  if (!FindDataFile()) return false;
  m_openPath = m_dataFilePath;
  // Extracted into a local first, so a failure leaves both pre-read members empty and
  // ReadProjectInfo extracts the stream itself.
  std::vector<std::uint8_t> bytes;
  try {
    if (ExtractProjectStream(bytes) != nullptr) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  m_preRead = std::move(bytes);
  m_preReadPath = m_openPath;
  return true;
}

bool CRuntimeApp::ProjectHoldsWebObjects() const {
  // The web page object's class, as the project stream names it.
  static constexpr std::string_view kWebObjectClass = "CLumivexWebObject";
  const auto* begin = reinterpret_cast<const char*>(m_preRead.data());
  const std::string_view stream(begin, m_preRead.size());
  // A plain byte search through the stream, without parsing it. When nothing was read ahead the
  // view is empty and the answer is false.
  return stream.find(kWebObjectClass) != std::string_view::npos;
}

bool CRuntimeApp::ReadProjectInfo() {
  m_openPath = m_dataFilePath;

  std::vector<std::uint8_t> bytes;
  // The kept bytes count only for the very path they came from. They are moved out and the path is
  // cleared, so a second call extracts the stream afresh.
  if (!m_preReadPath.empty() && m_preReadPath == m_openPath) {
    bytes = std::move(m_preRead);
    m_preRead.clear();
    m_preReadPath.clear();
  } else if (const char* failure = ExtractProjectStream(bytes)) {
    Fail(failure, m_openPath);
    return false;
  }

  CProjectStreamHeader header;
  CLumivexProjectInfo info;
  std::string error;
  if (!ReadProjectHead(bytes.data(), bytes.size(), header, info, &error)) {
    // Built in steps: gcc 12 takes the one-expression form for an out-of-bounds copy (-Warray-bounds).
    std::string text = kProjectDamaged;
    text.append(" ").append(error);
    Fail(text, m_openPath);
    return false;
  }

  // Nothing above touches the window settings, so a project whose head cannot be read leaves them
  // as they were.
  m_headPlaysSound = ProjectHeadMayPlaySound(header, info);
  m_runMode = header.GetRunMode();
  m_pageWidth = info.GetPageWidth();
  m_pageHeight = info.GetPageHeight();
  m_windowTitle = info.m_title;
  m_useSkin = info.m_useSkin;
  m_skinFile = info.m_skinFile;
  m_skinSettingsName = info.m_skinSettingsName;
  m_useCustomIcon = info.m_useCustomIcon;
  m_iconFile = info.m_iconFile;
  m_trayMode = info.m_trayMode;
  m_dragWindowByPage = info.m_dragByPage;
  m_alwaysOnTop = info.m_alwaysOnTop;
  m_resizable = info.m_resizable != 0;
  m_windowStyle = info.m_windowStyle;
  m_firstPageName = info.m_firstPageName;
  // Must come after m_resizable is copied: the borderless, masked and full-screen styles force it
  // to false, while the bordered and default styles keep the project's value.
  switch (info.m_windowStyle) {
    case CLumivexProjectInfo::kStyleBordered:
      m_hasCaption = false, m_hasBorder = true, m_fullScreen = false;
      break;
    case CLumivexProjectInfo::kStyleBorderless:
    case CLumivexProjectInfo::kStyleMasked:
      m_hasCaption = false, m_hasBorder = false, m_resizable = false, m_fullScreen = false;
      break;
    case CLumivexProjectInfo::kStyleFullScreen:
      m_hasCaption = false, m_hasBorder = false, m_resizable = false, m_fullScreen = true;
      break;
    default:  // 0, and any value the table does not know
      m_hasCaption = true, m_hasBorder = true, m_fullScreen = false;
      break;
  }
  return true;
}
