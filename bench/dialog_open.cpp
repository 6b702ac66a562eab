// Opening a dialog of 30 objects (10 buttons, 10 labels, 5 paragraphs, 5 images): "DialogEx.Show"
// builds the frame and the dialog window, runs the first show, paints the objects and closes
// from "On Show", against the page view painting the same 30 objects on a page in the same run
// (target: at most 1.5 times). Also reports a repaint of the open dialog window alone.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "bench/object_scene.h"
#include "core/frame/MainFrame.h"
#include "core/dialogs/PageDialog.h"
#include "core/dialogs/PageDialogWndStack.h"
#include "core/document/RuntimeDoc.h"
#include "core/view/RuntimeView.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"
#include "tests/support/LuaTestEngine.h"

namespace {

constexpr int kPageW = 800, kPageH = 600;

struct Scene {
  lvx::test::TempDir dir;
  lvx::bench::ObjectFiles files{dir};
  std::unique_ptr<CRuntimeDoc> doc;
  std::unique_ptr<CMainFrame> frame;

  Scene() {
    auto project = std::make_unique<CProjectData>();
    project->m_info.m_pageWidth = kPageW;
    project->m_info.m_pageHeight = kPageH;
    auto page = std::make_unique<CLumivexMenuPage>();
    page->m_name = "Menu";
    lvx::bench::AddThirtyObjects(*page, files);
    project->m_pages.push_back(std::move(page));
    auto dialog = std::make_unique<CLumivexMenuDialog>();
    dialog->m_name = "Dlg";
    dialog->SetStyle(2);
    dialog->m_width = kPageW;
    dialog->m_height = kPageH;
    lvx::bench::AddThirtyObjects(*dialog, files);
    project->m_dialogs.push_back(std::move(dialog));
    doc = std::make_unique<CRuntimeDoc>(lvx::test::TestServices());
    doc->OpenProject(std::move(project));
    frame = lvx::bench::ShowProject(*doc);
  }
  CLumivexMenuDialog& Dialog() { return *doc->FindDialog("Dlg"); }
};

Scene& TheScene() {
  static Scene s;
  return s;
}

void PagePaint(Scene& s, ui::DC& dc) { s.frame->GetView()->PrintWindow(dc); }

// The whole road of a script's "DialogEx.Show": open, first show, paint, "On Show", close.
void OpenDialog(Scene& s) { s.doc->RunScript("DialogEx.Show('Dlg')", "Bench", ""); }

void DialogOfThirtyObjects(benchmark::State& state) {
  Scene& s = TheScene();
  s.Dialog().FindEvent("On Show")->SetScript("DialogEx.Close(0)");
  ui::DC dc(kPageW, kPageH);
  PagePaint(s, dc);  // pictures are loaded and scaled once, at the first paint
  OpenDialog(s);
  double pageMs = 0, dialogMs = 0;
  long n = 0;
  for (auto _ : state) {
    const bool dialogFirst = (n & 1) != 0;
    for (int k = 0; k < 2; ++k) {
      const bool isDialog = (k == 0) == dialogFirst;
      const double t0 = lvx::bench::ProcessCpuMs();
      if (isDialog) OpenDialog(s);
      else PagePaint(s, dc);
      (isDialog ? dialogMs : pageMs) += lvx::bench::ProcessCpuMs() - t0;
    }
    ++n;
  }
  if (n == 0 || pageMs <= 0) return;
  state.counters["page_ms"] = pageMs / static_cast<double>(n);
  state.counters["dialog_ms"] = dialogMs / static_cast<double>(n);
  state.counters["ratio"] = dialogMs / pageMs;
  std::printf("30 objects: page view paint %.3f ms, dialog opened, painted and closed %.3f ms, ratio %.2f "
              "(target at most 1.5)\n",
              pageMs / static_cast<double>(n), dialogMs / static_cast<double>(n), dialogMs / pageMs);
}

// A repaint of the open dialog window alone, against the page view's repaint.
int g_repaints = 0;
double g_dialogPaintMs = 0, g_pagePaintMs = 0;
int Lua_Measure(lua_State*) {
  Scene& s = TheScene();
  CPageDialogWnd& window = s.doc->GetLibraryServices().dialogs->GetCurrentPageDialog()->GetDialogWnd();
  ui::DC dc(kPageW, kPageH);
  for (int i = 0; i < g_repaints; ++i) {
    double t0 = lvx::bench::ProcessCpuMs();
    window.PrintWindow(dc);
    g_dialogPaintMs += lvx::bench::ProcessCpuMs() - t0;
    t0 = lvx::bench::ProcessCpuMs();
    PagePaint(s, dc);
    g_pagePaintMs += lvx::bench::ProcessCpuMs() - t0;
  }
  return 0;
}

void DialogRepaint(benchmark::State& state) {
  Scene& s = TheScene();
  lua_register(s.doc->GetLuaState(), "measure", Lua_Measure);
  s.Dialog().FindEvent("On Show")->SetScript("measure() DialogEx.Close(0)");
  g_dialogPaintMs = g_pagePaintMs = 0;
  long n = 0;
  for (auto _ : state) {
    g_repaints = 20;
    OpenDialog(s);
    n += g_repaints;
  }
  if (n == 0 || g_pagePaintMs <= 0) return;
  state.counters["ratio"] = g_dialogPaintMs / g_pagePaintMs;
  std::printf("repaint of 30 objects: dialog window %.3f ms, page view %.3f ms, ratio %.2f\n",
              g_dialogPaintMs / static_cast<double>(n), g_pagePaintMs / static_cast<double>(n),
              g_dialogPaintMs / g_pagePaintMs);
}

}  // namespace

BENCHMARK(DialogOfThirtyObjects)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(DialogRepaint)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv) {
  ui::Application::Ensure();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  TheScene().frame->DestroyWindow();
  return 0;
}
