// The "sound" module's file readers (platform/sound/sound_decoder.h states what they read).

#include <mpg123.h>
#include <sndfile.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>

#include "platform/sound/sound_decoder.h"

namespace lvx::sound::module {

namespace {

// Channel layouts beyond this are not played (nothing the mixer could place them on).
constexpr int kMaxChannels = 8;
// Upper bound on frames per second; ValidFormat still accepts 384000 itself.
constexpr int kMaxRate = 384000;

// Bytes of a sound, from a file or from memory, with the four calls every reader needs.
class ByteSource {
 public:
  static std::unique_ptr<ByteSource> FromFile(const std::string& path) {
    // Only a regular file: a pipe nobody writes would hold the open for ever, and a device would
    // feed the decoders' search for a first frame without end.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat st {};
    // The check uses the open descriptor, not the path, so it describes the very file that will be
    // read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // On success the stream owns the descriptor, and fclose in the destructor closes both; on
    // failure it must be closed here.
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
      ::close(fd);
      return nullptr;
    }
    auto source = std::unique_ptr<ByteSource>(new ByteSource);
    source->m_file = f;
    if (std::fseek(f, 0, SEEK_END) == 0) {
      const long end = std::ftell(f);
      // ftell answers -1 on failure, which is recorded as size 0.
      source->m_size = end > 0 ? end : 0;
    }
    std::fseek(f, 0, SEEK_SET);
    return source;
  }
  static std::unique_ptr<ByteSource> FromMemory(std::vector<std::uint8_t> bytes) {
    auto source = std::unique_ptr<ByteSource>(new ByteSource);
    source->m_bytes = std::move(bytes);
    source->m_size = static_cast<std::int64_t>(source->m_bytes.size());
    return source;
  }
  ~ByteSource() {
    if (m_file) std::fclose(m_file);
  }

  // Returns fewer bytes than asked near the end, and 0 at or past it. With 10 bytes in memory,
  // position 8 and n = 4, it copies 2 bytes and moves to position 10.
  std::size_t Read(void* out, std::size_t n) {
    if (m_file) return std::fread(out, 1, n, m_file);
    const std::int64_t left = m_size - m_pos;
    const std::size_t take = left <= 0 ? 0 : std::min<std::size_t>(n, static_cast<std::size_t>(left));
    if (take) std::memcpy(out, m_bytes.data() + m_pos, take);
    m_pos += static_cast<std::int64_t>(take);
    return take;
  }
  // Answers the new position, or -1.
  std::int64_t Seek(std::int64_t offset, int whence) {
    std::int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? Tell() : m_size;
    // Tested by subtraction before the addition, because the sum itself could overflow. A negative
    // offset is left to the target check below.
    if ((offset > 0 && base > std::numeric_limits<std::int64_t>::max() - offset)) return -1;
    const std::int64_t target = base + offset;
    if (target < 0) return -1;
    if (m_file) {
      if (std::fseek(m_file, static_cast<long>(target), SEEK_SET) != 0) return -1;
      return target;
    }
    // A position past the end is accepted in memory, as fseek accepts it in a file; Read then
    // finds left negative and returns 0.
    m_pos = target;
    return target;
  }
  std::int64_t Tell() const { return m_file ? std::ftell(m_file) : m_pos; }
  std::int64_t Size() const { return m_size; }
  void Rewind() { Seek(0, SEEK_SET); }

