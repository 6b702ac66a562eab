/*
 * Loads pictures of many formats into one in-memory picture, m_pic, and converts, resizes and
 * crops it. Loading finds the type code from the bytes or the file name, decodes into a local
 * picture and then takes it over, with fixes for transparent palette entries and non-square TIFF
 * pixels. The conversions build their result apart from the source and install it only when it is
 * complete. The in-place variants run the same code on a temporary object and move its picture
 * back through TakeOver. Functions return ISIMAGE codes or pass on the codes of the image library.
 */
#include "classlib/foundation/drawing/ISImageEx.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "platform/image/decode.h"
#include "platform/image/metafile.h"
#include "platform/image/ops.h"

namespace img = lvx::image;

namespace {

// Guards each use of a transparency entry as a palette index, as the palettes have 256 entries.
bool ValidIndex(int i) { return i >= 0 && i <= 255; }

}  // namespace

// ---- loading ------------------------------------------------------------------------------

int CISImageEx::ImageTypeFromExtension(const std::string& name) {
  // Only the last dot counts, so a.tar.png is a PNG. Letters are lowered by hand for A to Z,
  // independent of the locale.
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return img::kTypeUnknown;
  std::string ext = name.substr(dot + 1);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  static const std::pair<const char*, int> kTable[] = {
      {"jpg", img::kTypeJpeg}, {"jpeg", img::kTypeJpeg}, {"bmp", img::kTypeBmp},   {"pcx", img::kTypePcx},
      {"png", img::kTypePng},  {"tif", img::kTypeTiff},  {"tiff", img::kTypeTiff}, {"tga", img::kTypeTga},
      {"wmf", img::kTypeWmf},  {"emf", img::kTypeEmf},   {"psd", img::kTypePsd},   {"wbmp", img::kTypeWbmp},
      {"wbm", img::kTypeWbmp}, {"gif", img::kTypeGif},
  };
  for (const auto& [e, code] : kTable)
    if (ext == e) return code;
  return img::kTypeUnknown;
}

int CISImageEx::DetectImageType(const std::uint8_t* data, std::size_t size, const char* fileName, int* width,
                                int* height) {
  // The content wins over the name: a PNG called x.jpg is still a PNG. The name is used only when
  // the bytes tell nothing, and data without a name is then tried as JPEG.
  int type = img::GuessType(data, size);
  if (type == img::kTypeUnknown) type = fileName ? ImageTypeFromExtension(fileName) : img::kTypeJpeg;
  if (type == img::kTypeUnknown) return type;
  img::HeaderInfo h;
  // With an unreadable header the basic type is still returned, but width and height are left as
  // they were, so callers must set them beforehand.
  if (!img::ReadHeader(type, data, size, h)) return type;
  // Refines the basic code by pixel depth. The order matters for BMP and TIFF, where a depth of 1
  // must not end up as the 8-bit type.
  switch (type) {
    case img::kTypeJpeg:
      if (h.bitsPerPixel <= 8) type = img::kTypeJpegGray;
      break;
    case img::kTypeBmp:
      if (h.bitsPerPixel <= 8) type = h.bitsPerPixel == 1 ? img::kTypeBmp1 : img::kTypeBmp8;
      break;
    case img::kTypePcx:
      if (h.bitsPerPixel <= 8) type = img::kTypePcx8;
      break;
    case img::kTypePng:
      // Later tests win: a 1-bit palette picture is 20, an 8-bit one 7.
      if (h.pngColorType == 6) type = img::kTypePngRgba;
      if (h.pngBitDepth <= 8 && (h.pngColorType == 3 || h.pngColorType == 0)) type = img::kTypePng8;
      if (h.pngBitDepth == 1) type = img::kTypePng1;
      break;
    case img::kTypeTiff:
      if (h.bitsPerPixel == 32) type = img::kTypeTiff32;
      else if (h.bitsPerPixel == 1) type = img::kTypeTiff1;
      else if (h.bitsPerPixel <= 8) type = img::kTypeTiff8;
      break;
    case img::kTypeTga:
      if (h.bitsPerPixel <= 8) type = img::kTypeTga8;
      break;
    case img::kTypePsd:
      if (h.psdColorMode == 0 || h.psdColorMode == 1 || h.psdColorMode == 2 || h.psdColorMode == 8)
        type = img::kTypePsd8;
      break;
    default: break;
  }
  if (width) *width = h.width;
  if (height) *height = h.height;
  return type;
}

