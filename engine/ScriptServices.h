#pragma once
// What the script engine and the libraries need from the layers above them, handed down by
// app/ when it builds the document (core/document/RuntimeServices.h holds the whole set). The engine
// keeps its copy; a library reaches it through its Lua state (GetScriptServices in
// engine/ScriptConventions.h), never through a global. An empty member means the service is
// absent and its documented fallback applies.

#include <chrono>
#include <functional>
#include <span>
#include <string>
#include <thread>

#include "engine/ErrorReport.h"
#include "platform/lua/lua.h"
#include "platform/sys/pump.h"

// One script library: its global name and the function that registers it on a state.
struct ScriptLibraryRegistration {
  const char* name;
  void (*registerLibrary)(lua_State* L);
};
// The libraries an engine registers, in order (app/ hands script/ScriptLibraries.h's table).
using ScriptLibraryTable = std::span<const ScriptLibraryRegistration>;

// A Yes/No question (caption, text); true for Yes.
using YesNoPrompt = std::function<bool(const std::string& caption, const std::string& text)>;

// What the layers above the engine hand their libraries beside these services (core's
// CLibraryServices: the document, the frame, the open dialogs). The engine only keeps it; the
// libraries find it through their state (script/LibraryServices.h).
class IScriptHost {
 public:
  virtual ~IScriptHost() = default;
};

struct CScriptServices {
  // The runtime's own error box; empty: standard error.
  ErrorReporter reportError;
  // Runs pending window messages once, so that long actions keep the windows alive; empty: no
  // pumping.
  lvx::sys::MessagePump pumpMessages;
  // Waits up to the given milliseconds for window messages and runs those that came, mouse and
  // keyboard input dropped ("Application.Sleep"); false when it could not wait (the program is
  // quitting). Empty: the caller sleeps instead.
  std::function<bool(int milliseconds)> waitMessages;
  // The Yes/No message box; empty: the question goes to standard error and Yes answers.
  YesNoPrompt askYesNo;
  // Whether the status window shows (a long operation then reports to it); empty: hidden.
  std::function<bool()> isStatusDlgShowing;
  // The libraries' services of the layers above; null: none (a bare engine).
  IScriptHost* host = nullptr;

  // The steady clock that script waits are measured by ("Application.Sleep", a picture splash's
  // time limit); empty: the system's.
  std::function<std::chrono::steady_clock::time_point()> steadyNow;
  // The pause of "Application.Sleep" where waitMessages is empty or cannot wait; empty: the
  // thread sleeps.
  std::function<void(int milliseconds)> pause;

  std::chrono::steady_clock::time_point Now() const {
    return steadyNow ? steadyNow() : std::chrono::steady_clock::now();
  }
  void Pause(int milliseconds) const {
    if (pause) {
      pause(milliseconds);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
  }
};

// Where project paths are looked up: the executable's folder and the project's data folder
// name below it. The document sets them on its engine when it opens the project.
struct CProjectFolders {
  std::string executableFolder;
  std::string dataFolderName;
};
