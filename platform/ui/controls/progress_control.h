#pragma once
// The progress bar control: a child window that holds a 32-bit range, a position and a step, and
// shows the system's bar, or nothing of its own when the program paints it (OnPaint of a derived
// class, inside GetBarRect). A bordered control keeps a one-pixel frame around the bar.

#include <memory>

#include "platform/ui/windows/window.h"

namespace ui {

class ProgressControl : public Window {
 public:
  ProgressControl();
  ~ProgressControl() override;

  // systemLook: the system paints the bar; else OnPaint of the derived class does.
  bool Create(Window* parent, const Rect& rect, int controlId, bool smooth, bool vertical, bool border,
              bool systemLook);
  bool IsSmooth() const { return m_smooth; }
  bool IsVertical() const { return m_vertical; }
  bool HasSystemLook() const { return m_systemLook; }
  // The bar's area in client coordinates (inside the frame).
  Rect GetBarRect() const;

  // Values are passed on unchecked: a lower end above the upper end is kept as given; the
  // position stays within the range when the range has one.
  void SetRange(int lower, int upper);
  int GetLower() const { return m_lower; }
  int GetUpper() const { return m_upper; }
  int SetPos(int pos);  // the previous position
  int GetPos() const { return m_pos; }
  int SetStep(int step);  // the previous step
  int GetStep() const { return m_step; }
  // Advances by the step; past the upper end it starts over from the lower end.
  int StepIt();
  // The filled fraction, 0 to 1; 0 for a range without width.
  double GetFraction() const;

 protected:
  bool OnEraseBkgnd(DC& dc) override;
  void OnSize(UINT type, int cx, int cy) override;

 private:
  void SyncSystemBar();
  struct SystemBar;
  std::unique_ptr<SystemBar> m_bar;
  bool m_smooth = false, m_vertical = false, m_border = false, m_systemLook = true;
  int m_lower = 0, m_upper = 100, m_pos = 0, m_step = 10;
};

}  // namespace ui
