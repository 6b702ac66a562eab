// GIF through giflib: the first frame on the logical screen, with its palette and transparent
// index. Records are read one by one so that no frame is allocated before its size is checked.

#include <gif_lib.h>

#include <algorithm>

#include "platform/image/codecs.h"

namespace lvx::image::detail {

namespace {

// The bytes are borrowed and must outlive the giflib handle. pos never passes size, which keeps
// the unsigned subtraction in ReadFn from wrapping.
struct MemSource {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;
};

// Returns fewer bytes than asked at the end of the data; giflib takes a short read as an error,
// which is how a cut file shows up.
int ReadFn(GifFileType* gif, GifByteType* buf, int len) {
  auto* m = static_cast<MemSource*>(gif->UserData);
  if (len <= 0) return 0;
  std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(len), m->size - m->pos);
  std::memcpy(buf, m->data + m->pos, n);
  m->pos += n;
  return static_cast<int>(n);
}

// Owns the giflib handle. giflib keeps the address of m_src as its user data, so the object must
// stay where it was constructed.
class Gif {
 public:
  Gif(const std::uint8_t* d, std::size_t n) : m_src{d, n} {
    int err = 0;
    m_gif = DGifOpen(&m_src, ReadFn, &err);
  }
  ~Gif() {
    int err = 0;
    if (m_gif) DGifCloseFile(m_gif, &err);
  }
  GifFileType* get() const { return m_gif; }
  // Also true when the last byte was just consumed, so it serves only to tell truncated from bad
  // data after giflib has failed.
  bool AtEnd() const { return m_src.pos >= m_src.size; }

 private:
  MemSource m_src;
  GifFileType* m_gif = nullptr;
};

}  // namespace

bool GifHeader(const std::uint8_t* d, std::size_t n, HeaderInfo& info) {
  Gif gif(d, n);
  GifFileType* g = gif.get();
  if (!g || g->SWidth <= 0 || g->SHeight <= 0) return false;
  info.width = g->SWidth;
  info.height = g->SHeight;
  info.bitsPerPixel = g->SColorMap ? g->SColorMap->BitsPerPixel : 8;
  return true;
}

int GifDecode(const std::uint8_t* d, std::size_t n, Picture& out) {
  Gif gif(d, n);
  GifFileType* g = gif.get();
  if (!g) return n < 13 ? kKitTruncated : kKitBadData;
  if (!WithinLimits(g->SWidth, g->SHeight)) return g->SWidth <= 0 || g->SHeight <= 0 ? kKitBadData : kKitTooLarge;
  int transparent = -1;
  GifRecordType record;
  do {
    if (DGifGetRecordType(g, &record) == GIF_ERROR) return gif.AtEnd() ? kKitTruncated : kKitBadData;
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(g, &code, &ext) == GIF_ERROR) return kKitTruncated;
      // ext[0] holds the length of the block and the data starts one byte later. TransparentColor
      // is -1 when the block declares none, so transparent then still means that there is no such
      // index.
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
        GraphicsControlBlock gcb;
        if (DGifExtensionToGCB(ext[0], ext + 1, &gcb) == GIF_OK) transparent = gcb.TransparentColor;
      }
      // The sub-blocks must be read until ext is null, or the next record type would be taken from
      // the middle of the extension.
      while (ext) {
        if (DGifGetExtensionNext(g, &ext) == GIF_ERROR) return kKitTruncated;
      }
    } else if (record == TERMINATE_RECORD_TYPE) {
      return kKitBadData;  // no picture in the file
    }
  } while (record != IMAGE_DESC_RECORD_TYPE);

  if (DGifGetImageDesc(g) == GIF_ERROR) return kKitTruncated;
  const GifImageDesc& desc = g->Image;
  ColorMapObject* map = desc.ColorMap ? desc.ColorMap : g->SColorMap;
  if (!map || map->ColorCount <= 0 || map->ColorCount > 256) return kKitBadData;
  if (desc.Width <= 0 || desc.Height <= 0 || !WithinLimits(desc.Width, desc.Height)) return kKitBadData;

  Picture pic;
  int rc = AllocatePicture(pic, g->SWidth, g->SHeight, 8);
  if (rc != kKitOk) return rc;
  // The part of the screen the frame does not cover shows the transparent colour when there is
  // one, else the background colour.
  int fill = transparent >= 0 ? transparent : (g->SBackGroundColor < map->ColorCount ? g->SBackGroundColor : 0);
  std::fill(pic.bits.begin(), pic.bits.end(), static_cast<std::uint8_t>(fill));
  std::vector<GifPixelType> line(desc.Width);
  // Clips a frame row to the screen: with a screen 100 wide, Left 90 and Width 20, only line[0] to
  // line[9] are stored. The full row is decoded beforehand all the same, because the compressed
  // stream must advance by desc.Width pixels.
  auto put = [&](int y) {
    int sy = desc.Top + y;
    if (sy < 0 || sy >= pic.height) return;
    std::uint8_t* row = pic.Row(sy);
    for (int x = 0; x < desc.Width; ++x) {
      int sx = desc.Left + x;
      if (sx >= 0 && sx < pic.width) row[sx] = line[x];
    }
  };
  if (desc.Interlace) {
    // Interlaced rows arrive in four passes; for a height of 10 the order is 0, 8, then 4, then 2,
    // 6, then 1, 3, 5, 7, 9.
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int y = kStart[pass]; y < desc.Height; y += kStep[pass]) {
        if (DGifGetLine(g, line.data(), desc.Width) == GIF_ERROR) return kKitTruncated;
        put(y);
      }
  } else {
    for (int y = 0; y < desc.Height; ++y) {
      if (DGifGetLine(g, line.data(), desc.Width) == GIF_ERROR) return kKitTruncated;
      put(y);
    }
  }
  // Pixels may hold an index beyond ColorCount, so all 256 entries are filled, the spare ones with
  // opaque black.
  for (int i = 0; i < 256; ++i) {
    if (i < map->ColorCount) {
      const GifColorType& c = map->Colors[i];
      pic.palette[i] = Quad{c.Blue, c.Green, c.Red, 255};
    } else {
      pic.palette[i] = Quad{0, 0, 0, 255};
    }
  }
  pic.paletteCount = 1 << (map->BitsPerPixel & 31);
  pic.transparency[0] = transparent;
  pic.xRes = pic.yRes = 300;
  pic.resUnit = kResNone;
  out = std::move(pic);
  return kKitOk;
}

}  // namespace lvx::image::detail
