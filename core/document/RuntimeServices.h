#pragma once
// The services of the run, built once by app/ and handed down when it builds the document.
// Each layer gets only its part:
//  - the engine: the library table and CScriptServices (error box, message pump, Yes/No
//    question, status-window test); the libraries reach them through their Lua state;
//  - the libraries, beside those: CLibraryServices (below), the document, frame, dialogs and
//    status window;
//  - the frame and the view: the roles of the subsystems above them (CRuntimeRoles,
//    core/document/RuntimeRoles.h), owned by the document they are built on;
//  - the document: the application object (IRuntimeApplication, below) and the maker of the
//    windows that serve it (IDocumentWindows, core/document/DocumentWindows.h);
//  - objects: IObjectHost, which the document implements and hands to its pages and dialogs.
// Nothing below app/ installs or fishes a service from a global.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/RuntimeRoles.h"
#include "engine/ScriptServices.h"
#include "platform/base/text.h"

class CMainFrame;
class CPageDialogWndStack;
class CRuntimeDoc;
class CStatusWindowService;
class IDocumentWindows;

// What the script libraries reach of the run beside the engine's services: the document, the
// main frame (with its page view) while it exists, the stack of open dialog windows and the
// status window. The document keeps the record, fills in itself and hands it to its engine as
// the services' host; the windows made for the document enter the stack and the status window,
// the frame enters itself when it is made on the document. A library reads it through its state
// (script/LibraryServices.h); the dialog windows enter and leave the stack through it; tests
// replace single members.
struct CLibraryServices final : IScriptHost {
  CRuntimeDoc* document = nullptr;
  CMainFrame* frame = nullptr;
  CPageDialogWndStack* dialogs = nullptr;
  CStatusWindowService* status = nullptr;
};

// What the document asks of the application object (core/app/RuntimeApp), which app/ hands
// down with the services. Without one (tests, a document of its own) no data file was found at
// start, no sound start was made, and the document's own command line and data file count.
class IRuntimeApplication {
 public:
  virtual ~IRuntimeApplication() = default;
  // The executable's file name without folder and extension (the caption of open errors).
  virtual std::string GetExecutableTitle() const = 0;
  // The executable's path as started.
  virtual std::string GetExecutablePath() const = 0;
  // The program's arguments, argument 0 (its own path) first.
  virtual const std::vector<std::string>& GetCommandLine() const = 0;
  // The data file start-up opened (the project's fonts are read from it).
  virtual const std::string& GetOpenPath() const = 0;
  // Whether the data file found at start still exists (the medium may have been taken out).
  virtual bool IsSourceMediaPresent() const = 0;
  // The sound start (CRuntimeApp::BeginSoundStart): settled at the open, asked at the first
  // sound, and peeked at without starting anything.
  virtual void SettleSoundStart(bool playsSound) = 0;
  virtual bool IsSoundAvailable() = 0;
  virtual bool PeekSoundAvailable() = 0;
};

// The first argument after the program's own path (a Linux install path may well contain "/x")
// that contains key, compared without regard to case; empty when none.
inline std::string FindCommandLineArg(const std::vector<std::string>& args, std::string_view key) {
  for (std::size_t i = 1; i < args.size(); ++i)
    if (lvx::base::FindNoCase(args[i], key) != std::string::npos) return args[i];
  return {};
}

struct CRuntimeServices {
  ScriptLibraryTable libraries;
  CScriptServices script;
  // Made once by app/ (MakeRuntimeRoles); a test sets only the roles it needs.
  CRuntimeRoles roles;
  // The application object; null: none.
  IRuntimeApplication* application = nullptr;
  // Makes the windows that serve the document, once it stands (core/app's MakeDocumentWindows);
  // empty: a document without them, where no dialog runs and no status window shows.
  std::function<std::unique_ptr<IDocumentWindows>(CRuntimeDoc&)> makeWindows;
};
