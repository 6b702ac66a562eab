// Windows metafiles: the header is checked here, the rendering is done by the metafile module,
// loaded at the first metafile (see metafile_module.h).

#include "platform/image/metafile.h"

#include <utility>

#include "platform/base/module.h"
#include "platform/image/decode.h"
#include "platform/image/metafile_module.h"

namespace lvx::image {

namespace {

int Allocate(void* context, int width, int height) {
  return AllocatePicture(*static_cast<Picture*>(context), width, height, 24);
}
std::uint8_t* Row(void* context, int y) { return static_cast<Picture*>(context)->Row(y); }
std::size_t RowBytes(void* context) { return static_cast<Picture*>(context)->RowBytes(); }
bool SizeWithinLimits(std::int64_t width, std::int64_t height) { return WithinLimits(width, height); }

}  // namespace

bool MetafileSupported(int typeCode) { return typeCode == kTypeWmf || typeCode == kTypeEmf; }

int RenderMetafile(int typeCode, const std::uint8_t* data, std::size_t size, Picture& out) {
  out = Picture{};
  HeaderInfo info;
  if (!data || !MetafileSupported(typeCode) || !ReadHeader(typeCode, data, size, info)) return kKitBadData;
  const auto render = reinterpret_cast<RenderMetafileFn>(base::ModuleSymbol(kMetafileModule, kMetafileEntry));
  if (!render) return kKitUnsupported;  // the module is not installed
  Picture pic;
  const MetafileSink sink{&pic, &SizeWithinLimits, &Allocate, &Row, &RowBytes};
  const int rc = render(typeCode, data, size, &sink);
  if (rc != kKitOk) return rc;
  out = std::move(pic);
  return kKitOk;
}

}  // namespace lvx::image
