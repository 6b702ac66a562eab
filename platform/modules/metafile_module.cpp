// The metafile module: Windows metafiles rendered at their own size. Both kinds are turned into
// SVG (EMF by libemf2svg, WMF by libwmf's SVG device) and the SVG is drawn on white by Qt. The
// header has been checked by the caller; sizes and pixel memory come from its sink.

#include "platform/image/metafile_module.h"
#include "platform/image/picture.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>
}


namespace lvx::image {

namespace {

int EmfToSvg(const std::uint8_t* data, std::size_t size, std::string& svg) {
  std::vector<char> copy(data, data + size);  // the converter takes a mutable buffer
  generatorOptions options{};
  options.nameSpace = nullptr;  // plain element names; a prefix is allocated and never freed
  options.emfplus = true;
  options.svgDelimiter = true;
  char* out = nullptr;
  std::size_t outLength = 0;
  int ok = emf2svg(copy.data(), copy.size(), &out, &outLength, &options);
  if (out) {
    svg.assign(out, outLength);
    std::free(out);
  }
  return ok && !svg.empty() ? kKitOk : kKitBadData;
}

// libwmf keeps its state in one API object; this owns it.
class WmfApi {
 public:
  WmfApi() {
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&m_api, flags, &options) != wmf_E_None) m_api = nullptr;
  }
  ~WmfApi() {
    if (m_api) wmf_api_destroy(m_api);
  }
  wmfAPI* get() const { return m_api; }

 private:
  wmfAPI* m_api = nullptr;
};

int WmfToSvg(const std::uint8_t* data, std::size_t size, const MetafileSink& sink, std::string& svg) {
  WmfApi holder;
  wmfAPI* api = holder.get();
  if (!api) return kKitNoMemory;
  std::vector<unsigned char> copy(data, data + size);
  if (wmf_mem_open(api, copy.data(), static_cast<long>(copy.size())) != wmf_E_None) return kKitBadData;
  wmfD_Rect bbox{};
  // The picture spans what the metafile draws (libwmf's frame), shown at the metafile's size.
  if (wmf_scan(api, 0, &bbox) != wmf_E_None) return kKitBadData;
  unsigned int width = 0, height = 0;
  if (wmf_display_size(api, &width, &height, 96, 96) != wmf_E_None) return kKitBadData;
  if (!sink.withinLimits(width, height)) return width == 0 || height == 0 ? kKitBadData : kKitTooLarge;
  wmf_svg_t* ddata = WMF_SVG_GetData(api);
  ddata->out = wmf_stream_create(api, nullptr);  // to memory
  ddata->Description = const_cast<char*>("metafile");
  ddata->bbox = bbox;
  ddata->width = width;
  ddata->height = height;
  wmf_error_t played = wmf_play(api, 0, &bbox);
  char* out = nullptr;
  unsigned long outLength = 0;
  wmf_stream_destroy(api, ddata->out, &out, &outLength);
  if (out) {
    svg.assign(out, outLength);
    wmf_free(api, out);
  }
  return played == wmf_E_None && !svg.empty() ? kKitOk : kKitBadData;
}

}  // namespace

}  // namespace lvx::image

extern "C" __attribute__((visibility("default"))) int lvx_render_metafile(int typeCode, const std::uint8_t* data,
                                                                          std::size_t size,
                                                                          const lvx::image::MetafileSink* sink) {
  using namespace lvx::image;
  std::string svg;
  int rc = typeCode == kTypeEmf ? EmfToSvg(data, size, svg) : WmfToSvg(data, size, *sink, svg);
  if (rc != kKitOk) return rc;
  QSvgRenderer renderer(QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
  if (!renderer.isValid()) return kKitBadData;
  QSize own = renderer.defaultSize();
  if (!sink->withinLimits(own.width(), own.height()))
    return own.width() <= 0 || own.height() <= 0 ? kKitBadData : kKitTooLarge;
  if ((rc = sink->allocate(sink->context, own.width(), own.height())) != kKitOk) return rc;
  QImage target(own.width(), own.height(), QImage::Format_RGB888);
  if (target.isNull()) return kKitNoMemory;
  target.fill(Qt::white);
  {
    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
  }
  const std::size_t rowBytes = sink->rowBytes(sink->context);
  for (int y = 0; y < own.height(); ++y) std::memcpy(sink->row(sink->context, y), target.constScanLine(y), rowBytes);
  return kKitOk;
}
