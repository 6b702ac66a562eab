#pragma once
// The status window service: at most one status window, created hidden on first use, shown and
// hidden by scripts, changed by the long operations of the libraries ("StatusDlg" and the file,
// zip and transfer actions that call it). Most changes pump messages, so that the window
// repaints and its cancel button can be pressed while a script runs. The windows made for a
// document (core/app/DocumentWindowSet.h) own one; the libraries reach it through their services
// and the frame, the view and the dialog windows ask its busy test through the document.

#include <memory>
#include <string>

#include "core/frame/KTLUAStatusDlg.h"

class CPageDialogWndStack;
namespace ui {
class Window;
}

class CStatusWindowService {
 public:
  // dialogs: the open dialog windows (the innermost one owns the window); may be null.
  explicit CStatusWindowService(const CPageDialogWndStack* dialogs);
  ~CStatusWindowService();
  CStatusWindowService(const CStatusWindowService&) = delete;
  CStatusWindowService& operator=(const CStatusWindowService&) = delete;

  // Every setter creates the window (hidden) when there is none. False where the window could
  // not be made (no window layer, or its creation failed).
  bool CreateStatusDlg(int iconStyle);
  // Busy test: the window exists and shows. A window showing that no script showed is hidden.
  bool IsStatusDlgShowing();
  bool ShowStatusDlg(int iconStyle, bool cancelled);
  bool HideStatusDlg();
  bool GetStatusDlgAutoSize() const;
  void SetStatusDlgAutoSize(bool autoSize);
  void SetStatusDlgCancelled(bool cancelled);
  bool SetStatusDlgMeterRange(int low, int high);
  bool SetStatusDlgMeterPos(int position);
  bool SetStatusDlgStatusText(const std::string& text);
  bool SetStatusDlgMessage(const std::string& text);
  bool SetStatusDlgTitle(const std::string& text);
  void ShowStatusDlgCancelButton(bool show, const std::string& text);
  void ShowStatusDlgProgressMeter(bool show);
  CKTLUAStatusDlg* GetStatusDlg() const { return m_statusDlg.get(); }

 private:
  bool EnsureStatusDlg();
  void ApplyStatusDlgText(std::string CKTLUAStatusDlg::*field, int part, const std::string& text);
  // Where the status window goes: the open dialog's window, else the main window.
  ui::Window* GetModalParentWindow() const;

  const CPageDialogWndStack* m_dialogs;
  std::unique_ptr<CKTLUAStatusDlg> m_statusDlg;
  bool m_statusShownByScript = false;
};