 private:
  ByteSource() = default;
  std::FILE* m_file = nullptr;
  std::vector<std::uint8_t> m_bytes;
  std::int64_t m_pos = 0;
  std::int64_t m_size = 0;
};

// Each of the three decoders passes this before it stores a format, so after a successful Open
// m_channels is 1 to 8 and a frame size computed from it is never zero.
bool ValidFormat(int rate, int channels) {
  return rate > 0 && rate <= kMaxRate && channels > 0 && channels <= kMaxChannels;
}

// ---- Ogg Vorbis ----

class VorbisDecoder : public Decoder {
 public:
  static std::unique_ptr<Decoder> Open(std::unique_ptr<ByteSource> source) {
    auto d = std::unique_ptr<VorbisDecoder>(new VorbisDecoder(std::move(source)));
    // The close callback is null because the decoder owns the source; vorbisfile must not close
    // it.
    ov_callbacks io{&ReadCb, &SeekCb, nullptr, &TellCb};
    if (ov_open_callbacks(d->m_source.get(), &d->m_file, nullptr, 0, io) != 0) return nullptr;
    // Set only after a successful open. vorbisfile cleans up after its own failed open, so the
    // destructor calls ov_clear just for an opened stream.
    d->m_open = true;
    const vorbis_info* info = ov_info(&d->m_file, -1);
    if (!info || !ValidFormat(static_cast<int>(info->rate), info->channels)) return nullptr;
    d->m_rate = static_cast<int>(info->rate);
    d->m_channels = info->channels;
    const ogg_int64_t total = ov_pcm_total(&d->m_file, -1);
    // ov_pcm_total answers a negative code when it cannot tell the length. The length is then 0,
    // and Seek clamps every target to frame 0.
    d->m_length = total > 0 ? total : 0;
    if (const vorbis_comment* vc = ov_comment(&d->m_file, -1)) {
      for (int i = 0; i < vc->comments; ++i) {
        if (!vc->user_comments[i] || vc->comment_lengths[i] < 0) continue;
        const std::string field(vc->user_comments[i], static_cast<std::size_t>(vc->comment_lengths[i]));
        // TITLE=Rain splits at the first '=' into name TITLE and value Rain. Without an '=', eq is
        // npos, so substr takes the whole field as the name and the value is not set.
        const std::size_t eq = field.find('=');
        TagField tag;
        tag.name = field.substr(0, eq);
        if (eq != std::string::npos) tag.value = field.substr(eq + 1);
        d->m_tags.push_back(std::move(tag));
      }
    }
    return d;
  }
  ~VorbisDecoder() override {
    // The destructor body runs before the members are destroyed, so m_source outlives the
    // vorbisfile state that points to it.
    if (m_open) ov_clear(&m_file);
  }

  // Turns vorbisfile's separate channel arrays into interleaved floats, at most 4096 frames a
  // step, until the request is filled or the stream ends. Failures add up over the whole call and
  // good reads do not reset them, so the 65th bad read ends it. The result can therefore be short.
  std::int64_t Read(float* out, std::int64_t frames) override {
    std::int64_t done = 0;
    int failures = 0;
    while (done < frames) {
      float** pcm = nullptr;
      int section = 0;
      const long want = static_cast<long>(std::min<std::int64_t>(frames - done, 4096));
      const long got = ov_read_float(&m_file, &pcm, static_cast<int>(want), &section);
      if (got == 0) break;
      if (got < 0) {
        // A hole in the data: skip it, but give up on a stream that is all holes.
        if (++failures > 64) break;
        continue;
      }
      // A chained stream may change its layout; the first layout stays, missing channels are silent.
      const vorbis_info* info = ov_info(&m_file, section);
      // With m_channels 2 and a mono section, have is 1: the first channel is copied and the
      // second is 0. A section with more channels than m_channels loses the extra ones.
      const int have = info ? std::min(info->channels, m_channels) : 0;
      for (long f = 0; f < got; ++f) {
        float* frame = out + (done + f) * m_channels;
        for (int c = 0; c < m_channels; ++c) frame[c] = c < have ? pcm[c][f] : 0.0f;
      }
      done += got;
    }
    return done;
  }
  bool Seek(std::int64_t frame) override {
    frame = std::clamp<std::int64_t>(frame, 0, m_length);
    return ov_pcm_seek(&m_file, frame) == 0;
  }

 private:
  explicit VorbisDecoder(std::unique_ptr<ByteSource> source) : m_source(std::move(source)) {}
  // Follows the contract of fread: the answer counts whole items, not bytes, and size 0 must not
  // reach the division.
  static size_t ReadCb(void* ptr, size_t size, size_t n, void* s) {
    if (size == 0) return 0;
    return static_cast<ByteSource*>(s)->Read(ptr, size * n) / size;
  }
  static int SeekCb(void* s, ogg_int64_t offset, int whence) {
    return static_cast<ByteSource*>(s)->Seek(offset, whence) < 0 ? -1 : 0;
  }
  static long TellCb(void* s) { return static_cast<long>(static_cast<ByteSource*>(s)->Tell()); }

