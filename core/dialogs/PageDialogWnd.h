#pragma once
// The window inside a running dialog's frame: it shows the objects of the dialog definition,
// and carries the dialog's life cycle (the first show with "On Preload" and "On Show", the close
// path with "On Close", dialog timers, "On Size" and "On Audio"). It does for a dialog what the
// page view does for a page, with the same painting (core/document/ContainerDisplay.h) and the
// same container window for the mouse, the keys and the dialog's input events
// (core/container/ContainerWnd.h).

#include <memory>
#include <string>
#include <vector>

#include "core/container/ContainerWnd.h"

class CLumivexBaseObject;
class CLumivexMenuDialog;
class CPageDialog;
class CRuntimeDoc;
namespace ui {
class ToolTip;
struct ToolTipText;
}  // namespace ui

class CPageDialogWnd : public CContainerWnd {
 public:
  static constexpr int kControlId = 8283;

  explicit CPageDialogWnd(CRuntimeDoc& doc);
  ~CPageDialogWnd() override;

  // Creates the window over `rect` of the frame and puts it on the open-dialog stack.
  bool Create(CPageDialog* frame, const lvx::base::Rect& rect);
  CPageDialog* GetFrame() const { return m_frame; }

  // The definition being preloaded while "On Preload" runs, else the shown one.
  CLumivexMenuDialog* GetDialog() const { return m_preloading ? m_preloading : m_shown; }
  CLumivexMenuDialog* GetShownDefinition() const { return m_shown; }
  std::string GetDialogName() const;
  lvx::base::Size GetDialogSize() const;
  // What printing shows: the part of the last painted size the window still covers.
  lvx::base::Rect GetVisibleDialogRect() const;
  // The first object of exactly this name and kind; null without a definition.
  CLumivexBaseObject* FindObject(const std::string& name, int kind) const;
  // Runs the dialog's event when it has a script; true when it ran without error.
  bool FireDialogEvent(const char* event, const std::string& prefix);

  // Paints the background and (unless the redraw switch is off or the objects are being
  // released) the objects; also used by printing.
  void DrawDialog(ui::DC& dc);
  // The background and the windowless objects, as a print of the client area.
  void PrintClient(ui::DC& dc);
  void RebuildTooltips();
  ui::ToolTip* GetToolTip() { return m_toolTip.get(); }

  // Dialog timers of scripts. They live in the window's script-timer space, so the scroll
  // repeat (id 2 of the window's own timers) never replaces one.
  unsigned StartTimer(unsigned milliseconds, unsigned id);
  // 1 when the id was not started by a script.
  int StopTimer(unsigned id);
  bool HasDialogTimer(unsigned id) const;

  // The first show of a definition: "On Preload", the objects' looks, the redraw, then "On
  // Show" after the first paint. A second call for a window that already shows its definition
  // only redraws (hiding and showing a running dialog is no new life).
  void ShowDefinition(CLumivexMenuDialog* definition);
  // The close path: QueryClose asks QueryAllowDialogClose and the status window; PrepareClose
  // also runs "On Close" once and releases the objects. True when the close is allowed.
  // `force` (the run is ending): nothing is asked, the close is allowed.
  bool QueryClose();
  bool PrepareClose(bool force = false);
  bool IsClosing() const { return m_closing; }
  bool HasBeenPainted() const { return !m_notYetPainted; }
  void SetDefinitionOpen(bool open);

 protected:
  bool OnEraseBkgnd(ui::DC&) override { return true; }
  void OnPaint(ui::DC& dc) override;
  void OnSize(ui::UINT type, int cx, int cy) override;
  void OnScriptTimer(ui::UINT id) override;
  void OnClose() override;
  void OnDestroy() override;
  ui::LRESULT OnMessage(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // The container window's hooks: the definition (GetDialog); "On Mouse Move" runs only when
  // the definition had a script for it at its show; a press on the bare body asks the frame for
  // a body drag.
  CLumivexMenuPage* InputContainer() const override;
  bool WantsMoveEvent() override;
  void OnBarePress(lvx::base::Point p) override;

 private:
  ui::ToolTipText GetToolTipTextFor(lvx::base::Point p) const;
  void ResetObjectLooks();
  void ReleaseObjects();
  void RunShown();

  CPageDialog* m_frame = nullptr;
  CLumivexMenuDialog* m_shown = nullptr;
  CLumivexMenuDialog* m_preloading = nullptr;
  lvx::base::Size m_lastClientSize;
  bool m_notYetPainted = true;
  std::unique_ptr<ui::ToolTip> m_toolTip;
  bool m_releasing = false;
  // Set once the close path has released the objects: a paint still waiting in the closing
  // dialog's loop must not draw them, or it would make their windows again on a window that
  // is going.
  bool m_released = false;
  int m_mouseMoveScript = -1;  // -1 not looked up, 0 none, 1 there is one
  std::vector<unsigned> m_dialogTimers;
  bool m_closing = false;
  // Set once the first show has run "On Preload": later shows of the frame only redraw.
  bool m_firstShowDone = false;
};
