#pragma once
// What the "File" and "Folder" libraries share: their argument rule for optional arguments, their
// result codes, and the long operations that report through a script callback or the status
// window (the progress contract of ZipProgress.h).

#include <string>

#include "classlib/services/FileInfo.h"
#include "classlib/services/KTInstallFile.h"
#include "classlib/services/KTLUACopyFiles.h"
#include "classlib/services/KTLUADeleteFiles.h"
#include "engine/ScriptConventions.h"
#include "script/system/ZipProgress.h"

// ---- optional arguments: present when they exist at all ----
// A string or boolean in place but nil is a wrong type; a number in place but not a number is 0.
inline bool ArgExists(lua_State* L, int index) { return lua_gettop(L) >= index; }
inline std::string FileOptString(lua_State* L, int index, const std::string& def) {
  return ArgExists(L, index) ? LuaCheckString(L, index) : def;
}
inline bool FileOptBoolean(lua_State* L, int index, bool def) {
  return ArgExists(L, index) ? LuaCheckBoolean(L, index) : def;
}
inline double FileOptNumber(lua_State* L, int index, double def) {
  return ArgExists(L, index) ? LuaGetNumber(L, index) : def;
}
inline bool IsFunctionArg(lua_State* L, int index) {
  return ArgExists(L, index) && lua_type(L, index) == LUA_TFUNCTION;
}

// ---- path arguments ----
// A path as given, whole: one holding a zero byte names no file (the path layer's kNoFilePath),
// so every action refuses it. An empty path stays empty (it never stands for the current or
// the executable's folder).
std::string PathArg(lua_State* L, int index);
// PathArg resolved against the executable's folder (ResolvePath).
std::string ResolvedPathArg(lua_State* L, int index);
// An optional path argument (FileOptString), taken the same way.
std::string OptPathArg(lua_State* L, int index, const std::string& def);

// ---- result codes of the "File" library (also used by "Folder") ----
enum FileResult : int {
  kFileNotFound = 1000,
  kFilePathNotFound = 1002,
  kFileAccessDenied = 1004,
  kFileStartFailed = 1013,
  kFileNoProgId = 1015,
  kFileNoOpenCommand = 1016,
  kFileNoExe = 1017,
  kFileViewerMissing = 1018,
  kFileInvalidSource = 1019,
  kFileInvalidDestination = 1020,
  kFileNoMatch = 1021,
  kFileNoDestinationFolder = 1022,
  kFileCopyFailed = 1023,
  kFileDeleteFailed = 1024,
  kFileDeleteOnRebootFailed = 1025,
  kFileMoveOnRebootFailed = 1026,
  kFileNoVersionInfo = 1030,
  kFileVersionUnreadable = 1031,
  kFileRenameInvalidName = 1032,
  kFileRenameExists = 1033,
  kFileRenameOther = 1034,
  kFileRunOnceKey = 1035,
  kFileRunOnceValue = 1036,
  kFileAttributesNotSet = 1037,
  kFileCompressionNotSet = 1038,
  kFileInstallFolderFailed = 1039,
  kFileInstallBackupFailed = 1040,
};

// Paths shortened for the status window and the callbacks.
constexpr int kStatusPathLength = 47;

// The notification text of a key ("" when the table or the key is missing).
std::string NotificationText(lua_State* L, const char* key);
// bytes * 100 / total, truncated; 0 for a total of 0.
double MeterPosition(double done, double total);

// Pushes a table {path1, path2, ...} of the records, or nil when there are none.
void PushPathTable(lua_State* L, const CFileInfoArray& files);

// "File.Copy" and "File.Move".
class CLUACopy : public CKTLUACopyFiles {
 public:
  CLUACopy(lua_State* L, bool callbackPresent, bool move);
  ~CLUACopy() override;
  bool OnProgress(const std::string& source, const std::string& destination, std::uint64_t copiedAll,
                  std::uint64_t totalAll, std::uint64_t copiedThis, std::uint64_t sizeThis) override;
  int GetCallbackCode() const { return m_progress.GetCode(); }

