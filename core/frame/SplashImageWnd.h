#pragma once
// The splash window of "Dialog.SplashImage": a bordered popup that shows a picture centred on the
// screen until a time limit passes or, when skippable, a click or key ends it. The wait is the
// window layer's modal loop (a timer looks at the clock), so nothing spins.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/windows/window.h"

class CISImageEx;
class CDrawnPicture;

class CSplashImageWnd : public ui::Window {
 public:
  CSplashImageWnd();
  ~CSplashImageWnd() override;

  // The clock the time limit is measured by; empty (the default): the steady clock.
  void SetClock(std::function<std::chrono::steady_clock::time_point()> now) { m_now = std::move(now); }
  // Makes the window for the picture (its own size; 0 x 0 when it cannot be read), centred on
  // the screen, titled `title`. False when no window could be made.
  bool Create(const std::string& file, const std::string& title);
  // Shows it and waits until the whole seconds since the start exceed `seconds`, or a click or
  // key when skippable. The owner is disabled meanwhile. Returns how the splash ended.
  enum class End { kTimeLimit, kSkipped, kClosed };
  End Run(ui::Window* owner, double seconds, bool skippable);

 protected:
  bool OnEraseBkgnd(ui::DC& dc) override;
  void OnPaint(ui::DC& dc) override;
  void OnLButtonDown(ui::UINT flags, lvx::base::Point p) override;
  void OnKeyDown(ui::UINT vk, ui::UINT repeat, ui::UINT flags) override;
  void OnTimer(ui::UINT id) override;
  void OnClose() override;

 private:
  void Skip();
  std::chrono::steady_clock::time_point Now() const;

  std::unique_ptr<CISImageEx> m_picture;
  std::unique_ptr<CDrawnPicture> m_drawn;
  std::function<std::chrono::steady_clock::time_point()> m_now;
  std::chrono::steady_clock::time_point m_start;
  double m_seconds = 0;
  bool m_skippable = false;
};
