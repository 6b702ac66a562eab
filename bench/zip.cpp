// "Zip.Add" and "Zip.Extract" (the engines beneath them) on a generated tree, against the zip
// and unzip commands in the same run. Run: bench_zip --benchmark_min_time=1
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/zip/zip_ops.h"

namespace fs = std::filesystem;

namespace {

// A tree of text-like files (compressible about as much as source code or documents):
// 8 folders of 40 files from 1 KiB to 512 KiB, about 48 MiB in all.
struct Tree {
  fs::path root;
  std::uint64_t bytes = 0;
  // The files are written during construction, before the first timed pass, and bytes ends up as
  // the uncompressed total that the benchmarks report throughput against. The fixed seed gives the
  // same sizes and text on each run, which keeps results comparable.
  Tree() {
    std::string tmpl = (fs::temp_directory_path() / "lvx-zip-bench-XXXXXX").string();
    // mkdtemp replaces the X characters inside tmpl itself, so root may only be taken from tmpl
    // after this call.
    if (!mkdtemp(tmpl.data())) std::abort();
    root = tmpl;
    std::mt19937 rng(42);
    const char* words[] = {"alpha ", "beta ",   "gamma ", "delta ", "page ",    "button ",
                           "image ", "script ", "0123 ",  "\n",     "Lumivex ", "archive "};
    for (int d = 0; d < 8; ++d) {
      fs::path folder = root / "src" / ("folder" + std::to_string(d));
      fs::create_directories(folder);
      for (int f = 0; f < 40; ++f) {
        // The shift is 0 to 9, so sizes are powers of two: 1024 << 0 is 1 KiB and 1024 << 9 is 512
        // KiB.
        std::size_t size = std::size_t(1024) << (rng() % 10);
        std::string text;
        text.reserve(size + 16);
        while (text.size() < size) {
          text += words[rng() % 12];
          if (rng() % 7 == 0) text += std::to_string(rng());
        }
        // The last word or number can run past size; cutting it off keeps bytes equal to what is
        // written to disk.
        text.resize(size);
        std::ofstream(folder / ("file" + std::to_string(f) + ".txt"), std::ios::binary) << text;
        bytes += size;
      }
    }
  }
  ~Tree() {
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

// The first benchmark to run builds the tree and the others share it. Its removal at exit also
// takes the archives and output folders, since they are placed under root.
Tree& GetTree() {
  static Tree tree;
  return tree;
}

void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) std::abort();
}

void BM_ZipAdd(benchmark::State& state) {
  Tree& tree = GetTree();
  const std::string archive = (tree.root / "ours.zip").string();
  for (auto _ : state) {
    fs::remove(archive);
    lvx::zip::AddRequest req{archive, {(tree.root / "src").string()}, true, true, 6, ""};
    if (lvx::zip::AddToArchive(req, [](const std::string&, int, bool) { return true; }) != 0) std::abort();
  }
  // Throughput counts uncompressed input, so the figures do not depend on how small the archive
  // became.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * tree.bytes));
}

void BM_ZipCommand(benchmark::State& state) {
  Tree& tree = GetTree();
  const std::string archive = (tree.root / "tool.zip").string();
  for (auto _ : state) {
    fs::remove(archive);
    Run("cd '" + tree.root.string() + "' && zip -q -r -6 '" + archive + "' src");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * tree.bytes));
}

void BM_ZipExtract(benchmark::State& state) {
  Tree& tree = GetTree();
  const std::string archive = (tree.root / "tool.zip").string();
  // BM_ZipCommand leaves this archive behind, but a benchmark filter may have skipped it; it is
  // then made here, outside the timed loop.
  if (!fs::exists(archive)) Run("cd '" + tree.root.string() + "' && zip -q -r -6 '" + archive + "' src");
  const fs::path out = tree.root / "out-ours";
  for (auto _ : state) {
    // Clearing the old output is timed here and in BM_UnzipCommand alike, so both figures carry
    // the same extra work.
    fs::remove_all(out);
    fs::create_directories(out);
    lvx::zip::ExtractRequest req{archive, {"*.*"}, out.string(), true, true, false, true, ""};
    if (lvx::zip::ExtractToFolder(req, [](const std::string&, int, bool) { return true; }) != 0) std::abort();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * tree.bytes));
}

void BM_UnzipCommand(benchmark::State& state) {
  Tree& tree = GetTree();
  const std::string archive = (tree.root / "tool.zip").string();
  if (!fs::exists(archive)) Run("cd '" + tree.root.string() + "' && zip -q -r -6 '" + archive + "' src");
  const fs::path out = tree.root / "out-tool";
  for (auto _ : state) {
    fs::remove_all(out);
    fs::create_directories(out);
    Run("unzip -q -o '" + archive + "' -d '" + out.string() + "'");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * tree.bytes));
}

}  // namespace

// Wall time is needed because the command benchmarks do their work in child processes, whose CPU
// time is not charged to this one.
BENCHMARK(BM_ZipAdd)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZipCommand)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZipExtract)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnzipCommand)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
