// "HTTP": downloads, form submissions, size queries and connection tests over HTTP and HTTPS
// (platform/net). An "https" address always goes over TLS with its certificate verified, unless
// the script global _IgnoreInvalidCertificate is true for that call.
#include <string>
#include <utility>
#include <vector>

#include "classlib/services/KTFolder.h"
#include "engine/ScriptConventions.h"
#include "platform/base/path.h"
#include "platform/net/connection.h"
#include "platform/net/transfer.h"
#include "script/ScriptLibraries.h"
#include "script/system/HTTPLibraryTransfer.h"

namespace {

constexpr int kNoConnectionQuery = 2401;

// The request of an action from its common arguments.
lvx::net::Request MakeRequest(lua_State* L, const std::string& url, bool secure, int timeoutIndex, int portIndex,
                              int authIndex, int proxyIndex) {
  lvx::net::Request r;
  r.url = url;
  r.secure = secure;
  // Without the argument the time-out is 20 seconds.
  r.timeoutSeconds = LuaNumberToInteger<int>(LuaOptNumber(L, timeoutIndex, 20));
  // An absent port leaves the request's own default in place, so it must not be overwritten with a
  // 0 here.
  if (LuaArgPresent(L, portIndex)) r.port = LuaGetInt(L, portIndex);
  r.server = ReadCredentials(L, authIndex, "UserName", "Password");
  r.proxyCredentials = ReadCredentials(L, proxyIndex, "PUserName", "PPassword");
  // The proxy table holds both the credentials and the server address. ReadCredentials has already
  // raised an error if the argument is not a table, so the field can be read here without another
  // check.
  if (LuaArgPresent(L, proxyIndex)) r.proxy = ReadTableText(L, proxyIndex, "PServerAddress");
  r.acceptInvalidCertificate = IsIgnoreInvalidCertificate(L);
  return r;
}

// Stores the outcome of a transfer for the script and returns the code it stored. The system error
// and HTTP status are kept even when a callback set a code, but that code replaces the one for the
// result: callback code 5 with transfer result 3 stores 5, not 2502.
int Finish(lua_State* L, const lvx::net::Outcome& out, int callbackCode) {
  SetHttpErrorInfo(L, static_cast<int>(out.systemError), static_cast<int>(out.httpStatus));
  int code = callbackCode ? callbackCode : HttpResultCode(out.result);
  SetScriptLastError(L, code);
  return code;
}

int DownloadAction(lua_State* L, bool secure) {
  ResetScriptLastError(L);
  // Clearing comes before the argument checks, so a call that raises on a bad argument does not
  // leave the numbers of an earlier transfer behind.
  SetHttpErrorInfo(L, 0, 0);
  CheckArgCount(L, 2);
  std::string url = LuaCheckString(L, 1);
  std::string destination = lvx::base::NativePath(LuaCheckString(L, 2));
  bool ascii = LuaNumberToInteger<int>(LuaOptNumber(L, 3, 0)) != 0;
  lvx::net::Request request = MakeRequest(L, url, secure, 4, 5, 6, 7);
  request.ascii = ascii;
  int callback = lua_gettop(L) >= 8 && lua_type(L, 8) == LUA_TFUNCTION ? lua_gettop(L) : 0;
  std::string folder(lvx::base::FolderPart(destination));
  // The target folder has to exist before the transfer opens its file. A bare file name has an
  // empty folder part and skips this step.
  if (!folder.empty() && !CKTFolder().DoesExist(folder)) CreateFolderPath(folder);
  // The function put into the request captures the address of this object, so the object must stay
  // alive and in place until Download returns. The other actions depend on the same order.
  CLUATransferProgress progress(L, CLUATransferProgress::kDownload, callback, url);
  request.progress = progress.Function();
  lvx::net::Outcome out = lvx::net::Download(request, destination);
  Finish(L, out, progress.GetCode());
  return 0;
}

int HTTP_Download(lua_State* L) { return DownloadAction(L, false); }
int HTTP_DownloadSecure(lua_State* L) { return DownloadAction(L, true); }

// Text of a table key or value for a form. Booleans become "true" or "false", and types such as
// tables and functions become an empty text, so their pair is still sent, with an empty side.
std::string ValueText(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TSTRING && lua_type(L, index) != LUA_TNUMBER) {
    if (lua_type(L, index) == LUA_TBOOLEAN) return lua_toboolean(L, index) ? "true" : "false";
    return {};
  }
  lua_pushvalue(L, index);  // lua_tolstring would turn a number key into a string in place
  size_t len = 0;
  const char* s = lua_tolstring(L, -1, &len);
  // The text is copied with its length, which keeps embedded zero bytes, and before the pop, after
  // which Lua may free the string.
  std::string out(s, len);
  lua_pop(L, 1);
  return out;
}

