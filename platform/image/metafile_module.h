#pragma once
// The interface between the platform layer and its metafile module, a shared object loaded at
// the first metafile (it brings libemf2svg, libwmf and Qt SVG, which most projects never need).

#include <cstddef>
#include <cstdint>

namespace lvx::image {

// Where the module renders: the caller's size check and picture (24 bits, rows of R, G, B).
struct MetafileSink {
  void* context;
  bool (*withinLimits)(std::int64_t width, std::int64_t height);
  int (*allocate)(void* context, int width, int height);  // a KitError
  std::uint8_t* (*row)(void* context, int y);
  std::size_t (*rowBytes)(void* context);
};

// The module's entry: renders the metafile (kTypeWmf or kTypeEmf) on white at its own size into
// the sink. Returns a KitError.
using RenderMetafileFn = int (*)(int typeCode, const std::uint8_t* data, std::size_t size, const MetafileSink* sink);
inline constexpr const char* kMetafileModule = "metafile";
inline constexpr const char* kMetafileEntry = "lvx_render_metafile";

}  // namespace lvx::image