  std::unique_ptr<ByteSource> m_source;
  OggVorbis_File m_file{};
  bool m_open = false;
};

// ---- MP3 ----

class Mpg123Decoder : public Decoder {
 public:
  static std::unique_ptr<Decoder> Open(std::unique_ptr<ByteSource> source) {
    static std::once_flag once;
    // The library is initialised once per process, even when several threads open their first
    // decoder together.
    std::call_once(once, [] { mpg123_init(); });
    auto d = std::unique_ptr<Mpg123Decoder>(new Mpg123Decoder(std::move(source)));
    int err = 0;
    d->m_handle = mpg123_new(nullptr, &err);
    if (!d->m_handle) return nullptr;
    mpg123_handle* mh = d->m_handle;
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_FLOAT | MPG123_GAPLESS, 0.0);
    mpg123_param(mh, MPG123_RESYNC_LIMIT, 4096, 0.0);
    // Clears the accepted output formats, then allows mono and stereo float at each rate the
    // library lists. The first frame's own rate and channel count can then be reported, and
    // samples arrive as the floats that Read hands out.
    mpg123_format_none(mh);
    const long* rates = nullptr;
    std::size_t count = 0;
    mpg123_rates(&rates, &count);
    for (std::size_t i = 0; i < count; ++i) mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    // The callbacks must be in place before mpg123_open_handle, which supplies the m_source
    // pointer they receive. There is no cleanup callback, since the decoder owns the source.
    if (mpg123_replace_reader_handle(mh, &ReadCb, &SeekCb, nullptr) != MPG123_OK) return nullptr;
    if (mpg123_open_handle(mh, d->m_source.get()) != MPG123_OK) return nullptr;
    d->m_opened = true;
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK) return nullptr;
    if (encoding != MPG123_ENC_FLOAT_32 || !ValidFormat(static_cast<int>(rate), channels)) return nullptr;
    // From here on the first format holds: later frames are converted to it.
    mpg123_format_none(mh);
    mpg123_format(mh, rate, channels, MPG123_ENC_FLOAT_32);
    d->m_rate = static_cast<int>(rate);
    d->m_channels = channels;
    // A full scan makes the length and every seek exact (files without an index frame).
    if (mpg123_scan(mh) != MPG123_OK) return nullptr;
    const off_t length = mpg123_length(mh);
    if (length <= 0) return nullptr;
    d->m_length = length;
    if (mpg123_meta_check(mh) & MPG123_ID3) {
      mpg123_id3v1* v1 = nullptr;
      mpg123_id3v2* v2 = nullptr;
      if (mpg123_id3(mh, &v1, &v2) == MPG123_OK) {
        auto add = [&](const char* name, const mpg123_string* s) {
          // fill counts the stored bytes including the terminator, so the text is cut at the first
          // NUL and never read beyond fill.
          if (s && s->p && s->fill > 0) d->m_tags.push_back({1, name, std::string(s->p, ::strnlen(s->p, s->fill))});
        };
        if (v2) {
          add("TITLE", v2->title);
          add("ARTIST", v2->artist);
          add("ALBUM", v2->album);
        }
        // ID3 data that yields none of the three texts, such as an ID3v1 tag alone, still leaves
        // one entry with an empty value, so the list shows that a tag was there.
        if (d->m_tags.empty()) d->m_tags.push_back({1, "ID3", ""});
      }
    }
    return d;
  }
  ~Mpg123Decoder() override {
    if (m_handle) {
      // Open can fail between mpg123_new and a successful open, so the handle is closed only if
      // m_opened is set but deleted in both cases.
      if (m_opened) mpg123_close(m_handle);
      mpg123_delete(m_handle);
    }
  }

  // mpg123 counts bytes, so frames are converted both ways. A stereo frame is 8 bytes: 1000 frames
  // ask for 8000 bytes, and if 4100 arrive, the answer is 512 frames.
  std::int64_t Read(float* out, std::int64_t frames) override {
    const std::size_t frameBytes = sizeof(float) * static_cast<std::size_t>(m_channels);
    std::size_t want = static_cast<std::size_t>(frames) * frameBytes;
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    std::size_t total = 0;
    int stalls = 0;
    while (total < want) {
      std::size_t done = 0;
      const int rc = mpg123_read(m_handle, bytes + total, want - total, &done);
      total += done;
      // Bytes delivered together with the end or an error are already in total. Other codes, such
      // as MPG123_NEW_FORMAT, let the loop go on, and the 65th call that yields nothing ends it.
      if (rc == MPG123_DONE || rc == MPG123_ERR) break;
      if (done == 0 && ++stalls > 64) break;
    }
    // Whole frames only; a partial frame at the very end is dropped.
    return static_cast<std::int64_t>(total / frameBytes);
  }
  bool Seek(std::int64_t frame) override {
    frame = std::clamp<std::int64_t>(frame, 0, m_length);
    return mpg123_seek(m_handle, static_cast<off_t>(frame), SEEK_SET) >= 0;
  }

 private:
  explicit Mpg123Decoder(std::unique_ptr<ByteSource> source) : m_source(std::move(source)) {}
  static ssize_t ReadCb(void* s, void* out, size_t n) {
    return static_cast<ssize_t>(static_cast<ByteSource*>(s)->Read(out, n));
  }
  static off_t SeekCb(void* s, off_t offset, int whence) {
    return static_cast<off_t>(static_cast<ByteSource*>(s)->Seek(offset, whence));
  }

  std::unique_ptr<ByteSource> m_source;
  mpg123_handle* m_handle = nullptr;
  bool m_opened = false;
};

