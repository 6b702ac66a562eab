// The sound kit over the null output: the readers of every format, mixing, volume, pause,
// positions, ends and looping, driven by the test's clock.
#include "tests/support/TestPaths.h"
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/sound/sound_kit.h"
#include "tests/support/sound_fixtures.h"

namespace {

using lvx::sound::NullOutput;
using lvx::sound::SoundKit;
using namespace lvx::test;

// The frame of the null output's samples at `ms` from the start of the capture.
std::pair<int, int> FrameAt(const NullOutput& out, int ms, int rate = 44100) {
  const std::size_t f = static_cast<std::size_t>(ms) * static_cast<std::size_t>(rate) / 1000;
  if (2 * f + 1 >= out.Samples().size()) return {INT32_MIN, INT32_MIN};
  return {out.Samples()[2 * f], out.Samples()[2 * f + 1]};
}

TEST(SoundReaders, EveryFormatOpensWithItsLengthAndSeeks) {
  TempDir dir;
  const auto mono = MakeSamples(22050, 1, 1.0, {8000}, true);
  const auto stereo = MakeSamples(44100, 2, 1.0, {8000, -8000}, true);
  struct Case {
    const char* name;
    bool written;
    int rate, channels;
    std::int64_t frames;   // expected length in frames
    std::int64_t slack;    // lossy encoders may round the length
  };
  const Case cases[] = {
      {"pcm.wav", WriteWav(dir / "pcm.wav", 22050, 1, mono), 22050, 1, 22050, 0},
      {"ima.wav", WriteSndfile(dir / "ima.wav", SndFormat::ImaAdpcmWav, 44100, 2, stereo), 44100, 2, 44100, 1024},
      {"ms.wav", WriteSndfile(dir / "ms.wav", SndFormat::MsAdpcmWav, 22050, 1, mono), 22050, 1, 22050, 1024},
      {"tone.aiff", WriteSndfile(dir / "tone.aiff", SndFormat::Aiff, 44100, 2, stereo), 44100, 2, 44100, 0},
      {"tone.flac", WriteSndfile(dir / "tone.flac", SndFormat::Flac, 22050, 1, mono), 22050, 1, 22050, 0},
      {"tone.ogg", WriteOgg(dir / "tone.ogg", 44100, 2, stereo), 44100, 2, 44100, 0},
      {"tone.mp3", WriteMp3(dir / "tone.mp3", 44100, 2, stereo), 44100, 2, 44100, 0},
      // The name does not choose the reader: an Ogg file called .mp3 still plays.
      {"ogg-named.mp3", WriteOgg(dir / "ogg-named.mp3", 22050, 1, mono), 22050, 1, 22050, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.written);
    auto d = lvx::sound::OpenDecoder(dir / c.name);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Rate(), c.rate);
    EXPECT_EQ(d->Channels(), c.channels);
    EXPECT_NEAR(static_cast<double>(d->LengthFrames()), static_cast<double>(c.frames), static_cast<double>(c.slack));
    std::vector<float> buffer(4096 * static_cast<std::size_t>(c.channels));
    std::int64_t total = 0, got = 0;
    float peak = 0;
    while ((got = d->Read(buffer.data(), 4096)) > 0) {
      total += got;
      for (std::int64_t i = 0; i < got * c.channels; ++i) peak = std::max(peak, std::fabs(buffer[static_cast<std::size_t>(i)]));
    }
    EXPECT_EQ(total, d->LengthFrames());
    EXPECT_GT(peak, 0.15f);  // the tone is there (8000 / 32768)
    // After a seek to the middle, exactly the second half is left.
    ASSERT_TRUE(d->Seek(d->LengthFrames() / 2));
    total = 0;
    while ((got = d->Read(buffer.data(), 4096)) > 0) total += got;
    EXPECT_EQ(total, d->LengthFrames() - d->LengthFrames() / 2);
  }
}

