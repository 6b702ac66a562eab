// The platform's media player without a window: what a file that does not open is refused as,
// the settings kept across files (volume, muting, the rate) with a file played at a rate, frames
// shown from the first start on and in order, seeks told at once, the end and a new start after
// it, the streams a file has, and players let go while they play.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/media_player.h"
#include "platform/ui/app/application.h"
#include "tests/support/LoopWaits.h"
#include "tests/support/ProjectWriter.h"
#include "tests/support/media_fixtures.h"

namespace {

using lvx::media::MediaError;
using lvx::media::MediaPlayer;
using lvx::media::PlayState;
using lvx::test::ClipFormat;
using lvx::test::ClipSpec;
using lvx::test::PumpUntil;

std::string Clip(ClipFormat format, int frames, bool audio = true) {
  ClipSpec spec;
  spec.format = format;
  spec.frames = frames;
  spec.audio = audio;
  return lvx::test::CachedClip(spec);
}

// What a player told, in order: "frame <ms>", "end", "error".
struct Journal {
  std::vector<std::string> told;
  std::vector<double> frameTimes;
  void Attach(MediaPlayer& player) {
    player.SetNoticeHandler([this, &player](MediaPlayer::Notice n) {
      switch (n) {
        case MediaPlayer::Notice::kFrame:
          frameTimes.push_back(player.GetFrameTime());
          told.push_back("frame");
          break;
        case MediaPlayer::Notice::kFinished:
          told.push_back("end");
          break;
        case MediaPlayer::Notice::kError:
          told.push_back("error");
          break;
      }
    });
  }
  bool Ended() const { return !told.empty() && told.back() == "end"; }
};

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

namespace {

TEST_F(MediaPlayerTest, NothingShowsBeforeTheFirstStartAndFramesComeInOrderBeforeTheEnd) {
  for (ClipFormat format : {ClipFormat::kWebm, ClipFormat::kOgg, ClipFormat::kMp4}) {
    SCOPED_TRACE(lvx::test::ClipExtension(format));
    MediaPlayer player;
    Journal journal;
    journal.Attach(player);
    ASSERT_TRUE(player.Open(Clip(format, 30))) << player.GetErrorText();
    // The first frame is decoded by now (the file opened on it), yet a file just opened shows
    // nothing until it is played.
    lvx::test::Settle();
    EXPECT_TRUE(journal.told.empty());
    EXPECT_EQ(player.GetFrame().bits, nullptr);
    EXPECT_EQ(player.GetFrameTime(), -1.0);
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(PumpUntil([&] { return journal.Ended(); }));
    ASSERT_GE(journal.frameTimes.size(), 2u);
    EXPECT_NEAR(journal.frameTimes.front(), 0.0, 0.001);
    for (std::size_t i = 1; i < journal.frameTimes.size(); ++i)
      EXPECT_LT(journal.frameTimes[i - 1], journal.frameTimes[i]) << "frame " << i;
    EXPECT_GT(journal.frameTimes.back(), 0.8);  // the last of 30 frames at 30 a second: 0.967 s
    // One end, after every frame.
    EXPECT_EQ(std::count(journal.told.begin(), journal.told.end(), "end"), 1);
    EXPECT_EQ(player.GetState(), PlayState::kStopped);
    const ui::PixelView frame = player.GetFrame();
    EXPECT_EQ(frame.width, 160);
    EXPECT_EQ(frame.height, 120);
    EXPECT_GE(frame.stride, 160 * 4);
    // Opaque pixels: the window paints them as they are.
    EXPECT_EQ(frame.bits[60 * frame.stride / 4 + 80] >> 24, 0xffu);
  }
}

TEST_F(MediaPlayerTest, SeeksAreToldAtOnceAndAStartAfterTheEndBeginsAgain) {
  MediaPlayer player;
  Journal journal;
  journal.Attach(player);
  ASSERT_TRUE(player.Open(Clip(ClipFormat::kWebm, 90))) << player.GetErrorText();
  ASSERT_TRUE(player.CanSeek());
  EXPECT_NEAR(player.GetDuration(), 3.0, 0.1);
  // A stopped player put elsewhere stays stopped there; the position is the one asked for at once.
  for (double target : {2.0, 0.5, 2.5}) {
    ASSERT_TRUE(player.SetPosition(target));
    EXPECT_DOUBLE_EQ(player.GetPosition(), target);
    EXPECT_EQ(player.GetState(), PlayState::kStopped);
  }
  ASSERT_TRUE(player.Play());
  ASSERT_TRUE(PumpUntil([&] { return journal.Ended(); }));
  ASSERT_FALSE(journal.frameTimes.empty());
  EXPECT_NEAR(journal.frameTimes.front(), 2.5, 0.05);  // played from where it was put
  EXPECT_EQ(player.GetState(), PlayState::kStopped);
  // Played again after its end: from the start, to the end once more.
  journal = Journal{};
  journal.Attach(player);
  ASSERT_TRUE(player.Play());
  EXPECT_EQ(player.GetState(), PlayState::kPlaying);
  ASSERT_TRUE(PumpUntil([&] { return journal.Ended(); }));
  ASSERT_FALSE(journal.frameTimes.empty());
  EXPECT_LT(journal.frameTimes.front(), 0.1);
  EXPECT_EQ(std::count(journal.told.begin(), journal.told.end(), "end"), 1);
}

TEST_F(MediaPlayerTest, TheStreamsOfAFileAreTold) {
  const struct {
    ClipFormat format;
    bool audio;
  } cases[] = {{ClipFormat::kWebm, true}, {ClipFormat::kOgg, false}, {ClipFormat::kMp4, true},
               {ClipFormat::kMp4, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(lvx::test::ClipExtension(c.format)) + (c.audio ? " with sound" : " silent"));
    MediaPlayer player;
    ASSERT_TRUE(player.Open(Clip(c.format, 15, c.audio))) << player.GetErrorText();
    EXPECT_TRUE(player.HasVideo());
    EXPECT_EQ(player.HasAudio(), c.audio);
    EXPECT_EQ(player.GetVideoSize(), (lvx::base::Size{160, 120}));
    EXPECT_NEAR(player.GetDuration(), 0.5, 0.1);
  }
}

// Frames come no bigger than where they are painted, the picture whole, and never bigger than
// the video; a paused player shows its frame again at a new bound.
TEST_F(MediaPlayerTest, FramesComeWithinTheirBoundAndNeverBiggerThanTheVideo) {
  const struct {
    int width, height;      // the bound
    int frameW, frameH;     // the frames
  } cases[] = {{80, 60, 80, 60}, {40, 100, 40, 100}, {320, 240, 160, 120}, {0, 0, 160, 120}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    MediaPlayer player;
    player.SetFrameBound(c.width, c.height);
    Journal journal;
    journal.Attach(player);
    ASSERT_TRUE(player.Open(Clip(ClipFormat::kMp4, 30))) << player.GetErrorText();
    ASSERT_TRUE(player.Pause());
    ASSERT_TRUE(PumpUntil([&] { return !journal.told.empty(); }));
    EXPECT_EQ(player.GetFrame().width, c.frameW);
    EXPECT_EQ(player.GetFrame().height, c.frameH);
    EXPECT_EQ(player.GetVideoSize(), (lvx::base::Size{160, 120}));
  }
  MediaPlayer player;
  Journal journal;
  journal.Attach(player);
  ASSERT_TRUE(player.Open(Clip(ClipFormat::kWebm, 30))) << player.GetErrorText();
  ASSERT_TRUE(player.SetPosition(0.5));
  ASSERT_TRUE(player.Pause());
  ASSERT_TRUE(PumpUntil([&] { return player.GetFrame().width == 160; }));
  player.SetFrameBound(16, 12);
  ASSERT_TRUE(PumpUntil([&] { return player.GetFrame().width == 16; }));
  EXPECT_EQ(player.GetFrame().height, 12);
  EXPECT_NEAR(player.GetFrameTime(), 0.5, 0.05);  // the same frame, again
  EXPECT_EQ(player.GetState(), PlayState::kPaused);
}

// Players let go in every state, while their engines are busy: nothing is told after the
// letting go, and a player made afterwards plays as usual.
TEST_F(MediaPlayerTest, PlayersLetGoWhilePlayingTellNothingMore) {
  const std::string clips[] = {Clip(ClipFormat::kWebm, 90), Clip(ClipFormat::kOgg, 90), Clip(ClipFormat::kMp4, 90)};
  int toldAfterLettingGo = 0;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    auto player = std::make_unique<MediaPlayer>();
    bool gone = false;
    int frames = 0;
    player->SetNoticeHandler([&](MediaPlayer::Notice) {
      if (gone) ++toldAfterLettingGo;
      ++frames;
    });
    ASSERT_TRUE(player->Open(clips[round % 3])) << player->GetErrorText();
    if (round % 4 != 0) {
      ASSERT_TRUE(player->Play());
      if (round % 2 == 0) ASSERT_TRUE(PumpUntil([&] { return frames > 0; }));
    }
    switch (round % 3) {
      case 0:
        player.reset();  // destroyed
        break;
      case 1:
        player->Close();  // closed, kept
        break;
      case 2:
        ASSERT_TRUE(player->Open(clips[0]));  // another file in its place
        break;
    }
    gone = true;
    lvx::test::Settle();
  }
  EXPECT_EQ(toldAfterLettingGo, 0);
  MediaPlayer last;
  Journal journal;
  journal.Attach(last);
  ASSERT_TRUE(last.Open(clips[0]));
  ASSERT_TRUE(last.Play());
  ASSERT_TRUE(PumpUntil([&] { return journal.Ended(); }));
}

}  // namespace

