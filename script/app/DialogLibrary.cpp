// "Dialog": the ready-made modal windows scripts talk to the user with. Every action waits
// until its window has closed. The message box and the prompt dialogs (file and folder
// choosers, input boxes, the combo-box prompt, the page search and the timed message) go
// through the prompt service of the window layer, so an unattended run answers their default
// buttons; the picture splash waits in its own window, the video splash in the intro window; the
// Flash splash answers as it does without a player for its movies.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "objects/base/ObjectKinds.h"
#include "core/pages/LumivexMenuPage.h"
#include "core/frame/MainFrame.h"
#include "core/dialogs/PageDialog.h"
#include "core/dialogs/PageDialogWndStack.h"
#include "core/document/RuntimeDoc.h"
#include "core/frame/IntroVideoWnd.h"
#include "core/frame/SplashImageWnd.h"
#include "classlib/foundation/files/KTFlashFileInfo.h"
#include "engine/LUAEngine.h"
#include "engine/ScriptActions.h"
#include "engine/ScriptConventions.h"
#include "platform/base/path.h"
#include "platform/base/regular_file.h"
#include "platform/ui/shell/prompt.h"
#include "platform/ui/shell/prompt_dialogs.h"
#include "script/LibraryServices.h"
#include "script/ScriptLibraries.h"
#include "script/app/ApplicationPageActions.h"

