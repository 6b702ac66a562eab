#pragma once
// Short media clips made with gst-launch-1.0 (videotestsrc and audiotestsrc into the common
// containers): the example's video and the tests' clips.

#include <string>

namespace lvx::test {

// kMov: Motion JPEG in a QuickTime file.
enum class ClipFormat { kWebm, kOgg, kMp4, kMov };

struct ClipSpec {
  ClipFormat format = ClipFormat::kWebm;
  int frames = 15;
  int fps = 30;  // frames a second
  int width = 160;
  int height = 120;
  bool audio = true;
  const char* pattern = "smpte";  // videotestsrc's pattern ("red", "blue", ...)
  int motion = 0;                 // pixels the pattern moves a frame (every frame differs)
};

// Whether gst-launch-1.0 is installed (the clips cannot be made without it).
bool CanMakeClips();
// Writes the clip to `path`; false when gst-launch-1.0 failed.
bool MakeClip(const std::string& path, const ClipSpec& spec);
const char* ClipExtension(ClipFormat format);

}  // namespace lvx::test
