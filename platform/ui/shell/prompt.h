#pragma once
// Message boxes through one prompt service. The default service shows a dialog; in a run
// without a display it writes "caption: text" as one line to standard error and answers the
// default button, so that an unattended run never hangs. Tests install their own service.

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Window;
}

constexpr unsigned MB_OK = 0x00000000;
constexpr unsigned MB_OKCANCEL = 0x00000001;
constexpr unsigned MB_YESNOCANCEL = 0x00000003;
constexpr unsigned MB_YESNO = 0x00000004;
constexpr unsigned MB_RETRYCANCEL = 0x00000005;
constexpr unsigned MB_ICONERROR = 0x00000010;
constexpr unsigned MB_ICONSTOP = 0x00000010;
constexpr unsigned MB_ICONQUESTION = 0x00000020;
constexpr unsigned MB_ICONEXCLAMATION = 0x00000030;
constexpr unsigned MB_ICONWARNING = 0x00000030;
constexpr unsigned MB_ICONINFORMATION = 0x00000040;
constexpr unsigned MB_DEFBUTTON1 = 0x00000000;
constexpr unsigned MB_DEFBUTTON2 = 0x00000100;
constexpr unsigned MB_DEFBUTTON3 = 0x00000200;
constexpr unsigned MB_TOPMOST = 0x00040000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

namespace ui {

struct PromptRequest {
  Window* owner = nullptr;
  std::string text;
  std::string caption;
  unsigned type = MB_OK;
};

// The button a box of this type answers when nobody can press one.
int DefaultButton(unsigned type);

struct InputBoxRequest;
struct InputBoxAnswer;
struct ComboBoxRequest;
struct ComboBoxAnswer;
struct FileRequest;
struct FileAnswer;
struct FolderRequest;
struct FolderAnswer;
struct PageSearchRequest;
struct PageSearchAnswer;
struct TimedMessageRequest;

class PromptService {
 public:
  virtual ~PromptService() = default;
  virtual int MessageBox(const PromptRequest& request) = 0;
  // The prompt dialogs (platform/ui/shell/prompt_dialogs.h). These bodies show them, or answer as
  // their default button would in a run without a display.
  virtual InputBoxAnswer InputBox(const InputBoxRequest& request);
  virtual ComboBoxAnswer ComboBox(const ComboBoxRequest& request);
  virtual FileAnswer BrowseFile(const FileRequest& request);
  virtual FolderAnswer BrowseFolder(const FolderRequest& request);
  virtual PageSearchAnswer PageSearch(const PageSearchRequest& request);
  virtual void TimedMessage(const TimedMessageRequest& request);
};

// The installed service.
PromptService& GetPromptService();

// Installs a service (nullptr restores the default) and returns the previous one.
std::unique_ptr<PromptService> SetPromptService(std::unique_ptr<PromptService> service);

// Shows a message box through the installed service and returns IDOK, IDCANCEL, IDRETRY,
// IDYES or IDNO.
int MessageBox(Window* owner, const std::string& text, const std::string& caption, unsigned type = MB_OK);

// A service answering from a function; handy in tests. Restores the previous one when it ends.
class ScopedPromptAnswer {
 public:
  explicit ScopedPromptAnswer(std::function<int(const PromptRequest&)> answer);
  ~ScopedPromptAnswer();
  ScopedPromptAnswer(const ScopedPromptAnswer&) = delete;
  ScopedPromptAnswer& operator=(const ScopedPromptAnswer&) = delete;

 private:
  std::unique_ptr<PromptService> m_previous;
};

}  // namespace ui
