#pragma once
// The application object: the event loop with its exit code, message pumping inside a running
// call, and the application-wide message hook.

#include <functional>
#include <memory>

#include "platform/ui/app/messages.h"

namespace ui {

class Window;

// Puts LC_NUMERIC, LC_COLLATE and LC_CTYPE back to "C" (the rest follows the user), so that
// number texts, sorting and string comparison do not follow the user's locale. Not thread-safe:
// call it before other threads start.
void SettleProcessLocale();

class Application {
 public:
  // Creates the window system's application (or adopts one that exists), which takes the
  // locale from the environment, then settles it (SettleProcessLocale).
  Application(int& argc, char** argv);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The one application object; nullptr before it exists.
  static Application* Get();
  // Makes sure an application object exists (tests and tools).
  static Application& Ensure();

  // Runs the loop until Quit; returns the exit code and consumes the quit request.
  int Run();
  // Asks every running loop to end; the outermost returns `exitCode`. Modal loops end with -1.
  void Quit(int exitCode);
  bool IsQuitRequested() const;
  int GetExitCode() const;
  void SetExitCode(int code);  // what the loop returns when the main window goes

  // Dispatches every waiting event. Returns false when a quit was requested (before or
  // during the pump); the request stays for the outer loop.
  bool PumpMessages();
  // As PumpMessages, but key presses, mouse moves and left-button presses and releases that
  // are waiting are dropped. A left release is kept while a window holds the mouse capture,
  // so that a drag never loses its end.
  bool PumpMessagesNoInput();
  // As PumpMessagesNoInput, but when nothing waits it sleeps until an event comes or
  // `milliseconds` have passed.
  bool WaitMessagesNoInput(int milliseconds);

  // The main window: when it is destroyed the loop ends with the stored exit code.
  void SetMainWindow(Window* window);
  Window* GetMainWindow() const;

  // Sees every input message before any window does; it cannot consume it.
  void SetMessageHook(std::function<void(const Message&)> hook);

  // Calls `onReadable` on the UI thread, from whatever loop runs, whenever the file descriptor
  // has data to read (a pipe that a signal handler writes, for instance); the call reads it.
  // A second watch of the same descriptor replaces the first; an empty function ends it.
  void WatchReadable(int fd, std::function<void()> onReadable);

  // True without a display (the offscreen or minimal platform).
  static bool IsHeadless();
  static bool IsUIThread();

  struct Impl;
  Impl& impl() const { return *m_impl; }

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace ui
