#include "core/frame/DebugWindow.h"

#include <cerrno>

#include "classlib/services/KTFolder.h"
#include "platform/base/path.h"
#include "platform/base/win_error.h"
#include "platform/sys/files.h"

namespace {

// The dialog's layout in dialog units of its 8-point font (4 x 8 units to a 6 x 13 pixel
// character cell).
constexpr int DluX(int units) { return units * 6 / 4; }
constexpr int DluY(int units) { return units * 13 / 8; }
constexpr lvx::base::Rect DluRect(int x, int y, int w, int h) {
  return {DluX(x), DluY(y), DluX(x) + DluX(w), DluY(y) + DluY(h)};
}
constexpr lvx::base::Rect kClient = DluRect(0, 0, 288, 177);
constexpr lvx::base::Rect kText = DluRect(7, 7, 274, 143);
constexpr lvx::base::Rect kButton = DluRect(7, 156, 50, 14);
constexpr lvx::base::Size kMinTrack{150, 250};

}  // namespace

// ---- the log ----

int CDebugWndDlg::FileErrorCause(int err) {
  // A link at the log's path or something that is no file: refused as access is.
  if (err == ELOOP || err == EINVAL || err == EISDIR) return 5;
  switch (lvx::base::WinErrorFromErrno(err)) {
    case 2: return 2;     // file not found
    case 3: return 3;     // bad path
    case 4: return 4;     // too many open files
    case 5: return 5;     // access denied
    case 6: return 6;     // invalid file
    case 16: return 7;    // the current folder
    case 32: return 11;   // sharing violation
    case 33: return 12;   // lock violation
    case 38: return 14;   // end of file
    case 112: return 13;  // disk full
    default: return 1;    // generic
  }
}

bool CSetupLog::Open(const std::string& path, bool truncate, int* error) {
  m_path = lvx::base::NativePath(path);
  const std::string folder = lvx::base::StripTrailingSeparators(lvx::base::FolderPart(m_path));
  if (!folder.empty()) CreateFolderPath(folder);
  const int err = lvx::sys::PrepareLogFile(m_path, truncate);
  m_fileReady = err == 0;
  if (error) *error = err == 0 ? 0 : CDebugWndDlg::FileErrorCause(err);
  return m_fileReady;
}

void CSetupLog::Write(const std::string& text, bool flushNow) {
  if (!m_echo) return;
  m_pending += text;
  if (flushNow) Flush();
}

void CSetupLog::Flush() {
  if (!m_fileReady || m_pending.empty()) return;
  if (lvx::sys::AppendToLogFile(m_path, m_pending) == 0) m_pending.clear();
}

// ---- the window ----

bool CDebugWndDlg::Create(ui::Window* owner) {
  if (!CreateTextWindow("Debug", "Close", kClient, kText, kButton, owner)) return false;
  SetMinTrackSize(kMinTrack);
  m_buttonMargin = kClient.bottom - kButton.bottom;
  SetText(m_text);
  return true;
}

void CDebugWndDlg::Print(const std::string& text) {
  if (IsWindow()) {
    // The held text is the window's; only the new part is put into the control, so a long
    // trace does not refill it on every line.
    m_text += text;
    AppendText(text);
    ScrollToEnd();
  }
  m_log.Write(text, true);
}

void CDebugWndDlg::Clear() {
  m_text.clear();
  if (IsWindow()) SetText(m_text);
}

int CDebugWndDlg::SendToFile(const std::string& path, bool truncate) {
  if (path.empty()) {
    m_log.SetEcho(false);
    return 0;
  }
  m_log.SetEcho(true);
  int error = 0;
  m_log.Open(path, truncate, &error);
  return error;
}

void CDebugWndDlg::Show(bool show) {
  if (IsWindow()) ShowWindow(show ? ui::Show::Show : ui::Show::Hide);
}

void CDebugWndDlg::OnSize(ui::UINT type, int cx, int cy) {
  ui::TextWindow::OnSize(type, cx, cy);
  if (cx <= 0 || cy <= 0) return;
  lvx::base::Rect button = GetButtonRect();
  lvx::base::Rect text = GetTextRect();
  const int height = button.bottom - button.top;
  const int newBottom = cy - m_buttonMargin;
  const int moved = newBottom - button.bottom;
  button.top = newBottom - height;
  button.bottom = newBottom;
  text.bottom += moved;
  text.right = cx - m_buttonMargin;
  PlaceParts(text, button);
}
