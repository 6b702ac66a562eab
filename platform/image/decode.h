#pragma once
// Picture decoding by content. The readers take the whole file in memory and never trust a
// header: every size is checked against the data and the caps of picture.h.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/picture.h"

namespace lvx::image {

// The content test: the base code of the format (JPEG 0, BMP 2, PCX 4, PNG 6, TIFF 9, TGA 12,
// WMF 14, EMF 15, PSD 16, WBMP 18, PCD 22, GIF 23), or kTypeUnknown.
int GuessType(const std::uint8_t* data, std::size_t size);

// What a format's header says, as far as the type refinement needs it.
struct HeaderInfo {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;   // per pixel over all channels (PNG: bit depth x channels)
  int pngColorType = -1;  // PNG only
  int pngBitDepth = 0;    // PNG only
  int psdColorMode = -1;  // PSD only
};

// Reads the header of the format with base code `type`; false when it does not read.
bool ReadHeader(int type, const std::uint8_t* data, std::size_t size, HeaderInfo& info);

// Decodes into `out` at the depth that `typeCode` names (the table of type codes); `page` is
// the TIFF page. Fills the palette, the transparency facts and the resolution. Returns a
// KitError; on failure `out` is left empty.
int Decode(int typeCode, const std::uint8_t* data, std::size_t size, int page, Picture& out);

// Reads a whole picture file; false when it is no regular file, cannot be read or is over
// kMaxPictureFileBytes.
constexpr std::uint64_t kMaxPictureFileBytes = std::uint64_t{1} << 30;
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out);

}  // namespace lvx::image