// Reads the whole file even though only its header is examined. An unreadable file gives the
// unknown type.
int CISImageEx::DetectImageFileType(const std::string& path, int* width, int* height) {
  std::vector<std::uint8_t> bytes;
  if (!img::ReadWholeFile(path, bytes)) return img::kTypeUnknown;
  return DetectImageType(bytes.data(), bytes.size(), path.c_str(), width, height);
}

int CISImageEx::LoadFromFile(const std::string& path, bool keepAlpha, int typeCode, int tiffPage) {
  // The old picture goes first, so after any failure the object is empty. The file name changes
  // only on success and may still be the previous one.
  Free();
  if (path.empty()) return ISIMAGE_EMPTYPATH;
  std::vector<std::uint8_t> bytes;
  if (!img::ReadWholeFile(path, bytes)) return img::kKitFileOpen;
  int rc = LoadBytes(bytes.data(), bytes.size(), path.c_str(), keepAlpha, typeCode, tiffPage);
  if (rc == ISIMAGE_OK) m_fileName = path;
  return rc;
}

int CISImageEx::LoadFromMemory(const std::uint8_t* data, std::size_t size, bool keepAlpha, int typeCode,
                               int tiffPage) {
  // data must not point into this object's own pixels, which are released here before it is read.
  Free();
  m_fileName = "memory";
  if (!data || size == 0) return img::kKitTruncated;
  // Metafiles are read from files only.
  if (typeCode == img::kTypeWmf || typeCode == img::kTypeEmf) return img::kKitUnsupported;
  return LoadBytes(data, size, nullptr, keepAlpha, typeCode, tiffPage);
}

// A null name marks data from memory; for such data a metafile is refused even when it is only
// detected here and not requested by type code.
int CISImageEx::LoadBytes(const std::uint8_t* data, std::size_t size, const char* name, bool keepAlpha,
                          int typeCode, int tiffPage) {
  if (typeCode == img::kTypeUnknown) {
    typeCode = DetectImageType(data, size, name, nullptr, nullptr);
    if (typeCode == img::kTypeUnknown) return ISIMAGE_EMPTY;
    if (!name && (typeCode == img::kTypeWmf || typeCode == img::kTypeEmf)) return img::kKitUnsupported;
  }
  if (typeCode < 0 || typeCode > img::kTypeUnknown) return img::kKitBadParam;
  // Without alpha the picture is decoded under the plain PNG code, which is then also recorded as
  // the source type.
  if (!keepAlpha && typeCode == img::kTypePngRgba) typeCode = img::kTypePng;
  if (typeCode == img::kTypeWmf || typeCode == img::kTypeEmf) {
    img::Picture pic;
    int rc = img::RenderMetafile(typeCode, data, size, pic);
    if (rc != img::kKitOk) return rc;
    // TakePicture replaces every field of m_pic, so the old resolution is saved across it.
    double xr = m_pic.xRes, yr = m_pic.yRes;
    int unit = m_pic.resUnit;
    TakePicture(std::move(pic));
    m_pic.xRes = xr, m_pic.yRes = yr, m_pic.resUnit = unit;  // metafiles carry no resolution here
    m_sourceType = typeCode;
    m_tiffPage = 0;
    return ISIMAGE_OK;
  }
  return ReadFromSource(data, size, typeCode, tiffPage);
}