TEST(SoundReaders, BrokenFilesOpenNothing) {
  TempDir dir;
  const auto wav = WavBytes(44100, 1, MakeSamples(44100, 1, 0.1, {1000}));
  const std::vector<std::vector<std::uint8_t>> inputs = {
      {},
      {'O', 'g', 'g', 'S'},
      {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0},
      {0xFF, 0xFB, 0x90, 0x00},
      std::vector<std::uint8_t>(wav.begin(), wav.begin() + 20),  // cut inside the format chunk
      std::vector<std::uint8_t>(4096, 0x55),
  };
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lvx::sound::OpenDecoderFromMemory(inputs[i]), nullptr);
  }
  EXPECT_EQ(lvx::sound::OpenDecoder(dir / "missing.wav"), nullptr);
  // Found by the fuzzer: an Ogg stream with a damaged Vorbis header leaked inside libsndfile
  // when it was offered there after vorbisfile refused it (the leak check of this run sees it).
  std::string seed = LVX_TEST_DATA_DIR;
  seed = seed.substr(0, seed.rfind('/')) + "/fuzz/corpus/sound_read/damaged-ogg-header";
  std::ifstream in(seed, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(lvx::sound::OpenDecoderFromMemory(bytes), nullptr);
}

class SoundKitTest : public ::testing::Test {
 protected:
  SoundKit kit;
  NullOutput out{kit};
  TempDir dir;
  std::vector<int> ended;
  void SetUp() override {
    kit.SetEndHandler([this](int channel) { ended.push_back(channel); });
  }
  std::string Wav(const std::string& name, int rate, int channels, double seconds, std::vector<std::int16_t> levels) {
    const std::string path = dir / name;
    EXPECT_TRUE(WriteWav(path, rate, channels, MakeSamples(rate, channels, seconds, std::move(levels))));
    return path;
  }
};

TEST_F(SoundKitTest, MixesChannelsInTheirOwnLayoutWithVolumeAndPause) {
  ASSERT_TRUE(kit.Open(1, Wav("mono.wav", 44100, 1, 1.0, {8000}), false));
  ASSERT_TRUE(kit.Open(2, Wav("stereo.wav", 44100, 2, 1.0, {4000, -4000}), false));
  EXPECT_FALSE(kit.IsPlaying(1));
  out.Advance(10);
  EXPECT_EQ(FrameAt(out, 5), std::make_pair(0, 0));  // loaded, not started: silence
  out.ClearSamples();

  ASSERT_TRUE(kit.Start(1));
  out.Advance(20);
  // Mono reaches both sides at full volume.
  EXPECT_EQ(FrameAt(out, 10), std::make_pair(8000, 8000));
  ASSERT_TRUE(kit.Start(2));
  out.ClearSamples();
  out.Advance(20);
  // Stereo keeps its sides apart; the channels add up.
  EXPECT_EQ(FrameAt(out, 10), std::make_pair(12000, 4000));

  ASSERT_TRUE(kit.SetVolume(1, 128));
  out.ClearSamples();
  out.Advance(20);
  EXPECT_NEAR(FrameAt(out, 10).first, 4000 + 8000 * 128 / 255, 1);

  // Pause holds the position; all channels at once.
  ASSERT_TRUE(kit.SetPaused(lvx::sound::kAllKitChannels, true));
  std::int64_t before = 0, after = 0;
  ASSERT_TRUE(kit.GetTime(1, &before));
  out.ClearSamples();
  out.Advance(100);
  ASSERT_TRUE(kit.GetTime(1, &after));
  EXPECT_EQ(before, after);
  EXPECT_EQ(FrameAt(out, 50), std::make_pair(0, 0));
  EXPECT_TRUE(kit.IsPlaying(1));  // paused still counts as playing
  EXPECT_TRUE(kit.IsPaused(2));

  ASSERT_TRUE(kit.SetVolume(lvx::sound::kAllKitChannels, 0));
  ASSERT_TRUE(kit.SetPaused(lvx::sound::kAllKitChannels, false));
  out.ClearSamples();
  out.Advance(20);
  EXPECT_EQ(FrameAt(out, 10), std::make_pair(0, 0));
  EXPECT_EQ(kit.GetVolume(2), 0);
  EXPECT_EQ(kit.GetVolume(7), -1);
}

