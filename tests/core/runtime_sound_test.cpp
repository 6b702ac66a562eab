// The project's sound: the background music's play order over the sound manager, and the whole
// road through the windows: the end of a stream on the kit's clock, the frame's channel-end
// handling, "On Audio" on the page, the next track, and object sounds on channel 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/project/AudioBGMusic.h"
#include "media/FMODSoundManager.h"
#include "platform/sound/sound_kit.h"
#include "tests/core/runtime_view_fixture.h"
#include "tests/support/sound_fixtures.h"

namespace lvx::test {
namespace {

using lvx::sound::NullOutput;
using lvx::sound::SoundKit;

class BackgroundMusic : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"a.wav", "b.wav", "c.wav", "script.wav"})
      ASSERT_TRUE(WriteWav(dir / name, 44100, 1, MakeSamples(44100, 1, 0.05, {1000})));
  }
  void SetTracks(std::vector<std::string> names, int random, int loop) {
    music.m_tracks.clear();
    for (const auto& n : names) music.m_tracks.push_back(dir / n);
    music.m_randomOrder = random;
    music.m_loop = loop;
    music.RefillPlayList();
  }
  // The track name on channel 5 ("" when empty).
  std::string Playing() {
    const std::string f = sound.GetFilename(5);
    return f.empty() ? "" : f.substr(f.rfind('/') + 1);
  }
  TempDir dir;
  SoundKit kit;
  NullOutput out{kit};
  CFMODSoundManager sound{&kit, true};
  CAudioBGMusic music;
};

TEST_F(BackgroundMusic, SequentialOrderLoopsOrEnds) {
  SetTracks({"a.wav", "b.wav", "c.wav"}, 0, 1);
  music.m_musicVolume = 77;
  std::string order;
  music.PlayNext(sound, true);
  EXPECT_EQ(sound.GetStoredVolume(5), 77);  // the start sets the music volume
  EXPECT_TRUE(kit.IsPlaying(5));
  order += Playing() + ";";
  for (int i = 0; i < 4; ++i) {
    music.PlayNext(sound, false);
    order += Playing() + ";";
  }
  EXPECT_EQ(order, "a.wav;b.wav;c.wav;a.wav;b.wav;");

  // Without loop the end of the list empties channel 5, and so does every later end, also of a
  // sound a script put there meanwhile.
  CAudioBGMusic once;
  once.m_tracks = {dir / "a.wav"};
  once.m_loop = 0;
  once.RefillPlayList();
  once.PlayNext(sound, true);
  EXPECT_EQ(Playing(), "a.wav");
  once.PlayNext(sound, false);
  EXPECT_EQ(Playing(), "");
  ASSERT_EQ(sound.Load(5, dir / "script.wav", false), 0);
  once.PlayNext(sound, false);
  EXPECT_EQ(Playing(), "");
}

TEST_F(BackgroundMusic, RandomOrderPlaysEachTrackOncePerPass) {
  SetTracks({"a.wav", "b.wav", "c.wav"}, 1, 1);
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    std::srand(seed);
    SetTracks({"a.wav", "b.wav", "c.wav"}, 1, 1);
    std::multiset<std::string> pass;
    music.PlayNext(sound, true);
    pass.insert(Playing());
    for (int i = 0; i < 2; ++i) {
      music.PlayNext(sound, false);
      pass.insert(Playing());
    }
    EXPECT_EQ(pass, (std::multiset<std::string>{"a.wav", "b.wav", "c.wav"})) << seed;
    EXPECT_TRUE(music.GetPlayList().empty());
    music.PlayNext(sound, false);  // refilled: any of the three
    EXPECT_EQ(music.GetPlayList().size(), 2u);
  }
  // Random without loop: the pass ends with channel 5 emptied.
  SetTracks({"a.wav"}, 1, 0);
  music.PlayNext(sound, true);
  EXPECT_EQ(Playing(), "a.wav");
  music.PlayNext(sound, false);
  EXPECT_EQ(Playing(), "");
}

TEST_F(BackgroundMusic, TheSameTrackAgainReplacesAScriptsSound) {
  SetTracks({"a.wav"}, 0, 1);
  music.PlayNext(sound, true);
  EXPECT_EQ(music.m_currentFile, dir / "a.wav");
  // A script takes channel 5 over; when its sound ends the list goes on with its own track,
  // not with the script's sound again.
  ASSERT_EQ(sound.Load(5, dir / "script.wav", false), 0);
  sound.Play(5);
  music.PlayNext(sound, false);
  EXPECT_EQ(Playing(), "a.wav");
  EXPECT_TRUE(kit.IsPlaying(5));
  // The same track still loaded: it plays again without a new load.
  out.Advance(100);
  EXPECT_FALSE(kit.IsPlaying(5));
  music.PlayNext(sound, false);
  EXPECT_EQ(Playing(), "a.wav");
  EXPECT_TRUE(kit.IsPlaying(5));
  // A missing track leaves the current file as it was.
  SetTracks({"gone.wav"}, 0, 1);
  music.PlayNext(sound, false);
  EXPECT_EQ(music.m_currentFile, dir / "a.wav");
}