// Until Decode succeeds only the local picture is touched. A TIFF page number is recorded for the
// four TIFF codes and left alone for others.
int CISImageEx::ReadFromSource(const std::uint8_t* data, std::size_t size, int typeCode, int tiffPage) {
  img::Picture pic;
  int rc = img::Decode(typeCode, data, size, tiffPage, pic);
  if (rc != img::kKitOk) return rc;
  if (typeCode == img::kTypePng8) {
    // The two formats keep their transparent index in different slots: PNG in [2], GIF in [0].
    // Clearing the alpha of that palette entry makes its pixels transparent in a later RGBA
    // conversion.
    int index = pic.transparency[2];
    if (ValidIndex(index)) {
      pic.palette[index].a = 0;
      if (pic.transparency[1] == 0) pic.palette[index].r = pic.palette[index].g = pic.palette[index].b = 0;
    }
  } else if (typeCode == img::kTypeGif) {
    int index = pic.transparency[0];
    if (ValidIndex(index)) pic.palette[index].a = 0;
  }
  if (typeCode == img::kTypeTiff || typeCode == img::kTypeTiff8 || typeCode == img::kTypeTiff1 ||
      typeCode == img::kTypeTiff32)
    m_tiffPage = tiffPage;
  TakePicture(std::move(pic));
  m_sourceType = typeCode;

  // Non-square TIFF pixels are made square by scaling the height.
  if (typeCode == img::kTypeTiff || typeCode == img::kTypeTiff8) {
    double x = m_pic.xRes, y = m_pic.yRes;
    // Skips missing or damaged resolutions; x must not be 0 because it divides y.
    if (std::isfinite(x) && std::isfinite(y) && x != y && x != 0) {
      double r = y / x;
      // Ratios within 0.25 of 1 are left alone. At 204 x 98, r is about 0.48, so a height of 1100
      // becomes 2289.
      if (r != 0 && std::fabs(1 - r) > 0.25) {
        double h = m_pic.height / r;
        // Written as !(h >= 1) so that a NaN or negative height fails too. The cap of 1e12 keeps
        // the conversion to a 64-bit integer defined, and the limit check comes before the cast to
        // int.
        if (!(h >= 1) || !img::WithinLimits(m_pic.width, static_cast<std::int64_t>(std::min(h, 1e12)))) {
          Free();
          return img::kKitTooLarge;
        }
        lvx::base::Size size{m_pic.width, static_cast<int>(h)};
        rc = Resize(&size, 0, false);
        if (rc != ISIMAGE_OK) {
          Free();
          return rc;
        }
      }
    }
  }
  return ISIMAGE_OK;
}

// Decodes the picture completely, so a TIFF with non-square pixels reports its corrected height,
// while DetectImageFileType gives the height in the header. On failure both outputs are left
// untouched.
void GetImageFileSize(const std::string& path, int* width, int* height) {
  CISImageEx image;
  if (image.LoadFromFile(path, true, img::kTypeUnknown, 0) != ISIMAGE_OK) return;
  if (width) *width = image.GetWidth();
  if (height) *height = image.GetHeight();
}

// ---- storage ------------------------------------------------------------------------------

std::size_t CISImageEx::CalcBufferSize(int width, int height, int depth) {
  if (width <= 0 || height <= 0) return 0;
  // 1-bit rows are rounded up to whole bytes, with no further alignment: 10 x 4 pixels take 2
  // bytes per row, 8 in all.
  if (depth == 1) return static_cast<std::size_t>(height) * ((static_cast<std::size_t>(width) + 7) / 8);
  return static_cast<std::size_t>(width) * (depth / 8) * height;
}

// Releases the pixels and clears size and depth, but the resolution, transparency and palette
// entries stay until another picture replaces them.
void CISImageEx::Free() {
  m_pic.bits.clear();
  m_pic.bits.shrink_to_fit();
  m_pic.width = m_pic.height = m_pic.bpp = m_pic.paletteCount = 0;
}

int CISImageEx::Allocate(int width, int height, int depth) {
  // The old picture is lost even when the requested depth is then refused.
  Free();
  if (depth != 1 && depth != 8 && depth != 24 && depth != 32) return ISIMAGE_EMPTY;
  int rc = img::AllocatePicture(m_pic, width, height, depth);
  if (rc == img::kKitBadParam) return ISIMAGE_EMPTY;
  return rc == img::kKitOk ? ISIMAGE_OK : ISIMAGE_NOMEMORY;
}

int CISImageEx::AllocateForSize(const lvx::base::Size* size, int depth) {
  if (!size) return ISIMAGE_EMPTY;
  return Allocate(size->cx, size->cy, depth);
}

void CISImageEx::TakePicture(img::Picture&& pic) {
  m_pic = std::move(pic);
}

// Moves the pixels without copying them. The file name and TIFF page of this object stay, which is
// what the in-place operations need. other must be a different object, because Free would destroy
// the picture before the move.
int CISImageEx::TakeOver(CISImageEx& other) {
  if (other.IsEmpty()) return ISIMAGE_EMPTY;
  Free();
  m_pic = std::move(other.m_pic);
  m_sourceType = other.m_sourceType;
  // Gives the moved-from picture a defined empty state.
  other.m_pic = img::Picture{};
  // The other keeps its facts without pixels.
  other.m_pic.xRes = m_pic.xRes, other.m_pic.yRes = m_pic.yRes, other.m_pic.resUnit = m_pic.resUnit;
  std::copy(m_pic.transparency, m_pic.transparency + 7, other.m_pic.transparency);
  return ISIMAGE_OK;
}

