// Fuzzes PDF loading through the platform's document (the "pdf" module): any bytes must either
// open with pages that all have a size and draw, or be refused with no page left, in bounded time
// (a load past its deadline is refused too), never crash or hang. The seeds are small documents
// assembled by the test support and the hostile shapes (tests/support/pdf_fixtures.h).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/media/pdf_view.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The reader takes a path: the bytes go to one file of this process, written anew each time.
  static const std::string path = [] {
    std::atexit([] { std::remove(("/tmp/lvx-fuzz-pdf-" + std::to_string(::getpid()) + ".pdf").c_str()); });
    return "/tmp/lvx-fuzz-pdf-" + std::to_string(::getpid()) + ".pdf";
  }();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  const bool written = std::fwrite(data, 1, size, f) == size;
  if (std::fclose(f) != 0 || !written) return 0;

  lvx::media::PdfDocument doc;
  if (!doc.Open(path)) {
    if (doc.GetError() == lvx::media::PdfError::kModuleMissing) __builtin_trap();  // the target tests nothing
    if (doc.GetPageCount() != 0 || !doc.RenderPage(1, 18).IsEmpty()) __builtin_trap();
    return 0;
  }
  const int pages = doc.GetPageCount();
  if (pages < 1) __builtin_trap();
  for (int page = 1; page <= pages && page <= 32; ++page) {
    const lvx::media::PdfPageSize s = doc.GetPageSize(page);
    if (!(s.width > 0) || !(s.height > 0)) __builtin_trap();
  }
  if (doc.GetPageSize(pages + 1).width != 0) __builtin_trap();
  // Small pictures: the drawing code is reached without spending the run on pixels.
  const lvx::image::Bitmap first = doc.RenderPage(1, 18);
  const lvx::media::PdfPageSize s = doc.GetPageSize(1);
  if (first.IsEmpty() && s.width * s.height * 0.0625 < 1e6) __builtin_trap();
  if (pages > 1) doc.RenderPage(pages, 9);
  return 0;
}