// ---- WAV, AIFF, FLAC and the rest of libsndfile ----

class SndfileDecoder : public Decoder {
 public:
  static std::unique_ptr<Decoder> Open(std::unique_ptr<ByteSource> source) {
    auto d = std::unique_ptr<SndfileDecoder>(new SndfileDecoder(std::move(source)));
    // The write callback is null because the file is opened with SFM_READ only.
    SF_VIRTUAL_IO io{&LengthCb, &SeekCb, &ReadCb, nullptr, &TellCb};
    SF_INFO info{};
    d->m_file = sf_open_virtual(&io, SFM_READ, &info, d->m_source.get());
    if (!d->m_file) return nullptr;
    // Unlike the Vorbis reader, this one refuses a stream whose length is zero.
    if (!ValidFormat(info.samplerate, info.channels) || info.frames <= 0) return nullptr;
    d->m_rate = info.samplerate;
    d->m_channels = info.channels;
    d->m_length = info.frames;
    return d;
  }
  ~SndfileDecoder() override {
    if (m_file) sf_close(m_file);
  }
  std::int64_t Read(float* out, std::int64_t frames) override {
    // The count is in frames, so out must have room for frames * m_channels floats. Zero or a
    // negative answer becomes 0.
    const sf_count_t got = sf_readf_float(m_file, out, frames);
    return got > 0 ? got : 0;
  }
  bool Seek(std::int64_t frame) override {
    frame = std::clamp<std::int64_t>(frame, 0, m_length);
    return sf_seek(m_file, frame, SEEK_SET) >= 0;
  }

 private:
  explicit SndfileDecoder(std::unique_ptr<ByteSource> source) : m_source(std::move(source)) {}
  static sf_count_t LengthCb(void* s) { return static_cast<ByteSource*>(s)->Size(); }
  static sf_count_t SeekCb(sf_count_t offset, int whence, void* s) {
    return static_cast<ByteSource*>(s)->Seek(offset, whence);
  }
  static sf_count_t ReadCb(void* out, sf_count_t n, void* s) {
    // n is signed, and a negative value cast to size_t would ask for a huge read.
    return n <= 0 ? 0 : static_cast<sf_count_t>(static_cast<ByteSource*>(s)->Read(out, static_cast<std::size_t>(n)));
  }
  static sf_count_t TellCb(void* s) { return static_cast<ByteSource*>(s)->Tell(); }

  std::unique_ptr<ByteSource> m_source;
  SNDFILE* m_file = nullptr;
};

// The reader is chosen by the first bytes; each reader tried gets the source from its start.
std::unique_ptr<Decoder> OpenWith(const std::function<std::unique_ptr<ByteSource>()>& make) {
  std::unique_ptr<ByteSource> probe = make();
  if (!probe) return nullptr;
  unsigned char head[4] = {};
  const std::size_t n = probe->Read(head, sizeof head);
  // The probe has already consumed the first bytes, so it is dropped here and the chosen reader
  // gets a new source.
  probe.reset();
  const bool ogg = n == 4 && std::memcmp(head, "OggS", 4) == 0;
  // MPEG audio starts with an ID3 tag or with a frame sync of eleven set bits. The mask 0xE0 keeps
  // the top three bits of the second byte: FF FB matches because FB & E0 is E0, while FF 1F gives
  // 0 and does not.
  const bool mpeg = (n >= 3 && std::memcmp(head, "ID3", 3) == 0) ||
                    (n >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0);
  // An Ogg stream that vorbisfile refuses is not offered to libsndfile: its own Ogg reader
  // leaks on damaged headers, and nothing else of Ogg is played here.
  if (ogg) return VorbisDecoder::Open(make());
  // The same for MPEG audio: libsndfile's MPEG reader would only try again, aloud on stderr.
  if (mpeg) return Mpg123Decoder::Open(make());
  if (auto source = make()) return SndfileDecoder::Open(std::move(source));
  return nullptr;
}

}  // namespace

std::unique_ptr<Decoder> OpenDecoder(const std::string& path) {
  return OpenWith([&path] { return ByteSource::FromFile(path); });
}

std::unique_ptr<Decoder> OpenDecoderFromMemory(std::vector<std::uint8_t> bytes) {
  // make runs once for the probe and again for the decoder, so each call copies the bytes; moving
  // them out would leave the second source empty.
  return OpenWith([&bytes] { return ByteSource::FromMemory(bytes); });
}

}  // namespace lvx::sound::module
