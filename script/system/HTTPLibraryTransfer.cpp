/*
 * Turns script arguments into transfer settings, transfer results into script codes, and progress
 * reports into callback calls or updates of the status dialog. The error fields live in the
 * runtime document, so a later script action can still read what an earlier transfer stored.
 * During a transfer the network code calls the CLUATransferProgress object again and again, and
 * each call returns whether to go on. The action then asks the same object for its code, which
 * takes precedence over the transfer's own result.
 */
#include "script/system/HTTPLibraryTransfer.h"

#include <cstdio>
#include <cstdlib>

#include "core/document/RuntimeDoc.h"
#include "engine/LUAEngine.h"
#include "engine/ScriptConventions.h"
#include "platform/sys/pump.h"
#include "platform/ui/app/application.h"
#include "script/LibraryServices.h"

namespace {

// Without a document the text is empty, so a progress message loses its words but the transfer
// goes on.
std::string Notification(lua_State* L, const char* key) {
  CRuntimeDoc* doc = LibraryDocument(L);
  return doc ? doc->GetNotificationText(key) : std::string();
}

// The format must take a number, a text, a number and a text, in that order. snprintf cuts the
// result at 255 characters, so long unit names cannot overrun the buffer.
std::string Format(const char* format, double a, const std::string& unitA, double b, const std::string& unitB) {
  char buf[256];
  std::snprintf(buf, sizeof buf, format, a, unitA.c_str(), b, unitB.c_str());
  return buf;
}

// The pointer refers to a member of the document, so it must not be freed or kept beyond the
// document's life. It is null when there is no document, which each caller tests.
CTransferErrors* TransferErrors(lua_State* L) {
  CRuntimeDoc* doc = LibraryDocument(L);
  return doc ? &doc->GetTransferErrors() : nullptr;
}

}  // namespace

void SetHttpErrorInfo(lua_State* L, int errorNumber, int statusCode) {
  if (CTransferErrors* errors = TransferErrors(L)) {
    errors->httpErrorNumber = errorNumber;
    errors->httpStatusCode = statusCode;
  }
}

int GetHttpErrorNumber(lua_State* L) {
  const CTransferErrors* errors = TransferErrors(L);
  return errors ? errors->httpErrorNumber : 0;
}

int GetHttpStatusCode(lua_State* L) {
  const CTransferErrors* errors = TransferErrors(L);
  return errors ? errors->httpStatusCode : 0;
}

void SetFtpErrorNumber(lua_State* L, int errorNumber) {
  if (CTransferErrors* errors = TransferErrors(L)) errors->ftpErrorNumber = errorNumber;
}

int GetFtpErrorNumber(lua_State* L) {
  const CTransferErrors* errors = TransferErrors(L);
  return errors ? errors->ftpErrorNumber : 0;
}

// Without an engine the answer is false, so certificates are still checked.
bool IsIgnoreInvalidCertificate(lua_State* L) {
  CLUAEngine* engine = CLUAEngine::FromState(L);
  return engine != nullptr && engine->GetGlobalBoolean("_IgnoreInvalidCertificate");
}

// Results 1 to 9 map to 2499 + r and 12 to 19 map to 2498 + r: 9 gives 2508 and 12 gives 2510.
// Results 10 and 11 have no case here and take the default.
int HttpResultCode(int r) {
  switch (r) {
    case 0: return 0;
    case 1: return 2500;
    case 2: return 2501;
    case 3: return 2502;
    case 4: return 2503;
    case 5: return 2504;
    case 6: return 2505;
    case 7: return 2506;
    case 8: return 2507;
    case 9: return 2508;
    case 12: return 2510;
    case 13: return 2511;
    case 14: return 2512;
    case 15: return 2513;
    case 16: return 2514;
    case 17: return 2515;
    case 18: return 2516;
    case 19: return 2517;
    default: return 2506;  // a failure without a code of its own is still a failure
  }
}

// Results listed in both tables share the same code. Result 11 has its own code, 2509, only here,
// while 3, 4, 6, 10 and everything from 12 up fall to 2506.
int FtpResultCode(int r) {
  switch (r) {
    case 0: return 0;
    case 1: return 2500;
    case 2: return 2501;
    case 5: return 2504;
    case 7: return 2506;
    case 8: return 2507;
    case 9: return 2508;
    case 11: return 2509;
    default: return 2506;
  }
}

// Strings and numbers are returned as text; a missing key or another type gives an empty one. The
// value at index must be a table, which ReadCredentials checks before calling this. lua_tolstring
// converts only the copy on the stack, so a number in the script's table stays a number.
std::string ReadTableText(lua_State* L, int index, const char* key) {
  lua_getfield(L, index, key);
  std::string out;
  if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
    size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    out.assign(s, len);
  }
  lua_pop(L, 1);
  return out;
}

lvx::net::Credentials ReadCredentials(lua_State* L, int index, const char* userKey, const char* passwordKey) {
  lvx::net::Credentials c;
  if (!LuaArgPresent(L, index)) return c;
  LuaCheckTable(L, index);
  c.user = ReadTableText(L, index, userKey);
  c.password = ReadTableText(L, index, passwordKey);
  return c;
}

std::string GetAnonymousFtpPassword() {
  const char* v = std::getenv("LUMIVEX_FTP_ANONYMOUS_PASSWORD");
  // A variable that is set but empty counts as not set.
  return v && *v ? v : "qzvwk@";
}

