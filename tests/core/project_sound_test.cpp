// Whether a project plays sound, as start-up judges it: from the head of the project, and from
// its pages, dialogs and objects.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/project/ProjectData.h"
#include "core/project/ProjectSound.h"
#include "objects/windowless/ButtonObject.h"
#include "objects/forms/CheckBoxObject.h"
#include "objects/windowless/HotspotObject.h"
#include "objects/windowless/LabelObject.h"

namespace {

// Runs a table of small projects past two checks: one is given only the header and the project
// settings, the other the whole project with its pages, dialogs and their objects. Each row starts
// from a new project, applies its one change and states the answer expected from either check.
// Sound shows up either as a sound file that would be played or as a script that mentions audio.
// The rows that touch only a page or a dialog tell the two checks apart, because the first is
// never given those parts.
CLumivexMenuPage& AddPage(CProjectData& p) {
  p.m_pages.push_back(std::make_unique<CLumivexMenuPage>());
  return *p.m_pages.back();
}

TEST(ProjectSound, WhatMakesAProjectPlaySound) {
  struct Case {
    const char* name;
    std::function<void(CProjectData&)> change;
    bool head;   // the head alone says so
    bool whole;  // the whole project says so
  };
  // Where the head alone says yes, the whole project must say yes too; no row has head true and
  // whole false. A new source of sound in the header or the settings therefore has to count in
  // both checks.
  const std::vector<Case> cases = {
      {"nothing", [](CProjectData&) {}, false, false},
      {"pages of pictures and scripts without sound",
       [](CProjectData& p) {
         CLumivexMenuPage& page = AddPage(p);
         page.FindEvent("On Show")->SetScript("Page.Jump('Next')");
         auto button = std::make_unique<CLumivexButtonObject>();
         // In standard mode the object's own file name does not count, so "unused.wav" must not
         // turn the answer to true.
         button->m_sounds.click.mode = CLumivexBaseObject::kSoundStandard;  // the project has none
         button->m_sounds.click.file = "unused.wav";
         page.AddObject(std::move(button));
       },
       false, false},
      {"background music", [](CProjectData& p) { p.m_info.m_bgMusic.m_tracks = {"music.ogg"}; }, true, true},
      {"a standard click sound", [](CProjectData& p) { p.m_info.m_clickSoundFile = "click.wav"; }, true, true},
      {"a standard highlight sound", [](CProjectData& p) { p.m_info.m_highlightSoundFile = "over.wav"; }, true, true},
      {"the start-up script", [](CProjectData& p) { p.m_header.m_startupScript = "Audio.Load(1, 'a.ogg')"; }, true,
       true},
      {"the global functions", [](CProjectData& p) { p.m_info.m_globals.m_script = "if _SoundInitialized then end"; },
       true, true},
      {"a project event", [](CProjectData& p) { p.m_info.FindEvent("On Startup")->SetScript("Audio.Play(1)"); }, true,
       true},
      {"a page event", [](CProjectData& p) { AddPage(p).FindEvent("On Preload")->SetScript("Audio.Stop(-3)"); },
       false, true},
      {"an object's event",
       [](CProjectData& p) {
         auto label = std::make_unique<CLumivexTextObject>();
         label->FindEvent("On Click")->SetScript("Audio.TogglePlay(5)");
         AddPage(p).AddObject(std::move(label));
       },
       false, true},
      {"an object's own click sound",
       [](CProjectData& p) {
         auto hotspot = std::make_unique<CLumivexHotspotObject>();
         hotspot->m_sounds.click.mode = CLumivexBaseObject::kSoundOwnFile;
         hotspot->m_sounds.click.file = "hit.wav";
         AddPage(p).AddObject(std::move(hotspot));
       },
       false, true},
      {"an own sound mode without a file",
       [](CProjectData& p) {
         auto hotspot = std::make_unique<CLumivexHotspotObject>();
         // The own-file mode is not enough by itself: with the file name left empty there is
         // nothing to play, and both answers stay false.
         hotspot->m_sounds.highlight.mode = CLumivexBaseObject::kSoundOwnFile;
         AddPage(p).AddObject(std::move(hotspot));
       },
       false, false},
      {"an object of a dialog",
       [](CProjectData& p) {
         p.m_dialogs.push_back(std::make_unique<CLumivexMenuDialog>());
         auto box = std::make_unique<CLumivexCheckBoxObject>();
         box->m_sounds.highlight.mode = CLumivexBaseObject::kSoundOwnFile;
         box->m_sounds.highlight.file = "over.wav";
         p.m_dialogs.back()->AddObject(std::move(box));
       },
       false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new project for each row keeps one row's sound from leaking into the next row's answer.
    CProjectData project;
    c.change(project);
    EXPECT_EQ(ProjectHeadMayPlaySound(project.m_header, project.m_info), c.head);
    EXPECT_EQ(ProjectMayPlaySound(project), c.whole);
  }
}

}  // namespace