 private:
  // The callback gets the same two paths for every block of a file: they are made into Lua
  // strings once per file.
  void PushCached(const std::string& text, std::string& cached, int& ref);
  CScriptProgress m_progress;
  bool m_callbackPresent;
  std::string m_cachedSource, m_cachedDestination;
  int m_sourceRef = LUA_NOREF, m_destinationRef = LUA_NOREF;
};

// "File.Delete" (File) and "Folder.DeleteTree" (FolderTree).
class CLUADelete : public CKTLUADeleteFiles {
 public:
  enum class Kind { File, FolderTree };
  CLUADelete(lua_State* L, bool callbackPresent, Kind kind);
  bool OnProgress(const std::string& text, std::int64_t done, std::int64_t all) override;
  int GetCallbackCode() const { return m_progress.GetCode(); }

 private:
  CScriptProgress m_progress;
  bool m_callbackPresent;
  Kind m_kind;
};
using CLUAFolderDelete = CLUADelete;

// "File.Install".
class CLUAInstall : public CKTInstallFile {
 public:
  // progressIndex: the stack position of the progress callback; questionIndex: argument 7.
  CLUAInstall(lua_State* L, bool progressPresent, int progressIndex, bool questionPresent, int questionIndex);
  bool OnProgress(const std::string& source, const std::string& destination, std::uint64_t copied,
                  std::uint64_t all) override;
  bool OnFileCallback(const std::string& source, const std::string& destination) override;
  // A "no" from the question keeps the destination; only its errors count as codes.
  int GetCallbackCode() const {
    if (m_progress.GetCode()) return m_progress.GetCode();
    return m_question.GetCode() == kProgressCancelled ? 0 : m_question.GetCode();
  }

 private:
  CScriptProgress m_progress;
  CScriptProgress m_question;
  bool m_progressPresent;
  bool m_questionPresent;
};

// "File.Find".
class CLUAFileSearch : public CKTLUAFileInfoArray {
 public:
  CLUAFileSearch(lua_State* L, bool folderCallback, int folderIndex, bool fileCallback, int fileIndex);
  bool OnFolderFound(const std::string& path) override;
  bool OnFileFound(const std::string& path) override;
  int GetCallbackCode() const { return m_folder.GetCode() ? m_folder.GetCode() : m_file.GetCode(); }

 private:
  bool Stopped() const { return GetCallbackCode() != 0; }
  CScriptProgress m_folder;
  CScriptProgress m_file;
  bool m_folderCallback;
  bool m_fileCallback;
};

// "Folder.Find".
class CLUAFolderSearch : public CKTLUAFileInfoArray {
 public:
  CLUAFolderSearch(lua_State* L, bool callbackPresent);
  bool OnFolderFound(const std::string& path) override;
  int GetCallbackCode() const { return m_progress.GetCode(); }

 private:
  CScriptProgress m_progress;
  bool m_callbackPresent;
};

// "File.Rename" and "Folder.Rename": the same work, each library with its codes for a missing
// old path, an invalid name and an existing new path (access denied and other failures share
// 1020 and 1034).
struct RenameCodes {
  int missing, invalidName, exists;
};
int RenameAction(lua_State* L, RenameCodes codes);

// ---- actions defined in FileProgramActions.cpp and FileInfoActions.cpp ----
int File_Run(lua_State* L);
int File_RunAs(lua_State* L);
int File_Open(lua_State* L);
int File_Print(lua_State* L);
int File_OpenURL(lua_State* L);
int File_OpenEmail(lua_State* L);
int File_ExploreFolder(lua_State* L);
int File_GetDefaultViewer(lua_State* L);
int File_DoesExist(lua_State* L);
int File_GetSize(lua_State* L);
int File_GetAttributes(lua_State* L);
int File_SetAttributes(lua_State* L);
int File_GetShortName(lua_State* L);
int File_GetCRC(lua_State* L);
int File_GetVersionInfo(lua_State* L);
int File_SetPermissions(lua_State* L);
