#pragma once
// Transition plug-ins: shared objects named "*.tns" in the project's "Plugins" folder (and its
// sub-folders) that play the change from one page to the next (interface in
// include/lumivex/plugin.h). The document keeps one manager, filled when the project opens; a
// page names its transition by the plug-in's display name. A plug-in is loaded only to be asked
// and to play, and freed again each time.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/document/PageTransition.h"
#include "platform/base/types.h"

class CKTTransitionDLLInfo {
 public:
  CKTTransitionDLLInfo(std::string path, std::string name) : m_path(std::move(path)), m_name(std::move(name)) {}
  const std::string& GetPath() const { return m_path; }
  const std::string& GetName() const { return m_name; }

 private:
  std::string m_path;  // the full file path
  std::string m_name;  // the display name, as the plug-in reports it
};

class CKTTransitionDLLManager {
 public:
  // Told of a file that exports the transition functions but was built for another interface
  // version (code 4) or does not say which (code 3): it is left out and nothing else of it is
  // called.
  using RefusalReporter = std::function<void(const std::string& path, int code)>;
  static constexpr int kVersionMissing = 3;
  static constexpr int kVersionMismatch = 4;
  // The longest display name taken from a plug-in; a longer size it asks for gives no name.
  static constexpr int kMaxNameSize = 1 << 20;

  // Rebuilds the list from the folder and its sub-folders (each sub-folder before the folder's
  // own files, names in order); a folder that does not exist leaves it empty.
  void ScanFolder(const std::string& folder, const RefusalReporter& refused = {});
  // The first entry of that display name (compared byte for byte); null when none.
  const CKTTransitionDLLInfo* FindByName(const std::string& name) const;
  // The display name of a plug-in file; empty when it cannot be loaded, lacks the export or is
  // of another interface version.
  static std::string GetPluginName(const std::string& path);
  // The file loads and exports the three transition functions.
  static bool IsTransitionPlugin(const std::string& path);

  // The effect that plays the plug-in of that display name with the page's settings text (which
  // the plug-in may shorten; `settings` must outlive the effect); null when no entry has the
  // name. `pageOffset` is where the page lies in the view.
  std::unique_ptr<ITransitionEffect> MakeEffect(const std::string& name, std::string& settings,
                                                lvx::base::Point pageOffset) const;

  const std::vector<std::unique_ptr<CKTTransitionDLLInfo>>& GetEntries() const { return m_entries; }

 private:
  std::vector<std::unique_ptr<CKTTransitionDLLInfo>> m_entries;
};

// Plays one transition plug-in file: loaded for the call and freed after it. The plug-in times
// its own frames, so only Play is meaningful; asked for a single frame it shows the new page.
class CTransitionPluginEffect : public ITransitionEffect {
 public:
  CTransitionPluginEffect(std::string path, std::string& settings, lvx::base::Point pageOffset)
      : m_path(std::move(path)), m_settings(settings), m_offset(pageOffset) {}
  void ComposeFrame(const lvx::image::Bitmap& oldPage, const lvx::image::Bitmap& newPage, double progress,
                    lvx::image::Bitmap& frame) override;
  double GetDurationMs() const override { return 0.0; }
  // Hands the plug-in the screen (showing the old page) and the new page; each frame it
  // presents is shown, and the clock's next frame time is its elapsed time. A plug-in that
  // cannot be loaded, lacks the export or is of another interface version plays nothing (0).
  int Play(const lvx::image::Bitmap& oldPage, const lvx::image::Bitmap& newPage, ITransitionClock& clock,
           const TransitionPresenter& present) override;

 private:
  std::string m_path;
  std::string& m_settings;
  lvx::base::Point m_offset;
};
