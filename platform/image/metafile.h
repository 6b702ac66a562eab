#pragma once
// Windows metafiles (WMF, EMF) rendered to 24-bit pixels at their own size.

#include <cstddef>
#include <cstdint>

#include "platform/image/picture.h"

namespace lvx::image {

// Renders the metafile of type kTypeWmf or kTypeEmf on white. Returns a KitError;
// kKitUnsupported when this build has no renderer for the type.
bool MetafileSupported(int typeCode);
int RenderMetafile(int typeCode, const std::uint8_t* data, std::size_t size, Picture& out);

}  // namespace lvx::image
