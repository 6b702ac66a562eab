// The long file operations of the "File" and "Folder" libraries and how they report: to the
// script's callback when there is one, else to the status window when it shows.
#include "classlib/foundation/text/StringUtilities.h"
#include "classlib/services/KTFolder.h"
#include "core/document/RuntimeDoc.h"
#include "script/LibraryServices.h"
#include "script/system/FileActions.h"
#include "platform/base/path.h"
#include "script/system/StringLibrary.h"

// Gives the text exactly as the script passed it. Callers that need a resolved path use
// ResolvedPathArg instead.
std::string PathArg(lua_State* L, int index) { return LuaCheckString(L, index); }

std::string ResolvedPathArg(lua_State* L, int index) {
  const std::string path = PathArg(L, index);
  // An empty path is returned as it is, so the operation that receives it sees that nothing was
  // given, and not some path made from an empty text.
  return path.empty() ? path : ResolvePath(L, path);
}

std::string OptPathArg(lua_State* L, int index, const std::string& def) {
  // The default is used only when the argument is absent, and neither value is resolved.
  return ArgExists(L, index) ? PathArg(L, index) : def;
}

std::string NotificationText(lua_State* L, const char* key) {
  CRuntimeDoc* doc = LibraryDocument(L);
  // Without a document the texts are empty, so the progress windows lose their labels but the
  // operation goes on.
  return doc ? doc->GetNotificationText(key) : std::string();
}

double MeterPosition(double done, double total) {
  // Guards the division: an operation with nothing to count shows 0.
  if (total <= 0) return 0;
  // The cast to an integer drops the fraction, so 2 of 3 gives 66. The meter thus reaches 100 only
  // when done has reached total.
  return static_cast<double>(static_cast<long long>(done * 100.0 / total));
}

void PushPathTable(lua_State* L, const CFileInfoArray& files) {
  // No match is nil and not an empty table, so a script can test the result directly.
  if (files.GetSize() == 0) {
    lua_pushnil(L);
    return;
  }
  lua_createtable(L, files.GetSize(), 0);
  for (int i = 0; i < files.GetSize(); ++i) {
    const std::string& p = files[i].m_path;
    lua_pushlstring(L, p.data(), p.size());
    // Lua arrays start at 1, so files[0] goes to key 1. The call pops the string and leaves the
    // table on top for the next round.
    lua_rawseti(L, -2, i + 1);
  }
}

// Body of the rename actions. The caller supplies the codes for a missing source, an invalid name
// and an existing target, and the other outcomes have the same code for every caller.
int RenameAction(lua_State* L, RenameCodes codes) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  std::string from = ResolvedPathArg(L, 1);
  std::string to = ResolvedPathArg(L, 2);
  int code;
  switch (RenamePath(from, to)) {
    case kRenameDone: code = kResultSuccess; break;
    // A refused rename is reported as an invalid destination, not with a code of its own.
    case kRenameAccessDenied: code = kFileInvalidDestination; break;
    case kRenameMissing: code = codes.missing; break;
    case kRenameInvalidName: code = codes.invalidName; break;
    case kRenameExists: code = codes.exists; break;
    default: code = kFileRenameOther; break;
  }
  SetScriptLastError(L, code);
  return 0;
}

namespace {

void PushText(lua_State* L, const std::string& s) { lua_pushlstring(L, s.data(), s.size()); }

}  // namespace

// ---- File.Copy, File.Move ----

CLUACopy::CLUACopy(lua_State* L, bool callbackPresent, bool move)
    : m_progress(L, lua_gettop(L)), m_callbackPresent(callbackPresent) {
  m_move = move;
  // The host's message pump is passed to the base operation, which has no access to the script
  // services.
  m_pump = GetScriptServices(L).pumpMessages;
}

CLUACopy::~CLUACopy() {
  // Frees the registry slots that PushCached took. luaL_unref ignores LUA_NOREF, so this also
  // holds when no callback was ever called.
  luaL_unref(m_progress.GetState(), LUA_REGISTRYINDEX, m_sourceRef);
  luaL_unref(m_progress.GetState(), LUA_REGISTRYINDEX, m_destinationRef);
}

