// 100,000 nodes put into a tree window that is shown, against a plain QTreeWidget filled with
// the same texts in the same run: through the control's own interface (appending at the top
// level, and below 1,000 parents), and through the tree window's node operation by path, as
// the "Tree" library's insertion will use it (each node appended at the path after the last).
// The data tree's insertion by path is measured beside them, and "Tree.InsertNode" from a
// script through the document's script road into the shown window of a Tree object. Target for
// the library's figure: at most 1.5 times the plain tree's (BM_QTreeWidgetInsertTopLevel).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

#include "core/project/ProjectData.h"
#include "objects/tree/DataTree.h"
#include "objects/tree/LVXTreeCtrl.h"
#include "objects/tree/TreeObject.h"
#include "platform/ui/app/application.h"
#include "platform/ui/controls/tree_control.h"
#include "tests/support/LuaTestEngine.h"

namespace {

constexpr int kNodes = 100000;
constexpr int kParents = 1000;

std::vector<std::string> Texts() {
  std::vector<std::string> t;
  t.reserve(kNodes);
  for (int i = 1; i <= kNodes; ++i) t.push_back("Node " + std::to_string(i));
  return t;
}

struct Scene {
  Scene() {
    ui::Application::Ensure();
    window.CreateFrame("bench", ui::WS_Visible, {0, 0, 320, 420});
    tree.Create(&window, {10, 10, 300, 400}, 4400, ui::TreeStyle{});
  }
  ~Scene() {
    tree.DestroyWindow();
    window.DestroyWindow();
  }
  // Reading a node's place puts every waiting node into the view: the figure holds the
  // whole filling of the window.
  void Settle() { benchmark::DoNotOptimize(tree.GetItemRect(tree.GetChild(ui::kTreeTop, 0), false)); }
  ui::Window window;
  CLVXTreeCtrl tree;
};

void BM_TreeControlInsertTopLevel(benchmark::State& state) {
  Scene scene;
  const std::vector<std::string> texts = Texts();
  ui::TreeItemValues v;
  for (auto _ : state) {
    scene.tree.DeleteAllItems();
    for (const std::string& t : texts) {
      v.text = t;
      scene.tree.InsertItem(ui::kTreeTop, -1, v);
    }
    scene.Settle();
  }
  state.counters["nodes"] = scene.tree.GetCount();
}
BENCHMARK(BM_TreeControlInsertTopLevel)->Unit(benchmark::kMillisecond);

void BM_QTreeWidgetInsertTopLevel(benchmark::State& state) {
  ui::Application::Ensure();
  const std::vector<std::string> texts = Texts();
  QTreeWidget tree;
  tree.setHeaderHidden(true);
  tree.resize(290, 390);
  tree.show();
  for (auto _ : state) {
    tree.clear();
    for (const std::string& t : texts) {
      auto* item = new QTreeWidgetItem;
      item->setText(0, QString::fromStdString(t));
      tree.addTopLevelItem(item);
    }
    benchmark::DoNotOptimize(tree.visualItemRect(tree.topLevelItem(0)));
  }
  state.counters["nodes"] = tree.topLevelItemCount();
}
BENCHMARK(BM_QTreeWidgetInsertTopLevel)->Unit(benchmark::kMillisecond);

void BM_TreeControlInsertBelowParents(benchmark::State& state) {
  Scene scene;
  const std::vector<std::string> texts = Texts();
  ui::TreeItemValues v;
  for (auto _ : state) {
    scene.tree.DeleteAllItems();
    ui::TreeItem parent = ui::kTreeTop;
    for (int i = 0; i < kNodes; ++i) {
      v.text = texts[static_cast<std::size_t>(i)];
      if (i % (kNodes / kParents) == 0)
        parent = scene.tree.InsertItem(ui::kTreeTop, -1, v);
      else
        scene.tree.InsertItem(parent, -1, v);
    }
    scene.Settle();
  }
  state.counters["nodes"] = scene.tree.GetCount();
}
BENCHMARK(BM_TreeControlInsertBelowParents)->Unit(benchmark::kMillisecond);

void BM_QTreeWidgetInsertBelowParents(benchmark::State& state) {
  ui::Application::Ensure();
  const std::vector<std::string> texts = Texts();
  QTreeWidget tree;
  tree.setHeaderHidden(true);
  tree.resize(290, 390);
  tree.show();
  for (auto _ : state) {
    tree.clear();
    QTreeWidgetItem* parent = nullptr;
    for (int i = 0; i < kNodes; ++i) {
      auto* item = new QTreeWidgetItem;
      item->setText(0, QString::fromStdString(texts[static_cast<std::size_t>(i)]));
      if (i % (kNodes / kParents) == 0) {
        tree.addTopLevelItem(item);
        parent = item;
      } else {
        parent->addChild(item);
      }
    }
    benchmark::DoNotOptimize(tree.visualItemRect(tree.topLevelItem(0)));
  }
  state.counters["parents"] = tree.topLevelItemCount();
}
BENCHMARK(BM_QTreeWidgetInsertBelowParents)->Unit(benchmark::kMillisecond);

// The window's node operation: each node by its path, after the last one.
void BM_TreeWindowInsertNodeByPath(benchmark::State& state) {
  Scene scene;
  const std::vector<std::string> texts = Texts();
  CLVXTreeData record;
  std::string final;
  for (auto _ : state) {
    scene.tree.RemoveNode(CLVXTreeNodeIndex("0"));
    for (int i = 0; i < kNodes; ++i) {
      record.m_text = texts[static_cast<std::size_t>(i)];
      scene.tree.InsertNode(record, CLVXTreeNodeIndex(std::to_string(i + 1)), &final);
    }
    scene.Settle();
  }
  state.counters["nodes"] = scene.tree.GetCount();
}
BENCHMARK(BM_TreeWindowInsertNodeByPath)->Unit(benchmark::kMillisecond);

void BM_DataTreeInsertNodeByPath(benchmark::State& state) {
  const std::vector<std::string> texts = Texts();
  CLVXDataTree tree;
  for (auto _ : state) {
    tree.Clear();
    for (int i = 0; i < kNodes; ++i) {
      auto record = std::make_unique<CLVXTreeData>();
      record->m_text = texts[static_cast<std::size_t>(i)];
      tree.InsertDataNode(std::move(record), CLVXTreeNodeIndex(std::to_string(i + 1)));
    }
  }
  state.counters["nodes"] = tree.GetCount();
}
BENCHMARK(BM_DataTreeInsertNodeByPath)->Unit(benchmark::kMillisecond);

// A page with the Tree object "T" whose window is shown.
struct TreeObjectScene {
  TreeObjectScene() {
    ui::Application::Ensure();
    auto project = std::make_unique<CProjectData>();
    auto page = std::make_unique<CLumivexMenuPage>();
    page->m_name = "P";
    auto tree = std::make_unique<CLumivexTreeObject>();
    tree->SetName("T");
    tree->SetRect({10, 10, 300, 400});
    object = static_cast<CLumivexTreeObject*>(page->AddObject(std::move(tree)));
    project->m_pages.push_back(std::move(page));
    lua.Doc().OpenProject(std::move(project));
    lua.Doc().JumpToPage(0, true);
    window.CreateFrame("bench", ui::WS_Visible, {0, 0, 320, 420});
    object->Draw(&window, nullptr, nullptr, 0);
  }
  ~TreeObjectScene() {
    object->ReleaseResources();
    window.DestroyWindow();
  }
  lvx::test::LuaTestEngine lua;
  ui::Window window;
  CLumivexTreeObject* object = nullptr;
};

// "Tree.InsertNode" of every node after the last, from a script, into the shown window.
void BM_TreeLibraryInsertNode(benchmark::State& state) {
  TreeObjectScene scene;
  const std::string fill = "Tree.RemoveNode('T', '0')\nfor i = 1, " + std::to_string(kNodes) +
                           " do Tree.InsertNode('T', i, {Text = 'Node ' .. i}) end";
  for (auto _ : state) {
    scene.lua.Run(fill);
    if (CLVXTreeCtrl* w = scene.object->GetTreeWindow())
      benchmark::DoNotOptimize(w->GetItemRect(w->GetChild(ui::kTreeTop, 0), false));
  }
  state.counters["nodes"] = scene.object->GetTreeWindow() ? scene.object->GetTreeWindow()->GetCount() : 0;
}
BENCHMARK(BM_TreeLibraryInsertNode)->Unit(benchmark::kMillisecond);

// The floor under the script's figure: the same loop, paths and tables handed to a C function
// that does nothing.
void BM_TreeScriptLoopOnly(benchmark::State& state) {
  TreeObjectScene scene;
  lua_register(scene.lua.L(), "Ignore", [](lua_State*) { return 0; });
  const std::string loop =
      "for i = 1, " + std::to_string(kNodes) + " do Ignore('T', i, {Text = 'Node ' .. i}) end";
  for (auto _ : state) scene.lua.Run(loop);
}
BENCHMARK(BM_TreeScriptLoopOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
