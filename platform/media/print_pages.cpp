/*
 * Renders pages one at a time and places each on its own sheet of a prepared job. An unusable page
 * area is refused before the job's document starts; after that, a failed page aborts the whole
 * job.
 */
#include "platform/media/print_pages.h"

#include <QTransform>

#include <algorithm>

namespace lvx::media {

namespace {
constexpr double kMaxPrintDpi = 300;
}  // namespace

bool PrintPages(ui::PrintJob& job, const std::string& documentName, int first, int last, bool shrinkToFit,
                const RenderPageFn& render) {
  const ui::PrinterPage area = job.GetPage();
  if (first > last || area.horzRes <= 0 || area.vertRes <= 0 || area.logPixelsX <= 0 || area.logPixelsY <= 0)
    return false;
  if (!job.StartDoc(documentName)) return false;
  // A 600 dpi printer gets a 300 dpi picture at scale 2, a 200 dpi one a 200 dpi picture at scale
  // 1.
  const double dpi = std::min<double>(kMaxPrintDpi, area.logPixelsX);
  for (int page = first; page <= last; ++page) {
    QImage image = render(page, dpi);
    if (image.isNull()) {
      job.AbortDoc();
      return false;
    }
    // A page across a sheet that stands upright, or the other way, is turned to fit it better.
    if ((image.width() > image.height()) != (area.horzRes > area.vertRes))
      image = image.transformed(QTransform().rotate(90));
    image = image.convertToFormat(QImage::Format_ARGB32);
    double scale = area.logPixelsX / dpi;
    const double w = image.width() * scale, h = image.height() * scale;
    // A 4960 x 7016 page on a 4800 x 6800 area takes the smaller ratio, 4800 / 4960, so both sides
    // fit.
    if (shrinkToFit && (w > area.horzRes || h > area.vertRes))
      scale *= std::min(area.horzRes / w, area.vertRes / h);
    // Negative for an unshrunk page larger than the area, which then overhangs both edges equally.
    const lvx::base::Point origin{static_cast<int>((area.horzRes - image.width() * scale) / 2),
                                  static_cast<int>((area.vertRes - image.height() * scale) / 2)};
    const ui::PixelView pixels{reinterpret_cast<std::uint32_t*>(image.bits()), image.width(), image.height(),
                               static_cast<int>(image.bytesPerLine())};
    if (!job.StartPage() || !job.DrawPicture(pixels, origin, scale) || !job.EndPage()) {
      job.AbortDoc();
      return false;
    }
  }
  return job.EndDoc();
}

}  // namespace lvx::media
