#include "core/frame/StatusWindowService.h"

#include "core/dialogs/PageDialog.h"
#include "core/dialogs/PageDialogWndStack.h"
#include "platform/ui/app/application.h"

using lvx::base::Rect;

namespace {

ui::Window* MainWindow() {
  ui::Application* app = ui::Application::Get();
  return app ? app->GetMainWindow() : nullptr;
}

// Places the window's centre on the centre of the reference rectangle, its size unchanged.
void CentreOn(ui::Window& window, const Rect& reference) {
  const Rect w = window.GetWindowRect();
  const int left = reference.left + reference.Width() / 2 - w.Width() / 2;
  const int top = reference.top + reference.Height() / 2 - w.Height() / 2;
  window.MoveWindow(Rect{left, top, left + w.Width(), top + w.Height()}, true);
}

Rect ReferenceRect() {
  ui::Window* main = MainWindow();
  return main && main->IsWindow() ? main->GetWindowRect() : ui::Window::GetScreenRect();
}

// One round of message pumping; nothing without the window layer.
void PumpMessages() {
  if (ui::Application* app = ui::Application::Get()) app->PumpMessages();
}

}  // namespace

CStatusWindowService::CStatusWindowService(const CPageDialogWndStack* dialogs) : m_dialogs(dialogs) {}

CStatusWindowService::~CStatusWindowService() = default;

ui::Window* CStatusWindowService::GetModalParentWindow() const {
  // The innermost running dialog's frame, else the main window.
  CPageDialog* frame = m_dialogs ? m_dialogs->GetCurrentPageDialog() : nullptr;
  if (frame && frame->IsWindow()) return frame;
  return MainWindow();
}

bool CStatusWindowService::CreateStatusDlg(int iconStyle) {
  if (m_statusDlg) return true;
  if (ui::Application::Get() == nullptr) return false;
  auto dlg = std::make_unique<CKTLUAStatusDlg>(GetModalParentWindow());
  dlg->m_iconStyle = iconStyle;
  const Rect reference = ReferenceRect();
  // A window that could not be made is discarded, so that the next call tries again.
  if (!dlg->Create()) return false;
  dlg->SetMeterRange(0, 100);
  dlg->ShowWindow(ui::Show::Hide);
  if (ui::Window* owner = MainWindow(); owner && owner->IsWindow()) owner->SetFocus();
  CentreOn(*dlg, reference);
  m_statusDlg = std::move(dlg);
  return true;
}

bool CStatusWindowService::EnsureStatusDlg() { return m_statusDlg || CreateStatusDlg(0); }

bool CStatusWindowService::IsStatusDlgShowing() {
  bool showing = m_statusDlg && m_statusDlg->IsWindow() && m_statusDlg->IsWindowVisible();
  if (showing && !m_statusShownByScript) {
    // A status window that no script showed is not left on screen.
    m_statusDlg->ShowWindow(ui::Show::Hide);
    showing = false;
  }
  m_statusShownByScript = showing;
  return showing;
}

bool CStatusWindowService::ShowStatusDlg(int iconStyle, bool cancelled) {
  if (!m_statusDlg && !CreateStatusDlg(iconStyle)) return false;
  CKTLUAStatusDlg& dlg = *m_statusDlg;
  dlg.m_iconStyle = iconStyle;
  dlg.UpdateIcon();
  // Texts set while the window was hidden show from now on (the layout is made for them).
  dlg.SetPartText(CKTLUAStatusDlg::kStatusText, dlg.m_statusText);
  dlg.SetPartText(CKTLUAStatusDlg::kMessage, dlg.m_messageText);
  dlg.SetWindowText(dlg.m_captionText);
  dlg.RecalcLayout();
  dlg.ShowWindow(ui::Show::Show);
  dlg.m_cancelled = cancelled;
  m_statusShownByScript = true;
  CentreOn(dlg, ReferenceRect());
  return true;
}

bool CStatusWindowService::HideStatusDlg() {
  if (!m_statusDlg) return true;
  m_statusShownByScript = false;
  // Hidden until the window system agrees, within reason: a window that never reports hidden
  // must not hang the script.
  for (int tries = 0; tries < 100 && m_statusDlg->IsWindowVisible(); ++tries) {
    m_statusDlg->ShowWindow(ui::Show::Hide);
    PumpMessages();
    if (!m_statusDlg) return true;  // a handler run by the pump took it already
  }
  std::unique_ptr<CKTLUAStatusDlg> dlg = std::move(m_statusDlg);
  dlg->DestroyWindow();
  return true;
}

