// "Crypto.MD5DigestFromFile" and Base64 of a 256 MiB file against md5sum and base64, "XML.Load"
// of a 50 MiB document against xmllint --noout, and "String.Replace" on a 10 MiB text against
// Lua's string.gsub with a plain pattern; each pair in the same run, through the script engine.
// Run: bench_compute --benchmark_min_time=1
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "tests/support/LuaTestEngine.h"

namespace fs = std::filesystem;

namespace {

// The input files, generated once into a fresh temporary folder and deleted with it when the
// object is destroyed.
struct Files {
  fs::path root;
  // 268,435,456 bytes, a whole multiple of the 1 MiB block below: the loop writes 256 full blocks,
  // so this figure is also the file's real size, on which the byte rates rest.
  std::uint64_t binaryBytes = 256ull << 20;
  std::uint64_t xmlBytes = 0;
  Files() {
    // mkdtemp replaces the X's in place, so it needs a writable string, and root is taken only
    // after it has succeeded.
    std::string tmpl = (fs::temp_directory_path() / "lvx-compute-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    root = tmpl;
    {
      // The fixed seed gives the same bytes in every run.
      std::mt19937_64 rng(7);
      std::ofstream out(root / "data.bin", std::ios::binary);
      std::string block(1 << 20, '\0');
      for (std::uint64_t done = 0; done < binaryBytes; done += block.size()) {
        for (size_t i = 0; i < block.size(); i += 8) {
          const std::uint64_t v = rng();
          std::memcpy(&block[i], &v, 8);
        }
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
      }
    }
    {
      // A catalogue of records with attributes, text, entities and comments, about 50 MiB.
      std::ofstream out(root / "doc.xml", std::ios::binary);
      std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<catalog>\n";
      // The size is tested before each record, so the text passes 50 MiB by less than one record
      // plus the closing tag; xmlBytes therefore takes the real length.
      for (int i = 0; text.size() < (50u << 20); ++i) {
        text += "  <book id=\"" + std::to_string(i) + "\" lang='en'>\n    <title>Title " + std::to_string(i) +
                " &amp; more</title>\n    <author>Author Name</author>\n    <!-- note -->\n"
                "    <price currency=\"EUR\">12.50</price>\n    <descr><![CDATA[Some <b>text</b>]]></descr>\n"
                "  </book>\n";
      }
      text += "</catalog>\n";
      xmlBytes = text.size();
      out << text;
    }
  }
  ~Files() {
    // The error_code overload reports a failure without throwing, which would end the process from
    // inside a destructor.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  std::string Path(const char* name) const { return (root / name).string(); }
};

// Built at the first call, which the benchmarks make ahead of their timed loop, so generating the
// files is not measured.
Files& GetFiles() {
  static Files files;
  return files;
}

// One engine for all benchmarks: the global BenchText set by PrepareText must still be there in
// later Eval calls.
lvx::test::LuaTestEngine& Lua() {
  static lvx::test::LuaTestEngine lua;
  return lua;
}

// The command goes through the shell, which handles the quotes and redirections; its start-up is
// part of the measured time. A non-zero status, such as for a missing tool, ends the run.
void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) std::abort();
}

// A failed assert in the script arrives here as an error and aborts, so a failing action never
// yields a timing.
void Eval(const std::string& code) {
  const auto r = Lua().Eval(code);
  if (!r.ok) {
    std::fprintf(stderr, "%s\n", r.error.c_str());
    std::abort();
  }
}

void BM_MD5DigestFromFile(benchmark::State& state) {
  Files& f = GetFiles();
  for (auto _ : state) Eval("assert(#Crypto.MD5DigestFromFile('" + f.Path("data.bin") + "') == 32)");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.binaryBytes));
}

void BM_Md5sumCommand(benchmark::State& state) {
  Files& f = GetFiles();
  for (auto _ : state) Run("md5sum '" + f.Path("data.bin") + "' > /dev/null");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.binaryBytes));
}

void BM_Base64EncodeToFile(benchmark::State& state) {
  Files& f = GetFiles();
  // The assert on the last error turns an error the action only records into one that Eval sees.
  for (auto _ : state)
    Eval("Crypto.Base64EncodeToFile('" + f.Path("data.bin") + "', '" + f.Path("ours.b64") +
         "') assert(Application.GetLastError() == 0)");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.binaryBytes));
}

void BM_Base64Command(benchmark::State& state) {
  Files& f = GetFiles();
  for (auto _ : state) Run("base64 '" + f.Path("data.bin") + "' > '" + f.Path("tool.b64") + "'");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.binaryBytes));
}

void BM_XMLLoad(benchmark::State& state) {
  Files& f = GetFiles();
  for (auto _ : state) Eval("XML.Load('" + f.Path("doc.xml") + "') assert(Application.GetLastError() == 0)");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.xmlBytes));
}

void BM_XmllintCommand(benchmark::State& state) {
  Files& f = GetFiles();
  // --huge lifts the parser's built-in size limits.
  for (auto _ : state) Run("xmllint --noout --huge '" + f.Path("doc.xml") + "'");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.xmlBytes));
}

constexpr std::int64_t kTextBytes = 10 << 20;

// The library may call a benchmark function several times while it settles the iteration count,
// and three benchmarks share this text, so it is built once. The index i % 5 + 1 runs 2, 3, 4, 5,
// 1; five words make 30 bytes, and the loop stops at 10,485,761, one byte over kTextBytes.
void PrepareText() {
  static bool done = false;
  if (done) return;
  Eval("local words = {'alpha ', 'beta ', 'gamma ', 'needle ', 'delta '} local t = {} local n = 0 "
       "local i = 0 while n < " + std::to_string(kTextBytes) + " do i = i + 1 local w = words[i % 5 + 1] "
       "t[#t + 1] = w n = n + #w end BenchText = table.concat(t)");
  done = true;
}

void BM_StringReplace(benchmark::State& state) {
  PrepareText();
  // Each replacement saves 3 bytes, so a shorter result proves that something was replaced.
  for (auto _ : state) Eval("local r = String.Replace(BenchText, 'needle', 'pin', true) assert(#r < #BenchText)");
  state.SetBytesProcessed(state.iterations() * kTextBytes);
}

void BM_StringReplaceNoCase(benchmark::State& state) {
  PrepareText();
  // The text holds only lower-case "needle", so the assert passes only if the search ignores case.
  for (auto _ : state) Eval("local r = String.Replace(BenchText, 'NEEDLE', 'pin') assert(#r < #BenchText)");
  state.SetBytesProcessed(state.iterations() * kTextBytes);
}

void BM_LuaGsubPlain(benchmark::State& state) {
  PrepareText();
  // "needle" has no pattern characters, so gsub matches it literally; r keeps the first of its two
  // results.
  for (auto _ : state) Eval("local r = string.gsub(BenchText, 'needle', 'pin') assert(#r < #BenchText)");
  state.SetBytesProcessed(state.iterations() * kTextBytes);
}

}  // namespace

// Wall-clock time, because the commands work in child processes whose CPU time is not counted as
// this process's own.
BENCHMARK(BM_MD5DigestFromFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Md5sumCommand)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Base64EncodeToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Base64Command)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_XMLLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_XmllintCommand)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StringReplace)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StringReplaceNoCase)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LuaGsubPlain)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
