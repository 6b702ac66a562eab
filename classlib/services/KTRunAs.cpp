/*
 * Starts a program under another account and turns the outcome into an error code and text kept in
 * the object, which GetLastErrorInfo reads later. Run empties the kept text first, so an empty
 * text tells the getter to look the code up. Two free functions check an access mode and pass an
 * access rule on to the platform layer.
 */
#include "classlib/services/KTRunAs.h"

#include "platform/base/path.h"
#include "platform/base/win_error.h"
#include "platform/sys/permissions.h"
#include "platform/sys/process.h"
#include "platform/sys/run_as.h"

// The request is changed on the way: its password is taken and its arguments are rewritten, so
// fill both again before running it a second time.
bool CKTRunAs::Run(CKTRunAsRequest* request, bool wait, std::uint32_t* exitCode, const lvx::sys::MessagePump& pump) {
  m_lastErrorText.clear();
  if (!request) {
    // The text is set along with -1, so the getter does not look that code up as a system error.
    m_lastErrorCode = -1;
    m_lastErrorText = "A bad pointer has been used.";
    return false;
  }
  lvx::sys::RunAsRequest r;
  r.user = request->m_userName;
  // Swapping with the still empty string leaves no copy of the password in the request.
  r.password.swap(request->m_password);
  r.program = lvx::base::NativePath(request->m_application);
  r.arguments = lvx::sys::SplitCommandLine(request->m_arguments);
  r.workingFolder = request->m_currentFolder.empty() ? std::string() : lvx::base::NativePath(request->m_currentFolder);
  // The command line as the caller would see it: the program in quotes, a blank, the arguments.
  request->m_arguments = "\"" + request->m_application + "\" " + request->m_arguments;
  std::uint32_t err = lvx::sys::RunAsUser(r, wait, exitCode, pump);
  m_lastErrorCode = static_cast<int>(err);
  if (err) m_lastErrorText = lvx::base::WinErrorMessage(err);
  return err == 0;
}

void CKTRunAs::GetLastErrorInfo(std::string* text, int* code) {
  if (!text || !code) return;
  if (m_lastErrorText.empty()) {
    m_lastErrorText = lvx::base::WinErrorMessage(static_cast<std::uint32_t>(m_lastErrorCode));
    // Cut at the first carriage return, which drops a trailing line end and further lines.
    std::size_t cr = m_lastErrorText.find('\r');
    if (cr != std::string::npos) m_lastErrorText.resize(cr);
  }
  *text = m_lastErrorText;
  *code = m_lastErrorCode;
}

// The range is tested before the cast because converting an out-of-range double to int is
// undefined. -0.5 passes and truncates to 0, while 7 is refused.
bool IsValidAccessMode(double number, int* mode) {
  // The number is taken as an integer first (6.5 is 6); NaN and far values are no mode.
  int m = (number > -1 && number < 7) ? static_cast<int>(number) : -1;
  // A refused number also stores mode 0, so only the return value tells it from a real mode 0.
  if (m < 0) {
    if (mode) *mode = 0;
    return false;
  }
  if (mode) *mode = m;
  return true;
}

std::uint32_t SetFilePermissions(const std::string& path, const std::string& sid, int accessMode,
                                 std::uint32_t permissions, std::uint32_t inheritance, int trusteeType) {
  (void)trusteeType;
  return lvx::sys::AddAccessRule(lvx::base::NativePath(path), sid, accessMode, permissions, inheritance);
}
