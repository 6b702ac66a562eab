// Memory of prepared page backgrounds: the peak resident memory after visiting 100 and 1,000
// picture pages of 800x600 (each page prepares its own picture, 1.83 MiB), with the background
// cache's default budget, and for comparison without a budget (every picture kept, as before the
// cache). Each case runs in a child process of its own, so that each peak is its own.

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_project.h"
#include "core/pages/BackgroundCache.h"
#include "core/pages/LumivexMenuPage.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"

namespace {

constexpr int kPictures = 10;  // distinct files; every page still prepares its own copy

long StatusKiB(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + key.size(), nullptr, 10);
  return -1;
}

struct Result {
  long baseKiB = -1, peakKiB = -1;
  std::size_t heldBytes = 0;
};

// In the child: writes the pictures, makes the pages and draws each page's background once, in
// page order, as visits do.
Result Visit(int pages, bool budgeted) {
  Result r;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ui::Application::Ensure();
  lvx::test::TempDir dir;
  std::vector<std::string> pictures;
  for (int i = 0; i < kPictures; ++i) {
    pictures.push_back(dir.Path() + "/page" + std::to_string(i) + ".png");
    if (!lvx::bench::MakeBackground(i).save(QString::fromStdString(pictures.back()), "PNG")) {
      std::fprintf(stderr, "page memory: cannot write %s\n", pictures.back().c_str());
      return r;
    }
  }
  if (!budgeted) CBackgroundCache::Shared().SetBudget(std::numeric_limits<std::size_t>::max());
  std::vector<std::unique_ptr<CLumivexMenuPage>> list;
  for (int i = 0; i < pages; ++i) {
    auto page = std::make_unique<CLumivexMenuPage>();
    page->SetViewPageSize({lvx::bench::kPageWidth, lvx::bench::kPageHeight});
    page->m_useCustomSettings = true;
    page->m_backgroundType = CLumivexMenuPage::kImage;
    page->m_imageStretchMode = CLumivexMenuPage::kStretched;
    page->m_imageFile = pictures[i % kPictures];
    list.push_back(std::move(page));
  }
  ui::DC dc(lvx::bench::kPageWidth, lvx::bench::kPageHeight);
  const lvx::base::Rect rect{0, 0, lvx::bench::kPageWidth, lvx::bench::kPageHeight};
  list[0]->DrawBackground(dc, rect, {0, 0});  // the decoders' own first-use memory
  r.baseKiB = StatusKiB("VmHWM");
  for (auto& page : list) page->DrawBackground(dc, rect, {0, 0});
  r.peakKiB = StatusKiB("VmHWM");
  r.heldBytes = CBackgroundCache::Shared().GetBytesHeld();
  return r;
}

Result VisitInChild(int pages, bool budgeted) {
  int fds[2];
  Result r;
  if (pipe(fds) != 0) return r;
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const Result child = Visit(pages, budgeted);
    (void)!write(fds[1], &child, sizeof child);
    _exit(0);
  }
  close(fds[1]);
  if (read(fds[0], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) r = Result();
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "page memory: the child failed (%d)\n", status);
  return r;
}

void PageMemory(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  const bool budgeted = state.range(1) != 0;
  Result r;
  for (auto _ : state) r = VisitInChild(pages, budgeted);
  if (r.peakKiB < 0) {
    state.SkipWithError("the pages could not be visited");
    return;
  }
  state.counters["peak_MiB"] = r.peakKiB / 1024.0;
  state.counters["growth_MiB"] = (r.peakKiB - r.baseKiB) / 1024.0;
  state.counters["held_MiB"] = static_cast<double>(r.heldBytes) / (1 << 20);
  std::printf("%d pages visited, %s: peak %.0f MiB (%.0f MiB above the first page), backgrounds held %.0f MiB\n",
              pages, budgeted ? "default budget" : "no budget", r.peakKiB / 1024.0, (r.peakKiB - r.baseKiB) / 1024.0,
              static_cast<double>(r.heldBytes) / (1 << 20));
}

}  // namespace

BENCHMARK(PageMemory)
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
