/*
 * Reads a video's size through a media player that lives only for the call.
 */
#include "media/VideoProbe.h"

#include "platform/media/media_player.h"

bool ProbeVideoSize(const std::string& file, int* width, int* height) {
  *width = 100;
  *height = 50;
  lvx::media::MediaPlayer probe;
  if (!probe.Open(file)) return false;
  // Each side falls back alone: 640 x 0 becomes 640 x 100.
  const lvx::base::Size size = probe.HasVideo() ? probe.GetVideoSize() : lvx::base::Size{};
  *width = size.cx > 0 ? size.cx : 100;
  *height = size.cy > 0 ? size.cy : 100;
  return true;
}
