#pragma once
// Progress of a long operation as scripts see it: a script callback that the action received
// as an argument, or else the status window driven through the script table "StatusDlg".
// Written for "Zip.Add" and "Zip.Extract"; nothing in it is particular to zip, so the file and
// transfer libraries can use it as it stands.
#include <string>

#include "platform/lua/lua.h"

// Codes left by the callback handling.
constexpr int kProgressCancelled = 1027;      // the callback returned false, or Cancel was pressed
constexpr int kProgressCallbackError = 1028;  // the callback raised an error
constexpr int kProgressNotAFunction = 1029;   // the value at the callback's position is not a function

// Whether the status window is showing ("StatusDlg.Show" ... "StatusDlg.Hide"), as the
// services of L's engine answer (the document's status window); hidden without an answer.
bool IsStatusDlgShowing(lua_State* L);

class CScriptProgress {
 public:
  // callbackIndex: the stack position of the action's callback argument; the callback counts
  // only when the value there is a function when the action starts.
  CScriptProgress(lua_State* L, int callbackIndex);

  bool HasCallback() const { return m_hasCallback; }
  lua_State* GetState() const { return m_L; }
  // 0, or the code that stopped the operation (set once; later steps cannot clear it).
  int GetCode() const { return m_code; }

  // Calls the callback with the `nargs` values on top of the stack (consumed), expecting one
  // result: false stops with 1027; an error stops with 1028 and is reported unless it is
  // "__NOREPORT__"; anything else goes on. Returns true to go on.
  bool CallCallback(int nargs);

  // Calls StatusDlg.<name>(text) when it is a function; errors are dropped.
  void StatusDlgText(const char* name, const std::string& text);
  void StatusDlgNumber(const char* name, double value);
  // StatusDlg.IsCancelled(): the boolean true stops with 1027. Returns true to go on.
  bool StatusDlgContinue();

 private:
  void Stop(int code) {
    if (m_code == 0) m_code = code;
  }
  // Pushes StatusDlg.<name> when it is a function and returns true; pushes nothing otherwise.
  bool PushStatusDlgFunction(const char* name);

  lua_State* m_L;
  int m_callbackIndex;
  bool m_hasCallback;
  int m_code = 0;
};
