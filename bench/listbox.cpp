// "ListBox.AddItem" of 100,000 items into a list box whose window is shown, and
// "ListBox.FindItem" over them (a wildcard pattern that only the last item matches), through
// the document's script road, against the same filling and wildcard search done directly on a
// plain QListWidget in the same run. Target: at most 1.5 times the plain list's time.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>

#include <memory>
#include <string>

#include "core/project/ProjectData.h"
#include "objects/forms/ListBoxObject.h"
#include "platform/ui/app/application.h"
#include "tests/support/LuaTestEngine.h"

namespace {

constexpr int kItems = 100000;

struct ListBoxScene {
  ListBoxScene() {
    ui::Application::Ensure();
    auto project = std::make_unique<CProjectData>();
    auto page = std::make_unique<CLumivexMenuPage>();
    page->m_name = "P";
    auto list = std::make_unique<CLumivexListBoxObject>();
    list->SetName("L");
    list->SetRect({10, 10, 300, 400});
    object = static_cast<CLumivexListBoxObject*>(page->AddObject(std::move(list)));
    project->m_pages.push_back(std::move(page));
    lua.Doc().OpenProject(std::move(project));
    lua.Doc().JumpToPage(0, true);
    window.CreateFrame("bench", ui::WS_Visible, {0, 0, 320, 420});
    object->Draw(&window, nullptr, nullptr, 0);
  }
  ~ListBoxScene() {
    object->ReleaseResources();
    window.DestroyWindow();
  }
  lvx::test::LuaTestEngine lua;
  ui::Window window;
  CLumivexListBoxObject* object = nullptr;
};

const std::string kFill =
    "ListBox.DeleteItem('L', -1)\nfor i = 1, " + std::to_string(kItems) + " do ListBox.AddItem('L', 'Item ' .. i) end";
const std::string kFind = "found = ListBox.FindItem('L', -1, 0, '*" + std::to_string(kItems) + "')";

void BM_ListBoxAddItem(benchmark::State& state) {
  ListBoxScene scene;
  for (auto _ : state) {
    scene.lua.Run(kFill);
    // The list takes in entries added at its end together; reading one puts them all in, so
    // the figure holds the whole filling of the window's list.
    if (CLVXListBox* w = scene.object->GetListWindow()) benchmark::DoNotOptimize(w->GetText(0));
  }
  state.counters["items"] = scene.object->GetListWindow() ? scene.object->GetListWindow()->GetCount() : 0;
}
BENCHMARK(BM_ListBoxAddItem)->Unit(benchmark::kMillisecond);

// The floor under the script's figure: the same loop and texts, handed to a C function that
// does nothing.
void BM_ScriptLoopOnly(benchmark::State& state) {
  ListBoxScene scene;
  lua_register(scene.lua.L(), "Ignore", [](lua_State*) { return 0; });
  const std::string loop = "for i = 1, " + std::to_string(kItems) + " do Ignore('L', 'Item ' .. i) end";
  for (auto _ : state) scene.lua.Run(loop);
}
BENCHMARK(BM_ScriptLoopOnly)->Unit(benchmark::kMillisecond);

void BM_QListWidgetAddItem(benchmark::State& state) {
  ui::Application::Ensure();
  QListWidget list;
  list.resize(290, 390);
  list.show();
  for (auto _ : state) {
    list.clear();
    for (int i = 1; i <= kItems; ++i) list.addItem(QStringLiteral("Item %1").arg(i));
  }
  state.counters["items"] = list.count();
}
BENCHMARK(BM_QListWidgetAddItem)->Unit(benchmark::kMillisecond);

void BM_ListBoxFindItem(benchmark::State& state) {
  ListBoxScene scene;
  scene.lua.Run(kFill);
  for (auto _ : state) scene.lua.Run(kFind);
  const lvx::test::LuaResult r = scene.lua.Eval("return found");
  state.counters["found"] = r.ok ? std::stod(r[0]) : -2;
}
BENCHMARK(BM_ListBoxFindItem)->Unit(benchmark::kMillisecond);

void BM_QListWidgetFindItem(benchmark::State& state) {
  ui::Application::Ensure();
  QListWidget list;
  for (int i = 1; i <= kItems; ++i) list.addItem(QStringLiteral("Item %1").arg(i));
  int found = -1;
  for (auto _ : state) {
    const auto hits = list.findItems(QStringLiteral("*%1").arg(kItems), Qt::MatchWildcard);
    found = hits.isEmpty() ? -1 : list.row(hits.front()) + 1;
  }
  state.counters["found"] = found;
}
BENCHMARK(BM_QListWidgetFindItem)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
