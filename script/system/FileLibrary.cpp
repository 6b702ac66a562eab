// "File": copying, moving, deleting, finding, installing and renaming files, and work for the
// next start. Running programs and file information are in FileProgramActions.cpp and
// FileInfoActions.cpp.
#include "classlib/services/KTFolder.h"
#include "engine/ScriptActions.h"
#include "platform/base/path.h"
#include "platform/sys/files.h"
#include "script/ScriptLibraries.h"
#include "script/system/FileActions.h"

namespace {

// Shared body of File.Copy and File.Move. It returns nothing to the script, so the last error is
// the only report of how the operation ended.
int CopyOrMove(lua_State* L, bool move) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  std::string source = ResolvedPathArg(L, 1);
  // The destination is handed on as written, while the source is resolved first.
  std::string destination = PathArg(L, 2);
  bool recurse = FileOptBoolean(L, 3, true);
  bool overwrite = FileOptBoolean(L, 4, true);
  bool stopAtFirstFailure = FileOptBoolean(L, 5, false);
  bool includeHidden = FileOptBoolean(L, 6, true);
  // The operation object takes the current stack top as the callback's position. The callback must
  // be the last argument, and nothing may be left on the stack before this line.
  CLUACopy op(L, IsFunctionArg(L, 7), move);
  op.m_source = source;
  op.m_destination = destination;
  op.m_recurse = recurse;
  op.m_overwrite = overwrite;
  // The script's flag says when to stop and the member says when to go on, hence the negation.
  // With the default of false, a failed file does not end the operation.
  op.m_continueOnError = !stopAtFirstFailure;
  op.m_includeHiddenSystem = includeHidden;
  int r = op.Run();
  int code = kResultSuccess;
  if (r != CKTLUACopyFiles::kDone) {
    // Indexed by the result of Run, so the order must follow the result values of CKTLUACopyFiles.
    // A new result there needs a new entry here.
    static const int kCodes[] = {0, kFileInvalidSource, kFileInvalidDestination, kFileNoMatch,
                                 kFileNoDestinationFolder, kFileCopyFailed};
    // An error code left by the script's callback outranks the operation's own result.
    code = op.GetCallbackCode() ? op.GetCallbackCode() : kCodes[r];
  }
  SetScriptLastError(L, code);
  return 0;
}

int File_Copy(lua_State* L) { return CopyOrMove(L, false); }
int File_Move(lua_State* L) { return CopyOrMove(L, true); }

// The defaults are more careful than those of File.Copy: no recursion, and hidden or system files
// are not included unless the script asks for them.
int File_Delete(lua_State* L) {
  std::string path = ResolvedPathArg(L, 1);
  bool recurse = FileOptBoolean(L, 2, false);
  bool stopAtFirstFailure = FileOptBoolean(L, 3, false);
  bool includeHidden = FileOptBoolean(L, 4, false);
  CLUADelete op(L, IsFunctionArg(L, 5), CLUADelete::Kind::File);
  op.m_source = path;
  op.m_recurse = recurse;
  op.m_continueOnError = !stopAtFirstFailure;
  op.m_includeHiddenSystem = includeHidden;
  int r = op.Run(true);
  int code = kResultSuccess;
  // The callback's code is tested first, so an error in the script is not hidden behind
  // kFileInvalidSource or kFileDeleteFailed.
  if (op.GetCallbackCode()) code = op.GetCallbackCode();
  else if (r == CKTLUADeleteFiles::kInvalidSource) code = kFileInvalidSource;
  else if (r == CKTLUADeleteFiles::kFailed) code = kFileDeleteFailed;
  SetScriptLastError(L, code);
  return 0;
}

