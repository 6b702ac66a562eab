#pragma once
// The base of every object a page or a dialog holds: the common record head, the layout
// reference for anchored resizing, the default hit and redraw tests, and the one road by which
// an object's event scripts reach the script engine. The kinds derive from it and add their
// record tail, drawing and mouse behaviour; host windows drive objects only through the
// virtual operations below.

#include <memory>
#include <string>
#include <vector>

#include "engine/KTEvent.h"
#include "engine/ScriptChunk.h"
#include "objects/base/ObjectContainer.h"
#include "objects/base/ObjectHost.h"
#include "objects/base/ObjectRecord.h"
#include "objects/base/ObjectSounds.h"
#include "platform/base/types.h"
#include "platform/serial/archive.h"
#include "platform/ui/app/messages.h"

namespace ui {
class Window;
class DC;
class ToolTip;
}  // namespace ui

// Window styles of object controls (the values scripts see through the window handle actions).
inline constexpr std::uint32_t WS_CHILD = 0x40000000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t WS_DISABLED = 0x08000000;
inline constexpr std::uint32_t WS_CLIPSIBLINGS = 0x04000000;
inline constexpr std::uint32_t WS_CLIPCHILDREN = 0x02000000;
inline constexpr std::uint32_t WS_TABSTOP = 0x00010000;

// Anchor bits: each set bit moves one edge by the window's size change.
inline constexpr int kAnchorLeft = 1;
inline constexpr int kAnchorTop = 2;
inline constexpr int kAnchorRight = 4;
inline constexpr int kAnchorBottom = 8;

// Visual states.
enum : int {
  kVisualNormal = 0,
  kVisualHighlight = 1,
  kVisualDisabled = 2,
  kVisualDown = 3,
  kVisualDownHighlight = 4,
  kVisualDownDisabled = 5,
};

using EventList = CKTEventList;

class CLumivexBaseObject : public CObject {
 public:
  // Abstract: only the kinds are created from a stored class name.
  static const CRuntimeClass classCLumivexBaseObject;
  // Lists of objects accept only classes derived from this one.
  static const CRuntimeClass* GetThisClass() { return &classCLumivexBaseObject; }
  const CRuntimeClass* GetRuntimeClass() const override { return &classCLumivexBaseObject; }

  CLumivexBaseObject();
  ~CLumivexBaseObject() override;

  // Reads the record head (loading); storing writes the same head, which test projects use.
  void Serialize(CArchive& ar) override;

  virtual void Draw(ui::Window* pPageWnd, ui::DC* pDC, ui::ToolTip* pToolTips, int notUsed);
  virtual void ReservedHook(ui::Window*, ui::DC*, ui::ToolTip*, int) {}
  virtual void ReleaseResources() {}
  virtual void CaptureLayout();
  virtual void OnMouseOver(ui::Window* pPageWnd, int x, int y);
  virtual void OnMouseOut(ui::Window* pPageWnd, int x, int y);
  virtual void OnLButtonDown(ui::Window* pPageWnd, int x, int y);
  virtual void OnLButtonUp(ui::Window* pPageWnd, int x, int y);
  virtual void OnLButtonDblClk(ui::Window* pPageWnd, int x, int y);
  virtual void OnRButtonDown(ui::Window* pPageWnd, int x, int y);
  virtual void OnRButtonUp(ui::Window* pPageWnd, int x, int y);
  virtual void OnRButtonDblClk(ui::Window* pPageWnd, int x, int y);
  virtual bool HitTest(lvx::base::Point pt);
  // Has the control window skinned (nothing without a control).
  virtual void ApplySkin();
  // With onlyIfValid the control only when it exists as a window, else the stored pointer.
  virtual ui::Window* GetControlWnd(bool onlyIfValid) = 0;
  virtual void OnParentResize(int newWidth, int newHeight);
  virtual bool NeedsRedraw(const lvx::base::Rect* pUpdate, const std::vector<int>& kinds);

  CKTEvent* FindEvent(const std::string& name) const { return FindEventInList(m_events, name); }
  std::string GetEventScript(const std::string& name) const;
  // Runs the event's script (when it has one) as "<container> -> <object> -> <event>".
  void FireEvent(const std::string& eventName, const std::string& prefix);
  // The right-click handler shared by the windowless kinds: "On Right-Click" with `this`.
  void FireRightClick();

  void SetResizeLeft(bool on) { SetAnchor(kAnchorLeft, on); }
  void SetResizeTop(bool on) { SetAnchor(kAnchorTop, on); }
  void SetResizeRight(bool on) { SetAnchor(kAnchorRight, on); }
  void SetResizeBottom(bool on) { SetAnchor(kAnchorBottom, on); }
  void SetReferencePageSize(lvx::base::Size size) { m_capturedPageSize = size; }
  // Puts the object at its reference rectangle moved by the offset its container lays it out at
  // (the page view's page offset). The reference stays relative to the container: a capture
  // takes the offset off again, and anchored resizing adds it, so the offset counts once.
  void LayOutAt(lvx::base::Point offset);

  // The handle of the control window; null when there is none.
  ui::WindowHandle GetControlHwnd();
  // Store the flag, then show, hide, enable or disable the control window when there is one.
  virtual void SetVisible(bool visible);
  virtual void SetEnabled(bool enabled);
  std::uint32_t GetControlStyle() const;
  void ResetVisualState() { m_visualState = m_enabled ? kVisualNormal : kVisualDisabled; }

