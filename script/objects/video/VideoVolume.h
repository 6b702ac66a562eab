#pragma once
// The arithmetic of the "Video" actions: volumes as scripts see them (0..100) against the
// player's hundredths of a decibel (-10000 silent .. 0 full).

// 0 gives -10000, 1 gives -9500 (not silence), else round(5000 log10 v) - 10000; the percent is
// truncated and kept within 0..100 first.
int PercentToVolume(double percent);
// -10000 gives 0, else round(10^((v + 10000) / 5000)).
int VolumeToPercent(int volume);
