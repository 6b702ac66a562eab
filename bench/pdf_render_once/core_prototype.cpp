// Prototype of the fastest fresh process found for the PDF benchmark (bench/pdf_render.cpp,
// BM_FreshProcessCorePrototype): the document drawn through poppler's core library instead of
// its Qt 6 binding, so that a process that only draws pages maps no Qt at all, with Splash
// drawing 32-bit pixels that the runtime's picture takes over as they are (no copy). It does
// what the "pdf" module's document does for one page: the load on a thread of its own with the
// module's deadline, every page of the tree checked for a size, the page drawn at the size the
// module computes with the module's render settings and give-up callback; then it writes the
// picture as bench_pdf_render_once does. What it leaves out is the module itself (one small
// shared object more to load) and the platform's module lookup.
//   bench_pdf_render_core_prototype PDF OUT
#include <poppler/Error.h>
#include <poppler/GlobalParams.h>
#include <poppler/PDFDoc.h>
#include <poppler/Page.h>
#include <poppler/SplashOutputDev.h>
#include <poppler/splash/SplashBitmap.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/image/bitmap.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Size {
  double width = 0, height = 0;
};

Size PageSize(Page* page) {
  const bool turned = page->getRotate() == 90 || page->getRotate() == 270;
  return turned ? Size{page->getCropHeight(), page->getCropWidth()}
                : Size{page->getCropWidth(), page->getCropHeight()};
}

std::unique_ptr<PDFDoc> LoadNow(const std::string& path, std::vector<Size>& sizes) {
  auto doc = std::make_unique<PDFDoc>(std::make_unique<GooString>(path));
  if (!doc->isOk()) return nullptr;
  const int count = doc->getNumPages();
  if (count <= 0) return nullptr;
  for (int i = 1; i <= count; ++i) {
    Page* page = doc->getPage(i);
    if (page == nullptr) return nullptr;
    const Size s = PageSize(page);
    if (!(s.width > 0) || !(s.height > 0) || !std::isfinite(s.width) || !std::isfinite(s.height))
      return nullptr;
    sizes.push_back(s);
  }
  return doc;
}

// As the module: a thread of its own, waited for at most 1.5 s.
std::unique_ptr<PDFDoc> LoadBounded(const std::string& path, std::vector<Size>& sizes) {
  struct Job {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::unique_ptr<PDFDoc> doc;
    std::vector<Size> sizes;
  };
  auto job = std::make_shared<Job>();
  std::thread([job, path] {
    std::vector<Size> s;
    std::unique_ptr<PDFDoc> doc = LoadNow(path, s);
    std::lock_guard<std::mutex> lock(job->mutex);
    job->doc = std::move(doc);
    job->sizes = std::move(s);
    job->finished = true;
    job->done.notify_all();
  }).detach();
  std::unique_lock<std::mutex> lock(job->mutex);
  if (!job->done.wait_for(lock, std::chrono::milliseconds(1500), [&] { return job->finished; }))
    return nullptr;
  sizes = std::move(job->sizes);
  return std::move(job->doc);
}

bool TooLong(void* deadline) { return Clock::now() > *static_cast<Clock::time_point*>(deadline); }

lvx::image::Bitmap Render(PDFDoc& doc, int page, Size points, double dpi) {
  const int width = std::max(1, static_cast<int>(std::lround(points.width * dpi / 72.0)));
  const int height = std::max(1, static_cast<int>(std::lround(points.height * dpi / 72.0)));
  SplashColor paper = {255, 255, 255, 255};
  SplashOutputDev out(splashModeXBGR8, 4, false, paper, true, splashThinLineDefault, false);
  out.setFontAntialias(true);
  out.setVectorAntialias(true);
  out.setFreeTypeHinting(false, false);
  out.startDoc(&doc);
  Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
  doc.displayPageSlice(&out, page, width * 72.0 / points.width, height * 72.0 / points.height, 0, false, true,
                       false, 0, 0, width, height, TooLong, &deadline);
  SplashBitmap* bitmap = out.getBitmap();
  if (bitmap == nullptr || bitmap->getWidth() != width || bitmap->getHeight() != height ||
      bitmap->getRowSize() != width * 4)
    return {};
  auto* pixels = reinterpret_cast<std::uint32_t*>(bitmap->takeData());
  return lvx::image::Bitmap::Adopt(width, height, pixels, std::free, pixels);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  globalParams = std::make_unique<GlobalParams>();
  setErrorCallback([](ErrorCategory, Goffset, const char*) {});
  std::vector<Size> sizes;
  std::unique_ptr<PDFDoc> doc = LoadBounded(argv[1], sizes);
  if (!doc) return 1;
  const lvx::image::Bitmap page = Render(*doc, 1, sizes[0], 150);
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
