// "FTPWI": one file downloaded over FTP, and its size. A failed or stopped download leaves no
// file at the destination; reading never creates folders on the server. FTP sends the user
// name and password in clear, as the protocol does.
#include <string>

#include "classlib/services/KTFolder.h"
#include "engine/ScriptConventions.h"
#include "platform/base/path.h"
#include "platform/net/transfer.h"
#include "script/ScriptLibraries.h"
#include "script/system/HTTPLibraryTransfer.h"

namespace {

// Both transfer actions build their request here. The optional arguments start at 3 for Download,
// which has a destination at 2, and at 2 for GetFileSize, so each caller passes its own stack
// positions.
lvx::net::Request MakeFtpRequest(lua_State* L, const std::string& url, int userIndex, int passwordIndex,
                                 int modeIndex, int timeoutIndex, int portIndex, int passiveIndex) {
  lvx::net::Request r;
  r.url = url;
  r.server.user = LuaOptString(L, userIndex, "anonymous");
  r.server.password = LuaOptString(L, passwordIndex, GetAnonymousFtpPassword());
  // Any nonzero mode asks for a text transfer; without the argument, mode 0 leaves it binary.
  r.ascii = LuaNumberToInteger<int>(LuaOptNumber(L, modeIndex, 0)) != 0;
  r.timeoutSeconds = LuaNumberToInteger<int>(LuaOptNumber(L, timeoutIndex, 20));
  // Without a port argument the field is not touched, so the default of the request itself stands.
  if (LuaArgPresent(L, portIndex)) r.port = LuaGetInt(L, portIndex);
  r.passive = LuaOptBoolean(L, passiveIndex, true);
  return r;
}

int FTPWI_Download(lua_State* L) {
  ResetScriptLastError(L);
  // Cleared before the arguments are checked, so the number of an earlier transfer does not linger
  // when this call ends early.
  SetFtpErrorNumber(L, 0);
  CheckArgCount(L, 2);
  std::string url = LuaCheckString(L, 1);
  std::string destination = lvx::base::NativePath(LuaCheckString(L, 2));
  lvx::net::Request request = MakeFtpRequest(L, url, 3, 4, 5, 6, 7, 8);
  // 0 stands for no callback: argument 9 is missing or is not a function.
  int callback = lua_gettop(L) >= 9 && lua_type(L, 9) == LUA_TFUNCTION ? lua_gettop(L) : 0;
  std::string folder(lvx::base::FolderPart(destination));
  // A bare file name has no folder part, so there is nothing to create.
  if (!folder.empty() && !CKTFolder().DoesExist(folder)) CreateFolderPath(folder);
  CLUATransferProgress progress(L, CLUATransferProgress::kDownload, callback, url);
  request.progress = progress.Function();
  lvx::net::Outcome out = lvx::net::Download(request, destination);
  SetFtpErrorNumber(L, static_cast<int>(out.systemError));
  // A nonzero code from the progress object wins over the outcome of the transfer, which is
  // translated only when that code is 0.
  SetScriptLastError(L, progress.GetCode() ? progress.GetCode() : FtpResultCode(out.result));
  return 0;
}

int FTPWI_GetFileSize(lua_State* L) {
  ResetScriptLastError(L);
  SetFtpErrorNumber(L, 0);
  CheckArgCount(L, 1);
  std::string url = LuaCheckString(L, 1);
  lvx::net::Request request = MakeFtpRequest(L, url, 2, 3, 4, 5, 6, 7);
  int callback = lua_gettop(L) >= 8 && lua_type(L, 8) == LUA_TFUNCTION ? lua_gettop(L) : 0;
  CLUATransferProgress progress(L, CLUATransferProgress::kSize, callback, url);
  request.progress = progress.Function();
  lvx::net::Outcome out = lvx::net::GetSize(request);
  SetFtpErrorNumber(L, static_cast<int>(out.systemError));
  int code = progress.GetCode() ? progress.GetCode() : FtpResultCode(out.result);
  SetScriptLastError(L, code);
  // An empty file gives 0, while -1 means a failure or a size that stayed unknown although the
  // transfer reported success.
  lua_pushnumber(L, code == 0 && out.size >= 0 ? static_cast<double>(out.size) : -1.0);
  return 1;
}

int FTPWI_GetErrorInfo(lua_State* L) {
  ResetScriptLastError(L);
  // Download and GetFileSize zero this number at their start and set it once the transfer ends.
  int number = GetFtpErrorNumber(L);
  std::string text = lvx::net::ErrorText(static_cast<std::uint32_t>(number));
  lua_createtable(L, 0, 2);
  lua_pushinteger(L, number);
  // The pushed value lies on top, so the table is at -2; setting the field pops the value again.
  lua_setfield(L, -2, "Number");
  lua_pushlstring(L, text.data(), text.size());
  lua_setfield(L, -2, "Message");
  SetScriptLastError(L, kResultSuccess);
  return 1;
}

// These entries carry no argument count, so the actions with required arguments call CheckArgCount
// themselves.
const luaL_Reg kFTPWIActions[] = {
    {"Download", FTPWI_Download},
    {"GetFileSize", FTPWI_GetFileSize},
    {"GetErrorInfo", FTPWI_GetErrorInfo},
    {nullptr, nullptr},
};

}  // namespace

void RegisterFTPWILibrary(lua_State* L) { RegisterScriptLibrary(L, "FTPWI", kFTPWIActions); }
