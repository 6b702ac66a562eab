// "Dialog": the ready-made modal windows scripts talk to the user with. Every action waits
// until its window has closed. The message box goes through the prompt service of the window
// layer (so an unattended run answers the default button); the picture splash waits in its own
// window; the movie and video splashes answer as they do without a player for their media.

#include <string>

#include "core/MainFrame.h"
#include "core/PageDialog.h"
#include "core/PageDialogWndStack.h"
#include "core/RuntimeDoc.h"
#include "core/SplashImageWnd.h"
#include "engine/ScriptConventions.h"
#include "platform/ui/prompt.h"
#include "script/ScriptLibraries.h"

namespace {

constexpr int kMessageBoxFailed = 1106;
constexpr int kMediaNotReadable = 1110;
constexpr int kSplashImageWindowFailed = 2702;

bool ArgGiven(lua_State* L, int index) { return lua_gettop(L) >= index; }

// Icon styles: 0 (none), 16 (error), 32 (question) and 48 (warning) stay; 64 and every other
// value from 1 to 63 mean information; anything above 64 or below 0 means none.
int MapIconStyle(int style) {
  if (style == 0 || style == 16 || style == 32 || style == 48) return style;
  if (style >= 1 && style <= 64) return 64;
  return 0;
}

// The owner of the dialogs: the innermost running dialog, else the main window.
ui::Window* DialogOwner() {
  if (CPageDialog* frame = GetDialogWndStack().GetCurrentPageDialog(); frame && frame->IsWindow()) return frame;
  CMainFrame* main = GetMainFrame();
  return main && main->IsWindow() ? main : nullptr;
}

// "Dialog.Message"(title, text, [type = 0], [icon style = 64], [default button = 0]): the button
// pressed (IDOK 1 ... IDNO 7); 0 and 1106 when no box could be shown.
int Dialog_Message(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  const std::string title = LuaCheckString(L, 1);
  const std::string text = LuaCheckString(L, 2);
  const int type = ArgGiven(L, 3) ? LuaGetInt(L, 3) : 0;
  const int icon = MapIconStyle(ArgGiven(L, 4) ? LuaGetInt(L, 4) : 64);
  const int defaultButton = ArgGiven(L, 5) ? LuaGetInt(L, 5) : 0;
  // The three are OR-ed as the script gives them.
  const unsigned flags = static_cast<unsigned>(icon) | static_cast<unsigned>(defaultButton) | static_cast<unsigned>(type);
  const int result = ui::MessageBox(DialogOwner(), text, title, flags);
  SetScriptLastError(L, result == 0 ? kMessageBoxFailed : kResultSuccess);
  lua_pushinteger(L, result);
  return 1;
}

// The arguments every splash action reads: the file, the seconds and the skippable flag.
void ReadSplashArguments(lua_State* L, int required) {
  CheckArgCount(L, required);
  const std::string file = ResolvePath(L, LuaCheckString(L, 1));
  static_cast<void>(file);
  if (ArgGiven(L, 2)) static_cast<void>(LuaGetNumber(L, 2));
  if (ArgGiven(L, 3)) static_cast<void>(LuaCheckBoolean(L, 3));
}

// "Dialog.SplashImage"(file, seconds, [skippable = false]): the picture at its own size in a
// bordered popup centred on the screen, until the whole seconds since the start exceed the limit
// (or a click or key, when skippable).
int Dialog_SplashImage(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  const std::string file = ResolvePath(L, LuaCheckString(L, 1));
  const double seconds = LuaGetNumber(L, 2);
  const bool skippable = ArgGiven(L, 3) ? LuaCheckBoolean(L, 3) : false;
  CRuntimeDoc* doc = GetRuntimeDoc();
  const std::string title = doc ? doc->GetProjectInfo().m_title : std::string();
  int code = kResultSuccess;
  {
    CSplashImageWnd splash;
    if (splash.Create(file, title))
      splash.Run(DialogOwner(), seconds, skippable);
    else
      code = kSplashImageWindowFailed;
  }
  SetScriptLastError(L, code);
  return 0;
}

// "Dialog.SplashFlash"(file, [seconds], [skippable]): there is no Flash player, so no movie's
// frame size can be read: 1110, nothing shown.
int Dialog_SplashFlash(lua_State* L) {
  ResetScriptLastError(L);
  ReadSplashArguments(L, 1);
  SetScriptLastError(L, kMediaNotReadable);
  return 0;
}

// "Dialog.SplashVideo"(file, [seconds], [skippable]): a video that cannot be played is refused
// before anything shows (a splash waiting for a video that never ends would never return);
// without a video player no file plays: 1110.
int Dialog_SplashVideo(lua_State* L) {
  ResetScriptLastError(L);
  ReadSplashArguments(L, 1);
  SetScriptLastError(L, kMediaNotReadable);
  return 0;
}

const luaL_Reg kDialogActions[] = {
    {"Message", Dialog_Message},
    {"SplashImage", Dialog_SplashImage},
    {"SplashFlash", Dialog_SplashFlash},
    {"SplashVideo", Dialog_SplashVideo},
    {nullptr, nullptr},
};

}  // namespace

void RegisterDialogLibrary(lua_State* L) { RegisterScriptLibrary(L, "Dialog", kDialogActions); }
