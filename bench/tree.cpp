// 100,000 nodes put into a tree window that is shown, against a plain QTreeWidget filled with
// the same texts in the same run: through the control's own interface (appending at the top
// level, and below 1,000 parents), and through the tree window's node operation by path, as
// the "Tree" library's insertion uses it (each node appended at the path after the last).
// The data tree's insertion by path is measured beside them, and "Tree.InsertNode" from a
// script on the real runtime: a project's page with a Tree object shown by the main frame, the
// script run on the document's road, and the window painted afterwards as the event loop
// paints it. Target for the library's figure: at most 1.3 times the plain tree's
// (BM_QTreeWidgetInsertTopLevel), which is painted after its filling too.
// LVX_TREE_NODES sets the number of nodes (callgrind: instructions per node are the difference
// of two counts, collected inside the cases only; see docs/PERFORMANCE.md). On a shared machine
// compare the medians and minimums of an interleaved run:
//   --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QTreeView>
#include <QTreeWidget>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/object_scene.h"
#include "core/document/RuntimeDoc.h"
#include "core/frame/MainFrame.h"
#include "core/project/ProjectData.h"
#include "objects/tree/DataTree.h"
#include "objects/tree/LVXTreeCtrl.h"
#include "objects/tree/TreeObject.h"
#include "platform/ui/app/application.h"
#include "platform/ui/controls/tree_control.h"
#include "platform/ui/qt/internal.h"
#include "tests/support/LuaTestEngine.h"

namespace {

int Nodes() {
  static const int n = [] {
    const char* text = std::getenv("LVX_TREE_NODES");
    const long v = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
    return v >= 1000 && v <= 10'000'000 ? static_cast<int>(v) : 100000;
  }();
  return n;
}
constexpr int kParents = 1000;

std::vector<std::string> Texts() {
  std::vector<std::string> t;
  t.reserve(static_cast<std::size_t>(Nodes()));
  for (int i = 1; i <= Nodes(); ++i) t.push_back("Node " + std::to_string(i));
  return t;
}

// Counts the paints of a widget.
struct PaintWatch : QObject {
  explicit PaintWatch(QWidget* w) {
    if (w != nullptr) w->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

// Runs the event loop until the widget has painted again: the filling is shown. False when no
// paint came.
bool PumpUntilPainted(const PaintWatch& watch, int before) {
  for (int i = 0; i < 100000 && watch.paints == before; ++i) ui::Application::Get()->PumpMessages();
  return watch.paints != before;
}

// The rows of a tree window.
QWidget* RowsOf(ui::TreeControl* tree) {
  QWidget* host = ui::detail::WidgetOf(tree);
  auto* view = host ? host->findChild<QTreeView*>() : nullptr;
  return view ? view->viewport() : nullptr;
}

// Made before the widgets of a scene.
struct AppFirst {
  AppFirst() { ui::Application::Ensure(); }
};

// A tree window on a shown frame.
struct Scene : AppFirst {
  Scene() {
    window.CreateFrame("bench", ui::WS_Visible, {0, 0, 320, 420});
    tree.Create(&window, {10, 10, 300, 400}, 4400, ui::TreeStyle{});
    watch = std::make_unique<PaintWatch>(RowsOf(&tree));
  }
  ~Scene() {
    tree.DestroyWindow();
    window.DestroyWindow();
  }
  // The nodes painted: the figure holds the whole filling of the window.
  void Settle(benchmark::State& state) {
    if (!PumpUntilPainted(*watch, watch->paints)) state.SkipWithError("the tree was not painted");
  }
  ui::Window window;
  CLVXTreeCtrl tree;
  std::unique_ptr<PaintWatch> watch;
};

// The yardstick: a plain QTreeWidget of the same size, shown.
struct PlainScene : AppFirst {
  PlainScene() {
    tree.setHeaderHidden(true);
    tree.resize(290, 390);
    tree.show();
    watch = std::make_unique<PaintWatch>(tree.viewport());
  }
  void Settle(benchmark::State& state) {
    if (!PumpUntilPainted(*watch, watch->paints)) state.SkipWithError("the tree was not painted");
  }
  QTreeWidget tree;
  std::unique_ptr<PaintWatch> watch;
};

// Each case's round is a function of its own whose name starts with "Fill", so that callgrind
// can count the rounds alone (--toggle-collect='*Fill*'), without the scenes' making and
// unmaking.

[[gnu::noinline]] void FillControlTopLevel(Scene& scene, const std::vector<std::string>& texts,
                                           benchmark::State& state) {
  scene.tree.DeleteAllItems();
  ui::TreeItemValues v;
  for (const std::string& t : texts) {
    v.text = t;
    scene.tree.InsertItem(ui::kTreeTop, -1, v);
  }
  scene.Settle(state);
}

void BM_TreeControlInsertTopLevel(benchmark::State& state) {
  Scene scene;
  const std::vector<std::string> texts = Texts();
  for (auto _ : state) FillControlTopLevel(scene, texts, state);
  state.counters["nodes"] = scene.tree.GetCount();
}
BENCHMARK(BM_TreeControlInsertTopLevel)->Unit(benchmark::kMillisecond);

[[gnu::noinline]] void FillPlainTopLevel(PlainScene& scene, const std::vector<std::string>& texts,
                                         benchmark::State& state) {
  scene.tree.clear();
  for (const std::string& t : texts) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, QString::fromStdString(t));
    scene.tree.addTopLevelItem(item);
  }
  scene.Settle(state);
}

void BM_QTreeWidgetInsertTopLevel(benchmark::State& state) {
  PlainScene scene;
  const std::vector<std::string> texts = Texts();
  for (auto _ : state) FillPlainTopLevel(scene, texts, state);
  state.counters["nodes"] = scene.tree.topLevelItemCount();
}
BENCHMARK(BM_QTreeWidgetInsertTopLevel)->Unit(benchmark::kMillisecond);

[[gnu::noinline]] void FillControlBelowParents(Scene& scene, const std::vector<std::string>& texts,
                                               benchmark::State& state) {
  scene.tree.DeleteAllItems();
  const int nodes = static_cast<int>(texts.size());
  ui::TreeItemValues v;
  ui::TreeItem parent = ui::kTreeTop;
  for (int i = 0; i < nodes; ++i) {
    v.text = texts[static_cast<std::size_t>(i)];
    if (i % (nodes / kParents) == 0) parent = scene.tree.InsertItem(ui::kTreeTop, -1, v);
    else scene.tree.InsertItem(parent, -1, v);
  }
  scene.Settle(state);
}

void BM_TreeControlInsertBelowParents(benchmark::State& state) {
  Scene scene;
  const std::vector<std::string> texts = Texts();
  for (auto _ : state) FillControlBelowParents(scene, texts, state);
  state.counters["nodes"] = scene.tree.GetCount();
}
BENCHMARK(BM_TreeControlInsertBelowParents)->Unit(benchmark::kMillisecond);

[[gnu::noinline]] void FillPlainBelowParents(PlainScene& scene, const std::vector<std::string>& texts,
                                             benchmark::State& state) {
  scene.tree.clear();
  const int nodes = static_cast<int>(texts.size());
  QTreeWidgetItem* parent = nullptr;
  for (int i = 0; i < nodes; ++i) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, QString::fromStdString(texts[static_cast<std::size_t>(i)]));
    if (i % (nodes / kParents) == 0) {
      scene.tree.addTopLevelItem(item);
      parent = item;
    } else {
      parent->addChild(item);
    }
  }
  scene.Settle(state);
}

