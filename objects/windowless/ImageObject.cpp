/*
 * Turns a picture file into 32-bit pixels at the object's size and draws them, or paints a
 * broken-link placeholder when the picture cannot be had. Two copies are kept: m_kept carries at
 * most the colour key and serves hit tests and opacity changes, while m_image also carries the
 * opacity and is the one drawn. Draw loads whenever m_loaded is false; reading a record, releasing
 * resources or a changed size clears that flag.
 */
#include "objects/windowless/ImageObject.h"

#include <filesystem>

#include "engine/ScriptConventions.h"
#include "objects/windowless/ButtonObject.h"
#include "objects/base/KTBrokenLinkPainter.h"
#include "objects/base/ObjectKinds.h"
#include "platform/base/path.h"
#include "platform/image/picture.h"
#include "platform/ui/paint/dc.h"

using lvx::base::Point;
using lvx::base::Rect;

IMPLEMENT_SERIAL(CLumivexImageObject, CLumivexBaseObject, VERSIONABLE_SCHEMA | 1)

ObjectKind DescribeImageKind() {
  return DescribeKindClass<CLumivexImageObject>(WindowlessKind(kKindImage, kRoleRebuildOnResize));
}

namespace {
constexpr int kDefaultResizeMode = 16;
}

CLumivexImageObject::CLumivexImageObject() : CPointerObject(true, kVisualNormal) {
  m_kind = kKindImage;
  CLumivexButtonObject::AddDefaultEvents(m_events);
}

void CLumivexImageObject::Serialize(CArchive& ar) {
  CLumivexBaseObject::Serialize(ar);
  lvx::record::IoVersion(ar);
  lvx::record::IoFields(ar, m_imageFile, m_useTransColor, m_transparentColor, m_tolerance, m_opacity, m_alphaHitTest,
                        StoredSounds{m_sounds, SoundLayout::kModeThenFile});
  if (ar.IsLoading()) m_loaded = false;
}

void ApplyColorKey(CISImageEx& image, COLORREF key, int tolerancePercent) {
  if (image.GetBitsPerPixel() != 32 || image.IsEmpty()) return;
  // The tolerance is cut to a whole number: 10 percent gives 25, so the key 0xFFFFFF clears pixels
  // whose three colour channels are all 230 or more.
  const int d = static_cast<int>(tolerancePercent / 100.0 * 255.0);
  const int r = key & 0xFF, g = (key >> 8) & 0xFF, b = (key >> 16) & 0xFF;
  auto within = [d](int v, int k) { return v >= k - d && v <= k + d; };
  for (int y = 0; y < image.GetHeight(); ++y) {
    std::uint8_t* p = image.GetBits() + static_cast<std::size_t>(y) * image.GetRowBytes();
    for (int x = 0; x < image.GetWidth(); ++x, p += 4)
      if (within(p[0], r) && within(p[1], g) && within(p[2], b)) p[3] = 0;
  }
}

void ApplyOpacityTo(CISImageEx& image, int opacityPercent) {
  // Full opacity returns early because the shift by 8 below divides by 256 and would dim it: 255 *
  // 255 >> 8 is 254. At 50 percent the factor is 127 and alpha 255 becomes 126.
  if (opacityPercent >= 100 || image.GetBitsPerPixel() != 32 || image.IsEmpty()) return;
  const auto f = static_cast<std::uint8_t>(opacityPercent * 255 / 100);
  for (int y = 0; y < image.GetHeight(); ++y) {
    std::uint8_t* p = image.GetBits() + static_cast<std::size_t>(y) * image.GetRowBytes();
    for (int x = 0; x < image.GetWidth(); ++x, p += 4) p[3] = static_cast<std::uint8_t>((p[3] * f) >> 8);
  }
}

void CLumivexImageObject::FreeImages() {
  m_image.Free();
  m_kept.Free();
  m_drawn.Forget();
  m_loaded = false;
}