void CISImageEx::CopyAttributesOnly(const img::Picture& from) {
  m_pic.xRes = from.xRes;
  m_pic.yRes = from.yRes;
  m_pic.resUnit = from.resUnit;
  std::copy(from.transparency, from.transparency + 7, m_pic.transparency);
}

void CISImageEx::CopyAttributes(const CISImageEx& other) {
  CopyAttributesOnly(other.m_pic);
  m_fileName = other.m_fileName;
  m_tiffPage = other.m_tiffPage;
  m_sourceType = other.m_sourceType;
}

// Sets the depth without touching size or pixels, so the caller must see to it that the pixel data
// matches the copied bpp.
void CISImageEx::CopyPaletteAndAttributes(const CISImageEx& other) {
  std::copy(other.m_pic.palette, other.m_pic.palette + 256, m_pic.palette);
  m_pic.paletteCount = other.m_pic.paletteCount;
  m_pic.bpp = other.m_pic.bpp;
  CopyAttributes(other);
}

int CISImageEx::CopyFrom(const CISImageEx& source) {
  if (&source == this) return ISIMAGE_OK;
  // Runs before the source is checked, so copying an empty picture empties this one and returns
  // ISIMAGE_EMPTY.
  Free();
  if (source.IsEmpty()) return ISIMAGE_EMPTY;
  try {
    m_pic = source.m_pic;
  } catch (const std::bad_alloc&) {
    // A copy that ran out of memory may have set some fields already; a fresh picture keeps size
    // and pixels consistent.
    m_pic = img::Picture{};
    return ISIMAGE_NOMEMORY;
  }
  CopyAttributes(source);
  return ISIMAGE_OK;
}

lvx::image::Bitmap CISImageEx::ToBitmap() const {
  lvx::image::Bitmap bm;
  if (IsEmpty()) return bm;
  bm.Reset(m_pic.width, m_pic.height);
  // One loop per depth: a whole page picture goes through here on a page's first paint.
  const int width = m_pic.width;
  for (int y = 0; y < m_pic.height; ++y) {
    const std::uint8_t* s = m_pic.Row(y);
    std::uint32_t* t = bm.Row(y);
    switch (m_pic.bpp) {
      case 1:
        for (int x = 0; x < width; ++x) {
          // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5. Palette
          // alpha is ignored here and for 8 bits, so only 32-bit pictures yield transparency.
          const Quad& q = m_pic.palette[(s[x >> 3] >> (7 - (x & 7))) & 1];
          t[x] = img::MakeArgb(255, q.r, q.g, q.b);
        }
        break;
      case 8:
        for (int x = 0; x < width; ++x) {
          const Quad& q = m_pic.palette[s[x]];
          t[x] = img::MakeArgb(255, q.r, q.g, q.b);
        }
        break;
      case 24:
        for (int x = 0; x < width; ++x) t[x] = img::MakeArgb(255, s[3 * x], s[3 * x + 1], s[3 * x + 2]);
        break;
      default:
        for (int x = 0; x < width; ++x) t[x] = img::MakeArgb(s[4 * x + 3], s[4 * x], s[4 * x + 1], s[4 * x + 2]);
        break;
    }
  }
  return bm;
}

// ---- conversions --------------------------------------------------------------------------