void BM_QTreeWidgetInsertBelowParents(benchmark::State& state) {
  PlainScene scene;
  const std::vector<std::string> texts = Texts();
  for (auto _ : state) FillPlainBelowParents(scene, texts, state);
  int nodes = scene.tree.topLevelItemCount();
  for (int i = 0; i < scene.tree.topLevelItemCount(); ++i) nodes += scene.tree.topLevelItem(i)->childCount();
  state.counters["nodes"] = nodes;
}
BENCHMARK(BM_QTreeWidgetInsertBelowParents)->Unit(benchmark::kMillisecond);

// The window's node operation: each node by its path, after the last one.
[[gnu::noinline]] void FillWindowByPath(Scene& scene, const std::vector<std::string>& texts, benchmark::State& state) {
  scene.tree.RemoveNode(CLVXTreeNodeIndex("0"));
  std::string final;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    CLVXTreeData record;
    record.m_text = texts[i];
    scene.tree.InsertNode(std::move(record), CLVXTreeNodeIndex(std::to_string(i + 1)), &final);
  }
  scene.Settle(state);
}

void BM_TreeWindowInsertNodeByPath(benchmark::State& state) {
  Scene scene;
  const std::vector<std::string> texts = Texts();
  for (auto _ : state) FillWindowByPath(scene, texts, state);
  state.counters["nodes"] = scene.tree.GetCount();
}
BENCHMARK(BM_TreeWindowInsertNodeByPath)->Unit(benchmark::kMillisecond);