namespace {

// A place at or past the end reads the length, at once and once the engine got there; a
// QuickTime file standing at its very end answers no position of its own, which never reads as
// the start. A player that ran to its end reads the length as well.
TEST_F(MediaPlayerTest, APlaceAtOrPastTheEndReadsTheLength) {
  for (ClipFormat format : {ClipFormat::kMov, ClipFormat::kWebm}) {
    SCOPED_TRACE(lvx::test::ClipExtension(format));
    const std::string clip = Clip(format, 50, false);
    ASSERT_FALSE(clip.empty());
    for (double past : {0.0, 0.5, -0.1}) {
      SCOPED_TRACE(past);
      MediaPlayer player;
      ASSERT_TRUE(player.Open(clip)) << player.GetErrorText();
      ASSERT_TRUE(player.CanSeek());
      const double length = player.GetDuration();
      ASSERT_GT(length, 1.5);
      const double expected = std::min(length, length + past);
      ASSERT_TRUE(player.SetPosition(length + past));
      EXPECT_NEAR(player.GetPosition(), expected, 0.001);
      ASSERT_TRUE(PumpUntil([&] { return !player.IsSeeking(); }));
      EXPECT_NEAR(player.GetPosition(), expected, 0.05);
      EXPECT_EQ(player.GetState(), PlayState::kStopped);
    }
    MediaPlayer player;
    Journal journal;
    journal.Attach(player);
    ASSERT_TRUE(player.Open(clip)) << player.GetErrorText();
    ASSERT_TRUE(player.SetPosition(player.GetDuration() - 0.2));
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(PumpUntil([&] { return journal.Ended(); }));
    EXPECT_NEAR(player.GetPosition(), player.GetDuration(), 0.05);
  }
}

// A damaged file is refused as soon as the engine has given up on it. The head of a clip ends
// its demuxer before any stream is made, while the decoding bin still brings the demuxer up and
// drops its error: the refusal must not wait for the open's deadline (kTimeout). It comes in a
// process that has played files already, after a cut-off clip played to its stop.
TEST_F(MediaPlayerTest, ADamagedFileIsRefusedNotTimedOut) {
  const std::string clip = Clip(ClipFormat::kWebm, 90);
  std::ifstream in(clip, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 1000u);
  const std::string part = dir.Make("part.webm");
  const std::string head = dir.Make("head.webm");
  std::ofstream(part, std::ios::binary) << bytes.substr(0, bytes.size() * 4 / 10);
  std::ofstream(head, std::ios::binary) << bytes.substr(0, 300);
  MediaPlayer first;
  ASSERT_TRUE(first.Open(clip)) << first.GetErrorText();
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    MediaPlayer player;
    Journal journal;
    journal.Attach(player);
    ASSERT_TRUE(player.Open(part)) << player.GetErrorText();
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(
        PumpUntil([&] { return journal.Ended() || (!journal.told.empty() && journal.told.back() == "error"); }));
    EXPECT_FALSE(player.Open(head));
    EXPECT_EQ(player.GetError(), MediaError::kFormat) << player.GetErrorText();
  }
}

}  // namespace