int SubmitAction(lua_State* L, bool secure) {
  ResetScriptLastError(L);
  SetHttpErrorInfo(L, 0, 0);
  CheckArgCount(L, 2);
  std::string url = LuaCheckString(L, 1);
  LuaCheckTable(L, 2);
  // Method 0 sends the values as a request body. Any other number, and the default 1, puts them in
  // the address.
  int method = LuaNumberToInteger<int>(LuaOptNumber(L, 3, 1));
  lvx::net::Request request = MakeRequest(L, url, secure, 4, 5, 6, 7);
  // The values travel as pairs: a name or value holding any text, ";;" included, stays whole.
  std::vector<std::pair<std::string, std::string>> values;
  // The nil key starts the traversal. Lua defines no order for it, so the pairs may be sent in
  // another order than the script wrote them.
  lua_pushnil(L);
  while (lua_next(L, 2)) {
    // Each ValueText call leaves the stack as it found it, so -2 and -1 stay right whichever of
    // the two calls the compiler runs first.
    values.emplace_back(ValueText(L, -2), ValueText(L, -1));
    // Only the value is popped, because lua_next needs the key to find the next pair.
    lua_pop(L, 1);
  }
  std::string encoded = lvx::net::EncodeFormValues(values);
  CLUATransferProgress progress(L, CLUATransferProgress::kDownload, 0, url);
  request.progress = progress.Function();
  lvx::net::Outcome out;
  if (method == 0) {
    out = lvx::net::Fetch(request, &encoded, "application/x-www-form-urlencoded");
  } else {
    // An address that already has a query is extended: "page?x=1" with "y=2" becomes
    // "page?x=1&y=2", while "page" becomes "page?y=2".
    request.url = url + (url.find('?') == std::string::npos ? "?" : "&") + encoded;
    out = lvx::net::Fetch(request, nullptr, {});
  }
  int code = Finish(L, out, progress.GetCode());
  // With any non-zero code the script gets an empty text, not a partial body or the text of an
  // error page.
  if (code != 0) out.body.clear();
  lua_pushlstring(L, out.body.data(), out.body.size());
  return 1;
}

int HTTP_Submit(lua_State* L) { return SubmitAction(L, false); }
int HTTP_SubmitSecure(lua_State* L) { return SubmitAction(L, true); }

int HTTP_TestConnection(lua_State* L) {
  ResetScriptLastError(L);
  SetHttpErrorInfo(L, 0, 0);
  CheckArgCount(L, 1);
  // Unlike the other actions, this one passes its address through ResolvePath first.
  std::string url = ResolvePath(L, LuaCheckString(L, 1));
  lvx::net::Request request = MakeRequest(L, url, false, 2, 3, 4, 5);
  // A nil time-out or port reads as 0 (0 seconds is the default time-out, port 0 the address's).
  if (lua_gettop(L) >= 2 && lua_isnil(L, 2)) request.timeoutSeconds = 0;
  if (lua_gettop(L) >= 3 && lua_isnil(L, 3)) request.port = 0;
  CLUATransferProgress progress(L, CLUATransferProgress::kDownload, 0, url);
  request.progress = progress.Function();
  lvx::net::Outcome out = lvx::net::GetSize(request);
  // Finish is not used here: the last error gets only the progress code. A failed connection shows
  // as the false result, with its details in the error information.
  SetHttpErrorInfo(L, static_cast<int>(out.systemError), static_cast<int>(out.httpStatus));
  SetScriptLastError(L, progress.GetCode());
  // Only status 200 counts as connected, so an answer such as 204 or 404 gives false even though
  // the server was reached.
  lua_pushboolean(L, out.result == lvx::net::kTransferOk && out.httpStatus == 200);
  return 1;
}