bool CStatusWindowService::GetStatusDlgAutoSize() const {
  return m_statusDlg ? m_statusDlg->m_autoSize : true;
}

void CStatusWindowService::SetStatusDlgAutoSize(bool autoSize) {
  if (EnsureStatusDlg()) m_statusDlg->m_autoSize = autoSize;
}

void CStatusWindowService::SetStatusDlgCancelled(bool cancelled) {
  if (EnsureStatusDlg()) m_statusDlg->m_cancelled = cancelled;
}

bool CStatusWindowService::SetStatusDlgMeterRange(int low, int high) {
  if (!EnsureStatusDlg()) {
    PumpMessages();
    return false;
  }
  m_statusDlg->SetMeterRange(low, high);
  PumpMessages();
  return true;
}

bool CStatusWindowService::SetStatusDlgMeterPos(int position) {
  if (!EnsureStatusDlg()) {
    PumpMessages();
    return false;
  }
  CKTLUAStatusDlg& dlg = *m_statusDlg;
  dlg.SetMeterPos(position);
  // Going back to the start would otherwise show the old bar until the next paint.
  if (position == dlg.GetMeterLow()) dlg.RedrawPart(CKTLUAStatusDlg::kMeter);
  PumpMessages();
  return true;
}

// Stores a text of the window; a text that differs shows at once while the window shows (and
// lays the window out again with auto size on). An unchanged text touches nothing.
void CStatusWindowService::ApplyStatusDlgText(std::string CKTLUAStatusDlg::*field, int part,
                                              const std::string& text) {
  CKTLUAStatusDlg& dlg = *m_statusDlg;
  if (text == dlg.*field) return;
  dlg.*field = text;
  if (!dlg.IsWindowVisible()) return;
  dlg.SetPartText(part, text);
  if (dlg.m_autoSize) dlg.RecalcLayout();
  dlg.RedrawPart(part);
}

bool CStatusWindowService::SetStatusDlgStatusText(const std::string& text) {
  const bool ok = EnsureStatusDlg();
  if (ok) ApplyStatusDlgText(&CKTLUAStatusDlg::m_statusText, CKTLUAStatusDlg::kStatusText, text);
  PumpMessages();
  return ok;
}

bool CStatusWindowService::SetStatusDlgMessage(const std::string& text) {
  PumpMessages();
  const bool ok = EnsureStatusDlg();
  if (ok) ApplyStatusDlgText(&CKTLUAStatusDlg::m_messageText, CKTLUAStatusDlg::kMessage, text);
  PumpMessages();
  return ok;
}

bool CStatusWindowService::SetStatusDlgTitle(const std::string& text) {
  const bool ok = EnsureStatusDlg();
  if (ok && text != m_statusDlg->m_captionText) {
    m_statusDlg->m_captionText = text;
    if (m_statusDlg->IsWindowVisible()) m_statusDlg->SetWindowText(text);
  }
  PumpMessages();
  return ok;
}

void CStatusWindowService::ShowStatusDlgCancelButton(bool show, const std::string& text) {
  if (!EnsureStatusDlg()) return;
  CKTLUAStatusDlg& dlg = *m_statusDlg;
  const bool visible = dlg.IsWindowVisible();
  if (show) {
    if (visible) {
      dlg.SetPartText(CKTLUAStatusDlg::kCancel, text);
      dlg.ShowPart(CKTLUAStatusDlg::kCancel, true);
    }
    dlg.m_cancelText = text;
    if (!dlg.m_cancelButton) {
      dlg.ShowCancelButton();
      dlg.m_cancelButton = true;
    }
  } else {
    if (visible) dlg.ShowPart(CKTLUAStatusDlg::kCancel, false);
    if (dlg.m_cancelButton) {
      dlg.HideCancelButton();
      dlg.m_cancelButton = false;
    }
  }
}

void CStatusWindowService::ShowStatusDlgProgressMeter(bool show) {
  if (!EnsureStatusDlg()) return;
  CKTLUAStatusDlg& dlg = *m_statusDlg;
  const bool visible = dlg.IsWindowVisible();
  if (show) {
    if (visible) dlg.ShowPart(CKTLUAStatusDlg::kMeter, true);
    if (!dlg.m_meterShown) dlg.ShowProgressMeter();
    dlg.m_meterShown = true;
  } else {
    if (visible) dlg.ShowPart(CKTLUAStatusDlg::kMeter, false);
    if (dlg.m_meterShown) dlg.HideProgressMeter();
    dlg.m_meterShown = false;
  }
}