int CISImageEx::ConvertTo8Bit(CISImageEx& out, const Quad* palette, unsigned colourCount) const {
  if (IsEmpty()) return ISIMAGE_EMPTY;
  // CopyFrom frees out before it copies, whereas the paths below leave out alone until the result
  // is ready.
  if (m_pic.bpp == 8) return out.CopyFrom(*this);
  img::Picture result;
  int rc = img::kKitOk;
  if (m_pic.bpp == 1) {
    rc = img::Unpack1To8(m_pic, result);
    if (rc == img::kKitOk) {
      result.palette[0] = m_pic.palette[0];
      result.palette[1] = m_pic.palette[1];
      // Only the first two entries come from the source, but the count covers the full 8-bit
      // palette.
      result.paletteCount = 256;
    }
  } else {
    img::Picture rgb;
    const img::Picture* src = &m_pic;
    if (m_pic.bpp == 32) {  // no caller asks; go through 24 bits
      CISImageEx tmp;
      // Ends after one step: ConvertToRGB calls back into this function only for 1-bit pictures.
      rc = ConvertToRGB(tmp);
      if (rc != ISIMAGE_OK) return rc;
      rgb = std::move(tmp.m_pic);
      src = &rgb;
    }
    if (palette) {
      // A given palette is used with 2 to 256 colours, so a count of 0 becomes 2. Without a
      // palette the quantizer chooses the colours itself.
      int count = static_cast<int>(std::clamp<unsigned>(colourCount, 2, 256));
      rc = img::DitherRgbTo8(*src, palette, count, result);
    } else {
      rc = img::QuantizeRgbTo8(*src, result, 256);
      if (rc == img::kKitOk) result.paletteCount = 256;
    }
  }
  // Both lack of memory and excessive size are reported as ISIMAGE_NOMEMORY; other library codes
  // go through unchanged.
  if (rc != img::kKitOk) return rc == img::kKitNoMemory || rc == img::kKitTooLarge ? ISIMAGE_NOMEMORY : rc;
  out.Free();
  out.m_pic = std::move(result);
  out.CopyAttributes(*this);
  return ISIMAGE_OK;
}

int CISImageEx::ConvertToRGB(CISImageEx& out) const {
  if (IsEmpty()) return ISIMAGE_EMPTY;
  if (m_pic.bpp == 24) return out.CopyFrom(*this);
  img::Picture result;
  int rc = img::kKitOk;
  if (m_pic.bpp == 8) {
    rc = img::Indexed8ToRgb(m_pic, m_pic.palette, result);
  } else if (m_pic.bpp == 1) {
    // 1-bit pictures take the detour over 8 bits, which carries both palette colours along.
    CISImageEx eight;
    rc = ConvertTo8Bit(eight, nullptr, 0);
    if (rc != ISIMAGE_OK) return rc;
    rc = img::Indexed8ToRgb(eight.m_pic, eight.m_pic.palette, result);
  } else {
    // RGBA over white.
    rc = img::AllocatePicture(result, m_pic.width, m_pic.height, 24);
    if (rc == img::kKitOk) {
      // The white must be in place before blending, since transparent pixels let it show through.
      std::fill(result.bits.begin(), result.bits.end(), 255);
      rc = img::AlphaBlendRgbaOnto(result, m_pic, 0, 0);
    }
  }
  if (rc != img::kKitOk) return rc == img::kKitNoMemory || rc == img::kKitTooLarge ? ISIMAGE_NOMEMORY : rc;
  out.Free();
  out.m_pic = std::move(result);
  out.m_pic.paletteCount = 0;
  out.CopyAttributes(*this);
  return ISIMAGE_OK;
}

// Not const, because for 8-bit pictures it may correct the alpha of this object's own palette, and
// that change remains even if the conversion then fails.
int CISImageEx::ConvertToRGBA(CISImageEx& out) {
  if (IsEmpty()) return ISIMAGE_EMPTY;
  if (m_pic.bpp == 32) return out.CopyFrom(*this);
  img::Picture result;
  int rc = img::kKitOk;
  if (m_pic.bpp == 8) {
    // A palette whose alpha bytes carry nothing (grey entries (i, i, i, i), or all zero) would
    // make the picture transparent: make it opaque first.
    bool allEqual = true, allZero = true;
    // One entry that breaks the pattern is enough to keep the palette as it is: a GIF palette with
    // alpha 0 at one index and 255 elsewhere is neither all equal nor all zero.
    for (int i = 0; i < 256; ++i) {
      const Quad& q = m_pic.palette[i];
      allEqual = allEqual && q.b == q.g && q.g == q.r && q.r == q.a;
      allZero = allZero && q.a == 0;
    }
    if (allEqual || allZero)
      for (Quad& q : m_pic.palette) q.a = 255;
    rc = img::Indexed8ToRgba(m_pic, m_pic.palette, result);
  } else if (m_pic.bpp == 1) {
    CISImageEx rgb;
    rc = ConvertToRGB(rgb);
    if (rc != ISIMAGE_OK) return rc;
    rc = img::RgbToRgba(rgb.m_pic, 255, result);
  } else {
    rc = img::RgbToRgba(m_pic, 255, result);
  }
  if (rc != img::kKitOk) return rc == img::kKitNoMemory || rc == img::kKitTooLarge ? ISIMAGE_NOMEMORY : rc;
  out.Free();
  out.m_pic = std::move(result);
  out.m_pic.paletteCount = 0;
  out.CopyAttributes(*this);
  return ISIMAGE_OK;
}

