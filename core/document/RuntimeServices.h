#pragma once
// The services of the run, built once by app/ and handed down when it builds the document.
// Each layer gets only its part:
//  - the engine: the library table and CScriptServices (error box, message pump, Yes/No
//    question, status-window test); the libraries reach them through their Lua state;
//  - the libraries, beside those: CLibraryServices (below), the document, frame and dialogs;
//  - the frame and the view: the window hooks, through the document they are built on;
//  - objects: IObjectHost, which the document implements and hands to its pages and dialogs.
// Nothing below app/ installs or fishes a service from a global.

#include "core/document/RuntimeWindows.h"
#include "engine/ScriptServices.h"

class CMainFrame;
class CPageDialogWndStack;
class CRuntimeDoc;

// What the script libraries reach of the run beside the engine's services: the document, the
// main frame (with its page view) while it exists, and the stack of open dialog windows. The
// document keeps the record, fills it with itself and its stack, and hands it to its engine as
// the services' host; the frame enters itself when it is made on the document. A library reads
// it through its state (script/LibraryServices.h); tests replace single members.
struct CLibraryServices final : IScriptHost {
  CRuntimeDoc* document = nullptr;
  CMainFrame* frame = nullptr;
  CPageDialogWndStack* dialogs = nullptr;
};

struct CRuntimeServices {
  ScriptLibraryTable libraries;
  CScriptServices script;
  CRuntimeWindowHooks windows;
};
