#pragma once
// A running dialog: the modal frame that shows a dialog definition. It takes its title, frame
// style, icon, stacking, sizing and shape from the definition, carries the dialog window
// (CPageDialogWnd) over its whole client area, lets caption-less dialogs be moved by their
// body, and sends every way of closing through the dialog window's close path, which runs "On
// Close" and may refuse. Dialogs nest: a dialog's script may show another one, whose frame the
// first one owns; each runs its own modal loop inside the script call that showed it.

#include <optional>
#include <string>

#include "core/pages/LumivexMenuDialog.h"
#include "core/dialogs/PageDialogWnd.h"
#include "platform/ui/windows/window.h"

class CRuntimeDoc;

class CPageDialog : public ui::Window, public IRunningDialog {
 public:
  // owner: the frame of the innermost open dialog, else the main window (null: none).
  // position: where the frame goes, in the owner's client coordinates when relative, else on
  // the screen; none leaves the placement centred on the owner.
  CPageDialog(CRuntimeDoc& doc, CLumivexMenuDialog* definition, ui::Window* owner,
              std::optional<lvx::base::Point> position, bool positionRelative);
  ~CPageDialog() override;

  // Builds the frame and its dialog window, shows it and runs the modal loop. Returns the
  // result given to CloseDialog, whatever its sign, or IDCANCEL (2) when the user closed the
  // dialog (or the window went away by other means); none when the frame could not be made.
  std::optional<int> DoModal();
  // The close path; when it allows the close the modal loop ends with the result.
  bool CloseDialog(int result);
  // The run is ending: the dialog closes whatever its close query and the status window say
  // ("On Close" runs once, the objects are released) and its loop ends with IDCANCEL.
  void CloseForExit();
  CPageDialogWnd& GetDialogWnd() { return m_dialogWnd; }
  CLumivexMenuDialog* GetDefinition() const { return m_definition; }
  int GetDialogStyle() const { return m_style; }
  bool IsMaskApplied() const { return m_maskApplied; }

  // IRunningDialog (the dialog-properties action), also used while the frame is built.
  void SetResizable(bool resizable) override;
  void SetMinimumSize(int width, int height) override;
  void SetWindowText(const std::string& title) override;
  void SetCustomIcon(const std::string& iconFile) override;
  void SetClientSize(int width, int height) override;
  void SetDialogStyle(int style, const std::string& maskFile, bool fitMask) override;
  void RedrawFrame() override;
  void ApplyMask();
  void RemoveMask();

 protected:
  void OnSize(ui::UINT type, int cx, int cy) override;
  void OnShowWindow(bool shown) override;
  void OnPaint(ui::DC& dc) override;
  void OnClose() override;
  void OnDestroy() override;
  void OnMouseMove(ui::UINT flags, lvx::base::Point p) override;
  void OnLButtonUp(ui::UINT flags, lvx::base::Point p) override;
  bool PreTranslateMessage(const ui::Message& msg) override;
  ui::LRESULT OnMessage(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  bool CreateFrameWindow();
  void OnInitDialog();
  void OnCancel();
  std::uint32_t FrameStyles() const;
  void UpdateMinimumTrackSize();
  void EndWith(int result);
  void EndBodyDrag(lvx::base::Point p);

  CRuntimeDoc& m_doc;
  CLumivexMenuDialog* m_definition = nullptr;
  ui::Window* m_owner = nullptr;
  lvx::base::Size m_requestedSize;
  CPageDialogWnd m_dialogWnd;
  bool m_firstShowPending = true;
  std::string m_title = "Dialog";
  int m_style = 0;
  std::string m_iconFile;
  bool m_alwaysOnTop = false;
  bool m_resizable = true;
  int m_minWidth = 0;
  int m_minHeight = 0;
  lvx::base::Size m_minTrackSize;
  std::string m_maskFile;
  bool m_fitMask = false;
  std::optional<lvx::base::Point> m_position;
  bool m_positionRelative = true;
  bool m_dragging = false;
  ui::Cursor m_cursorBeforeDrag = ui::Cursor::Arrow;
  bool m_movable = true;
  bool m_maskApplied = false;
  // The result of the close that was allowed. A close allowed before the modal loop runs (from
  // "On Preload") ends the loop as soon as it starts.
  std::optional<int> m_endResult;
};