int File_Find(lua_State* L) {
  std::string folder = PathArg(L, 1);
  std::string mask = PathArg(L, 2);
  bool recurse = FileOptBoolean(L, 3, false);
  bool includeFolders = FileOptBoolean(L, 4, false);
  std::string native = lvx::base::NativePath(folder);
  // A missing start folder gives nil with kFilePathNotFound. A search that finds nothing also
  // gives nil, but its last error is the callback code, which is 0 when no callback failed.
  if (!lvx::sys::PathExists(native)) {
    SetScriptLastError(L, kFilePathNotFound);
    lua_pushnil(L);
    return 1;
  }
  bool folderCallback = IsFunctionArg(L, 5);
  bool fileCallback = IsFunctionArg(L, 6);
  bool bothGiven = ArgExists(L, 6);
  int top = lua_gettop(L);
  // Callback positions are counted from the stack top. With six arguments the folder callback is
  // at 5 and the file callback at 6. With five, both positions are 5, but fileCallback is false
  // and its position is not used.
  CLUAFileSearch search(L, folderCallback, bothGiven ? top - 1 : top, fileCallback, top);
  // An "On Preload" event searches without pumping: the page is not shown yet.
  if ((folderCallback || fileCallback) && GetRunningChunkRemainder(L) == "On Preload") search.m_noPump = true;
  search.FindFiles(native, mask, recurse, kSortNone, includeFolders);
  int code = search.GetCallbackCode();
  PushPathTable(L, search);
  SetScriptLastError(L, code);
  return 1;
}

int File_Install(lua_State* L) {
  std::string source = ResolvedPathArg(L, 1);
  std::string destination = ResolvedPathArg(L, 2);
  // Mode, backup and shared DLL arguments are optional. Without them the mode is 0 and both flags
  // are off.
  int mode = LuaNumberToInteger<int>(FileOptNumber(L, 3, 0));
  bool backup = FileOptBoolean(L, 4, false);
  bool sharedDll = FileOptBoolean(L, 5, false);
  bool question = IsFunctionArg(L, 7);
  if (mode == 6 && !question) mode = 0;  // nobody to ask
  int top = lua_gettop(L);
  // With seven arguments the progress callback is at top - 1, which is 6, and the question is at
  // 7. With six, the progress callback is the top itself.
  CLUAInstall install(L, IsFunctionArg(L, 6), ArgExists(L, 7) ? top - 1 : top, question, 7);
  install.SetParameters(source, destination, mode, backup, sharedDll);
  install.SetMessages(NotificationText(L, "MSG_NOTICE"), NotificationText(L, "MSG_INSTALL_DO_YOU_WANT_OVERWRITE"),
                      NotificationText(L, "MSG_INSTALL_ALWAYS_ASK_OVERWRITE_MSG"),
                      NotificationText(L, "MSG_INSTALL_FILE_OLDER_MSG"));
  int r = install.Install();
  int code;
  switch (r) {
    case CKTInstallFile::kInstalled:
    // Skipping a file is not an error. The script can still tell it from a real installation,
    // because the function then returns false.
    case CKTInstallFile::kSkipped: code = kResultSuccess; break;
    case CKTInstallFile::kNoSource: code = kFileNotFound; break;
    case CKTInstallFile::kFolderFailed: code = kFileInstallFolderFailed; break;
    case CKTInstallFile::kNoSourceFolder: code = kFileInvalidSource; break;
    case CKTInstallFile::kOldNotDeletable: code = kFileDeleteFailed; break;
    case CKTInstallFile::kCopyFailed: code = kFileCopyFailed; break;
    case CKTInstallFile::kBackupFailed: code = kFileInstallBackupFailed; break;
    case CKTInstallFile::kSameFile: code = kFileInvalidDestination; break;
    // A result without its own case is passed to the script unchanged as the error code.
    default: code = r; break;
  }
  // Runs after the switch so that a callback's code replaces whatever the installation reported.
  if (install.GetCallbackCode()) code = install.GetCallbackCode();
  SetScriptLastError(L, code);
  lua_pushboolean(L, r == CKTInstallFile::kInstalled);
  return 1;
}

