#pragma once
// The sound output under the runtime's mixer: one device opened at start-up with a rate and a
// number of software channels. Output 0 is the system's own choice (SDL's driver order, or the
// driver that SDL_AUDIODRIVER names); 1 and 2 name PulseAudio and ALSA, the fallbacks tried when
// the first choice fails. The device opens paused and plays silence until a mixer feeds it.

namespace lvx::sound {

class SoundKit;

// Frames of one output buffer (signed 16-bit stereo at the opened rate). The output asks the
// mixer for one buffer at a time, so a sound started now is handed out with the next one: 1024
// frames (23.2 ms at 44.1 kHz) keep that wait short without asking more of the device's pace.
inline constexpr int kOutputBufferFrames = 1024;

inline constexpr int kOutputDefault = 0;
inline constexpr int kOutputPulseAudio = 1;
inline constexpr int kOutputAlsa = 2;

// Opens the output; false when the driver or the device cannot be opened (nothing stays open).
bool OpenOutput(int output, int rate, int softwareChannels, unsigned flags);
// Closes whatever is open; harmless when nothing is.
void CloseOutput();
bool IsOutputOpen();
// The kit the output plays (null: silence). Attached before or after the open; the device runs
// while a kit is attached. The kit must stay alive until it is detached or the output closes.
void AttachMixer(SoundKit* kit);
// The driver in use ("pulseaudio", "alsa", "dummy", ...); empty when nothing is open.
const char* GetOutputDriverName();

}  // namespace lvx::sound
