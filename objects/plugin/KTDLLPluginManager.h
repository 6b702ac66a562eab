#pragma once
// Object plug-ins: shared objects that make the instances behind "Plugin" page objects and may
// look at every window message (interface in include/lumivex/plugin.h). The document keeps one
// manager; a plug-in is loaded once, by path compared without case, and stays loaded until the
// manager goes.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "include/lumivex/plugin.h"
#include "platform/sys/shared_object.h"

class CKTDLLPlugin {
 public:
  CKTDLLPlugin(std::string path, lvx::sys::SharedObject module, int requiredVersion);
  ~CKTDLLPlugin();
  CKTDLLPlugin(const CKTDLLPlugin&) = delete;
  CKTDLLPlugin& operator=(const CKTDLLPlugin&) = delete;

  const std::string& GetPath() const { return m_path; }
  // The interface version the plug-in was built for; -1 when it does not say.
  int GetSDKVersion() const;
  // Only a plug-in built for this runtime's interface version is called beyond the question.
  bool IsVersionSupported() const;
  // A new instance; null when the version does not match, the export is missing or the plug-in
  // made none.
  lvx_plugin_object* CreateObject() const;
  void DeleteObject(lvx_plugin_object* object) const;
  // Hands the message to the plug-in's message export; asks for the export once and never again
  // when it is missing. The plug-in's answer (its low byte) is returned.
  std::uint8_t TranslateMessage(const lvx_plugin_message& message);
  // True the first time only: a refused plug-in is reported once, not at every paint.
  bool TakeFirstRefusal() { return !std::exchange(m_refusalReported, true); }

 private:
  std::string m_path;
  lvx::sys::SharedObject m_module;
  int m_translateState = -1;  // -1 not asked yet, 1 exported, 0 missing
  ktPlg_Object_TranslateMessage_fn m_translate = nullptr;
  int m_version = -1;
  bool m_refusalReported = false;
  int m_requiredVersion;
};

class CKTDLLPluginManager {
 public:
  CKTDLLPluginManager();
  ~CKTDLLPluginManager();
  CKTDLLPluginManager(const CKTDLLPluginManager&) = delete;
  CKTDLLPluginManager& operator=(const CKTDLLPluginManager&) = delete;

  // The loaded plug-in of that path, or the plug-in loaded now; null when it cannot be loaded
  // (nothing is kept then). The version is not checked here.
  CKTDLLPlugin* GetPlugin(const std::string& path);
  // Every plug-in sees the message, in load order; none can take it from the runtime: 0.
  int TranslateMessageAll(const lvx_plugin_message& message);
  std::size_t GetCount() const { return m_plugins.size(); }
  // A handle for a new plug-in instance as scripts see it: unique for the manager's life, never 0.
  std::uint64_t NextInstanceHandle() { return ++m_lastInstanceHandle; }

  int m_requiredVersion;

 private:
  std::vector<std::unique_ptr<CKTDLLPlugin>> m_plugins;
  std::uint64_t m_lastInstanceHandle = 0;
};
