// Decoding PNG and JPEG through the imaging layer against the same files decoded with the
// libraries directly, in one run. The layer should stay within 10 percent of the direct path.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <jpeglib.h>
#include <vector>

#include "platform/image/decode.h"
#include "tests/support/image_fixtures.h"

namespace {

namespace fx = lvx::image::testing;

// Two pairs of benchmarks decode one in-memory picture per format, through the layer and by direct
// library calls. The input is made on first use and kept in a static, so both sides of a pair read
// identical bytes. Each round starts with a fresh output, and DoNotOptimize on its pixel pointer
// keeps the result in use.
const fx::Bytes& PngFile() {
  static const fx::Bytes bytes = [] {
    fx::PngSpec spec;
    spec.width = 1024;
    spec.height = 768;
    return fx::MakePng(spec);
  }();
  return bytes;
}
const fx::Bytes& JpegFile() {
  static const fx::Bytes bytes = fx::MakeJpeg(1024, 768, false);
  return bytes;
}

void LayerPng(benchmark::State& state) {
  for (auto _ : state) {
    lvx::image::Picture p;
    if (lvx::image::Decode(lvx::image::kTypePng, PngFile().data(), PngFile().size(), 0, p) != 0)
      state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(p.bits.data());
  }
}

void DirectPng(benchmark::State& state) {
  for (auto _ : state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, PngFile().data(), PngFile().size());
    // This is set between the two read calls: the first fills in the file's own format, and the
    // size macro and the second use this one, giving 1024 * 768 * 3 = 2359296 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> out(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, out.data(), 0, nullptr);
    benchmark::DoNotOptimize(out.data());
  }
}

void LayerJpeg(benchmark::State& state) {
  for (auto _ : state) {
    lvx::image::Picture p;
    if (lvx::image::Decode(lvx::image::kTypeJpeg, JpegFile().data(), JpegFile().size(), 0, p) != 0)
      state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(p.bits.data());
  }
}

void DirectJpeg(benchmark::State& state) {
  for (auto _ : state) {
    jpeg_decompress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, JpegFile().data(), JpegFile().size());
    jpeg_read_header(&c, TRUE);
    // Reading the header sets a default output colour space, so this choice must come after it and
    // before the start call, which settles the output size.
    c.out_color_space = JCS_RGB;
    jpeg_start_decompress(&c);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(c.output_width) * c.output_height * 3);
    while (c.output_scanline < c.output_height) {
      // The library advances output_scanline as it reads, which moves the target and ends the
      // loop; row 2 starts at byte 2 * 1024 * 3 = 6144.
      JSAMPROW row = &out[static_cast<std::size_t>(c.output_scanline) * c.output_width * 3];
      jpeg_read_scanlines(&c, &row, 1);
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    benchmark::DoNotOptimize(out.data());
  }
}

}  // namespace

BENCHMARK(DirectPng)->Unit(benchmark::kMillisecond);
BENCHMARK(LayerPng)->Unit(benchmark::kMillisecond);
BENCHMARK(DirectJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(LayerJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
