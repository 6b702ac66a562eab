// The sound manager over the kit and the null output: the answers of every operation, the
// notices it posts, the object-sound volume, muting, and a kit that refuses.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "media/FMODSoundManager.h"
#include "platform/sound/sound_kit.h"
#include "tests/support/sound_fixtures.h"

namespace {

using namespace lvx::test;
using lvx::sound::NullOutput;
using lvx::sound::SoundKit;
using M = CFMODSoundManager;

// A kit whose card refuses chosen calls.
class RefusingKit : public SoundKit {
 public:
  bool refuseStart = false, refuseSetTime = false, refusePause = false, refuseVolume = false, refuseStop = false;
  bool Start(int c) override { return !refuseStart && SoundKit::Start(c); }
  bool SetTime(int c, std::int64_t ms) override { return !refuseSetTime && SoundKit::SetTime(c, ms); }
  bool SetPaused(int c, bool p) override { return !refusePause && SoundKit::SetPaused(c, p); }
  bool SetVolume(int c, int v) override { return !refuseVolume && SoundKit::SetVolume(c, v); }
  bool Stop(int c) override { return !refuseStop && SoundKit::Stop(c); }
};

class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tone = dir / "tone.wav";
    ASSERT_TRUE(WriteWav(tone, 44100, 1, MakeSamples(44100, 1, 1.0, {10000})));
    tags = dir / "tags.ogg";
    ASSERT_TRUE(WriteOgg(tags, 22050, 1, MakeSamples(22050, 1, 0.2, {8000}, true),
                         {{"TITLE", "Song"}, {"VERSION", "2"}, {"Mood", "calm"}, {"ARTIST", "Band"}}));
    sound.SetAudioEventSink([this](int state, int channel) { notices.push_back({state, channel}); });
    sound.SetObjectSoundVolumeSource([this] { return objectVolume; });
  }
  // The level the output plays now (left side, a few ms on).
  int Level() {
    out.ClearSamples();
    out.Advance(5);
    return out.Samples().size() > 2 ? out.Samples()[2] : 0;
  }

  TempDir dir;
  std::string tone, tags;
  RefusingKit kit;
  NullOutput out{kit};
  M sound{&kit, true};
  int objectVolume = 255;
  std::vector<std::pair<int, int>> notices;
};

TEST(SoundManagerWithoutSound, EveryOperationAnswersAsForNoSound) {
  SoundKit kit;
  for (M* m : {new M(nullptr, true), new M(&kit, false)}) {
    std::unique_ptr<M> sound(m);
    int value = 77;
    std::vector<COggTag> tags;
    EXPECT_FALSE(sound->IsSoundInitialized());
    EXPECT_FALSE(sound->IsValidChannel(1, true));
    EXPECT_EQ(sound->Load(1, "/nonexistent.wav", false), 3);
    EXPECT_EQ(sound->Load(-3, "/nonexistent.wav", false), 3);
    EXPECT_EQ(sound->Play(1), 3);
    EXPECT_EQ(sound->Stop(-3), 3);
    EXPECT_EQ(sound->Pause(1, true, true), 3);
    EXPECT_EQ(sound->TogglePlay(1), 3);
    EXPECT_EQ(sound->TogglePlayChannel(1), 3);
    EXPECT_EQ(sound->ToggleMute(1), 1);
    EXPECT_EQ(sound->SetVolume(1, 10), 3);
    EXPECT_EQ(sound->GetVolume(1, &value), 3);
    EXPECT_EQ(sound->Seek(1, 10), 3);
    EXPECT_EQ(sound->GetCurrentPos(1, &value), 3);
    EXPECT_EQ(value, 77);
    EXPECT_EQ(sound->GetLength(1), 0);
    EXPECT_FALSE(sound->SetLooping(1, true));
    EXPECT_FALSE(sound->IsLooping(1));
    EXPECT_EQ(sound->GetFilename(1), "");
    EXPECT_EQ(sound->GetOggTags(1, &tags), 3);
  }
}

// A manager that starts sound at its first operation: made, given its window and sink and
// released without one, it never starts it; the first operation starts it once, and a start
// that fails answers as for no sound from then on.
TEST(SoundManagerStartedAtFirstUse, StartsOnceAtTheFirstOperation) {
  TempDir dir;
  const std::string tone = dir / "tone.wav";
  ASSERT_TRUE(WriteWav(tone, 44100, 1, MakeSamples(44100, 1, 0.2, {10000})));
  for (const bool works : {true, false}) {
    SCOPED_TRACE(works);
    SoundKit kit;
    NullOutput out{kit};
    int starts = 0;
    {
      M unused(&kit, [&] { return ++starts, works; });
      unused.SetMainWindow(0);
      unused.SetAudioEventSink([](int, int) {});
    }
    EXPECT_EQ(starts, 0);
    M sound(&kit, [&] { return ++starts, works; });
    EXPECT_EQ(sound.Load(1, tone, false), works ? 0 : 3);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(sound.Play(1), works ? 0 : 3);
    EXPECT_EQ(sound.IsSoundInitialized(), works);
    EXPECT_EQ(sound.GetFilename(1), works ? tone : "");
    EXPECT_EQ(starts, 1);
  }
}

