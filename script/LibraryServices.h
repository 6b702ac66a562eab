#pragma once
// What a script library reaches of the run beside the engine's own services: the document, the
// main frame with its page view, the stack of open dialog windows and the status window, as app/
// and the document handed them down (CLibraryServices, core/document/RuntimeServices.h). A
// library finds them through its Lua state, never through a global; each is null while the run
// has none (no frame before the main window is made, nothing at all on a bare engine).

#include <typeinfo>

#include "core/frame/MainFrame.h"
#include "core/document/RuntimeServices.h"
#include "engine/LUAEngine.h"

class CPageDialogWndStack;
class CRuntimeDoc;
class CRuntimeView;
class CStatusWindowService;

// The services of L's engine; an empty record for a state that has none. Every action asks, so
// the type is compared rather than searched (the record's class is final).
inline const CLibraryServices& GetLibraryServices(lua_State* L) {
  static const CLibraryServices kNone;
  const CLUAEngine* engine = L ? CLUAEngine::FromState(L) : nullptr;
  const IScriptHost* host = engine ? engine->Services().host : nullptr;
  if (host != nullptr && typeid(*host) == typeid(CLibraryServices)) return static_cast<const CLibraryServices&>(*host);
  return kNone;
}
inline CRuntimeDoc* LibraryDocument(lua_State* L) { return GetLibraryServices(L).document; }
inline CMainFrame* LibraryFrame(lua_State* L) { return GetLibraryServices(L).frame; }
inline CPageDialogWndStack* LibraryDialogs(lua_State* L) { return GetLibraryServices(L).dialogs; }
inline CStatusWindowService* LibraryStatusWindow(lua_State* L) { return GetLibraryServices(L).status; }
// The frame's page view.
inline CRuntimeView* LibraryView(lua_State* L) {
  CMainFrame* frame = LibraryFrame(L);
  return frame ? frame->GetView() : nullptr;
}
