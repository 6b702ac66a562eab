#pragma once
// The Debug window: a modeless text window that the main frame makes hidden and keeps for its
// whole life. Scripts print into it ("Debug.Print"), the script engine writes its trace and, on
// request, its error reports there. Everything printed can also be appended to a log file.

#include <string>

#include "platform/ui/windows/text_window.h"

// The log echo of the Debug window. It holds no open file between writes, so other programs
// can read the log while the project runs.
class CSetupLog {
 public:
  ~CSetupLog() { Flush(); }
  // Prepares the file: missing folders made, a read-only file made writable, the file created
  // (mode 0600) when missing and emptied when `truncate`. A symbolic link at the path is never
  // followed. False with the file error's cause number in `error` when it cannot be written.
  bool Open(const std::string& path, bool truncate, int* error);
  // Keeps the text for the file while the echo is on; flushNow writes it at once.
  void Write(const std::string& text, bool flushNow);
  // Appends what is pending to the end of the file; a failing open keeps it for the next time.
  void Flush();
  void SetEcho(bool on) { m_echo = on; }
  bool IsEchoOn() const { return m_echo; }
  const std::string& GetPath() const { return m_path; }

 private:
  bool m_echo = false;
  bool m_fileReady = false;
  std::string m_path;
  std::string m_pending;
};

class CDebugWndDlg : public ui::TextWindow {
 public:
  // Makes the window hidden, at the top-left corner of the screen; false when it could not be
  // made (printing then reaches the log alone).
  bool Create(ui::Window* owner);

  // Appends the text as it is (callers bring their line breaks) and echoes it to the log.
  void Print(const std::string& text);
  // Empties the window; the log keeps what it has.
  void Clear();
  // Starts the log echo into `path` (an empty path stops it): 0, or the file error's cause
  // number.
  int SendToFile(const std::string& path, bool truncate);
  void Show(bool show);
  const std::string& GetHeldText() const { return m_text; }
  CSetupLog& GetLog() { return m_log; }

  // The file error's cause number for an errno value of a failed open.
  static int FileErrorCause(int err);

 protected:
  void OnSize(ui::UINT type, int cx, int cy) override;

 private:
  std::string m_text;
  int m_buttonMargin = 0;  // from the button's bottom to the client area's bottom
  CSetupLog m_log;
};
