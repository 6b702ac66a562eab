#include "script/objects/video/VideoVolume.h"

#include <algorithm>
#include <cmath>

int PercentToVolume(double percent) {
  const double truncated = std::isfinite(percent) ? std::trunc(std::clamp(percent, -1.0, 101.0)) : 0.0;
  const int v = std::clamp(static_cast<int>(truncated), 0, 100);
  if (v == 0) return -10000;
  if (v == 1) return -9500;
  return static_cast<int>(std::lround(5000.0 * std::log10(static_cast<double>(v)))) - 10000;
}

int VolumeToPercent(int volume) {
  if (volume <= -10000) return 0;
  return static_cast<int>(std::lround(std::pow(10.0, (volume + 10000) / 5000.0)));
}

std::optional<double> VideoSeekTarget(int type, double seconds, double position, double length) {
  if (std::isnan(seconds)) seconds = 0;  // a step that is no number moves nowhere
  switch (type) {
    case 0:
      return 0.0;
    case 1:
      return length;
    case 2:
      return std::min(position + seconds, length);
    case 3:
      return std::max(position - seconds, 0.0);
    case 4:
      return std::clamp(seconds, 0.0, std::max(length, 0.0));
    default:
      return std::nullopt;
  }
}
