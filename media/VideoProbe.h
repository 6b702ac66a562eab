#pragma once
// The size of a video, read without a window: the document's video-size service, the intro and
// the splash video size their windows by it.

#include <string>

// The size of a video as the media engine reads it (100 x 100 for a file without video); false,
// with 100 x 50, when the file cannot be played. No window is made and no message pumped.
bool ProbeVideoSize(const std::string& file, int* width, int* height);
