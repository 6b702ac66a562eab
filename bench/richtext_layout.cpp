// How long laying out plain text of many lines takes, at the default rich-text box's width and at
// a narrow one: Qt's own layout of the whole document in a plain QTextDocument, setting the text
// into the control, and narrowing (or widening) a control that holds it, laid out in the
// background as the control does it. The layout bound (ui::rtf::qt::LayoutProfile) is reported
// beside each case as "fits" (1 taken, 0 refused) with its estimate of the height ("estimate"),
// and Qt's height in pixels as "height"; the background cases report the longest turn of the
// event loop ("longest_ms") while Qt lays out in slices, the time of the resize call itself
// ("resize_ms") and whether the bound held the lines at a width of its own ("held").
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/ui/app/application.h"
#include "platform/ui/controls/rich_edit_control.h"
#include "platform/ui/richtext/qt_document.h"
#include "platform/ui/richtext/qt_layout_bound.h"
#include "platform/ui/richtext/rtf_reader.h"
#include "platform/ui/windows/window.h"

namespace {

// Lines of 92 characters and a line feed: words of two to eleven letters, as prose has them.
std::string MakeText(int lines) {
  static const char* const kWords[] = {"lorem", "ipsum", "dolor", "sit",    "amet",       "consectetur", "adipiscing",
                                       "elit",  "sed",   "do",    "tempor", "incididunt", "labore",      "magna"};
  std::string text;
  std::size_t word = 0;
  for (int line = 0; line < lines; ++line) {
    std::string row;
    while (row.size() < 92) {
      if (!row.empty()) row += ' ';
      row += kWords[word++ % (sizeof kWords / sizeof kWords[0])];
    }
    row.resize(92);
    text += row;
    text += '\n';
  }
  return text;
}

// The default box (350 x 175, a border, a vertical scroll bar) or one as narrow as a script made
// it.
struct Box {
  explicit Box(int width) {
    ui::Application::Ensure();
    page.CreateFrame("bench", ui::WS_Popup | ui::WS_Visible, {0, 0, 400, 300});
    control.Create(&page, {0, 0, width, 175}, 4800, ui::RichEditStyle{});
  }
  ~Box() {
    control.DestroyWindow();
    page.DestroyWindow();
  }
  ui::Window page;
  ui::RichEditControl control;
};

void Report(benchmark::State& state, const std::string& text, int width) {
  state.counters["lines"] = static_cast<double>(state.range(0));
  state.counters["bytes"] = static_cast<double>(text.size());
  // The control's wrapping width: the box less its border and scroll bar.
  const ui::rtf::qt::LayoutProfile profile(ui::rtf::DocumentFromPlainText(text), QTextDocument().defaultFont());
  state.counters["fits"] = profile.Fits(width - 4 - 16) ? 1 : 0;
  state.counters["estimate"] = profile.Height(width - 4 - 16);
  state.counters["narrowest"] = profile.NarrowestWidth();
}

// Runs the loop until the control's background layout has reached the end; the longest turn.
double LayOutInTheBackground(ui::RichEditControl& control) {
  double longest = 0;
  while (!control.IsLayoutComplete()) {
    const auto start = std::chrono::steady_clock::now();
    ui::Application::Get()->PumpMessages();
    longest =
        std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return longest;
}

// Setting the text: reading it into the control's document; the control lays out the start.
void BM_SetText(benchmark::State& state) {
  const std::string text = MakeText(static_cast<int>(state.range(0)));
  const int width = static_cast<int>(state.range(1));
  Box box(width);
  for (auto _ : state) {
    box.control.SetText("");
    benchmark::DoNotOptimize(box.control.SetText(text));
  }
  Report(state, text, width);
}

// Qt's whole layout of the text in a plain QTextDocument at the box's width (no bound).
void BM_QtWholeLayout(benchmark::State& state) {
  const std::string text = MakeText(static_cast<int>(state.range(0)));
  const int width = static_cast<int>(state.range(1));
  ui::Application::Ensure();
  double height = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QTextDocument doc;
    ui::rtf::qt::Fill(doc, ui::rtf::DocumentFromPlainText(text));
    // The box's wrapping width: less its border and scroll bar.
    doc.setTextWidth(width - 4 - 16);
    state.ResumeTiming();
    height = doc.documentLayout()->documentSize().height();
  }
  Report(state, text, width);
  state.counters["height"] = height;
}

// A box of the default width holding the text (laid out) is narrowed to 60 pixels (or, with
// range(1) 1, narrowed, scrolled to its end, and widened to the default width again); the time is
// the resize and Qt's layout in the background to the end.
void BM_ResizeInTheBackground(benchmark::State& state) {
  const std::string text = MakeText(static_cast<int>(state.range(0)));
  const bool widen = state.range(1) != 0;
  const ui::Rect wide{0, 0, 350, 175}, narrow{0, 0, 60, 175};
  Box box(350);
  double longest = 0, resize = 0;
  for (auto _ : state) {
    state.PauseTiming();
    box.control.MoveWindow(wide, false);
    box.control.SetText("");
    box.control.SetText(text);
    LayOutInTheBackground(box.control);
    if (widen) {
      box.control.MoveWindow(narrow, false);
      LayOutInTheBackground(box.control);
      box.control.ScrollToLine(box.control.GetLineCount() - 1);
    }
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    box.control.MoveWindow(widen ? wide : narrow, false);
    resize = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    longest = LayOutInTheBackground(box.control);
  }
  Report(state, text, 60);
  state.counters["resize_ms"] = resize;
  state.counters["longest_ms"] = std::max(longest, resize);
  state.counters["held"] = box.control.IsWrapHeldByBound() ? 1 : 0;
}

// 150,000 lines 60 pixels wide are left out: Qt's whole layout of them (some 48 million pixels,
// past what its positions hold) does not end.
void Sizes(benchmark::internal::Benchmark* b) {
  for (int lines : {1000, 10000, 43011, 54000})
    for (int width : {350, 60}) b->Args({lines, width});
  b->Args({150000, 350});
}

BENCHMARK(BM_SetText)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_QtWholeLayout)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ResizeInTheBackground)
    ->Args({10000, 0})
    ->Args({43011, 0})
    ->Args({90000, 0})
    ->Args({43011, 1})
    ->Args({90000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
