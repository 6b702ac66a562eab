/*
 * Makes test clips by composing a gst-launch-1.0 pipeline as an argument list and running it as a
 * child process, without a shell. MakeClip builds the video branch, the optional audio branch and
 * the muxer as text, Append cuts that text into arguments, and Run starts the program and waits
 * for it. CanMakeClips uses the same Run to probe for the program.
 */
#include "tools/projectwriter/clips.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace lvx::test {
namespace {

// Runs the program with its arguments, its output thrown away; its exit code (-1: not run).
int Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // The pointers borrow the strings of args, which must stay unchanged until the spawn; the list
  // ends with a null, as exec-style calls require.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // A child ended by a signal has no exit code and also gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Splits at spaces and skips runs of them, so no empty argument arises: "a ! b" adds "a", "!" and
// "b".
void Append(std::vector<std::string>& args, const std::string& line) {
  std::size_t start = 0;
  while (start < line.size()) {
    std::size_t end = line.find(' ', start);
    if (end == std::string::npos) end = line.size();
    if (end > start) args.push_back(line.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

bool CanMakeClips() { return Run({"gst-launch-1.0", "--version"}) == 0; }

const char* ClipExtension(ClipFormat format) {
  switch (format) {
    case ClipFormat::kWebm:
      return ".webm";
    case ClipFormat::kOgg:
      return ".ogg";
    case ClipFormat::kMp4:
      return ".mp4";
    case ClipFormat::kMov: return ".mov";
  }
  return "";
}

bool MakeClip(const std::string& path, const ClipSpec& spec) {
  std::vector<std::string> args{"gst-launch-1.0", "-q"};
  // A zero or negative rate becomes 30, which also keeps the audio length below from dividing by
  // zero.
  const int fps = spec.fps > 0 ? spec.fps : 30;
  const std::string video = "videotestsrc num-buffers=" + std::to_string(spec.frames) +
                            " pattern=" + spec.pattern + " horizontal-speed=" + std::to_string(spec.motion) +
                            " ! video/x-raw,format=I420,width=" + std::to_string(spec.width) +
                            ",height=" + std::to_string(spec.height) + ",framerate=" + std::to_string(fps) +
                            "/1 ! ";
  // 1024 samples a buffer at 44.1 kHz: as long as the video, give or take a buffer.
  const int audioBuffers = static_cast<int>(static_cast<long long>(spec.frames) * 44100 / fps / 1024 + 1);
  // With the default 15 frames at 30 a second: 15 * 44100 / 30 = 22050 samples, / 1024 = 21, + 1 =
  // 22 buffers, or 22528 samples.
  const std::string audio = "audiotestsrc num-buffers=" + std::to_string(audioBuffers) +
                            " ! audio/x-raw,rate=44100 ! audioconvert ! ";
  std::string muxer, videoCodec, audioCodec;
  switch (spec.format) {
    case ClipFormat::kWebm:
      videoCodec = "vp8enc deadline=1";
      audioCodec = "vorbisenc";
      muxer = "webmmux";
      break;
    case ClipFormat::kOgg:
      videoCodec = "theoraenc";
      audioCodec = "vorbisenc";
      muxer = "oggmux";
      break;
    case ClipFormat::kMp4:
      videoCodec = "openh264enc ! h264parse";
      audioCodec = "avenc_aac ! aacparse";
      muxer = "mp4mux";
      break;
    case ClipFormat::kMov:
      videoCodec = "jpegenc";
      audioCodec = "avenc_aac ! aacparse";
      muxer = "qtmux";
      break;
  }
  // "m." links a branch to the element named m, the muxer that the last part of the line declares.
  Append(args, video + videoCodec + " ! m.");
  if (spec.audio) Append(args, audio + audioCodec + " ! m.");
  Append(args, muxer + " name=m ! filesink");
  // Added as one argument of its own, since Append would cut a path that holds spaces.
  args.push_back("location=" + path);
  Run(args);
  // The H.264 encoder complains at the end of the stream and may fail the run after the file is
  // whole: judge by the file.
  return access(path.c_str(), R_OK) == 0;
}

}  // namespace lvx::test
