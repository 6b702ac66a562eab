// "Folder": creating, deleting, testing, renaming and searching folders, deleting whole trees,
// and the process's current folder.
#include "classlib/services/KTFolder.h"
#include "engine/ScriptActions.h"
#include "platform/base/path.h"
#include "platform/sys/files.h"
#include "script/ScriptLibraries.h"
#include "script/system/FileActions.h"

namespace {

enum FolderResult : int {
  kFolderNotCreated = 2200,
  kFolderMissing = 2201,
  kFolderIsFile = 2202,
  kFolderNotRemoved = 2203,
  kFolderCurrentNotSet = 2204,
  kFolderRenameExists = 2205,
  kFolderRenameInvalid = 2206,
  kFolderTreeNotRemoved = 2207,
};

// Delete, DoesExist and DeleteTree call the platform file functions directly, so they take their
// path in native form. SetCurrent and Create hand the resolved path to CKTFolder without this
// step.
std::string NativeArg(lua_State* L, int index) { return lvx::base::NativePath(ResolvedPathArg(L, index)); }

int Folder_GetCurrent(lua_State* L) {
  ResetScriptLastError(L);
  CKTFolder folder;
  std::string current = folder.GetCurrent();
  SetScriptLastError(L, kResultSuccess);
  lua_pushlstring(L, current.data(), current.size());
  return 1;
}

int Folder_SetCurrent(lua_State* L) {
  std::string path = ResolvedPathArg(L, 1);
  CKTFolder folder;
  SetScriptLastError(L, folder.SetCurrent(path) ? kResultSuccess : kFolderCurrentNotSet);
  return 0;
}

int Folder_Create(lua_State* L) {
  std::string path = ResolvedPathArg(L, 1);
  CKTFolder folder;
  SetScriptLastError(L, folder.Create(path) ? kResultSuccess : kFolderNotCreated);
  return 0;
}

int Folder_Delete(lua_State* L) {
  std::string path = NativeArg(L, 1);
  int code = kResultSuccess;
  // The order of the tests picks the code: nothing at the path gives 2201, something that is not a
  // folder gives 2202, and only a real folder reaches RemoveFolder, whose failure gives 2203.
  if (!lvx::sys::PathExists(path)) code = kFolderMissing;
  else if (!lvx::sys::IsDirectory(path)) code = kFolderIsFile;
  else if (!lvx::sys::RemoveFolder(path)) code = kFolderNotRemoved;
  SetScriptLastError(L, code);
  return 0;
}

int Folder_DoesExist(lua_State* L) {
  std::string path = NativeArg(L, 1);
  // IsDirectory does not accept a link to a folder. The second test adds a slash, which makes the
  // system resolve the link, so a link to a folder also counts as existing.
  bool folder = lvx::sys::IsDirectory(path) || (lvx::sys::PathExists(path) && lvx::sys::IsDirectory(path + "/"));
  // A file at the path answers false with 2202. A path with nothing there answers false with the
  // success code, because absence is a valid answer here.
  SetScriptLastError(L, !folder && lvx::sys::PathExists(path) ? kFolderIsFile : kResultSuccess);
  lua_pushboolean(L, folder);
  return 1;
}

// The codes go by position, in the order missing, invalid, exists (2201, 2206, 2205), which is not
// the order of the enum.
int Folder_Rename(lua_State* L) { return RenameAction(L, {kFolderMissing, kFolderRenameInvalid, kFolderRenameExists}); }

int Folder_DeleteTree(lua_State* L) {
  std::string path = NativeArg(L, 1);
  // A link to a folder is not the folder: only the real folder's tree is deleted.
  if (!lvx::sys::IsDirectory(path)) {
    SetScriptLastError(L, kFolderIsFile);
    return 0;
  }
  // The stripped form serves both the search mask and the final RemoveFolder, so "a/b/" and "a/b"
  // behave alike.
  std::string folder = lvx::base::StripTrailingSeparators(path);
  CLUAFolderDelete op(L, IsFunctionArg(L, 2), CLUADelete::Kind::FolderTree);
  // The mask covers what is inside the folder. The folder itself is left for RemoveFolder below.
  op.m_source = lvx::base::JoinPath(folder, "*.*");
  op.m_recurse = true;
  op.m_continueOnError = true;
  op.m_includeHiddenSystem = true;
  int r = op.Run(true);
  int code = kResultSuccess;
  // A code from the callback wins over the result of the run. RemoveFolder is the last link of the
  // chain, so the folder is not touched once a callback has set a code or the run has reported an
  // invalid source or a failure.
  if (op.GetCallbackCode()) code = op.GetCallbackCode();
  else if (r == CKTLUADeleteFiles::kInvalidSource) code = kFileInvalidSource;
  else if (r == CKTLUADeleteFiles::kFailed) code = kFileDeleteFailed;
  else if (!lvx::sys::RemoveFolder(folder)) code = kFolderTreeNotRemoved;
  SetScriptLastError(L, code);
  return 0;
}

int Folder_Find(lua_State* L) {
  std::string folder = PathArg(L, 1);
  std::string mask = PathArg(L, 2);
  bool recurse = FileOptBoolean(L, 3, false);
  CLUAFolderSearch search(L, IsFunctionArg(L, 4));
  std::string native = lvx::base::NativePath(folder);
  // An empty path or one that is no folder skips the search without a code of its own. The script
  // still gets whatever PushPathTable makes of a search that never ran.
  if (!native.empty() && (lvx::sys::IsDirectory(native) || lvx::sys::IsDirectory(native + "/")))
    search.FindFolders(native, mask, recurse, kSortNone, false);
  int code = search.GetCallbackCode();
  PushPathTable(L, search);
  SetScriptLastError(L, code);
  return 1;
}

// The null pair ends the table, since RegisterScriptLibrary is given no count.
const ScriptAction kFolderActions[] = {
    {"Create", Folder_Create, 1},     {"Delete", Folder_Delete, 1},         {"DeleteTree", Folder_DeleteTree, 1},
    {"DoesExist", Folder_DoesExist, 1}, {"Find", Folder_Find, 2},           {"GetCurrent", Folder_GetCurrent},
    {"Rename", Folder_Rename},     {"SetCurrent", Folder_SetCurrent, 1}, {nullptr, nullptr},
};

}  // namespace

void RegisterFolderLibrary(lua_State* L) { RegisterScriptLibrary(L, "Folder", kFolderActions); }
