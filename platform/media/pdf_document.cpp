// The document without a viewer, in a unit of its own: a program that only draws pages (the
// runtime's document library, the speed test's new process) links no window code for it.
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/base/module.h"
#include "platform/media/pdf_module.h"
#include "platform/media/pdf_view.h"

namespace lvx::media {
namespace {

PdfDocumentBackend* MakeDocument() {
  auto make = reinterpret_cast<MakePdfDocumentFn>(lvx::base::ModuleSymbol(kPdfModule, kPdfDocumentEntry));
  return make ? make() : nullptr;
}

// The reader hands out 0xffRRGGBB rows without padding: the picture takes that buffer over as
// it is. A copy of a page (8.7 MB at 150 dpi for A4) costs a page fault per 4 KiB in a new
// process, about a quarter of its time to show the page.
lvx::image::Bitmap ToBitmap(QImage image) {
  if (image.isNull()) return {};
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
    image = image.convertToFormat(QImage::Format_ARGB32);
  if (image.bytesPerLine() != static_cast<qsizetype>(image.width()) * 4) {
    lvx::image::Bitmap bitmap(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
      std::copy_n(reinterpret_cast<const std::uint32_t*>(image.constScanLine(y)), image.width(),
                  bitmap.Row(y));
    return bitmap;
  }
  auto* held = new QImage(std::move(image));
  // The only reference: bits() does not detach.
  auto* pixels = reinterpret_cast<std::uint32_t*>(held->bits());
  return lvx::image::Bitmap::Adopt(
      held->width(), held->height(), pixels, [](void* p) { delete static_cast<QImage*>(p); }, held);
}

}  // namespace

// ---- PdfDocument ----

struct PdfDocument::Impl {
  std::unique_ptr<PdfDocumentBackend> backend;
};

PdfDocument::PdfDocument() : m_impl(std::make_unique<Impl>()) {}
PdfDocument::~PdfDocument() = default;

bool PdfDocument::IsAvailable() { return lvx::base::ModuleSymbol(kPdfModule, kPdfDocumentEntry) != nullptr; }

void PdfDocument::SetLoadsForTests(int deadlineMs, bool hold) {
  auto set =
      reinterpret_cast<PdfLoadsForTestsFn>(lvx::base::ModuleSymbol(kPdfModule, kPdfLoadsForTestsEntry));
  if (set) set(deadlineMs, hold);
}

int PdfDocument::LoadsRunningForTests() {
  auto running = reinterpret_cast<PdfLoadsRunningFn>(lvx::base::ModuleSymbol(kPdfModule, kPdfLoadsRunningEntry));
  return running ? running() : 0;
}

bool PdfDocument::Open(const std::string& path) {
  if (!m_impl->backend) m_impl->backend.reset(MakeDocument());
  if (!m_impl->backend) {
    m_error = PdfError::kModuleMissing;
    return false;
  }
  m_error = path.empty() ? PdfError::kNotFound : m_impl->backend->Load(path);
  if (m_error != PdfError::kNone) m_impl->backend->Load("");
  return m_error == PdfError::kNone;
}

void PdfDocument::Close() {
  if (m_impl->backend) m_impl->backend->Load("");
  m_error = PdfError::kNone;
}

int PdfDocument::GetPageCount() const { return m_impl->backend ? m_impl->backend->PageCount() : 0; }

PdfPageSize PdfDocument::GetPageSize(int page) const {
  if (!m_impl->backend) return {};
  const QSizeF s = m_impl->backend->PageSize(page - 1);
  return PdfPageSize{s.width(), s.height()};
}

lvx::image::Bitmap PdfDocument::RenderPage(int page, double dpi) const {
  if (!m_impl->backend || !(dpi > 0) || !std::isfinite(dpi)) return {};
  return ToBitmap(m_impl->backend->Render(page - 1, dpi));
}

}  // namespace lvx::media