// Without a callback the index passed on is one past the top of the stack, where no argument lies.
// m_hasCallback reads m_progress, which works because m_progress is declared first in the class
// and so is built first.
CLUATransferProgress::CLUATransferProgress(lua_State* L, Kind kind, int callbackIndex, const std::string& url)
    : m_progress(L, callbackIndex > 0 ? callbackIndex : lua_gettop(L) + 1),
      m_kind(kind),
      m_hasCallback(callbackIndex > 0 && m_progress.HasCallback()) {
  lvx::net::UrlParts parts;
  // An address that cannot be split leaves the server and file name empty, and the dialog then
  // shows its text without them.
  if (lvx::net::CrackUrl(url, &parts)) {
    m_server = parts.host;
    // The query is cut off before the last slash is looked for, because a query may hold slashes
    // too: "/files/a.zip?from=x/y" becomes "/files/a.zip" and then "a.zip". A path ending in a
    // slash gives an empty name.
    std::string path = parts.path.substr(0, parts.path.find_first_of("?#"));
    m_fileName = path.substr(path.find_last_of('/') + 1);
  }
}

bool CLUATransferProgress::PumpAndCheckExit() {
  // Messages are pumped before the quit test, so a quit requested by one of them already stops
  // this transfer.
  lvx::sys::Pump(GetScriptServices(m_progress.GetState()).pumpMessages);
  // A closing application ends the transfer at its next report.
  ui::Application* app = ui::Application::Get();
  return !(app && app->IsQuitRequested());
}

// Returning false asks the transfer to stop. That happens when the application is closing, or when
// the callback or the status dialog says not to continue.
bool CLUATransferProgress::operator()(const lvx::net::Progress& p) {
  lua_State* L = m_progress.GetState();
  if (!L) return true;
  // A size query has no byte counts to show, so reports without a status text are passed over
  // before messages are pumped.
  if (m_kind == kSize && p.status.empty()) return true;
  if (!PumpAndCheckExit()) return false;
  if (m_kind == kSize) {
    if (m_hasCallback) {
      lua_pushlstring(L, p.status.data(), p.status.size());
      return m_progress.CallCallback(1);
    }
    m_progress.StatusDlgText("SetTitle", Notification(L, "MSG_QUERYING_INTERNET"));
    m_progress.StatusDlgText("SetStatusText", Notification(L, "MSG_READING") + " " + m_fileName + " " +
                                                  Notification(L, "MSG_FROM") + " " + m_server);
    m_progress.StatusDlgText("SetMessage", p.status);
    m_progress.StatusDlgNumber("SetMeterPos", 0);
    return m_progress.StatusDlgContinue();
  }
  if (m_hasCallback) {
    // The byte counts go to Lua as doubles, which are exact up to 2^53.
    lua_pushnumber(L, static_cast<double>(p.done));
    lua_pushnumber(L, static_cast<double>(p.total));
    lua_pushnumber(L, p.rate);
    lua_pushinteger(L, p.secondsLeft);
    lua_pushlstring(L, p.timeLeft.data(), p.timeLeft.size());
    lua_pushlstring(L, p.status.data(), p.status.size());
    // The 6 must match the number of values pushed above, whose order is the callback's parameter
    // order.
    return m_progress.CallCallback(6);
  }
  m_progress.StatusDlgText("SetTitle", Notification(L, "MSG_DOWNLOADING"));
  char rate[64];
  std::snprintf(rate, sizeof rate, "(%0.2f ", p.rate);
  m_progress.StatusDlgText("SetStatusText", Notification(L, "MSG_SAVING") + " " + m_fileName + " " +
                                                Notification(L, "MSG_FROM") + " " + m_server + " " + rate +
                                                Notification(L, "MSG_KB_PER_SEC") + ")");
  std::string message;
  if (!p.status.empty()) {
    message = p.status;
  } else {
    std::string size;
    // The total alone picks the unit, so both numbers share it: 524288 of 2097152 bytes shows as
    // 0.5 and 2.0 megabytes. The limits are exclusive, so a total of exactly 1048576 shows as
    // 1024.0 kilobytes, and an unknown total of 0 falls to plain bytes.
    if (p.total > 1048576) {
      size = Format("%0.1f %s/%0.1f %s", static_cast<double>(p.done) / 1048576.0, Notification(L, "MSG_SIZE_MEGABYTES"),
                    static_cast<double>(p.total) / 1048576.0, Notification(L, "MSG_SIZE_MEGABYTES"));
    } else if (p.total > 1024) {
      size = Format("%0.1f %s/%0.1f %s", static_cast<double>(p.done) / 1024.0, Notification(L, "MSG_SIZE_KILOBYTES"),
                    static_cast<double>(p.total) / 1024.0, Notification(L, "MSG_SIZE_KILOBYTES"));
    } else {
      size = std::to_string(p.done) + " " + Notification(L, "MSG_SIZE_BYTES") + "/" + std::to_string(p.total) + " " +
             Notification(L, "MSG_SIZE_BYTES");
    }
    message = Notification(L, "MSG_ESTIMATED_TIME_LEFT") + " " + p.timeLeft + " (" + size + ")";
  }
  m_progress.StatusDlgText("SetMessage", message);
  // The meter gets whole percents, rounded down: 1 of 3 bytes gives 33. A total of 0 gives
  // position 0 and avoids the division.
  m_progress.StatusDlgNumber("SetMeterPos",
                             p.total ? static_cast<double>(static_cast<std::uint64_t>(p.done * 100 / p.total)) : 0.0);
  return m_progress.StatusDlgContinue();
}