// Also widens 1-bit pictures. An 8-bit picture is left as it is, even when a palette is given.
int CISImageEx::ReduceTo8Bit(const Quad* palette, unsigned colourCount) {
  if (IsEmpty()) return ISIMAGE_EMPTY;
  if (m_pic.bpp == 8) return ISIMAGE_OK;
  return InPlace([&](CISImageEx& tmp) { return ConvertTo8Bit(tmp, palette, colourCount); });
}

int CISImageEx::MakeRGB() {
  if (IsEmpty()) return ISIMAGE_EMPTY;
  if (m_pic.bpp == 24) return ISIMAGE_OK;
  return InPlace([&](CISImageEx& tmp) { return ConvertToRGB(tmp); });
}

int CISImageEx::MakeRGBA() {
  if (IsEmpty()) return ISIMAGE_EMPTY;
  if (m_pic.bpp == 32) return ISIMAGE_OK;
  return InPlace([&](CISImageEx& tmp) { return ConvertToRGBA(tmp); });
}

// Uses the transparent index instead of the palette's alpha: matching pixels become white with
// alpha 0, and the others become opaque. Deeper pictures, or those without a valid index, go
// through MakeRGBA.
int CISImageEx::MakeRGBAWithTransparency() {
  if (IsEmpty()) return ISIMAGE_EMPTY;
  if (m_pic.bpp == 32) return ISIMAGE_OK;
  int index = m_pic.transparency[0];
  if (m_pic.bpp > 8 || !ValidIndex(index)) return MakeRGBA();
  img::Picture eight;
  const img::Picture* src = &m_pic;
  // Unpacking gives one index per byte, so the loop can compare 1-bit and 8-bit pixels alike.
  if (m_pic.bpp == 1) {
    int rc = img::Unpack1To8(m_pic, eight);
    if (rc != img::kKitOk) return rc == img::kKitNoMemory ? ISIMAGE_NOMEMORY : rc;
    src = &eight;
  }
  CISImageEx tmp;
  int rc = tmp.Allocate(m_pic.width, m_pic.height, 32);
  if (rc != ISIMAGE_OK) return rc;
  for (int y = 0; y < m_pic.height; ++y) {
    const std::uint8_t* s = src->Row(y);
    std::uint8_t* t = tmp.m_pic.Row(y);
    for (int x = 0; x < m_pic.width; ++x) {
      if (s[x] == index) {
        t[4 * x] = t[4 * x + 1] = t[4 * x + 2] = 255;
        t[4 * x + 3] = 0;
      } else {
        // The colour comes from m_pic even for 1-bit pictures, because eight serves only for its
        // indices.
        const Quad& q = m_pic.palette[s[x]];
        t[4 * x] = q.r, t[4 * x + 1] = q.g, t[4 * x + 2] = q.b, t[4 * x + 3] = 255;
      }
    }
  }
  // Needed before TakeOver, which takes resolution, transparency and source type from tmp and
  // would otherwise lose this picture's values.
  tmp.CopyAttributes(*this);
  return TakeOver(tmp);
}

// convert reads this object and fills tmp. If it fails, the pixels here are unchanged; both
// pictures exist in memory until the end.
int CISImageEx::InPlace(const std::function<int(CISImageEx&)>& convert) {
  CISImageEx tmp;
  int rc = convert(tmp);
  return rc == ISIMAGE_OK ? TakeOver(tmp) : rc;
}

// ---- resizing and cropping ----------------------------------------------------------------

