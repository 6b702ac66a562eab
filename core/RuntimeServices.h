#pragma once
// The services of the run, built once by app/ and handed down when it builds the document.
// Each layer gets only its part:
//  - the engine: the library table and CScriptServices (error box, message pump, Yes/No
//    question, status-window test); the libraries reach them through their Lua state;
//  - the frame and the view: the window hooks, through the document they are built on;
//  - objects: IObjectHost, which the document implements and hands to its pages and dialogs.
// Nothing below app/ installs or fishes a service from a global.

#include "core/RuntimeWindows.h"
#include "engine/ScriptServices.h"

struct CRuntimeServices {
  ScriptLibraryTable libraries;
  CScriptServices script;
  CRuntimeWindowHooks windows;
};
