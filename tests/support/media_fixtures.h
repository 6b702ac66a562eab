#pragma once
// Short media clips made by the tests with gst-launch-1.0 (videotestsrc and audiotestsrc into
// the common containers), and damaged ones made from them.

#include <string>

namespace lvx::test {

enum class ClipFormat { kWebm, kOgg, kMp4 };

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
// The clip made once per test program in a folder of its own; empty when it cannot be made.
std::string CachedClip(const ClipSpec& spec);
// A scratch folder of the test program (made once, removed at exit).
const std::string& MediaScratchFolder();

}  // namespace lvx::test