TEST_F(SoundKitTest, PositionsLengthAndTheEndOfAStream) {
  ASSERT_TRUE(kit.Open(3, Wav("half.wav", 22050, 1, 0.5, {1000}), false));
  kit.SetEndNotify(3, true);
  EXPECT_EQ(kit.GetLength(3), 500);
  std::int64_t ms = -1;
  ASSERT_TRUE(kit.GetTime(3, &ms));
  EXPECT_EQ(ms, 0);
  ASSERT_TRUE(kit.Start(3));
  out.Advance(200);
  ASSERT_TRUE(kit.GetTime(3, &ms));
  EXPECT_NEAR(static_cast<double>(ms), 200, 2);  // the file's rate is converted, time is the file's
  ASSERT_TRUE(kit.SetTime(3, 400));
  ASSERT_TRUE(kit.GetTime(3, &ms));
  EXPECT_EQ(ms, 400);
  EXPECT_FALSE(kit.SetTime(3, 501));
  out.Advance(90);
  EXPECT_TRUE(ended.empty());
  out.Advance(20);
  EXPECT_EQ(ended, std::vector<int>{3});
  EXPECT_FALSE(kit.IsPlaying(3));
  EXPECT_TRUE(kit.HasStream(3));  // an ended stream stays loaded, back at its start
  ASSERT_TRUE(kit.GetTime(3, &ms));
  EXPECT_EQ(ms, 0);
  // Without the notice the end says nothing.
  kit.SetEndNotify(3, false);
  ASSERT_TRUE(kit.Start(3));
  out.Advance(600);
  EXPECT_EQ(ended.size(), 1u);
  // Nothing loaded: every stream call refuses.
  kit.Close(3);
  EXPECT_FALSE(kit.Start(3));
  EXPECT_FALSE(kit.GetTime(3, &ms));
  EXPECT_EQ(kit.GetLength(3), 0);
  EXPECT_FALSE(kit.Open(3, dir / "missing.wav", false));
}

TEST_F(SoundKitTest, LoopingChangesWhileTheStreamPlays) {
  ASSERT_TRUE(kit.Open(4, Wav("short.wav", 44100, 1, 0.1, {2000}), true));
  kit.SetEndNotify(4, true);
  ASSERT_TRUE(kit.Start(4));
  out.Advance(350);  // three and a half times round
  EXPECT_TRUE(ended.empty());
  EXPECT_TRUE(kit.IsPlaying(4));
  EXPECT_EQ(FrameAt(out, 340), std::make_pair(2000, 2000));
  std::int64_t ms = 0;
  ASSERT_TRUE(kit.GetTime(4, &ms));
  EXPECT_NEAR(static_cast<double>(ms), 50, 2);
  ASSERT_TRUE(kit.SetLoop(4, false));
  out.Advance(60);
  EXPECT_EQ(ended, std::vector<int>{4});
  EXPECT_FALSE(kit.IsPlaying(4));
}

TEST_F(SoundKitTest, StartLatencyIsWithinOneBuffer) {
  ASSERT_TRUE(kit.Open(1, Wav("a.wav", 44100, 1, 1.0, {3000}), false));
  out.Advance(5);
  out.ClearSamples();
  ASSERT_TRUE(kit.Start(1));
  out.Advance(1);
  // The very next buffer carries the sound from its first frame.
  ASSERT_FALSE(out.Samples().empty());
  EXPECT_EQ(out.Samples()[0], 3000);
  EXPECT_GE(kit.GetStartLatencyMicros(1), 0);
}

}  // namespace
