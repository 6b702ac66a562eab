/*
 * Loads action plug-ins and has each register its functions in a Lua state; a module joins the
 * list only after its file, exports and version have passed.
 */
#include "engine/KTLUALoadModule.h"

#include "include/lumivex/plugin.h"
#include "platform/base/path.h"
#include "platform/base/text.h"

CKTLUALoadModule::CKTLUALoadModule() : m_requiredVersion(LVX_PLUGIN_SDK_VERSION) {}

CKTLUALoadModule::~CKTLUALoadModule() = default;

int CKTLUALoadModule::Load(const std::string& path, lua_State* L) {
  // Tested before the file, so a loaded path answers kLoaded even if its file is gone, and
  // registers nothing into a different L.
  for (const auto& module : m_modules)
    if (lvx::base::EqualsNoCase(module->m_path, path)) return kLoaded;
  if (path.empty()) return kFileMissing;
  const std::string native = lvx::base::NativePath(path);
  if (!lvx::base::GetFileId(native)) return kFileMissing;
  lvx::sys::SharedObject module = lvx::sys::SharedObject::Open(native);
  if (!module.IsLoaded()) return kLoadFailed;
  const auto registerActions = module.Function<ktPlg_Action_RegisterActions_fn>("ktPlg_Action_RegisterActions");
  const auto getVersion = module.Function<ktPlg_GetSDKVersion_fn>("ktPlg_GetSDKVersion");
  // Without a version check getVersion may be null; the next test then stops before calling it.
  if (!registerActions || (m_requiredVersion != kNoVersionCheck && !getVersion)) return kExportMissing;
  // A plug-in built for another interface lays its data out differently: it is refused before
  // anything of it but the version question runs.
  if (m_requiredVersion != kNoVersionCheck && getVersion() != m_requiredVersion) return kVersionMismatch;
  if (lua_State* into = L ? L : m_state) {
    registerActions(into);
    // Clears the whole stack, including values the caller had on L.
    lua_settop(into, 0);
  }
  auto info = std::make_unique<CKTModuleInfo>();
  info->m_path = path;
  info->m_module = std::move(module);
  m_modules.push_back(std::move(info));
  return kLoaded;
}