int CISImageEx::ResizeFrom(const CISImageEx& source, int width, int height, int mode, bool oneBitToGrey) {
  if (source.IsEmpty()) return ISIMAGE_EMPTY;
  // Resizing onto itself goes through a copy, since Free below would destroy the pixels and
  // palette that s refers to.
  if (&source == this) {
    CISImageEx copy;
    int rc = copy.CopyFrom(*this);
    return rc == ISIMAGE_OK ? ResizeFrom(copy, width, height, mode, oneBitToGrey) : rc;
  }
  const img::Picture& s = source.m_pic;
  // An unchanged size is a plain copy, so a 1-bit picture stays 1-bit even when grey was
  // requested.
  if (width == s.width && height == s.height) return CopyFrom(source);
  // Growth in one direction is enough: 100 x 100 to 120 x 50 counts as enlarging.
  const bool enlarging = width > s.width || height > s.height;
  img::Picture result;
  bool grey = false;
  int rc;
  switch (s.bpp) {
    case 1:
      if (oneBitToGrey) {
        if (mode > 16) mode = 16;
        else if (mode == 15) mode = 14;
        rc = img::Resize1ToGrey(s, width, height, mode, result);
        grey = true;
      } else {
        // Only modes 14 and 16 remain: 15 becomes 14, others become 16, and 14 is kept only when
        // shrinking.
        if (mode == 15) mode = 14;
        else if (mode != 14 && mode != 16) mode = 16;
        if (enlarging && mode == 14) mode = 16;
        int threshold = 192;
        if (!enlarging) {
          std::uint64_t zeros = 0, ones = 0;
          img::OneBitHistogram(s, zeros, ones);
          // When shrinking, the threshold follows the rarer bit value: 1000 ones against 9000
          // zeros give 64, while equal counts give 192.
          threshold = ones < zeros ? 64 : 192;
        }
        rc = img::Resize1(s, width, height, mode, threshold, result);
      }
      break;
    case 8: {
      if (mode < 14 || mode > 18) mode = 16;
      if (mode == 15) mode = 14;
      if (mode == 17) mode = 16;
      if (enlarging && mode == 14) mode = 16;
      // Slot [0] takes precedence over [2]. With a valid index the masked resize is used, and the
      // mode worked out above no longer matters.
      int index = ValidIndex(s.transparency[0]) ? s.transparency[0]
                  : ValidIndex(s.transparency[2]) ? s.transparency[2]
                                                  : -1;
      if (index >= 0)
        rc = img::Resize8Masked(s, width, height, s.palette, std::max(1, std::min(256, s.paletteCount)), index,
                                result);
      else
        rc = img::Resize8(s, width, height, mode, result);
      break;
    }
    default:
      if (enlarging && (mode == 14 || mode == 15)) mode = 17;
      rc = img::ResizeRgb(s, width, height, mode, result);
      break;
  }
  if (rc != img::kKitOk) return rc == img::kKitNoMemory ? ISIMAGE_NOMEMORY : rc;
  // Only now is the old picture dropped, so a failed resize leaves it intact.
  Free();
  m_pic = std::move(result);
  if (grey) {
    img::FillGreyPalette(m_pic);
  } else {
    // The resized picture replaced all of m_pic, so palette, source type and attributes have to be
    // brought over again from the source.
    std::copy(s.palette, s.palette + 256, m_pic.palette);
    m_pic.paletteCount = s.paletteCount;
  }
  m_sourceType = source.m_sourceType;
  CopyAttributesOnly(s);
  return ISIMAGE_OK;
}

int CISImageEx::Resize(const lvx::base::Size* newSize, int mode, bool oneBitToGrey) {
  if (IsEmpty()) return ISIMAGE_EMPTY;
  if (!newSize) return img::kKitBadParam;
  // tmp is a different object, so ResizeFrom reads this picture directly without making its
  // protective copy.
  return InPlace([&](CISImageEx& tmp) { return tmp.ResizeFrom(*this, newSize->cx, newSize->cy, mode, oneBitToGrey); });
}

int CISImageEx::Crop(lvx::base::Rect rect) {
  if (IsEmpty()) return ISIMAGE_EMPTY;
  // Accepts a rectangle dragged in any direction: left 50 and right 10 become 10 and 50.
  rect.NormalizeRect();
  img::Picture result;
  int rc = img::Crop(m_pic, rect.left, rect.top, rect.right, rect.bottom, result);
  if (rc != img::kKitOk) return rc == img::kKitNoMemory || rc == img::kKitTooLarge ? ISIMAGE_NOMEMORY : rc;
  CISImageEx tmp;
  tmp.m_pic = std::move(result);
  // The palette is carried over separately, so indexed pixels keep their colours after the crop.
  std::copy(m_pic.palette, m_pic.palette + 256, tmp.m_pic.palette);
  tmp.m_pic.paletteCount = m_pic.paletteCount;
  tmp.CopyAttributes(*this);
  return TakeOver(tmp);
}
