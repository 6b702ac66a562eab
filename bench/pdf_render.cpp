// One PDF page rendered at 150 dpi through the platform's PDF document (the "pdf" module over
// Qt PDF), against `pdftoppm -r 150` of the same page in the same run. The page (written here
// with QPdfWriter) is an A4 page of body text in three faces, ruled tables, gradients, curves and
// a photograph-like picture. Target: opening and rendering take at most pdftoppm's time.
// BM_RenderPage is the page drawn again from an open document (what the viewer does when it
// scrolls or zooms).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRadialGradient>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/media/pdf_view.h"
#include "platform/ui/app/application.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

void WritePage(const std::string& path) {
  QPdfWriter writer(QString::fromStdString(path));
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setResolution(72);
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter p(&writer);
  p.setRenderHint(QPainter::Antialiasing);
  // A picture with a smooth and a noisy part, as a photograph has.
  QImage photo(900, 600, QImage::Format_RGB32);
  for (int y = 0; y < photo.height(); ++y)
    for (int x = 0; x < photo.width(); ++x)
      photo.setPixel(x, y, qRgb((x * 255) / 900, (y * 255) / 600, ((x ^ y) * 37) & 0xFF));
  p.drawImage(QRectF(300, 40, 260, 173), photo);
  QLinearGradient band(0, 0, 595, 0);
  band.setColorAt(0, QColor(20, 60, 160));
  band.setColorAt(1, QColor(200, 230, 255));
  p.fillRect(QRectF(0, 0, 595, 30), band);
  const char* faces[] = {"Liberation Serif", "Liberation Sans", "DejaVu Sans Mono"};
  const std::string words =
      "The quick brown fox jumps over the lazy dog while the slide show fades from one picture to "
      "the next and the page keeps its layout in every window size. ";
  for (int line = 0; line < 70; ++line) {
    QFont font(faces[line % 3], 8 + (line % 3));
    p.setFont(font);
    p.setPen(QColor(line * 3 % 80, 0, 0));
    p.drawText(QPointF(36, 240 + line * 8.5), QString::fromStdString(words.substr(line % 40) + words));
  }
  p.setPen(QPen(Qt::black, 0.5));
  for (int r = 0; r <= 10; ++r) p.drawLine(QPointF(36, 60 + r * 16), QPointF(280, 60 + r * 16));
  for (int c = 0; c <= 6; ++c) p.drawLine(QPointF(36 + c * 40.6, 60), QPointF(36 + c * 40.6, 220));
  QPainterPath curve;
  curve.moveTo(40, 820);
  for (int i = 0; i < 40; ++i)
    curve.cubicTo(40 + i * 13, 780 + (i % 2) * 60, 46 + i * 13, 840, 53 + i * 13, 815);
  QRadialGradient glow(QPointF(480, 780), 60);
  glow.setColorAt(0, Qt::yellow);
  glow.setColorAt(1, Qt::darkRed);
  p.setBrush(glow);
  p.drawPath(curve);
  p.drawEllipse(QPointF(480, 780), 50, 35);
}

struct Files {
  Files() {
    ui::Application::Ensure();
    root = fs::temp_directory_path() / ("lvx-bench-pdf-" + std::to_string(::getpid()));
    fs::create_directories(root);
    WritePage(Path());
  }
  ~Files() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  std::string Path() const { return (root / "page.pdf").string(); }
  fs::path root;
};

Files& GetFiles() {
  static Files files;
  return files;
}

void Count(benchmark::State& state, const lvx::image::Bitmap& page) {
  state.counters["width"] = page.Width();
  state.counters["height"] = page.Height();
}

// What pdftoppm does in one run: open the file, render the page, hand out its pixels.
void BM_OpenAndRenderPage(benchmark::State& state) {
  const std::string path = GetFiles().Path();
  lvx::image::Bitmap page;
  for (auto _ : state) {
    lvx::media::PdfDocument doc;
    if (!doc.Open(path)) {
      state.SkipWithError("the pdf module did not open the page");
      break;
    }
    page = doc.RenderPage(1, 150);
    benchmark::DoNotOptimize(page.Data());
  }
  Count(state, page);
}
BENCHMARK(BM_OpenAndRenderPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderPage(benchmark::State& state) {
  lvx::media::PdfDocument doc;
  if (!doc.Open(GetFiles().Path())) {
    state.SkipWithError("the pdf module did not open the page");
    return;
  }
  lvx::image::Bitmap page;
  for (auto _ : state) {
    page = doc.RenderPage(1, 150);
    benchmark::DoNotOptimize(page.Data());
  }
  Count(state, page);
}
BENCHMARK(BM_RenderPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// pdftoppm's picture of the same page at the same resolution, written to a file in the temporary
// folder (its cheapest output, the raw pixel format).
void BM_Pdftoppm(benchmark::State& state) {
  const std::string path = GetFiles().Path();
  const std::string out = (GetFiles().root / "out").string();
  for (auto _ : state) {
    std::vector<char*> argv = {const_cast<char*>("pdftoppm"),
                               const_cast<char*>("-r"),
                               const_cast<char*>("150"),
                               const_cast<char*>("-f"),
                               const_cast<char*>("1"),
                               const_cast<char*>("-l"),
                               const_cast<char*>("1"),
                               const_cast<char*>("-singlefile"),
                               const_cast<char*>(path.c_str()),
                               const_cast<char*>(out.c_str()),
                               nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "pdftoppm", nullptr, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("pdftoppm is not installed (scripts/install-deps.sh)");
      break;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("pdftoppm failed");
      break;
    }
  }
}
BENCHMARK(BM_Pdftoppm)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