namespace {

constexpr int kMessageBoxFailed = 1106;
constexpr int kMediaNotReadable = 1110;
constexpr int kSplashImageWindowFailed = 2702;
constexpr int kSplashVideoWindowFailed = 2703;
constexpr int kNoDocument = 9999;
// What the text prompts answer when the user cancels.
constexpr const char* kCancel = "CANCEL";
// The folder chooser's flags: file-system folders only, an edit box, the new dialog style.
constexpr unsigned kFolderBrowseFlags = 0x51;

bool ArgGiven(lua_State* L, int index) { return lua_gettop(L) >= index; }

// Icon styles: 0 (none), 16 (error), 32 (question) and 48 (warning) stay; 64 and every other
// value from 1 to 63 mean information; anything above 64 or below 0 means none.
int MapIconStyle(int style) {
  if (style == 0 || style == 16 || style == 32 || style == 48) return style;
  if (style >= 1 && style <= 64) return 64;
  return 0;
}

// The owner of the dialogs: the innermost running dialog, else the main window.
ui::Window* DialogOwner(lua_State* L) {
  CPageDialogWndStack* dialogs = LibraryDialogs(L);
  CPageDialog* frame = dialogs ? dialogs->GetCurrentPageDialog() : nullptr;
  if (frame && frame->IsWindow()) return frame;
  CMainFrame* main = LibraryFrame(L);
  return main && main->IsWindow() ? main : nullptr;
}

// "Dialog.Message"(title, text, [type = 0], [icon style = 64], [default button = 0]): the button
// pressed (IDOK 1 ... IDNO 7); 0 and 1106 when no box could be shown.
int Dialog_Message(lua_State* L) {
  const std::string title = LuaCheckString(L, 1);
  const std::string text = LuaCheckString(L, 2);
  const int type = ArgGiven(L, 3) ? LuaGetInt(L, 3) : 0;
  const int icon = MapIconStyle(ArgGiven(L, 4) ? LuaGetInt(L, 4) : 64);
  const int defaultButton = ArgGiven(L, 5) ? LuaGetInt(L, 5) : 0;
  // The three are OR-ed as the script gives them.
  const unsigned flags = static_cast<unsigned>(icon) | static_cast<unsigned>(defaultButton) | static_cast<unsigned>(type);
  const int result = ui::MessageBox(DialogOwner(L), text, title, flags);
  SetScriptLastError(L, result == 0 ? kMessageBoxFailed : kResultSuccess);
  lua_pushinteger(L, result);
  return 1;
}

void PushString(lua_State* L, const std::string& s) { lua_pushlstring(L, s.data(), s.size()); }

// A string argument when its position exists, else the default.
std::string StringArg(lua_State* L, int index, const std::string& def) {
  return ArgGiven(L, index) ? LuaCheckString(L, index) : def;
}
// The icon style argument when its position exists, mapped.
int IconArg(lua_State* L, int index, int def) { return MapIconStyle(ArgGiven(L, index) ? LuaGetInt(L, index) : def); }

// "Dialog.FileBrowse"(open, title, folder, [filters], [default name], [default extension],
// [multiple], [eighth]): a table of the chosen full paths; {"CANCEL"} when cancelled; nil when
// OK chose nothing.
int Dialog_FileBrowse(lua_State* L) {
  ui::FileRequest request;
  request.open = LuaCheckBoolean(L, 1);
  request.title = LuaCheckString(L, 2);
  request.initialFolder = ResolvePath(L, LuaCheckString(L, 3));
  request.filters = StringArg(L, 4, request.filters);
  request.defaultName = StringArg(L, 5, "");
  request.defaultExtension = StringArg(L, 6, "");
  request.multiple = ArgGiven(L, 7) ? LuaCheckBoolean(L, 7) : false;
  // The eighth asks that the path exist, which the chooser requires anyway: only its type counts.
  if (ArgGiven(L, 8)) static_cast<void>(LuaCheckBoolean(L, 8));
  request.owner = DialogOwner(L);
  const ui::FileAnswer answer = ui::ShowFileDialog(request);
  if (!answer.ok) {
    lua_createtable(L, 1, 0);
    lua_pushstring(L, kCancel);
    lua_rawseti(L, -2, 1);
  } else if (answer.paths.empty()) {
    lua_pushnil(L);
  } else {
    lua_createtable(L, static_cast<int>(answer.paths.size()), 0);
    for (std::size_t i = 0; i < answer.paths.size(); ++i) {
      PushString(L, answer.paths[i]);
      lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
  }
  SetScriptLastError(L, kResultSuccess);
  return 1;
}

// "Dialog.FolderBrowse"(prompt, folder): the chosen folder, or "CANCEL" (also for a choice
// that is no folder on disk).
int Dialog_FolderBrowse(lua_State* L) {
  ui::FolderRequest request;
  request.prompt = LuaCheckString(L, 1);
  std::string folder = ResolvePath(L, LuaCheckString(L, 2));
  while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  request.initialFolder = folder + "/";
  request.flags = kFolderBrowseFlags;
  request.owner = DialogOwner(L);
  const ui::FolderAnswer answer = ui::BrowseForFolder(request);
  PushString(L, answer.result == IDOK ? answer.path : std::string(kCancel));
  SetScriptLastError(L, kResultSuccess);
  return 1;
}

// The input box of "Input", "PasswordInput" and "MaskedInput"; it has no parent window.
ui::InputBoxAnswer RunInputBox(ui::InputBoxRequest& request) {
  request.owner = nullptr;
  return ui::ShowInputBox(request);
}

// "Dialog.Input"(title, prompt, [default text], [icon style = 0]): the text, or "CANCEL".
int Dialog_Input(lua_State* L) {
  ui::InputBoxRequest request;
  request.caption = LuaCheckString(L, 1);
  request.prompt = LuaCheckString(L, 2);
  request.defaultText = StringArg(L, 3, "");
  request.iconStyle = IconArg(L, 4, 0);
  request.mode = ui::InputMode::kPlain;
  const ui::InputBoxAnswer answer = RunInputBox(request);
  PushString(L, answer.ok ? answer.result : std::string(kCancel));
  SetScriptLastError(L, kResultSuccess);
  return 1;
}

// "Dialog.PasswordInput"(title, prompt, [icon style = 32]): the text as typed, or "CANCEL".
int Dialog_PasswordInput(lua_State* L) {
  ui::InputBoxRequest request;
  request.caption = LuaCheckString(L, 1);
  request.prompt = LuaCheckString(L, 2);
  request.iconStyle = IconArg(L, 3, 32);
  request.mode = ui::InputMode::kPassword;
  const ui::InputBoxAnswer answer = RunInputBox(request);
  PushString(L, answer.ok ? answer.result : std::string(kCancel));
  SetScriptLastError(L, kResultSuccess);
  return 1;
}

// "Dialog.MaskedInput"(title, prompt, mask, [default text], [icon style = 0], [prompt
// character = " "]): {Displayed = the text as shown, Data = the typed characters}; nil when
// cancelled.
int Dialog_MaskedInput(lua_State* L) {
  ui::InputBoxRequest request;
  request.caption = LuaCheckString(L, 1);
  request.prompt = LuaCheckString(L, 2);
  request.mask = LuaCheckString(L, 3);
  request.defaultText = StringArg(L, 4, "");
  request.iconStyle = IconArg(L, 5, 0);
  request.promptChar = StringArg(L, 6, " ");
  request.mode = ui::InputMode::kMasked;
  const ui::InputBoxAnswer answer = RunInputBox(request);
  if (answer.ok) {
    lua_createtable(L, 0, 2);
    PushString(L, answer.displayed);
    lua_setfield(L, -2, "Displayed");
    PushString(L, answer.rawData);
    lua_setfield(L, -2, "Data");
  } else {
    lua_pushnil(L);
  }
  SetScriptLastError(L, kResultSuccess);
  return 1;
}

// Sets `text` from the settings table's key when its value is a string or a number.
void SettingText(lua_State* L, int table, const char* key, std::string& text) {
  lua_getfield(L, table, key);
  if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
    lua_pushvalue(L, -1);
    std::size_t length = 0;
    const char* value = lua_tolstring(L, -1, &length);
    text.assign(value, length);
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
}
void SettingFlag(lua_State* L, int table, const char* key, bool& flag) {
  lua_getfield(L, table, key);
  if (lua_type(L, -1) == LUA_TBOOLEAN) flag = lua_toboolean(L, -1) != 0;
  lua_pop(L, 1);
}

// "Dialog.PageSearch"([settings]): the keyword search over the project's pages; a result
// double-clicked jumps there through "Page.Jump".
int Dialog_PageSearch(lua_State* L) {
  ResetScriptLastError(L);
  CRuntimeDoc* doc = LibraryDocument(L);
  if (doc == nullptr) {
    SetScriptLastError(L, kNoDocument);
    return 0;
  }
  const bool settings = LuaArgPresent(L, 1);
  if (settings) LuaCheckTable(L, 1);
  ui::PageSearchRequest request;
  if (settings) {
    SettingText(L, 1, "DialogTitle", request.caption);
    SettingText(L, 1, "SearchForLabel", request.searchLabel);
    SettingText(L, 1, "AllowPartialMatches", request.partialLabel);
    SettingText(L, 1, "CaseSensitive", request.caseLabel);
    SettingText(L, 1, "ResultsGroup", request.resultsLabel);
    SettingText(L, 1, "SearchButton", request.searchButton);
    SettingText(L, 1, "CancelButton", request.cancelButton);
    SettingFlag(L, 1, "AllowPartialMatchesCheckbox", request.partial);
    SettingFlag(L, 1, "CaseSensitiveCheckbox", request.caseSensitive);
  }
  const std::vector<CLumivexMenuPage*> pages = ProjectPages(doc);
  for (const CLumivexMenuPage* page : pages) request.pages.push_back({page->m_name, page->m_description});
  request.matches = [&pages](std::size_t index, const std::string& text, bool partial, bool caseSensitive) {
    return index < pages.size() && pages[index]->HasKeyword(text, partial, caseSensitive);
  };
  const ui::PageSearchAnswer answer = ui::ShowPageSearch(request);
  if (!answer.page.empty()) {
    // The jump goes through the page library as a script's would; the name is handed over as a
    // value, so no page name can change the code that runs. Its failure ends only the jump.
    lua_getglobal(L, "Page");
    if (lua_istable(L, -1))
      lua_getfield(L, -1, "Jump");
    else
      lua_pushnil(L);
    lua_remove(L, -2);
    PushString(L, answer.page);
    if (CLUAEngine* engine = CLUAEngine::FromState(L))
      engine->Call(L, 1, 0, ScriptErrorPolicy::kReport);
    else
      lua_pop(L, 2);
  }
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

// "Dialog.TimedMessage"(title, text, milliseconds, [icon style = 0]): the message shown for
// that long, the program's windows kept running meanwhile.
int Dialog_TimedMessage(lua_State* L) {
  ui::TimedMessageRequest request;
  request.caption = LuaCheckString(L, 1);
  request.message = LuaCheckString(L, 2);
  // The wait ends once the elapsed milliseconds exceed the duration: a fraction counts whole.
  const double whole = std::ceil(LuaGetDuration(L, 3));
  request.milliseconds = whole <= 0 ? 0
                         : whole >= static_cast<double>(std::numeric_limits<int>::max())
                             ? std::numeric_limits<int>::max()
                             : static_cast<int>(whole);
  request.iconStyle = IconArg(L, 4, 0);
  request.owner = DialogOwner(L);
  ui::ShowTimedMessage(request);
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

// "Dialog.ComboBox"(title, prompt, items, default selection, [sorted = false], [editable =
// false], [icon style = 32]): the chosen item or the typed text, or "CANCEL".
int Dialog_ComboBox(lua_State* L) {
  ui::ComboBoxRequest request;
  request.title = LuaCheckString(L, 1);
  request.prompt = LuaCheckString(L, 2);
  LuaCheckTable(L, 3);
  request.defaultSelection = LuaCheckString(L, 4);
  request.sorted = LuaArgPresent(L, 5) ? LuaCheckBoolean(L, 5) : false;
  request.editable = LuaArgPresent(L, 6) ? LuaCheckBoolean(L, 6) : false;
  request.iconStyle = MapIconStyle(LuaArgPresent(L, 7) ? LuaGetInt(L, 7) : 32);
  // The items in table order; a value that is no text gives an empty item.
  lua_pushnil(L);
  while (lua_next(L, 3) != 0) {
    const int type = lua_type(L, -1);
    std::string item;
    if (type == LUA_TSTRING || type == LUA_TNUMBER) {
      lua_pushvalue(L, -1);
      std::size_t length = 0;
      const char* text = lua_tolstring(L, -1, &length);
      item.assign(text, length);
      lua_pop(L, 1);
    }
    request.items.push_back(std::move(item));
    lua_pop(L, 1);
  }
  request.owner = DialogOwner(L);
  const ui::ComboBoxAnswer answer = ui::ShowComboBox(request);
  PushString(L, answer.ok ? answer.selection : std::string(kCancel));
  SetScriptLastError(L, kResultSuccess);
  return 1;
}

// "Dialog.SplashImage"(file, seconds, [skippable = false]): the picture at its own size in a
// bordered popup centred on the screen, until the whole seconds since the start exceed the limit
// (or a click or key, when skippable).
int Dialog_SplashImage(lua_State* L) {
  const std::string file = ResolvePath(L, LuaCheckString(L, 1));
  const double seconds = LuaGetDuration(L, 2);
  const bool skippable = ArgGiven(L, 3) ? LuaCheckBoolean(L, 3) : false;
  CRuntimeDoc* doc = LibraryDocument(L);
  const std::string title = doc ? doc->GetProjectInfo().m_title : std::string();
  int code = kResultSuccess;
  {
    CSplashImageWnd splash;
    splash.SetClock(GetScriptServices(L).steadyNow);
    if (splash.Create(file, title))
      splash.Run(DialogOwner(L), seconds, skippable);
    else
      code = kSplashImageWindowFailed;
  }
  SetScriptLastError(L, code);
  return 0;
}

// "Dialog.SplashFlash"(file, [seconds], [skippable]): the movie's frame size sizes the splash.
// The size comes from the movie's header and the installed player; with no player on this
// system it cannot be had (nor could the movie be shown), so the action answers 1110, as for a
// file that is no readable movie, and shows nothing.
int Dialog_SplashFlash(lua_State* L) {
  const std::string file = ResolvePath(L, LuaCheckString(L, 1));
  if (ArgGiven(L, 2)) static_cast<void>(LuaGetDuration(L, 2));
  if (ArgGiven(L, 3)) static_cast<void>(LuaCheckBoolean(L, 3));
  CKTFlashFileInfo movie;
  int width = 0, height = 0;
  if (!movie.Open(file) || !movie.GetFrameSize(height, width)) {
    SetScriptLastError(L, kMediaNotReadable);
    return 0;
  }
  // Were a player installed, its splash would show here; without one even a sized movie cannot
  // be shown, and the answer stays that of a movie that cannot be read.
  SetScriptLastError(L, kMediaNotReadable);
  return 0;
}

// "Dialog.SplashVideo"(file, [seconds = 0], [skippable = false]): the video at its own size in
// a bordered popup centred on the screen until it ends, the whole seconds exceed the limit (when
// above 0) or a click or key skips it. A file that does not play is refused before anything shows
// (1110): a splash waiting for a video that never ends would never return.
int Dialog_SplashVideo(lua_State* L) {
  const std::string file = ResolvePath(L, LuaCheckString(L, 1));
  const double seconds = ArgGiven(L, 2) ? LuaGetDuration(L, 2) : 0;
  const bool skippable = ArgGiven(L, 3) ? LuaCheckBoolean(L, 3) : false;
  CRuntimeDoc* doc = LibraryDocument(L);
  int width = 0, height = 0;
  // A pipe or device is no video: the probe would wait on a pipe nobody writes.
  const bool readable = !lvx::base::IsSpecialFile(lvx::base::NativePath(file)) && ProbeVideoSize(file, &width, &height);
  if (!readable) {
    SetScriptLastError(L, kMediaNotReadable);
    return 0;
  }
  int code = kResultSuccess;
  {
    CIntroVideoWnd splash;
    splash.m_mediaType = 0;
    splash.m_mediaFile = file;
    splash.m_defaultWidth = splash.m_windowWidth = width;
    splash.m_defaultHeight = splash.m_windowHeight = height;
    splash.m_backgroundColor = RGB(0, 0, 0);
    splash.m_skippable = skippable;
    splash.m_windowSizeMode = 1;
    splash.m_mediaScale = 3;
    splash.m_enabled = true;
    splash.m_bordered = true;
    splash.m_caption = false;
    // A limit beyond any int is no limit: the splash then lasts as long as its video.
    splash.m_timeLimitOn = seconds > 0 && seconds < 2147483647.0;
    splash.m_timeLimit = splash.m_timeLimitOn ? static_cast<int>(seconds) : 0;
    splash.m_now = GetScriptServices(L).steadyNow;
    // The script that waits for it is being ended (a signal ends the run).
    CLUAEngine* engine = CLUAEngine::FromState(L);
    splash.m_runEnding = [engine] { return engine != nullptr && engine->IsInterruptRequested(); };
    if (doc) splash.m_videoIds = doc->GetControlIdPools().ForKind(kKindVideo);
    splash.m_videoSize = [](const std::string& f, int* w, int* h) { return ProbeVideoSize(f, w, h); };
    const lvx::base::Rect screen = ui::Window::GetScreenRect();
    const int left = screen.Width() / 2 - width / 2, top = screen.Height() / 2 - height / 2;
    if (splash.Create(lvx::base::Rect{left, top, left + width, top + height})) {
      splash.SetWindowText(doc ? doc->GetProjectInfo().m_title : std::string());
      ui::Window* owner = DialogOwner(L);
      const bool ownerWasEnabled = owner && owner->IsWindow() && owner->IsWindowEnabled();
      if (ownerWasEnabled) owner->EnableWindow(false);
      const CIntroVideoWnd::End end = splash.Run();
      if (ownerWasEnabled && owner->IsWindow()) owner->EnableWindow(true);
      if (end == CIntroVideoWnd::End::kFailed) code = kMediaNotReadable;
    } else {
      code = kSplashVideoWindowFailed;
    }
  }
  SetScriptLastError(L, code);
  return 0;
}

const ScriptAction kDialogActions[] = {
    {"FileBrowse", Dialog_FileBrowse, 3},
    {"FolderBrowse", Dialog_FolderBrowse, 2},
    {"Input", Dialog_Input, 2},
    {"MaskedInput", Dialog_MaskedInput, 3},
    {"Message", Dialog_Message, 2},
    {"PageSearch", Dialog_PageSearch},
    {"PasswordInput", Dialog_PasswordInput, 2},
    {"SplashImage", Dialog_SplashImage, 2},
    {"SplashFlash", Dialog_SplashFlash, 1},
    {"SplashVideo", Dialog_SplashVideo, 1},
    {"TimedMessage", Dialog_TimedMessage, 3},
    {"ComboBox", Dialog_ComboBox, 4},
    {nullptr, nullptr},
};

}  // namespace

void RegisterDialogLibrary(lua_State* L) { RegisterScriptLibrary(L, "Dialog", kDialogActions); }
