#pragma once
// Sound file readers: Ogg Vorbis (libvorbisfile), MP3 (libmpg123, scanned once at open so
// that lengths and seeks are exact) and WAV/AIFF/FLAC (libsndfile, ADPCM WAV included). Each
// gives interleaved float frames in the file's own channel layout and rate.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lvx::sound {

// One tag field of a stream. Type 0 is an Ogg Vorbis comment; other tags (ID3 of an MP3)
// carry type 1.
struct TagField {
  int type = 0;
  std::string name;
  std::string value;
};

class Decoder {
 public:
  virtual ~Decoder() = default;
  int Rate() const { return m_rate; }
  int Channels() const { return m_channels; }
  // Frames in the whole stream (exact for every format read here).
  std::int64_t LengthFrames() const { return m_length; }
  // Reads up to `frames` frames into `out` (frames * Channels() floats); 0 at the end or on a
  // decoding error that cannot be passed over.
  virtual std::int64_t Read(float* out, std::int64_t frames) = 0;
  // Moves to a frame (clamped to the stream); false when the reader refused.
  virtual bool Seek(std::int64_t frame) = 0;
  const std::vector<TagField>& Tags() const { return m_tags; }

 protected:
  int m_rate = 0;
  int m_channels = 0;
  std::int64_t m_length = 0;
  std::vector<TagField> m_tags;
};

// Opens a file by its content (not its name); null when no reader takes it.
std::unique_ptr<Decoder> OpenDecoder(const std::string& path);
// The same from bytes in memory (kept by the decoder).
std::unique_ptr<Decoder> OpenDecoderFromMemory(std::vector<std::uint8_t> bytes);

}  // namespace lvx::sound
