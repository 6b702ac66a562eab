/*
 * Turns a named colour scheme into the colours of the user interface when the project's skin file
 * is there. The role made by MakeSchemeSkinRole checks for the file, looks the scheme up in a
 * fixed table and hands the entry to the window layer. It remembers having done so and resets the
 * colours in its destructor, so it has to live as long as they are wanted.
 */
#include "core/frame/FrameSkin.h"

#include <array>

#include "platform/base/path.h"
#include "platform/sys/files.h"

namespace {

struct NamedScheme {
  std::string_view name;
  ui::ColourScheme colours;
};

// window, window text, base, text, button, button text, highlight, highlighted text, tooltip
// ground, tooltip text.
constexpr std::array<NamedScheme, 6> kSchemes{{
    {"aqua",
     {RGB(200, 226, 236), RGB(16, 52, 84), RGB(240, 248, 252), RGB(16, 52, 84), RGB(182, 216, 230), RGB(16, 52, 84),
      RGB(60, 150, 190), RGB(255, 255, 255), RGB(240, 248, 252), RGB(16, 52, 84)}},
    {"black",
     {RGB(83, 83, 83), RGB(255, 255, 255), RGB(45, 45, 45), RGB(235, 235, 235), RGB(70, 70, 70), RGB(255, 255, 255),
      RGB(253, 216, 137), RGB(0, 0, 0), RGB(45, 45, 45), RGB(235, 235, 235)}},
    {"blue",
     {RGB(196, 213, 234), RGB(21, 66, 139), RGB(255, 255, 255), RGB(0, 0, 0), RGB(210, 224, 242), RGB(21, 66, 139),
      RGB(253, 216, 137), RGB(0, 0, 0), RGB(255, 255, 255), RGB(21, 66, 139)}},
    {"scenic",
     {RGB(218, 230, 243), RGB(30, 57, 91), RGB(255, 255, 255), RGB(0, 0, 0), RGB(232, 239, 247), RGB(30, 57, 91),
      RGB(179, 213, 246), RGB(0, 0, 0), RGB(255, 255, 255), RGB(30, 57, 91)}},
    {"silver",
     {RGB(208, 212, 221), RGB(70, 70, 70), RGB(255, 255, 255), RGB(0, 0, 0), RGB(223, 226, 232), RGB(70, 70, 70),
      RGB(253, 216, 137), RGB(0, 0, 0), RGB(255, 255, 255), RGB(70, 70, 70)}},
    {"white",
     {RGB(243, 243, 243), RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0), RGB(250, 250, 250), RGB(0, 0, 0),
      RGB(204, 232, 255), RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0)}},
}};

class CSchemeSkinRole final : public ISkinRole {
 public:
  // Resets only after a successful ApplySkin, so a role that put nothing in force leaves the
  // colours alone.
  ~CSchemeSkinRole() override {
    if (m_applied) ui::ResetColourScheme();
  }
  bool ApplySkin(ui::Window&, const std::string& skinFile, const std::string& scheme) override {
    // The file is named relative to the executable's folder; without it the window stays
    // unskinned.
    const std::string path =
        lvx::base::NativePath(lvx::base::JoinPath(lvx::base::GetExecutableFolder(), lvx::base::ToNativeForm(skinFile)));
    // A refusal here leaves the present colours and m_applied untouched; a folder at that path
    // counts as no file.
    if (skinFile.empty() || !lvx::sys::PathExists(path) || lvx::sys::IsDirectory(path)) return false;
    ui::ApplyColourScheme(FindSkinScheme(scheme));
    m_applied = true;
    return true;
  }

 private:
  bool m_applied = false;
};

}  // namespace

const ui::ColourScheme& FindSkinScheme(std::string_view name) {
  for (const NamedScheme& scheme : kSchemes)
    if (scheme.name == name) return scheme.colours;
  // The fallback is the last table entry, so "white" has to stay last when schemes are added.
  // Names match exactly: "Blue" ends up here too.
  return kSchemes.back().colours;
}

std::unique_ptr<ISkinRole> MakeSchemeSkinRole() { return std::make_unique<CSchemeSkinRole>(); }
