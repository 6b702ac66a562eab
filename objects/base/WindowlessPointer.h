#pragma once
// The base of the windowless kinds that have no looks of their own to change (images, hotspots,
// slide shows): the hover state, the cursor, the highlight and click sounds and the events
// "On Enter", "On Leave", "On Click" and "On Right-Click". An invisible object only drops back
// to normal. The kinds differ in two choices, which they hand to the constructor.

#include "objects/base/LumivexBaseObject.h"

class CPointerObject : public CSoundingObject {
 public:
  void OnMouseOver(ui::Window* pPageWnd, int x, int y) override;
  void OnMouseOut(ui::Window* pPageWnd, int x, int y) override;
  void OnLButtonDown(ui::Window* pPageWnd, int x, int y) override;
  void OnLButtonUp(ui::Window* pPageWnd, int x, int y) override;
  void OnRButtonUp(ui::Window* pPageWnd, int x, int y) override;
  ui::Window* GetControlWnd(bool) override { return nullptr; }

  // The look "On Click" runs with when it is the one the press left.
  static constexpr int kLookOfThePress = -1;

 protected:
  // `resetCursorOnLeave`: the page's cursor comes back as the pointer leaves. `stateDuringClick`:
  // the look "On Click" runs with; afterwards the object is highlighted (the pointer is still
  // over it) and the hover follows a script that hid or disabled it.
  CPointerObject(bool resetCursorOnLeave, int stateDuringClick)
      : m_resetCursorOnLeave(resetCursorOnLeave), m_stateDuringClick(stateDuringClick) {}

 private:
  bool m_resetCursorOnLeave;
  int m_stateDuringClick;
};
