#pragma once
// What the "HTTP" and "FTPWI" libraries share: the transfer settings read from the script's
// arguments and the two progress forms (a script callback, or the "StatusDlg" table).
#include <string>

#include "platform/lua/lua.h"
#include "platform/net/transfer.h"
#include "script/system/ZipProgress.h"

// Result codes of a transfer for the two libraries; a callback's code wins.
int HttpResultCode(int transferResult);
int FtpResultCode(int transferResult);

// The last transfer's error fields ("HTTP.GetHTTPErrorInfo", "FTPWI.GetErrorInfo"), kept by the
// document of L's engine; without a document nothing is kept and they read 0.
void SetHttpErrorInfo(lua_State* L, int errorNumber, int statusCode);
int GetHttpErrorNumber(lua_State* L);
int GetHttpStatusCode(lua_State* L);
void SetFtpErrorNumber(lua_State* L, int errorNumber);
int GetFtpErrorNumber(lua_State* L);
// The script global `_IgnoreInvalidCertificate` is the boolean true.
bool IsIgnoreInvalidCertificate(lua_State* L);

// The "UserName"/"Password" or "PUserName"/"PPassword"/"PServerAddress" keys of a table
// argument (absent or nil: none; another type raises).
lvx::net::Credentials ReadCredentials(lua_State* L, int index, const char* userKey, const char* passwordKey);
std::string ReadTableText(lua_State* L, int index, const char* key);

// The progress of a download (kind kDownload) or of a size query (kSize).
class CLUATransferProgress {
 public:
  enum Kind { kDownload, kSize };
  // callbackIndex 0: no callback argument; else the stack position of the action's callback.
  CLUATransferProgress(lua_State* L, Kind kind, int callbackIndex, const std::string& url);
  bool operator()(const lvx::net::Progress& p);
  int GetCode() const { return m_progress.GetCode(); }
  lvx::net::ProgressFunction Function() {
    return [this](const lvx::net::Progress& p) { return (*this)(p); };
  }

 private:
  bool PumpAndCheckExit();
  CScriptProgress m_progress;
  Kind m_kind;
  bool m_hasCallback;
  std::string m_fileName;
  std::string m_server;
};

// The anonymous-login password of FTP, a setting: LUMIVEX_FTP_ANONYMOUS_PASSWORD, else "qzvwk@".
std::string GetAnonymousFtpPassword();