void CLumivexImageObject::LoadImage() {
  FreeImages();
  if (m_imageFile.empty()) return;
  std::error_code ec;
  std::string path = m_imageFile;
  if (!std::filesystem::is_regular_file(lvx::base::NativePath(path), ec))  // below the runtime's folder
    path = ProjectHost() ? ProjectHost()->ResolveProjectPath(m_imageFile) : m_imageFile;
  if (m_image.LoadFromFile(lvx::base::NativePath(path), true, lvx::image::kTypeUnknown, 0) != ISIMAGE_OK ||
      m_image.IsEmpty())
    return FreeImages();
  // The steps below need four bytes per pixel. A GIF is first converted with its transparency; if
  // that fails, it gets the plain conversion like other formats.
  if (m_image.GetBitsPerPixel() != 32) {
    const bool gif = m_image.GetSourceType() == lvx::image::kTypeGif;
    if (!(gif && m_image.MakeRGBAWithTransparency() == ISIMAGE_OK && m_image.GetBitsPerPixel() == 32) &&
        m_image.MakeRGBA() != ISIMAGE_OK)
      return FreeImages();
  }
  if (m_useTransColor) ApplyColorKey(m_image, m_transparentColor, m_tolerance);
  // Copied after the colour key and before the opacity, so keyed pixels miss in HitTest while a
  // faint picture can still be hit.
  m_kept.CopyFrom(m_image);
  ApplyOpacityTo(m_image, m_opacity);
  const lvx::base::Size size{m_rect.Width(), m_rect.Height()};
  // Both copies get the same size; an object without a positive width and height stays unloaded.
  if (size.cx <= 0 || size.cy <= 0 || m_image.Resize(&size, kDefaultResizeMode, false) != ISIMAGE_OK ||
      m_kept.Resize(&size, kDefaultResizeMode, false) != ISIMAGE_OK)
    return FreeImages();
  m_loaded = true;
}

void CLumivexImageObject::ApplyOpacity() {
  if (!m_loaded) return LoadImage();
  // Starts from the kept copy, since scaling the already scaled alpha would multiply one opacity
  // by the next.
  m_image.CopyFrom(m_kept);
  ApplyOpacityTo(m_image, m_opacity);
  m_drawn.Forget();
}

void CLumivexImageObject::ReleaseResources() { FreeImages(); }

void CLumivexImageObject::Draw(ui::Window*, ui::DC* dc, ui::ToolTip* tips, int) {
  if (!m_visible) {
    UpdateObjectTool(tips, *this, false);
    return;
  }
  if (dc == nullptr) return;
  // A resized object is scaled again from the file's pixels.
  if (m_loaded && (m_image.GetWidth() != m_rect.Width() || m_image.GetHeight() != m_rect.Height())) m_loaded = false;
  if (!m_loaded) LoadImage();
  bool drawn = false;
  if (m_loaded) drawn = m_drawn.Prepare(&m_image) && m_drawn.Draw(dc, m_rect);
  if (!drawn) {
    CKTBrokenLinkPainter painter;
    painter.SetObject(kKindImage, &m_rect, m_imageFile);
    painter.Paint(dc);
  }
  UpdateObjectTool(tips, *this, true);
}

bool CLumivexImageObject::HitTest(Point pt) {
  if (!CLumivexBaseObject::HitTest(pt)) return false;
  // Without a colour key or alpha test the whole rectangle counts as hit, and so it does while no
  // 32-bit picture is kept.
  if (!(m_useTransColor || m_alphaHitTest == 1) || m_kept.GetBitsPerPixel() != 32) return true;
  const int x = pt.x - m_rect.left, y = pt.y - m_rect.top;
  if (x < 0 || y < 0 || x >= m_kept.GetWidth() || y >= m_kept.GetHeight()) return true;
  return m_kept.Picture().Row(y)[4 * x + 3] > 200;
}
