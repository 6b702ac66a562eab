// The platform's media player without a window: what a file that does not open is refused as,
// and the settings kept across files (volume, muting, the rate) with a file played at a rate.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/media/media_player.h"
#include "platform/ui/app/application.h"
#include "tests/support/LoopWaits.h"
#include "tests/support/ProjectWriter.h"
#include "tests/support/media_fixtures.h"

namespace {

using lvx::media::MediaError;
using lvx::media::MediaPlayer;
using lvx::media::PlayState;

class MediaPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Application::Ensure();
    if (!MediaPlayer::IsAvailable() || !lvx::test::CanMakeClips()) GTEST_SKIP() << "no media engine";
  }
  lvx::test::TempDir dir;
};

TEST_F(MediaPlayerTest, FilesThatDoNotOpenSayWhy) {
  std::ofstream(dir.Make("text.webm")) << "plain words, no media";
  const struct {
    std::string path;
    MediaError error;
  } cases[] = {
      {dir.Path() + "/none.webm", MediaError::kNotFound},
      {dir.Path(), MediaError::kNotFound},  // a folder
      {dir.Path() + "/text.webm", MediaError::kNoStreams},
  };
  MediaPlayer player;
  for (const auto& c : cases) {
    EXPECT_FALSE(player.Open(c.path)) << c.path;
    EXPECT_EQ(player.GetError(), c.error) << c.path << ": " << player.GetErrorText();
    EXPECT_FALSE(player.IsOpen());
    EXPECT_FALSE(player.Play());
    EXPECT_EQ(player.GetState(), PlayState::kStopped);
  }
}

TEST_F(MediaPlayerTest, SettingsOutliveTheFileAndARateIsPlayed) {
  MediaPlayer player;
  EXPECT_FALSE(player.SetRate(0));
  EXPECT_FALSE(player.SetRate(-1));
  EXPECT_FALSE(player.SetRate(1.0 / 0.0));
  EXPECT_TRUE(player.SetRate(2.0));
  player.SetMuted(true);
  player.SetVolume(7.0);  // clamped to 1
  lvx::test::ClipSpec spec;
  spec.frames = 60;
  ASSERT_TRUE(player.Open(lvx::test::CachedClip(spec))) << player.GetErrorText();
  EXPECT_DOUBLE_EQ(player.GetRate(), 2.0);
  EXPECT_TRUE(player.IsMuted());
  bool finished = false;
  int frames = 0;
  player.SetNoticeHandler([&](MediaPlayer::Notice n) {
    if (n == MediaPlayer::Notice::kFinished) finished = true;
    if (n == MediaPlayer::Notice::kFrame) ++frames;
  });
  ASSERT_TRUE(player.Play());
  ASSERT_TRUE(lvx::test::PumpUntil([&] { return finished; }));
  EXPECT_GT(frames, 0);
  // A stop is a pause at the start, told as stopped.
  ASSERT_TRUE(player.Play());
  ASSERT_TRUE(player.Stop());
  EXPECT_EQ(player.GetState(), PlayState::kStopped);
  EXPECT_NEAR(player.GetPosition(), 0.0, 0.05);
  ASSERT_TRUE(player.Pause());
  EXPECT_EQ(player.GetState(), PlayState::kPaused);
}

}  // namespace
