#pragma once
// The program's one picture type: pixels of one picture with its size, depth, palette,
// resolution and transparency facts; loading by content, conversions, resizing, cropping and
// drawing over the imaging layer.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/base/types.h"
#include "platform/image/bitmap.h"
#include "platform/image/picture.h"

namespace ui {
class DC;
}
class CDIBSMemDC;

// Result codes of the class; any other value is the imaging layer's error code
// (lvx::image::KitError).
constexpr int ISIMAGE_OK = 0;
constexpr int ISIMAGE_NOMEMORY = 1;
constexpr int ISIMAGE_EMPTYPATH = 2;
constexpr int ISIMAGE_EMPTY = 5;  // empty image, undetectable type or wrong depth
constexpr int ISIMAGE_BLENDREFUSED = 1001;

class CISImageEx {
 public:
  using Quad = lvx::image::Quad;

  CISImageEx() = default;
  CISImageEx(const CISImageEx&) = delete;
  CISImageEx& operator=(const CISImageEx&) = delete;
  virtual ~CISImageEx() = default;

  // Loading. typeCode 24 detects the type from the content; keepAlpha false reads an RGBA PNG
  // at 24 bits; tiffPage selects the page of a multi-page TIFF.
  int LoadFromFile(const std::string& path, bool keepAlpha, int typeCode, int tiffPage);
  int LoadFromMemory(const std::uint8_t* data, std::size_t size, bool keepAlpha, int typeCode, int tiffPage);
  static int DetectImageFileType(const std::string& path, int* width, int* height);
  // The type of a picture in memory; `fileName` (may be null) decides by extension when the
  // content is not recognised, else JPEG is assumed.
  static int DetectImageType(const std::uint8_t* data, std::size_t size, const char* fileName, int* width,
                             int* height);
  static int ImageTypeFromExtension(const std::string& name);

  // Drawing and blending.
  int Draw(ui::DC* dc, const lvx::base::Point* position, const void* palette = nullptr);
  int AlphaBlendTo(CDIBSMemDC* surface, const lvx::base::Point* position, std::uint8_t opacity);
  // The picture as 32-bit ARGB for the window layer (alpha 255 below 32 bits).
  lvx::image::Bitmap ToBitmap() const;

  // Converting into another picture (this one is left as it is, except that ConvertToRGBA may
  // make an all-transparent or grey palette opaque first).
  int ConvertTo8Bit(CISImageEx& out, const Quad* palette, unsigned colourCount) const;
  int ConvertToRGB(CISImageEx& out) const;
  int ConvertToRGBA(CISImageEx& out);
  int CopyFrom(const CISImageEx& source);
  int ResizeFrom(const CISImageEx& source, int width, int height, int mode, bool oneBitToGrey);

  // In place.
  int ReduceTo8Bit(const Quad* palette, unsigned colourCount);
  int MakeRGB();
  int MakeRGBA();
  int MakeRGBAWithTransparency();
  int Resize(const lvx::base::Size* newSize, int mode, bool oneBitToGrey);
  int Crop(lvx::base::Rect rect);

  // Storage.
  int Allocate(int width, int height, int depth);
  int AllocateForSize(const lvx::base::Size* size, int depth);
  virtual void Free();
  int TakeOver(CISImageEx& other);
  void CopyAttributes(const CISImageEx& other);
  void CopyPaletteAndAttributes(const CISImageEx& other);

  std::uint8_t* GetBits() { return m_pic.bits.empty() ? nullptr : m_pic.bits.data(); }
  const std::uint8_t* GetBits() const { return m_pic.bits.empty() ? nullptr : m_pic.bits.data(); }
  int GetRowBytes() const { return static_cast<int>(lvx::image::Picture::RowBytesFor(m_pic.width, m_pic.bpp)); }
  static std::size_t CalcBufferSize(int width, int height, int depth);
  static int BitsToBytes(int bits) { return (bits + 7) / 8; }

  // Facts.
  bool IsEmpty() const { return m_pic.Empty(); }
  int GetWidth() const { return m_pic.width; }
  int GetHeight() const { return m_pic.height; }
  int GetBitsPerPixel() const { return m_pic.bpp; }
  int GetPaletteCount() const { return m_pic.paletteCount; }
  Quad* GetPalette() { return m_pic.palette; }
  const Quad* GetPalette() const { return m_pic.palette; }
  int GetSourceType() const { return m_sourceType; }
  const std::string& GetFileName() const { return m_fileName; }
  int GetTiffPage() const { return m_tiffPage; }
  double GetXResolution() const { return m_pic.xRes; }
  double GetYResolution() const { return m_pic.yRes; }
  int GetResolutionUnit() const { return m_pic.resUnit; }
  // 0: the GIF transparent index; 1..6: the PNG colour type, transparent index, bit depth,
  // interlace, tRNS count and tRNS grey value. -1 when not known.
  int GetTransparencyValue(int i) const { return i >= 0 && i < 7 ? m_pic.transparency[i] : -1; }
  int GetGifTransparentIndex() const { return m_pic.transparency[0]; }
  int GetPngTransparentIndex() const { return m_pic.transparency[2]; }

  // The underlying picture, for the imaging layer and tests.
  const lvx::image::Picture& Picture() const { return m_pic; }

 private:
  int ReadFromSource(const std::uint8_t* data, std::size_t size, int typeCode, int tiffPage);
  int LoadBytes(const std::uint8_t* data, std::size_t size, const char* name, bool keepAlpha, int typeCode,
                int tiffPage);
  void TakePicture(lvx::image::Picture&& pic);
  // Converts into a temporary picture and, on success, takes its pixels over.
  int InPlace(const std::function<int(CISImageEx&)>& convert);
  void CopyAttributesOnly(const lvx::image::Picture& from);

  lvx::image::Picture m_pic;
  int m_sourceType = lvx::image::kTypeUnknown;
  std::string m_fileName;
  int m_tiffPage = 0;
};

// The pixel size of a picture file; the outputs stay as they were when it does not load.
void GetImageFileSize(const std::string& path, int* width, int* height);