int SizeAction(lua_State* L, bool secure) {
  ResetScriptLastError(L);
  SetHttpErrorInfo(L, 0, 0);
  CheckArgCount(L, 1);
  std::string url = LuaCheckString(L, 1);
  bool ascii = LuaNumberToInteger<int>(LuaOptNumber(L, 2, 0)) != 0;
  // There is no destination argument, so the shared arguments sit one position lower than in
  // DownloadAction, and the callback is at 7 instead of 8.
  lvx::net::Request request = MakeRequest(L, url, secure, 3, 4, 5, 6);
  request.ascii = ascii;
  int callback = lua_gettop(L) >= 7 && lua_type(L, 7) == LUA_TFUNCTION ? lua_gettop(L) : 0;
  CLUATransferProgress progress(L, CLUATransferProgress::kSize, callback, url);
  request.progress = progress.Function();
  lvx::net::Outcome out = lvx::net::GetSize(request);
  int code = Finish(L, out, progress.GetCode());
  // A failure returns -1, which keeps it apart from an empty file of size 0.
  lua_pushinteger(L, code == 0 ? out.size : -1);
  return 1;
}

int HTTP_GetFileSize(lua_State* L) { return SizeAction(L, false); }
int HTTP_GetFileSizeSecure(lua_State* L) { return SizeAction(L, true); }

int HTTP_GetConnectionState(lua_State* L) {
  ResetScriptLastError(L);
  lvx::net::ConnectionState s;
  if (!lvx::net::GetConnectionState(&s)) {
    SetScriptLastError(L, kNoConnectionQuery);
    lua_pushnil(L);
    return 1;
  }
  lua_createtable(L, 0, 7);
  // Every flag other than "Connected" is combined with s.connected, so without a connection the
  // script sees false for all seven, whatever the query filled in.
  const struct {
    const char* key;
    bool value;
  } flags[] = {{"Connected", s.connected},
               {"Modem", s.connected && s.modem},
               {"LAN", s.connected && s.lan},
               {"Proxy", s.connected && s.proxy},
               {"RASInstalled", s.connected && s.rasInstalled},
               {"ConnectionOffline", s.connected && s.offline},
               {"ConnectionConfigured", s.connected && s.configured}};
  for (const auto& f : flags) {
    lua_pushboolean(L, f.value);
    lua_setfield(L, -2, f.key);
  }
  SetScriptLastError(L, kResultSuccess);
  return 1;
}

int HTTP_GetHTTPErrorInfo(lua_State* L) {
  ResetScriptLastError(L);
  int number = GetHttpErrorNumber(L);
  // The number is stored as an int. The cast gives back the unsigned 32-bit value for the text
  // lookup, so a stored -1 is looked up as 4294967295.
  std::string text = lvx::net::ErrorText(static_cast<std::uint32_t>(number));
  lua_createtable(L, 0, 3);
  lua_pushinteger(L, number);
  lua_setfield(L, -2, "Number");
  lua_pushlstring(L, text.data(), text.size());
  lua_setfield(L, -2, "Message");
  lua_pushinteger(L, GetHttpStatusCode(L));
  lua_setfield(L, -2, "Status");
  SetScriptLastError(L, kResultSuccess);
  return 1;
}

// These entries carry no argument count. The handlers that need arguments call CheckArgCount
// themselves.
const luaL_Reg kHTTPActions[] = {
    {"Download", HTTP_Download},
    {"Submit", HTTP_Submit},
    {"DownloadSecure", HTTP_DownloadSecure},
    {"SubmitSecure", HTTP_SubmitSecure},
    {"TestConnection", HTTP_TestConnection},
    {"GetConnectionState", HTTP_GetConnectionState},
    {"GetHTTPErrorInfo", HTTP_GetHTTPErrorInfo},
    {"GetFileSize", HTTP_GetFileSize},
    {"GetFileSizeSecure", HTTP_GetFileSizeSecure},
    {nullptr, nullptr},
};

}  // namespace

void RegisterHTTPLibrary(lua_State* L) { RegisterScriptLibrary(L, "HTTP", kHTTPActions); }