int File_Rename(lua_State* L) {
  // RenameAction does all the work. Only these three codes are specific to files, in the order
  // missing, invalid name, exists.
  return RenameAction(L, {kFileNoMatch, kFileRenameInvalidName, kFileRenameExists});
}

int File_IsInUse(lua_State* L) {
  std::string path = lvx::base::NativePath(ResolvedPathArg(L, 1));
  if (!lvx::sys::PathExists(path)) {
    SetScriptLastError(L, kFileNotFound);
    lua_pushboolean(L, false);
    return 1;
  }
  // Directories are sorted out first and always count as not in use, so IsFileInUse is asked only
  // about other paths.
  bool inUse = !lvx::sys::IsDirectory(path) && lvx::sys::IsFileInUse(path);
  SetScriptLastError(L, kResultSuccess);
  lua_pushboolean(L, inUse);
  return 1;
}

int File_DeleteOnReboot(lua_State* L) {
  std::string path = ResolvedPathArg(L, 1);
  CKTReboot reboot;
  // Success means that the request was recorded for the next start. The file itself is still there
  // when this returns.
  SetScriptLastError(L, reboot.DeleteOnReboot(path) ? kResultSuccess : kFileDeleteOnRebootFailed);
  return 0;
}

int File_MoveOnReboot(lua_State* L) {
  std::string source = ResolvedPathArg(L, 1);
  // As in CopyOrMove, only the source is resolved. The destination reaches MoveOnReboot exactly as
  // the script gave it.
  std::string destination = PathArg(L, 2);
  CKTReboot reboot;
  SetScriptLastError(L, reboot.MoveOnReboot(source, destination) ? kResultSuccess : kFileMoveOnRebootFailed);
  return 0;
}

int File_RunOnReboot(lua_State* L) {
  std::string program = ResolvedPathArg(L, 1);
  std::string arguments = FileOptString(L, 2, "");
  CKTReboot reboot;
  int r = reboot.RunOnReboot(program, arguments);
  // Separates a failure on the run-once key from other failures, which all count as a problem with
  // the value.
  SetScriptLastError(L, r == CKTReboot::kRunOnceWritten  ? kResultSuccess
                        : r == CKTReboot::kRunOnceKeyFailed ? kFileRunOnceKey
                                                            : kFileRunOnceValue);
  return 0;
}

// Maps the script's names to the functions, and the null entry marks the end. Copy, Move and
// Rename have no number because their shared bodies call CheckArgCount themselves, after resetting
// the last error.
const ScriptAction kFileActions[] = {
    {"Copy", File_Copy},
    {"Delete", File_Delete, 1},
    {"DeleteOnReboot", File_DeleteOnReboot, 1},
    {"DoesExist", File_DoesExist, 1},
    {"ExploreFolder", File_ExploreFolder, 1},
    {"Find", File_Find, 2},
    {"GetAttributes", File_GetAttributes, 1},
    {"GetCRC", File_GetCRC, 1},
    {"GetDefaultViewer", File_GetDefaultViewer, 1},
    {"GetShortName", File_GetShortName, 1},
    {"GetSize", File_GetSize, 1},
    {"GetVersionInfo", File_GetVersionInfo, 1},
    {"Install", File_Install, 2},
    {"IsInUse", File_IsInUse, 1},
    {"Move", File_Move},
    {"MoveOnReboot", File_MoveOnReboot, 2},
    {"Open", File_Open, 1},
    {"OpenEmail", File_OpenEmail, 1},
    {"OpenURL", File_OpenURL, 1},
    {"Print", File_Print, 1},
    {"Rename", File_Rename},
    {"Run", File_Run, 1},
    {"RunAs", File_RunAs, 1},
    {"RunOnReboot", File_RunOnReboot, 1},
    {"SetAttributes", File_SetAttributes, 2},
    {"SetPermissions", File_SetPermissions, 1},
    {nullptr, nullptr},
};

}  // namespace

void RegisterFileLibrary(lua_State* L) { RegisterScriptLibrary(L, "File", kFileActions); }