TEST_F(SoundManagerTest, ChannelChecksAndLoadCodes) {
  std::vector<COggTag> list;
  int value = 0;
  std::ofstream(dir / "text.wav") << "not a sound";
  struct Case {
    int channel;
    std::string file;
    int code;
  } const cases[] = {
      {-3, tone, 4}, {7, tone, 1}, {-1, tone, 1}, {2, dir / "missing.wav", 2}, {2, dir / "text.wav", 3}, {2, tone, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(sound.Load(c.channel, c.file, false), c.code) << c.channel << " " << c.file;
  // A failed open leaves a holder without a stream: it counts as nothing loaded.
  EXPECT_EQ(sound.Load(3, dir / "text.wav", true), 3);
  EXPECT_EQ(sound.GetFilename(3), dir / "text.wav");
  EXPECT_TRUE(sound.IsLooping(3));
  EXPECT_EQ(sound.Play(3), 2);
  EXPECT_EQ(sound.GetLength(3), 0);
  EXPECT_EQ(sound.GetOggTags(3, &list), 5);
  EXPECT_EQ(sound.GetCurrentPos(3, &value), 2);
  sound.UnloadChannel(3);
  EXPECT_EQ(sound.GetFilename(3), "");
  EXPECT_FALSE(sound.IsLooping(3));

  // Which operations take all channels (-3).
  EXPECT_EQ(sound.GetVolume(-3, &value), 4);
  EXPECT_EQ(sound.GetCurrentPos(-3, &value), 4);
  EXPECT_EQ(sound.GetOggTags(-3, &list), 4);
  EXPECT_EQ(sound.Seek(-3, 10), 1);
  EXPECT_EQ(sound.GetLength(-3), 0);
  EXPECT_FALSE(sound.IsLooping(-3));
  EXPECT_EQ(sound.GetFilename(-3), "");
  EXPECT_EQ(sound.Stop(-3), 0);
  EXPECT_EQ(sound.GetOggTags(9, &list), 1);
  EXPECT_EQ(sound.Stop(4), 2);
  EXPECT_EQ(sound.SetVolume(4, 10), 2);
  EXPECT_EQ(sound.GetLength(2), 1000);
  EXPECT_EQ(sound.GetFilename(2), tone);
}

TEST_F(SoundManagerTest, PlayPauseStopAndTheirNotices) {
  ASSERT_EQ(sound.Load(2, tone, false), 0);
  EXPECT_EQ(sound.Play(2), 0);
  out.Advance(300);
  int ms = 0;
  ASSERT_EQ(sound.GetCurrentPos(2, &ms), 0);
  EXPECT_NEAR(ms, 300, 2);
  // Playing and not paused: from the start again, with a notice.
  EXPECT_EQ(sound.Play(2), 0);
  ASSERT_EQ(sound.GetCurrentPos(2, &ms), 0);
  EXPECT_EQ(ms, 0);  // a sound at its start is at 0, not in error
  EXPECT_EQ(sound.Pause(2, true, true), 0);
  EXPECT_EQ(sound.TogglePlay(2), 0);  // resumes
  EXPECT_EQ(sound.TogglePlay(2), 0);  // pauses
  EXPECT_EQ(sound.Stop(2), 0);
  EXPECT_EQ(sound.TogglePlay(2), 0);  // starts
  EXPECT_EQ(sound.Pause(-3, true, true), 0);
  EXPECT_EQ(sound.Stop(-3), 0);  // no notice
  EXPECT_EQ(sound.Pause(2, false, false), 0);
  const std::vector<std::pair<int, int>> expected = {{2, 2}, {2, 2}, {1, 2}, {2, 2}, {1, 2}, {3, 2}, {2, 2}, {1, -3}};
  EXPECT_EQ(notices, expected);

  // Channel 0 never reports.
  notices.clear();
  ASSERT_EQ(sound.Load(0, tone, false), 0);
  sound.Play(0);
  sound.Pause(0, true, true);
  sound.Stop(0);
  EXPECT_TRUE(notices.empty());

  // Play(-3) starts what is stopped and resumes what is paused, leaves what plays.
  ASSERT_EQ(sound.Load(1, tone, false), 0);
  ASSERT_EQ(sound.Load(3, tone, false), 0);
  sound.Play(3);
  sound.Pause(3, true, false);
  ASSERT_EQ(sound.Load(4, tone, false), 0);
  sound.Play(4);
  notices.clear();
  EXPECT_EQ(sound.Play(-3), 0);
  EXPECT_EQ(notices, (std::vector<std::pair<int, int>>{{2, 1}, {2, 2}, {2, 3}}));
  EXPECT_TRUE(kit.IsPlaying(1) && !kit.IsPaused(3) && kit.IsPlaying(0));
}

TEST_F(SoundManagerTest, VolumesObjectSoundVolumeAndMuting) {
  objectVolume = 51;
  ASSERT_EQ(sound.Load(0, tone, false), 0);  // an empty channel 0 takes the object-sound volume
  EXPECT_EQ(sound.GetStoredVolume(0), 51);
  sound.Play(0);
  EXPECT_NEAR(Level(), 10000 * 51 / 255, 1);
  EXPECT_EQ(sound.SetVolume(0, 102), 0);
  ASSERT_EQ(sound.Load(0, tone, false), 0);  // a script's volume stays for later object sounds
  sound.Play(0);
  int volume = 0;
  ASSERT_EQ(sound.GetVolume(0, &volume), 0);
  EXPECT_EQ(volume, 102);

  ASSERT_EQ(sound.Load(2, tone, false), 0);
  EXPECT_EQ(sound.SetVolume(2, 200), 0);
  EXPECT_EQ(sound.ToggleMute(2), 0);
  EXPECT_TRUE(sound.IsMuted(2));
  ASSERT_EQ(sound.Load(2, tone, false), 0);  // loaded again: still muted, same stored volume
  EXPECT_TRUE(sound.IsMuted(2));
  EXPECT_EQ(sound.GetStoredVolume(2), 200);
  sound.Play(2);  // started from stopped: silent
  ASSERT_EQ(sound.GetVolume(2, &volume), 0);
  EXPECT_EQ(volume, 0);
  sound.Pause(2, true, false);
  sound.Play(2);  // resumed: still silent, the flag set
  ASSERT_EQ(sound.GetVolume(2, &volume), 0);
  EXPECT_EQ(volume, 0);
  sound.Play(2);  // restarted while playing: silent
  ASSERT_EQ(sound.GetVolume(2, &volume), 0);
  EXPECT_EQ(volume, 0);
  EXPECT_EQ(sound.ToggleMute(2), 0);  // back to the stored volume
  ASSERT_EQ(sound.GetVolume(2, &volume), 0);
  EXPECT_EQ(volume, 200);
  EXPECT_FALSE(sound.IsMuted(2));

  // All channels: each flips by its own flag; -1 is not a channel.
  sound.ToggleMute(3);
  EXPECT_EQ(sound.ToggleMute(-3), 0);
  EXPECT_FALSE(sound.IsMuted(3));
  EXPECT_TRUE(sound.IsMuted(2));
  EXPECT_EQ(sound.ToggleMute(-1), 1);
  EXPECT_EQ(sound.SetVolume(-3, 300), 0);
  EXPECT_EQ(sound.GetStoredVolume(6), 255);
}

TEST_F(SoundManagerTest, SeekLengthLoopingAndTheEnd) {
  ASSERT_EQ(sound.Load(4, tone, false), 0);
  EXPECT_EQ(sound.Seek(4, 600), 0);
  int ms = 0;
  ASSERT_EQ(sound.GetCurrentPos(4, &ms), 0);
  EXPECT_EQ(ms, 600);
  EXPECT_EQ(sound.Seek(4, 5000), 3);  // beyond the end: the kit refuses
  EXPECT_TRUE(sound.SetLooping(4, true));
  EXPECT_TRUE(sound.IsLooping(4));
  sound.Play(4);
  out.Advance(1500);
  EXPECT_TRUE(kit.IsPlaying(4));  // went round
  EXPECT_TRUE(sound.SetLooping(-3, false));
  EXPECT_FALSE(sound.IsLooping(4));
  EXPECT_FALSE(sound.SetLooping(6, true));  // nothing loaded there
  out.Advance(1100);
  EXPECT_FALSE(kit.IsPlaying(4));
  EXPECT_TRUE(kit.HasStream(4));  // an ended stream stays loaded
  EXPECT_EQ(sound.GetFilename(4), tone);
}

TEST_F(SoundManagerTest, OggTags) {
  std::vector<COggTag> list;
  auto value = [&](const std::string& name) {
    std::string found = "<none>";
    int count = 0;
    for (const COggTag& t : list)
      if (t.m_name == name) {
        found = t.m_value;
        ++count;
      }
    return count > 1 ? std::string("<twice>") : found;
  };
  ASSERT_EQ(sound.Load(1, tags, false), 0);
  ASSERT_EQ(sound.GetOggTags(1, &list), 0);
  ASSERT_EQ(list.size(), 16u);
  // Seen tags in stream order, then the missing names in their order, then the raw text.
  EXPECT_EQ(list[0].m_name, "TITLE");
  EXPECT_EQ(list[1].m_name, "VERSION");
  EXPECT_EQ(list[2].m_name, "ARTIST");
  EXPECT_EQ(list[3].m_name, "TRACKNUMBER");
  EXPECT_EQ(value("VERSION"), "2");
  EXPECT_EQ(value("ARTIST"), "Band");
  EXPECT_EQ(value("ALBUM"), "");
  EXPECT_EQ(value("Mood"), "<none>");  // other names only in the raw text
  EXPECT_EQ(list.back().m_name, "RAWTAGS");
  EXPECT_EQ(list.back().m_value, "TITLE=Song,VERSION=2,Mood=calm,ARTIST=Band");

  // No comments: the fifteen names, empty, and no raw text.
  ASSERT_TRUE(WriteOgg(dir / "plain.ogg", 22050, 1, MakeSamples(22050, 1, 0.1, {8000}, true)));
  ASSERT_EQ(sound.Load(1, dir / "plain.ogg", false), 0);
  ASSERT_EQ(sound.GetOggTags(1, &list), 0);
  ASSERT_EQ(list.size(), 15u);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(list[static_cast<std::size_t>(i)].m_name, M::kKnownTagNames[i]);
  // A WAV has no tags at all; an MP3 with ID3 carries tags that are not Vorbis comments.
  ASSERT_EQ(sound.Load(1, tone, false), 0);
  EXPECT_EQ(sound.GetOggTags(1, &list), 0);
  EXPECT_EQ(list.size(), 15u);
  ASSERT_TRUE(WriteMp3(dir / "id3.mp3", 44100, 1, MakeSamples(44100, 1, 0.2, {8000}, true), "Title"));
  ASSERT_EQ(sound.Load(1, dir / "id3.mp3", false), 0);
  EXPECT_EQ(sound.GetOggTags(1, &list), 2);
  EXPECT_EQ(list.size(), 15u);  // the list is still filled
}

TEST_F(SoundManagerTest, KitRefusalsAreReported) {
  ASSERT_EQ(sound.Load(2, tone, false), 0);
  kit.refuseStart = true;
  EXPECT_EQ(sound.Play(2), 3);
  EXPECT_EQ(sound.TogglePlay(2), 3);
  kit.refuseStart = false;
  ASSERT_EQ(sound.Play(2), 0);
  notices.clear();
  // Playing: the restart from 0 refused is a failure, not a success without a notice.
  kit.refuseSetTime = true;
  EXPECT_EQ(sound.Play(2), 3);
  kit.refuseSetTime = false;
  kit.refuseStart = true;
  EXPECT_EQ(sound.Play(2), 3);
  kit.refuseStart = false;
  EXPECT_TRUE(notices.empty());
  // The pause cannot flip and the position cannot go back: a failure.
  kit.refusePause = true;
  kit.refuseSetTime = true;
  EXPECT_EQ(sound.TogglePlayChannel(2), 3);
  // All channels: the first channel that fails ends the round with its answer.
  kit.refuseSetTime = false;
  EXPECT_EQ(sound.TogglePlay(-3), 0);  // 0 and 1 empty; 2 starts over from 0
  kit.refuseStart = true;
  EXPECT_EQ(sound.TogglePlay(-3), 3);
  kit.refuseStart = false;
  EXPECT_EQ(sound.Pause(2, true, true), 3);
  kit.refusePause = false;
  kit.refuseVolume = true;
  EXPECT_EQ(sound.SetVolume(2, 9), 3);
  EXPECT_EQ(sound.GetStoredVolume(2), 255);  // nothing stored on a refusal
  EXPECT_EQ(sound.SetVolume(-3, 9), 0);      // all channels store whatever the kit says
  EXPECT_EQ(sound.GetStoredVolume(2), 9);
  kit.refuseVolume = false;
  kit.refuseStop = true;
  EXPECT_EQ(sound.Stop(2), 3);
}

}  // namespace