class RuntimeSound : public RuntimeWindowsTest {
 protected:
  void OpenWithSound() {
    for (const char* name : {"one.wav", "two.wav"})
      ASSERT_TRUE(WriteWav(sounds / name, 44100, 1, MakeSamples(44100, 1, 0.1, {1000})));
    ASSERT_TRUE(WriteWav(sounds / "click.wav", 44100, 1, MakeSamples(44100, 1, 0.5, {6000})));
    auto project = std::make_unique<CProjectData>();
    SetPageSize(project->m_info, 200, 100);
    project->m_info.m_bgMusic.m_tracks = {sounds / "one.wav", sounds / "two.wav"};
    project->m_info.m_bgMusic.m_objectSoundVolume = 128;
    project->m_info.m_bgMusic.m_musicVolume = 77;
    project->m_info.m_clickSoundFile = sounds / "click.wav";
    project->m_info.m_bgMusic.RefillPlayList();
    auto page = MakePage("Menu");
    page->FindEvent("On Audio")->SetScript("log = log .. e_Channel .. e_State .. ';'");
    project->m_pages.push_back(std::move(page));
    doc = std::make_unique<CRuntimeDoc>(lvx::test::TestServices());
    doc->SetSoundKit(&kit);
    doc->SetSoundInitialized(true);
    ASSERT_TRUE(doc->OpenProject(std::move(project)));
    MakeWindows();
  }
  std::string Track() {
    const std::string f = doc->GetSoundManager().GetFilename(5);
    return f.empty() ? "" : f.substr(f.rfind('/') + 1);
  }
  TempDir sounds;
  SoundKit kit;
  NullOutput out{kit};
};

TEST_F(RuntimeSound, MusicAdvancesAtEachEndAndThePageHearsOfIt) {
  OpenWithSound();
  Start();
  EXPECT_EQ(Track(), "one.wav");
  // The run's start sets the music's volume; a track after an end keeps the one in force.
  EXPECT_EQ(doc->GetSoundManager().GetStoredVolume(5), doc->GetProjectInfo().m_bgMusic.m_musicVolume);
  doc->GetSoundManager().SetVolume(5, 40);
  Run("log = ''");
  // The end arrives from the mixing side as a posted message to the frame.
  out.Advance(120);
  ASSERT_TRUE(PumpUntil([&] { return Track() == "two.wav"; }));
  EXPECT_EQ(doc->GetSoundManager().GetStoredVolume(5), 40);
  out.Advance(120);
  ASSERT_TRUE(PumpUntil([&] { return Track() == "one.wav"; })) << Track() << " " << Log();  // the list loops
  ASSERT_TRUE(PumpUntil([&] { return Log() == "5Finish;5Play;5Finish;5Play;"; })) << Log();
  // A script's channel reports its end too; "Play" and "Stop" come from the manager.
  Run("log = ''");
  CFMODSoundManager& sound = doc->GetSoundManager();
  ASSERT_EQ(sound.Load(2, sounds / "two.wav", false), 0);
  sound.Play(2);
  out.Advance(120);
  // The music ended in the same buffer and went on.
  ASSERT_TRUE(PumpUntil([&] { return Log() == "2Play;2Finish;5Finish;5Play;"; })) << Log();
}

TEST_F(RuntimeSound, ObjectSoundsPlayOnChannelZeroAndStaySilentTowardsThePage) {
  OpenWithSound();
  Start();
  Run("log = ''");
  IObjectHost* host = &doc->GetObjectHost();
  EXPECT_EQ(host->GetStandardSound(true), sounds / "click.wav");
  EXPECT_EQ(host->GetStandardSound(false), "");
  host->PlayObjectSound(host->GetStandardSound(true));
  CFMODSoundManager& sound = doc->GetSoundManager();
  EXPECT_EQ(sound.GetFilename(0), sounds / "click.wav");
  EXPECT_EQ(sound.GetStoredVolume(0), 128);  // the project's object-sound volume
  // Channel 0 alone is heard.
  sound.UnloadChannel(5);
  out.ClearSamples();
  out.Advance(20);
  EXPECT_NEAR(out.Samples()[20], 6000 * 128 / 255, 1);
  out.Advance(600);
  PumpPast(50);
  EXPECT_EQ(Log(), "");  // channel 0 never reports
}

TEST_F(RuntimeSound, NoticesBeforeTheFirstPageAreDropped) {
  OpenWithSound();
  Run("log = ''");
  CFMODSoundManager& sound = doc->GetSoundManager();
  ASSERT_EQ(sound.Load(3, sounds / "one.wav", false), 0);
  sound.Play(3);
  PumpPast(30);
  EXPECT_EQ(Log(), "");
}

}  // namespace
}  // namespace lvx::test
