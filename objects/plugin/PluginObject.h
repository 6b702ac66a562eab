#pragma once
// The plug-in object (kind 40): a page object drawn and driven by an object plug-in from the
// project's "Plugins" folder (interface in include/lumivex/plugin.h). The object loads its
// plug-in on first use, makes one instance for itself, adopts the events the plug-in offers,
// forwards drawing and mouse input to it and keeps the plug-in's window at its rectangle. Without
// a usable plug-in it draws the placeholder.

#include <string>

#include "include/lumivex/plugin.h"
#include "objects/base/LumivexBaseObject.h"
#include "objects/base/ObjectKind.h"
#include "objects/base/ObjectRoles.h"

class CKTDLLPlugin;
class CKTDLLPluginManager;

class CLumivexPluginObject : public CSoundingObject, public IResizedWindowRole, public IPluginObjectRole {
  DECLARE_SERIAL(CLumivexPluginObject)
 public:
  CLumivexPluginObject();
  ~CLumivexPluginObject() override;

  void Serialize(CArchive& ar) override;
  void Draw(ui::Window* pPageWnd, ui::DC* pDC, ui::ToolTip* pToolTips, int notUsed) override;
  void ReleaseResources() override;
  void OnMouseOver(ui::Window* pPageWnd, int x, int y) override;
  void OnMouseOut(ui::Window* pPageWnd, int x, int y) override;
  void OnLButtonDown(ui::Window* pPageWnd, int x, int y) override;
  void OnLButtonUp(ui::Window* pPageWnd, int x, int y) override;
  void OnLButtonDblClk(ui::Window* pPageWnd, int x, int y) override;
  void OnRButtonDown(ui::Window* pPageWnd, int x, int y) override;
  void OnRButtonUp(ui::Window* pPageWnd, int x, int y) override;
  void OnRButtonDblClk(ui::Window* pPageWnd, int x, int y) override;
  ui::Window* GetControlWnd(bool onlyIfValid) override;
  void OnParentResize(int newWidth, int newHeight) override;
  // The flags reach the plug-in when it has an instance: the visible flag through its show
  // operation (window or not), the enabled flag to the window it reports.
  void SetVisible(bool visible) override;
  void SetEnabled(bool enabled) override;
  // The window the plug-in reports, when it exists; nothing is loaded for it.
  ui::Window* GetResizedWindow() override;
  // The handle of the live instance, 0 while there is none.
  std::uint64_t GetPluginInstanceHandle() const override { return m_instanceHandle; }

  // Loads the plug-in and makes the instance (after dropping an old one); false when either
  // fails.
  bool LoadPlugin();
  void UnloadPlugin();
  // Lets the plug-in register its script functions through a passing instance.
  bool RegisterPluginFunctions();
  lvx_plugin_object* GetInstance() const { return m_instance; }
  // "<plug-in folder>/<plug-in file>".
  std::string GetPluginPath() const;

  std::string m_pluginFile;
  std::string m_settings;

 private:
  CKTDLLPluginManager* Manager() const;
  // The plug-in's window when it answers the question of `slot` (has_window or
  // window_is_control) and the window exists.
  ui::Window* PluginWindow(int32_t (*question)(lvx_plugin_object*)) const;
  void FollowRectangle(ui::Window* pageWnd);
  using MouseSlot = void (*)(lvx_plugin_object*, lvx_plugin_window, int32_t, int32_t, lvx_plugin_rect);
  void Forward(MouseSlot slot, ui::Window* pageWnd, int x, int y) const;
  bool Asks(int32_t (*question)(lvx_plugin_object*)) const;

  lvx_plugin_object* m_instance = nullptr;
  std::uint64_t m_instanceHandle = 0;
  // The plug-in that made the instance; it outlives every object (the document's manager keeps
  // it loaded), and only it may delete the instance.
  CKTDLLPlugin* m_plugin = nullptr;
};

// The plug-in kind as the kind list enters it.
ObjectKind DescribePluginKind();
