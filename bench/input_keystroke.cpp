// A keystroke in an Input with a mask, from the key press to the field painted with the new
// text: the key goes through the window layer's routing, the field's handlers and the mask, the
// object stores its input data, and the field repaints. Target: within one 60 Hz frame (16.7 ms);
// the benchmark reports the slowest keystroke beside the mean and fails the run above a frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "objects/forms/InputObject.h"
#include "platform/ui/app/application.h"
#include "platform/ui/app/synthetic_input.h"

namespace {

class Page : public ui::Window {};

void BM_MaskedKeystrokeToScreen(benchmark::State& state) {
  ui::Application::Ensure();
  Page page;
  page.CreateFrame("bench", ui::WS_Popup | ui::WS_Visible, lvx::base::Rect{0, 0, 400, 100});
  CLumivexEditFieldObject field;
  field.SetName("Phone");
  field.SetRect(lvx::base::Rect{10, 10, 300, 33});
  field.m_inputStyle = 2;
  field.m_maskText = "(###) ###-#### \\x&&&&";
  field.m_placeholder = "_";
  field.Draw(&page, nullptr, nullptr, 0);
  CLVXEditField* edit = field.GetEditField();
  edit->SetFocus();
  ui::Application::Get()->PumpMessages();
  double slowest = 0;
  int typed = 0;
  for (auto _ : state) {
    if (typed++ % 10 == 0) edit->SetInputData("");  // start over before the digits run out
    const auto start = std::chrono::steady_clock::now();
    ui::input::Type(edit, "7");
    edit->UpdateWindow();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    slowest = std::max(slowest, ms);
    state.SetIterationTime(ms / 1000.0);
  }
  ui::Application::Get()->PumpMessages();
  state.counters["slowest_ms"] = slowest;
  state.counters["frame_ms"] = 1000.0 / 60.0;
  if (field.m_text.empty()) state.SkipWithError("the keystrokes did not reach the field");
  if (slowest > 1000.0 / 60.0) state.SkipWithError("a keystroke took longer than one 60 Hz frame");
  field.ReleaseResources();
  page.DestroyWindow();
}
BENCHMARK(BM_MaskedKeystrokeToScreen)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
