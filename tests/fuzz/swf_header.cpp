// Reads movie headers from any bytes: a header is either read whole or refused with nothing left
// in it, the frame rectangle always reads inside the 21 bytes, and a compressed body is never
// inflated past what the header needs, whatever its length field claims.
#include <cstddef>
#include <cstdint>

#include "platform/media/swf_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lvx::media::SwfHeader header;
  header.fill(0x5A);
  std::size_t pulled = 0;
  const bool ok = lvx::media::ReadSwfHeader(
      [&](std::uint8_t* buffer, std::size_t want) {
        const std::size_t n = want < size - pulled ? want : size - pulled;
        for (std::size_t i = 0; i < n; ++i) buffer[i] = data[pulled + i];
        pulled += n;
        return n;
      },
      header);
  // What a header may take: its fixed part, two stream header bytes and the bounded input.
  if (pulled > 8 + 2 + lvx::media::kSwfMaxCompressedHeaderInput && pulled > 21) __builtin_trap();
  if (!ok) {
    for (std::uint8_t b : header)
      if (b != 0) __builtin_trap();
    return 0;
  }
  lvx::media::IsValidSwfSignature(header);
  const lvx::media::SwfFrameSize s = lvx::media::SwfFrameSizeOf(lvx::media::ReadSwfFrameRect(header));
  (void)s;
  // Widths of every kind, also out of range, from every start, past the end included.
  lvx::media::SwfBitReader bits(header);
  for (int start = -2; start < 24; start += 5) {
    bits.Reset(start);
    for (int n = -1; n <= 34; n += 7) bits.ReadSignedBits(n), bits.ReadBits(n);
  }
  return 0;
}
