// The fresh process of the PDF benchmark (bench/pdf_render.cpp): what the runtime does to show a
// page, from a cold start. It opens the file through the platform's document (the "pdf" module),
// renders page 1 at 150 dpi into the runtime's picture and writes that picture as a binary PPM,
// as pdftoppm writes its pixels; then it exits. It is a program of its own so that the process
// maps what a render needs (the module and what the module brings) and not the benchmark's own
// libraries or the rest of the runtime.
//   bench_pdf_render_once PDF OUT
#include <cstdio>
#include <string>
#include <vector>

#include "platform/image/bitmap.h"
#include "platform/media/pdf_view.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  lvx::media::PdfDocument doc;
  if (!doc.Open(argv[1])) return 1;
  const lvx::image::Bitmap page = doc.RenderPage(1, 150);
  if (page.IsEmpty()) return 1;
  std::FILE* f = std::fopen(argv[2], "wb");
  if (f == nullptr) return 1;
  std::fprintf(f, "P6\n%d %d\n255\n", page.Width(), page.Height());
  std::vector<unsigned char> row(static_cast<std::size_t>(page.Width()) * 3);
  for (int y = 0; y < page.Height(); ++y) {
    const std::uint32_t* in = page.Row(y);
    for (int x = 0; x < page.Width(); ++x) {
      row[3 * x] = static_cast<unsigned char>(lvx::image::RedOf(in[x]));
      row[3 * x + 1] = static_cast<unsigned char>(lvx::image::GreenOf(in[x]));
      row[3 * x + 2] = static_cast<unsigned char>(lvx::image::BlueOf(in[x]));
    }
    std::fwrite(row.data(), 1, row.size(), f);
  }
  return std::fclose(f) == 0 ? 0 : 1;
}