[[gnu::noinline]] void FillDataTreeByPath(CLVXDataTree& tree, const std::vector<std::string>& texts) {
  tree.Clear();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    auto record = std::make_unique<CLVXTreeData>();
    record->m_text = texts[i];
    tree.InsertDataNode(std::move(record), CLVXTreeNodeIndex(std::to_string(i + 1)));
  }
}

void BM_DataTreeInsertNodeByPath(benchmark::State& state) {
  const std::vector<std::string> texts = Texts();
  CLVXDataTree tree;
  for (auto _ : state) FillDataTreeByPath(tree, texts);
  state.counters["nodes"] = tree.GetCount();
}
BENCHMARK(BM_DataTreeInsertNodeByPath)->Unit(benchmark::kMillisecond);

// The real runtime: a project whose page holds the Tree object "T", shown by the main frame
// (its window made at the page's first paint); scripts run on the document's road.
struct RuntimeScene {
  RuntimeScene() {
    ui::Application::Ensure();
    auto project = std::make_unique<CProjectData>();
    project->m_info.m_pageWidth = 320;
    project->m_info.m_pageHeight = 420;
    auto page = std::make_unique<CLumivexMenuPage>();
    page->m_name = "P";
    auto tree = std::make_unique<CLumivexTreeObject>();
    tree->SetName("T");
    tree->SetRect({10, 10, 300, 400});
    object = static_cast<CLumivexTreeObject*>(page->AddObject(std::move(tree)));
    project->m_pages.push_back(std::move(page));
    doc = std::make_unique<CRuntimeDoc>(lvx::test::TestServices());
    if (!doc->OpenProject(std::move(project))) return;
    frame = lvx::bench::ShowProject(*doc);
    if (CLVXTreeCtrl* w = object->GetTreeWindow()) watch = std::make_unique<PaintWatch>(RowsOf(w));
    lua_register(doc->GetLuaState(), "Ignore", [](lua_State*) { return 0; });
  }
  ~RuntimeScene() {
    watch.reset();
    if (frame && frame->IsWindow()) frame->DestroyWindow();
  }
  bool Ready() const { return frame && frame->HasViewPainted() && watch; }
  std::unique_ptr<CRuntimeDoc> doc;
  std::unique_ptr<CMainFrame> frame;
  CLumivexTreeObject* object = nullptr;
  std::unique_ptr<PaintWatch> watch;
};

// A script as an event runs it, then the event loop until the tree has painted what the script
// did (painted false: the script only).
[[gnu::noinline]] void FillByScript(RuntimeScene& scene, const std::string& script, bool painted,
                                    benchmark::State& state) {
  const int before = scene.watch->paints;
  if (scene.doc->RunScript(script, "P -> On Show", "") != 0) state.SkipWithError("script failed");
  if (painted && !PumpUntilPainted(*scene.watch, before)) state.SkipWithError("the tree was not painted");
}

// "Tree.InsertNode" of every node after the last, from a script, into the shown window.
void BM_TreeLibraryInsertNode(benchmark::State& state) {
  RuntimeScene scene;
  if (!scene.Ready()) {
    state.SkipWithError("no shown tree");
    return;
  }
  const std::string fill = "Tree.RemoveNode('T', '0')\nfor i = 1, " + std::to_string(Nodes()) +
                           " do Tree.InsertNode('T', i, {Text = 'Node ' .. i}) end";
  for (auto _ : state) FillByScript(scene, fill, true, state);
  CLVXTreeCtrl* w = scene.object->GetTreeWindow();
  state.counters["nodes"] = w ? w->GetCount() : 0;
  if (w == nullptr || w->GetCount() != Nodes() ||
      w->GetItemPath(w->GetChild(ui::kTreeTop, Nodes() - 1)) != std::to_string(Nodes()))
    state.SkipWithError("the nodes are not all in the window");
}
BENCHMARK(BM_TreeLibraryInsertNode)->Unit(benchmark::kMillisecond);

// The floor under the script's figure: the same loop, paths and tables handed to a C function
// that does nothing.
void BM_TreeScriptLoopOnly(benchmark::State& state) {
  RuntimeScene scene;
  if (!scene.Ready()) {
    state.SkipWithError("no shown tree");
    return;
  }
  const std::string loop = "for i = 1, " + std::to_string(Nodes()) + " do Ignore('T', i, {Text = 'Node ' .. i}) end";
  for (auto _ : state) FillByScript(scene, loop, false, state);
  state.counters["nodes"] = Nodes();
}
BENCHMARK(BM_TreeScriptLoopOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