  int GetKind() const { return m_kind; }
  const std::string& GetName() const { return m_name; }
  void SetName(const std::string& name) { m_name = name; }
  const lvx::base::Rect& GetRect() const { return m_rect; }
  void SetRect(const lvx::base::Rect& rect) { m_rect = rect; }
  const lvx::base::Rect& GetReferenceRect() const { return m_referenceRect; }
  lvx::base::Size GetCapturedPageSize() const { return m_capturedPageSize; }
  const std::string& GetTooltipText() const { return m_tooltipText; }
  void SetTooltipText(const std::string& text) { m_tooltipText = text; }
  int GetCursor() const { return m_cursor; }
  void SetCursor(int cursor) { m_cursor = cursor; }
  bool IsVisible() const { return m_visible; }
  bool IsEnabled() const { return m_enabled; }
  int GetTabIndex() const { return m_tabIndex; }
  void SetTabIndex(int index) { m_tabIndex = index; }
  int GetAnchors() const { return m_anchors; }
  int GetToolId() const { return m_toolId; }
  void SetToolId(int id) { m_toolId = id; }
  int GetVisualState() const { return m_visualState; }
  void SetVisualState(int state) { m_visualState = state; }
  bool IsDirty() const { return m_dirty; }
  EventList& GetEvents() { return m_events; }
  const EventList& GetEvents() const { return m_events; }
  const int* GetReservedFields() const { return m_reserved; }

  // The page or dialog that holds the object; its events are named after it and run as a
  // dispatch of it (see the deletion rule in objects/base/ObjectContainer.h), and the object reaches
  // the host through it. An object without a layout reference yet takes its page size from the
  // container's host.
  void SetContainer(IObjectContainer* pContainer);
  IObjectContainer* GetContainer() const { return m_pContainer; }
  // The roles of the container's host (objects/base/ObjectHost.h); null without a host. A kind asks
  // for the roles it uses and sees no other.
  IObjectLayoutHost* LayoutHost() const { return ContainerHost(); }
  IObjectScriptHost* ScriptHost() const { return ContainerHost(); }
  IObjectDisplayHost* DisplayHost() const { return ContainerHost(); }
  IObjectProjectHost* ProjectHost() const { return ContainerHost(); }
  IObjectControlHost* ControlHost() const { return ContainerHost(); }
  IObjectPluginHost* PluginHost() const { return ContainerHost(); }
  // Tells the container what happened to this object (objects/base/ObjectNotice.h), on the UI
  // thread; the answer is the notice's, kNoNoticeAnswer outside a container.
  std::intptr_t NotifyContainer(ObjectNoticeCode code, int value = 0, int detail = 0);
  // A kOwnEvent notice handed back by the container while the object is still in it (news the
  // kind posted with PostObjectNotice or sent itself); the kinds that give such news answer it.
  virtual void OnOwnNotice(int value, int detail) {}
  // Unique for the run: host windows keep this, not the address, across script runs.
  std::uint64_t GetObjectId() const { return m_objectId; }
  std::string GetContainerName() const;

  // Sound modes of the kinds that play sounds on entering (highlight) and on a left press
  // (click): nothing, the project's standard sound, or the object's own file.
  enum SoundMode { kSoundNone = 0, kSoundStandard = 1, kSoundOwnFile = 2 };
  void PlayObjectSound(int mode, const std::string& ownFile, bool click) const;
  // The object's sounds; null for a kind that plays none (CSoundingObject has them).
  virtual const ObjectSounds* GetSounds() const { return nullptr; }
  ObjectSounds* Sounds() { return const_cast<ObjectSounds*>(GetSounds()); }
  // Plays the click or the highlight sound by its mode; nothing for a kind without sounds.
  void PlaySound(bool click) const;
  // Whether the object plays a sound file of its own (the project's standard sounds aside):
  // start-up starts sound for a project whose objects do.
  bool PlaysOwnSound() const;

 protected:
  void SetAnchor(int bit, bool on);

  int m_kind = 0;
  std::string m_name = "Object1";
  lvx::base::Rect m_rect{0, 0, 200, 150};
  std::string m_tooltipText;
  int m_cursor = 0;
  // Five ints the record keeps and nothing in the runtime reads, in record order.
  int m_reserved[5] = {1, 0, 0, 0, 0};
  bool m_visible = true;
  bool m_enabled = true;
  int m_tabIndex = -1;
  int m_anchors = 0;
  EventList m_events;

  lvx::base::Size m_capturedPageSize;
  lvx::base::Rect m_referenceRect{0, 0, 200, 150};
  lvx::base::Point m_layoutOffset;  // by LayOutAt; none in a dialog
  int m_toolId = -1;
  int m_visualState = kVisualNormal;
  bool m_dirty = false;
  IObjectContainer* m_pContainer = nullptr;
  std::uint64_t m_objectId;

 private:
  IObjectHost* ContainerHost() const { return m_pContainer ? m_pContainer->GetObjectHost() : nullptr; }
};

// The base of the kinds that play a highlight and a click sound: the two sounds are one part,
// which the kind's record lists where its stored order puts them and the shared property keys
// read.
class CSoundingObject : public CLumivexBaseObject {
 public:
  const ObjectSounds* GetSounds() const override { return &m_sounds; }

  ObjectSounds m_sounds;
};
