// A page of 30 objects (10 buttons, 10 labels, 5 paragraphs, 5 images) painted by the page view,
// against the same pictures and texts painted directly with QPainter in the same run (target: at
// most 1.5 times). Also checks that a hover changing one button's look repaints only that
// button's rectangle, and prints what it repainted.

#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "bench/object_scene.h"
#include "core/frame/MainFrame.h"
#include "core/document/RuntimeDoc.h"
#include "core/view/RuntimeView.h"
#include "objects/base/ObjectKinds.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/app/synthetic_input.h"
#include "tests/support/LuaTestEngine.h"

namespace {

constexpr int kPageW = 800, kPageH = 600;

// Member order matters: dir is built before files, which writes into it, and frame is destroyed
// before doc, to which it was given a reference.
struct Scene {
  lvx::test::TempDir dir;
  lvx::bench::ObjectFiles files{dir};
  std::unique_ptr<CRuntimeDoc> doc;
  std::unique_ptr<CMainFrame> frame;
  // The reference pictures at their drawn sizes.
  QImage normal = lvx::bench::StatePicture(0).scaled(140, 40);

  Scene() {
    auto project = std::make_unique<CProjectData>();
    project->m_info.m_pageWidth = kPageW;
    project->m_info.m_pageHeight = kPageH;
    auto page = std::make_unique<CLumivexMenuPage>();
    page->m_name = "Menu";
    lvx::bench::AddThirtyObjects(*page, files);
    project->m_pages.push_back(std::move(page));
    doc = std::make_unique<CRuntimeDoc>(lvx::test::TestServices());
    doc->OpenProject(std::move(project));
    frame = lvx::bench::ShowProject(*doc);
  }
};

// Built on the first call, which has to come after main has set up the application. Both
// benchmarks then share the scene, so a change one of them leaves on the page is there for the
// other.
Scene& TheScene() {
  static Scene s;
  return s;
}

void ViewPaint(Scene& s, ui::DC& dc) { s.frame->GetView()->PrintWindow(dc); }

// The coordinates repeat those of AddThirtyObjects by hand, with insets for text: a label box at x
// 180 has its text at 182, and a paragraph box of 220 x 100 at (360, 20) becomes 212 x 92 at (364,
// 24). A layout change there has to be made here too, or the ratio compares different work.
void DirectPaint(Scene& s, QImage& target) {
  QPainter p(&target);
  // The target is reused between turns; without this fill the translucent photos would blend over
  // the previous ones.
  p.fillRect(target.rect(), Qt::white);
  QFont font("Arial");
  font.setPixelSize(16);
  p.setFont(font);
  for (int i = 0; i < 10; ++i) {
    const QRect r(20, 20 + i * 50, 140, 40);
    p.drawImage(r.topLeft(), s.normal);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap, QString("Button %1").arg(i + 1));
  }
  font.setPixelSize(21);
  p.setFont(font);
  p.setPen(QColor(0, 0x33, 0x99));
  for (int i = 0; i < 10; ++i) p.drawText(QRect(182, 20 + i * 50, 150, 30), 0, QString("Label number %1").arg(i + 1));
  font.setPixelSize(13);
  p.setFont(font);
  p.setPen(Qt::black);
  for (int i = 0; i < 5; ++i) p.drawText(QRect(364, 24 + i * 110, 212, 92), Qt::TextWordWrap, lvx::bench::kParagraph);
  for (int i = 0; i < 5; ++i) p.drawImage(QPoint(600, 20 + i * 110), s.files.images[static_cast<std::size_t>(i)]);
}

void PageOfThirtyObjects(benchmark::State& state) {
  Scene& s = TheScene();
  ui::DC dc(kPageW, kPageH);
  QImage target(kPageW, kPageH, QImage::Format_ARGB32_Premultiplied);
  ViewPaint(s, dc);  // pictures are loaded and scaled once, at the first paint
  double directMs = 0, viewMs = 0;
  long n = 0;
  for (auto _ : state) {
    const bool viewFirst = (n & 1) != 0;
    for (int k = 0; k < 2; ++k) {
      // Swaps the order on alternate iterations, so that drift or warm caches do not favour one
      // side: at n = 0 k = 0 is the direct paint and k = 1 the view, at n = 1 the other way round.
      const bool isView = (k == 0) == viewFirst;
      const double t0 = lvx::bench::ProcessCpuMs();
      if (isView) ViewPaint(s, dc);
      else DirectPaint(s, target);
      (isView ? viewMs : directMs) += lvx::bench::ProcessCpuMs() - t0;
    }
    ++n;
  }
  if (n == 0 || directMs <= 0) return;
  state.counters["direct_ms"] = directMs / static_cast<double>(n);
  state.counters["view_ms"] = viewMs / static_cast<double>(n);
  state.counters["ratio"] = viewMs / directMs;
  std::printf("page of 30 objects: QPainter %.3f ms, view %.3f ms per page, ratio %.2f (target at most 1.5)\n",
              directMs / static_cast<double>(n), viewMs / static_cast<double>(n), viewMs / directMs);
}

// An object on top that covers the page and records the clip box of every paint.
class ClipProbe : public CLumivexBaseObject {
 public:
  ClipProbe() {
    m_kind = kKindImage;
    SetRect(lvx::base::Rect{0, 0, kPageW, kPageH});
  }
  ui::Window* GetControlWnd(bool) override { return nullptr; }
  // Overwritten at each draw, so it holds the clip box of the latest paint only.
  void Draw(ui::Window*, ui::DC* dc, ui::ToolTip*, int) override { dc->GetClipBox(last); }
  // The probe covers the buttons, so it must refuse hits for the mouse to reach them.
  bool HitTest(lvx::base::Point) override { return false; }
  lvx::base::Rect last;
};

void HoverRepaintsOneButton(benchmark::State& state) {
  Scene& s = TheScene();
  auto* clip = static_cast<ClipProbe*>(s.doc->GetPage(0)->AddObject(std::make_unique<ClipProbe>()));
  CRuntimeView& view = *s.frame->GetView();
  view.RedrawNow();
  long n = 0;
  for (auto _ : state) {
    // Button 1 spans x 20 to 160 and y 20 to 60, so even turns enter it at x = 30 and odd turns
    // leave it at x = 5.
    ui::input::Mouse(&view, WM_MOUSEMOVE, {(n & 1) ? 5 : 30, 30});
    ++n;
  }
  // Leaves button 1 first, in case the loop ended on it; otherwise the next move would change two
  // buttons and the clip could cover both.
  ui::input::Mouse(&view, WM_MOUSEMOVE, {5, 590});
  ui::input::Mouse(&view, WM_MOUSEMOVE, {30, 80});
  // Copied before RemoveObject below, after which clip must not be used.
  const lvx::base::Rect r = clip->last;
  std::printf("hover over button 2 repainted (%d, %d, %d, %d); the button is (20, 70, 160, 110)\n", r.left, r.top,
              r.right, r.bottom);
  // A repaint of just the 140 x 40 button gives 5600.
  state.counters["repainted_px"] = static_cast<double>(r.Width()) * r.Height();
  s.doc->GetPage(0)->RemoveObject(clip);
}

}  // namespace

BENCHMARK(PageOfThirtyObjects)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(HoverRepaintsOneButton)->Unit(benchmark::kMillisecond)->MinTime(0.5);

int main(int argc, char** argv) {
  ui::Application::Ensure();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The scene is static and outlives main, so its window is taken down here. If a filter skipped
  // both benchmarks, this call builds the scene first.
  TheScene().frame->DestroyWindow();
  return 0;
}
