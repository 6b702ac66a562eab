// 1,000 objects of mixed kinds (labels, hotspots, picture buttons, paragraphs, images, inputs,
// check boxes and progress bars) made by "Page.CreateObject" from property tables and the page
// drawn, against the same objects loaded from the project file and drawn, in the same run
// (target: at most 1.5 times). Both sides start from a project file opened by a new document
// and end with the page painted into an off-screen picture; the objects of the file are read
// from the same tables by the same readers, so both pages hold the same objects.
// The script switches the redraw off while it makes the objects and on again, which draws the
// page once, as a script making many objects does. A second figure keeps the redraw on, so that
// the factory draws each new object at once (not a target: on the offscreen platform every
// such paint also copies the whole window).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/object_scene.h"
#include "core/pages/LumivexMenuPage.h"
#include "core/frame/MainFrame.h"
#include "core/document/RuntimeDoc.h"
#include "core/view/RuntimeView.h"
#include "objects/base/ObjectKind.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"
#include "tests/support/LuaTestEngine.h"
#include "tests/support/ProjectWriter.h"
#include "script/objects/ObjectKinds.h"

namespace {

constexpr int kObjects = 1000;
constexpr int kPageW = 980, kPageH = 620;

// Object i's kind, name and table: a grid of 40 by 25 cells.
constexpr const char* kTables = R"lua(
Kinds = {1, 8, 0, 1, 8, 2, 3, 7, 15, 11}
function ObjectTable(i)
  local col, row = (i - 1) % 40, (i - 1) // 40
  return Kinds[(i - 1) % #Kinds + 1], "O" .. i,
         {X = 5 + col * 24, Y = 5 + row * 24, Width = 22, Height = 22, Text = "T" .. i, TooltipText = "Object " .. i}
end
)lua";

struct Files {
  lvx::test::TempDir dir;
  std::string empty, full;

  Files() {
    empty = Write("empty.cdd", MakePage(false));
    full = Write("full.cdd", MakePage(true));
  }

  static std::unique_ptr<CLumivexMenuPage> MakePage(bool withObjects) {
    auto page = std::make_unique<CLumivexMenuPage>();
    page->m_name = "Page1";
    page->m_useCustomSettings = true;
    if (!withObjects) return page;
    // The objects of the file, read from the same tables by the kinds' own readers.
    lvx::test::LuaTestEngine lua;
    lua_State* L = lua.L();
    lua.Run(kTables);
    for (int i = 1; i <= kObjects; ++i) {
      lua_getglobal(L, "ObjectTable");
      lua_pushinteger(L, i);
      lua_call(L, 1, 3);
      const ScriptObjectKind* kind =
          FindScriptObjectKind(ProductObjectKinds(), static_cast<int>(lua_tointeger(L, -3)));
      std::unique_ptr<CLumivexBaseObject> object = kind->description.create();
      object->SetName(lua_tostring(L, -2));
      kind->read(*object, L, lua_gettop(L), {});
      lua_pop(L, 3);
      page->AddObject(std::move(object));
    }
    return page;
  }

  std::string Write(const char* name, std::unique_ptr<CLumivexMenuPage> page) {
    lvx::test::ProjectWriter writer;
    writer.m_info.m_pageWidth = kPageW;
    writer.m_info.m_pageHeight = kPageH;
    writer.m_info.m_globals.m_script = kTables;
    writer.m_pages.push_back(std::move(page));
    const std::string path = dir.Make(name);
    std::string error;
    if (!writer.Write(path, &error)) std::fprintf(stderr, "object_factory: %s\n", error.c_str());
    return path;
  }
};

Files& TheFiles() {
  static Files files;
  return files;
}

struct Run {
  std::unique_ptr<CRuntimeDoc> doc;
  std::unique_ptr<CMainFrame> frame;

  explicit Run(const std::string& path) : doc(std::make_unique<CRuntimeDoc>(lvx::test::TestServices())) {
    doc->OnNewDocument(path);
    frame = lvx::bench::ShowProject(*doc);
  }
  ~Run() {
    if (frame && frame->IsWindow()) frame->DestroyWindow();
    frame.reset();
    doc.reset();
  }
};

void Paint(Run& run, ui::DC& dc) { run.frame->GetView()->PrintWindow(dc); }

void MadeAgainstLoaded(benchmark::State& state, bool eachDrawn) {
  Files& files = TheFiles();
  const std::string loop = "for i = 1, " + std::to_string(kObjects) + " do Page.CreateObject(ObjectTable(i)) end";
  const std::string script = eachDrawn ? loop : "Application.SetRedraw(false) " + loop + " Application.SetRedraw(true)";
  ui::DC dc(kPageW, kPageH);
  double tablesMs = 0, fileMs = 0;
  long n = 0;
  std::size_t made = 0, loaded = 0;
  for (auto _ : state) {
    const bool tablesFirst = (n & 1) == 0;
    for (int k = 0; k < 2; ++k) {
      const bool tables = (k == 0) == tablesFirst;
      const double t0 = lvx::bench::ProcessCpuMs();
      {
        Run run(tables ? files.empty : files.full);
        if (tables) run.doc->RunScript(script, "Bench", "");
        Paint(run, dc);
        (tables ? made : loaded) = run.doc->GetCurrentPage()->GetObjectCount();
      }
      (tables ? tablesMs : fileMs) += lvx::bench::ProcessCpuMs() - t0;
    }
    ++n;
  }
  if (n == 0 || fileMs <= 0) return;
  state.counters["file_ms"] = fileMs / static_cast<double>(n);
  state.counters["tables_ms"] = tablesMs / static_cast<double>(n);
  state.counters["ratio"] = tablesMs / fileMs;
  std::printf("%zu objects made from tables%s and drawn: %.1f ms; %zu loaded from the file and drawn: %.1f ms; "
              "ratio %.2f%s\n",
              made, eachDrawn ? ", each drawn at once," : "", tablesMs / static_cast<double>(n), loaded,
              fileMs / static_cast<double>(n), tablesMs / fileMs, eachDrawn ? "" : " (target at most 1.5)");
}

void ThousandObjectsFromTables(benchmark::State& state) { MadeAgainstLoaded(state, false); }
void ThousandObjectsFromTablesEachDrawn(benchmark::State& state) { MadeAgainstLoaded(state, true); }

}  // namespace

BENCHMARK(ThousandObjectsFromTables)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(ThousandObjectsFromTablesEachDrawn)->Unit(benchmark::kMillisecond)->Iterations(6);

int main(int argc, char** argv) {
  ui::Application::Ensure();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
