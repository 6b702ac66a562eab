/*
 * Loads plug-in modules on demand and calls their exports by name. GetPlugin opens a module and
 * wraps it in a CKTDLLPlugin, which reads the version once and then lets instance creation and
 * messages through only when it equals the required version. Messages go from TranslateMessageAll
 * to each loaded plug-in.
 */
#include "objects/plugin/KTDLLPluginManager.h"

#include <utility>

#include "platform/base/path.h"
#include "platform/base/text.h"

CKTDLLPlugin::CKTDLLPlugin(std::string path, lvx::sys::SharedObject module, int requiredVersion)
    : m_path(std::move(path)), m_module(std::move(module)), m_requiredVersion(requiredVersion) {
  // Asked once: the answer is the plug-in's build, and messages ask for it all the time.
  const auto version = m_module.Function<ktPlg_GetSDKVersion_fn>("ktPlg_GetSDKVersion");
  m_version = version ? version() : -1;
}

CKTDLLPlugin::~CKTDLLPlugin() { m_translateState = 0; }

int CKTDLLPlugin::GetSDKVersion() const { return m_module.IsLoaded() ? m_version : -1; }

bool CKTDLLPlugin::IsVersionSupported() const {
  // A plug-in of another interface version lays its instances out differently: equal only.
  return m_module.IsLoaded() && GetSDKVersion() == m_requiredVersion;
}

lvx_plugin_object* CKTDLLPlugin::CreateObject() const {
  if (!IsVersionSupported()) return nullptr;
  const auto create = m_module.Function<ktPlg_Object_CreateObject_fn>("ktPlg_Object_CreateObject");
  return create ? create() : nullptr;
}

void CKTDLLPlugin::DeleteObject(lvx_plugin_object* object) const {
  if (!object || !m_module.IsLoaded()) return;
  if (const auto remove = m_module.Function<ktPlg_Object_DeleteObject_fn>("ktPlg_Object_DeleteObject"))
    remove(object);
}

std::uint8_t CKTDLLPlugin::TranslateMessage(const lvx_plugin_message& message) {
  if (m_translateState == 0 || !m_module.IsLoaded()) return 0;
  // The first message looks the export up and moves the state from -1 to 1 or 0; later ones use
  // the kept pointer or return at once.
  if (m_translateState < 0) {
    m_translate = m_module.Function<ktPlg_Object_TranslateMessage_fn>("ktPlg_Object_TranslateMessage");
    m_translateState = m_translate ? 1 : 0;
    if (!m_translate) return 0;
  }
  // A plug-in of another interface would read the message wrongly: it is not asked.
  if (!IsVersionSupported()) return 0;
  return m_translate(&message);
}

// Each plug-in copies this number when it is loaded, so a later change reaches only plug-ins
// loaded after it.
CKTDLLPluginManager::CKTDLLPluginManager() : m_requiredVersion(LVX_PLUGIN_SDK_VERSION) {}

CKTDLLPluginManager::~CKTDLLPluginManager() = default;

CKTDLLPlugin* CKTDLLPluginManager::GetPlugin(const std::string& path) {
  for (const auto& plugin : m_plugins)
    if (lvx::base::EqualsNoCase(plugin->GetPath(), path)) return plugin.get();
  lvx::sys::SharedObject module = lvx::sys::SharedObject::Open(lvx::base::NativePath(path));
  if (!module.IsLoaded()) return nullptr;
  // Owned by unique_ptr so that the pointers handed out stay valid when the vector grows; page
  // objects keep them. A failed load leaves no entry, so the next call tries again.
  m_plugins.push_back(std::make_unique<CKTDLLPlugin>(path, std::move(module), m_requiredVersion));
  return m_plugins.back().get();
}

int CKTDLLPluginManager::TranslateMessageAll(const lvx_plugin_message& message) {
  for (const auto& plugin : m_plugins) plugin->TranslateMessage(message);
  return 0;
}