// Pushes text while keeping the Lua string in the registry. Many progress calls in a row name the
// same file, and they reuse one string in place of creating it anew. Each of the two paths has its
// own cache and reference.
void CLUACopy::PushCached(const std::string& text, std::string& cached, int& ref) {
  lua_State* L = m_progress.GetState();
  if (ref == LUA_NOREF || text != cached) {
    // The old reference is released before a new one is taken, so each cache holds at most one
    // registry slot however many files are copied.
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
    PushText(L, text);
    ref = luaL_ref(L, LUA_REGISTRYINDEX);
    cached = text;
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
}

bool CLUACopy::OnProgress(const std::string& source, const std::string& destination, std::uint64_t copiedAll,
                          std::uint64_t totalAll, std::uint64_t copiedThis, std::uint64_t sizeThis) {
  // Once a callback has left an error code, every later call answers false, and the script is not
  // called again.
  if (m_progress.GetCode()) return false;
  lua_State* L = m_progress.GetState();
  if (m_callbackPresent) {
    PushCached(source, m_cachedSource, m_sourceRef);
    PushCached(destination, m_cachedDestination, m_destinationRef);
    // Byte counts are passed as doubles, which are exact up to 2^53.
    lua_pushnumber(L, static_cast<double>(copiedAll));
    lua_pushnumber(L, static_cast<double>(totalAll));
    lua_pushnumber(L, static_cast<double>(copiedThis));
    lua_pushnumber(L, static_cast<double>(sizeThis));
    // The argument count must equal the number of values pushed above: two paths and four counts.
    return m_progress.CallCallback(6);
  }
  // With no callback and no status window there is nobody to inform, so the operation simply
  // continues.
  if (!IsStatusDlgShowing(L)) return true;
  m_progress.StatusDlgText("SetTitle", NotificationText(L, m_move ? "MSG_MOVING" : "MSG_COPYING"));
  m_progress.StatusDlgText("SetStatusText", NotificationText(L, "MSG_TO_CAP") + ": " + AbbreviatePath(destination, 45));
  m_progress.StatusDlgText("SetMessage", NotificationText(L, "MSG_FROM_CAP") + ": " + AbbreviatePath(source, 45));
  // The meter shows progress over the whole operation. The counts for the current file go only to
  // a callback.
  m_progress.StatusDlgNumber("SetMeterPos", MeterPosition(static_cast<double>(copiedAll), static_cast<double>(totalAll)));
  return m_progress.StatusDlgContinue();
}

// ---- File.Delete, Folder.DeleteTree ----

CLUADelete::CLUADelete(lua_State* L, bool callbackPresent, Kind kind)
    : m_progress(L, lua_gettop(L)), m_callbackPresent(callbackPresent), m_kind(kind) {
  m_displayLength = kStatusPathLength;
  m_messagePump = GetScriptServices(L).pumpMessages;
}

// Same pattern as the copy: an earlier error stops at once, a callback takes precedence over the
// status window, and the returned bool decides whether deleting goes on.
bool CLUADelete::OnProgress(const std::string& text, std::int64_t done, std::int64_t all) {
  if (m_progress.GetCode()) return false;
  lua_State* L = m_progress.GetState();
  if (m_callbackPresent) {
    PushText(L, text);
    lua_pushinteger(L, static_cast<lua_Integer>(done));
    lua_pushinteger(L, static_cast<lua_Integer>(all));
    return m_progress.CallCallback(3);
  }
  if (!IsStatusDlgShowing(L)) return true;
  m_progress.StatusDlgText("SetTitle", NotificationText(L, "MSG_DELETING"));
  // For files the path is shortened to fit the window. For the other kind the text is shown as it
  // arrives.
  m_progress.StatusDlgText("SetMessage", m_kind == Kind::File ? AbbreviatePath(text, 55) : text);
  m_progress.StatusDlgNumber("SetMeterPos", MeterPosition(static_cast<double>(done), static_cast<double>(all)));
  return m_progress.StatusDlgContinue();
}

// ---- File.Install ----

CLUAInstall::CLUAInstall(lua_State* L, bool progressPresent, int progressIndex, bool questionPresent,
                         int questionIndex)
    : m_progress(L, progressIndex),
      m_question(L, questionIndex),
      m_progressPresent(progressPresent),
      m_questionPresent(questionPresent) {
  m_pump = GetScriptServices(L).pumpMessages;
  // Passes on the host's yes/no question, so that the installer can ask without knowing the script
  // services.
  m_askYesNo = GetScriptServices(L).askYesNo;
}

bool CLUAInstall::OnProgress(const std::string& source, const std::string& destination, std::uint64_t copied,
                             std::uint64_t all) {
  // There are two callbacks here, so the test goes through GetCallbackCode and not through the
  // progress callback's code alone.
  if (GetCallbackCode()) return false;
  lua_State* L = m_progress.GetState();
  if (m_progressPresent) {
    PushText(L, source);
    PushText(L, destination);
    lua_pushnumber(L, static_cast<double>(copied));
    lua_pushnumber(L, static_cast<double>(all));
    return m_progress.CallCallback(4);
  }
  if (!IsStatusDlgShowing(L)) return true;
  m_progress.StatusDlgText("SetTitle", NotificationText(L, "MSG_INSTALLING"));
  m_progress.StatusDlgText("SetStatusText", NotificationText(L, "MSG_TO_CAP") + ": " + AbbreviatePath(destination, 45));
  m_progress.StatusDlgText("SetMessage", NotificationText(L, "MSG_FROM_CAP") + ": " + AbbreviatePath(source, 45));
  m_progress.StatusDlgNumber("SetMeterPos", MeterPosition(static_cast<double>(copied), static_cast<double>(all)));
  return m_progress.StatusDlgContinue();
}

// Returns the decision about an existing file, where true means overwrite. The script's question
// function receives source and destination, and its answer comes back through CallCallback.
bool CLUAInstall::OnFileCallback(const std::string& source, const std::string& destination) {
  if (!m_questionPresent) return true;  // nobody to ask: overwrite
  lua_State* L = m_question.GetState();
  PushText(L, source);
  PushText(L, destination);
  return m_question.CallCallback(2);
}

// ---- File.Find ----

CLUAFileSearch::CLUAFileSearch(lua_State* L, bool folderCallback, int folderIndex, bool fileCallback, int fileIndex)
    : m_folder(L, folderIndex), m_file(L, fileIndex), m_folderCallback(folderCallback), m_fileCallback(fileCallback) {
  m_pump = GetScriptServices(L).pumpMessages;
}

// Called for each folder the search enters or finds. The folder and file callbacks are separate,
// and Stopped covers the search as a whole, so a stop from either one holds for both.
bool CLUAFileSearch::OnFolderFound(const std::string& path) {
  if (Stopped()) return false;  // a search that was stopped stays stopped
  lua_State* L = m_folder.GetState();
  if (m_folderCallback) {
    PushText(L, path);
    return m_folder.CallCallback(1);
  }
  if (!IsStatusDlgShowing(L)) return true;
  m_folder.StatusDlgText("SetTitle", NotificationText(L, "MSG_SEARCHING"));
  m_folder.StatusDlgText("SetMessage", AbbreviatePath(path, 55));
  return m_folder.StatusDlgContinue();
}

bool CLUAFileSearch::OnFileFound(const std::string& path) {
  if (Stopped()) return false;
  if (!m_fileCallback) return true;  // a found file shows nothing in the status window
  // The path must be pushed on the state of the same callback object that makes the call.
  PushText(m_file.GetState(), path);
  return m_file.CallCallback(1);
}

// ---- Folder.Find ----

CLUAFolderSearch::CLUAFolderSearch(lua_State* L, bool callbackPresent)
    : m_progress(L, lua_gettop(L)), m_callbackPresent(callbackPresent) {
  // The callback position was taken from the stack top at construction, so the script's function
  // must be the last argument at that time.
  m_pump = GetScriptServices(L).pumpMessages;
}

bool CLUAFolderSearch::OnFolderFound(const std::string& path) {
  if (m_progress.GetCode()) return false;
  lua_State* L = m_progress.GetState();
  if (m_callbackPresent) {
    PushText(L, path);
    return m_progress.CallCallback(1);
  }
  if (!IsStatusDlgShowing(L)) return true;
  m_progress.StatusDlgText("SetTitle", NotificationText(L, "MSG_SEARCHING"));
  // The full path is shown here, while File.Find shortens it to 55 characters.
  m_progress.StatusDlgText("SetMessage", path);
  return m_progress.StatusDlgContinue();
}
