// Message boxes and the prompt service.

#include "platform/ui/shell/prompt.h"

#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

#include "platform/ui/app/application.h"
#include "platform/ui/qt/internal.h"

namespace ui {

namespace {

// The low four bits hold the button set; icon, default button and topmost flags sit in higher
// bits. For MB_YESNO | MB_ICONQUESTION, 0x24, the result is 4.
int ButtonsOf(unsigned type) { return static_cast<int>(type & 0xF); }

class DefaultPromptService : public PromptService {
 public:
  // Translates the flag word into a QMessageBox and its answer back into an ID constant. The table
  // of pairs built here serves both directions, so a button added to it is shown and recognised.
  int MessageBox(const PromptRequest& r) override {
    if (Application::IsHeadless()) {
      // One line, so that logs of unattended runs stay readable.
      std::string line = r.caption + ": " + r.text;
      for (char& c : line)
        if (c == '\r' || c == '\n') c = ' ';
      std::fprintf(stderr, "%s\n", line.c_str());
      std::fflush(stderr);
      return DefaultButton(r.type);
    }
    QMessageBox box(detail::WidgetOf(r.owner));
    box.setWindowTitle(detail::ToQ(r.caption));
    box.setText(detail::ToQ(r.text));
    switch (r.type & 0xF0) {
      case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
      case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
      case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
      case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
      default: break;
    }
    if (r.type & MB_TOPMOST) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    struct B {
      QMessageBox::StandardButton q;
      int id;
    };
    std::vector<B> buttons;
    switch (ButtonsOf(r.type)) {
      case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
      case MB_YESNOCANCEL:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
      case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
      case MB_RETRYCANCEL: buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
      default: buttons = {{QMessageBox::Ok, IDOK}}; break;
    }
    QMessageBox::StandardButtons set;
    for (auto& b : buttons) set |= b.q;
    box.setStandardButtons(set);
    // The position counts along the table above: MB_YESNOCANCEL with MB_DEFBUTTON2 gives 1, which
    // is No. A position past the end, such as 2 for MB_YESNO, sets no default and leaves the
    // choice to Qt.
    size_t def = (r.type & MB_DEFBUTTON3) ? 2 : (r.type & MB_DEFBUTTON2) ? 1 : 0;
    if (def < buttons.size()) box.setDefaultButton(buttons[def].q);
    int answer = box.exec();
    for (auto& b : buttons)
      if (b.q == answer) return b.id;
    // Closed without a button: the box's cancel answer, or its only button.
    return ButtonsOf(r.type) == MB_YESNO ? IDNO : ButtonsOf(r.type) == MB_OK ? IDOK : IDCANCEL;
  }
};

// Holds the one installed service and starts with the default one. It is never left null, because
// SetPromptService puts a default in place of nullptr; the callers here dereference it unchecked.
std::unique_ptr<PromptService>& Current() {
  static std::unique_ptr<PromptService> s = std::make_unique<DefaultPromptService>();
  return s;
}

// Only message boxes go to the function. The other prompts keep the base class bodies and so still
// show dialogs or give their answers for a run without a display.
class FunctionPromptService : public PromptService {
 public:
  explicit FunctionPromptService(std::function<int(const PromptRequest&)> f) : m_f(std::move(f)) {}
  int MessageBox(const PromptRequest& r) override { return m_f(r); }

 private:
  std::function<int(const PromptRequest&)> m_f;
};

}  // namespace

// The three tables give the first, second and third button, indexed by the button set.
// MB_YESNOCANCEL | MB_DEFBUTTON2 is 0x103: index 3 in the second table, so IDNO. Sets above 6 are
// treated as MB_OK.
int DefaultButton(unsigned type) {
  static const int kFirst[] = {IDOK, IDOK, IDABORT, IDYES, IDYES, IDRETRY, IDCANCEL};
  static const int kSecond[] = {IDOK, IDCANCEL, IDRETRY, IDNO, IDNO, IDCANCEL, IDOK};
  static const int kThird[] = {IDOK, IDCANCEL, IDIGNORE, IDCANCEL, IDNO, IDCANCEL, IDOK};
  int b = ButtonsOf(type);
  if (b > 6) b = 0;
  if ((type & 0xF00) == MB_DEFBUTTON3) return kThird[b];
  if ((type & 0xF00) == MB_DEFBUTTON2) return kSecond[b];
  return kFirst[b];
}

std::unique_ptr<PromptService> SetPromptService(std::unique_ptr<PromptService> service) {
  // The old service is moved out before the slot is filled again, so the caller receives it alive
  // and can put it back later.
  auto previous = std::move(Current());
  Current() = service ? std::move(service) : std::make_unique<DefaultPromptService>();
  return previous;
}

PromptService& GetPromptService() { return *Current(); }

int MessageBox(Window* owner, const std::string& text, const std::string& caption, unsigned type) {
  return Current()->MessageBox(PromptRequest{owner, text, caption, type});
}

ScopedPromptAnswer::ScopedPromptAnswer(std::function<int(const PromptRequest&)> answer)
    : m_previous(SetPromptService(std::make_unique<FunctionPromptService>(std::move(answer)))) {}

// Puts back what was installed at construction. Nested scopes must therefore end in reverse order,
// or an older service returns too early.
ScopedPromptAnswer::~ScopedPromptAnswer() { SetPromptService(std::move(m_previous)); }

}  // namespace ui
