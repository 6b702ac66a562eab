#include "core/document/KTTransitionDLLManager.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "classlib/services/FileInfo.h"
#include "include/lumivex/plugin.h"
#include "platform/sys/shared_object.h"

namespace {

using lvx::sys::SharedObject;

// The size the name function is first asked with.
constexpr std::int32_t kNameBufferSize = 10000;

struct TransitionExports {
  ktPlg_GetPluginName_fn name = nullptr;
  ktPlg_Transition_DoPageTransition_fn play = nullptr;
  void* settings = nullptr;  // exported, never called
  bool Complete() const { return name && play && settings; }
};

TransitionExports ExportsOf(const SharedObject& module) {
  TransitionExports exports;
  exports.name = module.Function<ktPlg_GetPluginName_fn>("ktPlg_GetPluginName");
  exports.play = module.Function<ktPlg_Transition_DoPageTransition_fn>("ktPlg_Transition_DoPageTransition");
  exports.settings = module.Symbol("ktPlg_Transition_GetSettings");
  return exports;
}

// 0 when the plug-in was built for this runtime's interface, else the refusal code. Only the
// version export is called: a plug-in of another interface would read our structures wrongly.
int VersionRefusal(const SharedObject& module) {
  const auto version = module.Function<ktPlg_GetSDKVersion_fn>("ktPlg_GetSDKVersion");
  if (!version) return CKTTransitionDLLManager::kVersionMissing;
  return version() == LVX_PLUGIN_SDK_VERSION ? 0 : CKTTransitionDLLManager::kVersionMismatch;
}

// Asks with a buffer of 10000 bytes and, when that is too small, once more with the size the
// plug-in asked for plus one. Each buffer has a terminator beyond what the plug-in is given, so
// a name that fills it ends all the same.
std::string AskName(ktPlg_GetPluginName_fn name) {
  std::vector<char> buffer(static_cast<std::size_t>(kNameBufferSize) + 1, '\0');
  std::int32_t size = kNameBufferSize;
  if (name(buffer.data(), &size) == -1) {
    // A size out of reason gives no name rather than a huge or negative buffer.
    if (size < 0 || size >= CKTTransitionDLLManager::kMaxNameSize) return {};
    std::int32_t given = size + 1;
    buffer.assign(static_cast<std::size_t>(given) + 1, '\0');
    if (name(buffer.data(), &given) == -1) return {};
  }
  return std::string(buffer.data(), strnlen(buffer.data(), buffer.size() - 1));
}

// What the plug-in's host callbacks reach while it plays.
struct PlayState {
  ITransitionClock& clock;
  const TransitionPresenter& present;
  const lvx::image::Bitmap& screen;
  double elapsed = 0.0;
  int frames = 0;
  bool ended = false;
};

// Shows the screen surface as the next frame and waits for the display's next frame; 0 tells
// the plug-in to stop. Nothing may unwind through the plug-in's frames.
std::int32_t PresentFrame(void* context) {
  auto& state = *static_cast<PlayState*>(context);
  if (state.ended) return 0;
  try {
    if (!state.present(state.screen)) {
      state.ended = true;
      return 0;
    }
    ++state.frames;
    state.elapsed = state.clock.WaitForFrame();
  } catch (...) {
    state.ended = true;
    return 0;
  }
  return 1;
}

std::uint32_t ElapsedMs(void* context) {
  const double elapsed = static_cast<PlayState*>(context)->elapsed;
  if (!(elapsed > 0.0)) return 0;
  constexpr double kMax = std::numeric_limits<std::uint32_t>::max();
  return elapsed >= kMax ? std::numeric_limits<std::uint32_t>::max() : static_cast<std::uint32_t>(elapsed);
}

lvx_plugin_surface SurfaceOf(lvx::image::Bitmap& picture) {
  return {picture.Data(), picture.Width(), picture.Height(), picture.StrideBytes(), 0, 0};
}

}  // namespace

void CKTTransitionDLLManager::ScanFolder(const std::string& folder, const RefusalReporter& refused) {
  m_entries.clear();
  if (folder.empty()) return;
  CFileInfoArray files;
  files.m_noPump = true;  // the project is being opened: no input is handled meanwhile
  files.AddFolderContents(folder, "*.tns", true, kSortNone, false);
  for (const CFileInfo& file : files.Items()) {
    const SharedObject module = SharedObject::Open(file.m_path);
    if (!module.IsLoaded()) continue;
    const TransitionExports exports = ExportsOf(module);
    if (!exports.Complete()) continue;
    if (const int code = VersionRefusal(module)) {
      if (refused) refused(file.m_path, code);
      continue;
    }
    m_entries.push_back(std::make_unique<CKTTransitionDLLInfo>(file.m_path, AskName(exports.name)));
  }
}

const CKTTransitionDLLInfo* CKTTransitionDLLManager::FindByName(const std::string& name) const {
  for (const auto& entry : m_entries)
    if (entry->GetName() == name) return entry.get();
  return nullptr;
}

std::string CKTTransitionDLLManager::GetPluginName(const std::string& path) {
  const SharedObject module = SharedObject::Open(path);
  if (!module.IsLoaded() || VersionRefusal(module) != 0) return {};
  const auto name = module.Function<ktPlg_GetPluginName_fn>("ktPlg_GetPluginName");
  return name ? AskName(name) : std::string();
}

bool CKTTransitionDLLManager::IsTransitionPlugin(const std::string& path) {
  const SharedObject module = SharedObject::Open(path);
  return module.IsLoaded() && ExportsOf(module).Complete();
}

std::unique_ptr<ITransitionEffect> CKTTransitionDLLManager::MakeEffect(const std::string& name,
                                                                       std::string& settings,
                                                                       lvx::base::Point pageOffset) const {
  const CKTTransitionDLLInfo* entry = FindByName(name);
  if (!entry) return nullptr;
  return std::make_unique<CTransitionPluginEffect>(entry->GetPath(), settings, pageOffset);
}

void CTransitionPluginEffect::ComposeFrame(const lvx::image::Bitmap&, const lvx::image::Bitmap& newPage, double,
                                           lvx::image::Bitmap& frame) {
  frame = newPage;
}

int CTransitionPluginEffect::Play(const lvx::image::Bitmap& oldPage, const lvx::image::Bitmap& newPage,
                                  ITransitionClock& clock, const TransitionPresenter& present) {
  // Loaded for this transition only: a file replaced meanwhile is asked again.
  const SharedObject module = SharedObject::Open(m_path);
  if (!module.IsLoaded() || VersionRefusal(module) != 0) return 0;
  const auto run = module.Function<ktPlg_Transition_DoPageTransition_fn>("ktPlg_Transition_DoPageTransition");
  if (!run) return 0;
  // The plug-in draws on copies: the screen starts as the old page, and what it does to the new
  // page's pixels stays its own.
  lvx::image::Bitmap screen = oldPage;
  lvx::image::Bitmap incoming = newPage;
  const lvx_plugin_surface screenSurface = SurfaceOf(screen);
  const lvx_plugin_surface newSurface = SurfaceOf(incoming);
  PlayState state{clock, present, screen};
  state.elapsed = clock.WaitForFrame();
  const lvx_transition_host host{&state, PresentFrame, ElapsedMs};
  std::vector<char> settings(m_settings.begin(), m_settings.end());
  settings.push_back('\0');
  run(&screenSurface, &newSurface, screen.Width(), screen.Height(), m_offset.x, m_offset.y, &host, settings.data());
  // The plug-in may have shortened the text; the page keeps it up to its first NUL.
  m_settings.assign(settings.data(), strnlen(settings.data(), settings.size()));
  return state.frames;
}
