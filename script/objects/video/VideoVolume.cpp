/*
 * Converts between percent and a logarithmic volume so that whole percents from 0 to 100 survive
 * the round trip.
 */
#include "script/objects/video/VideoVolume.h"

#include <algorithm>
#include <cmath>

int PercentToVolume(double percent) {
  // Infinities and NaN count as 0.
  const double truncated = std::isfinite(percent) ? std::trunc(std::clamp(percent, -1.0, 101.0)) : 0.0;
  const int v = std::clamp(static_cast<int>(truncated), 0, 100);
  if (v == 0) return -10000;
  // log10(1) is 0, so the formula would give -10000, the value for silence.
  if (v == 1) return -9500;
  return static_cast<int>(std::lround(5000.0 * std::log10(static_cast<double>(v)))) - 10000;
}

int VolumeToPercent(int volume) {
  if (volume <= -10000) return 0;
  return static_cast<int>(std::lround(std::pow(10.0, (volume + 10000) / 5000.0)));
}
