#include "objects/tree/TreeObject.h"

#include "objects/base/ControlWindows.h"
#include "objects/base/ObjectKinds.h"

using lvx::base::Rect;

IMPLEMENT_SERIAL(CLumivexTreeObject, CLumivexBaseObject, VERSIONABLE_SCHEMA | 1)

ObjectKind DescribeTreeKind() {
  return DescribeKindClass<CLumivexTreeObject>(
      WindowedKind(kKindTree, kRoleFlagsReachWindow | kRoleTakesFocus, {4400, 4599, true}));
}

CLumivexTreeObject::CLumivexTreeObject() {
  m_kind = kKindTree;
  m_rect = Rect{0, 0, 225, 115};
  m_font.m_height = PointsToFontHeight(9);
  if (IObjectProjectHost* host = ProjectHost()) m_readOrder = host->IsRightToLeft() ? 1 : 0;
  AddDefaultEvents(m_events);
}

// The window goes first, handing its nodes back; the data tree then frees every record once.
CLumivexTreeObject::~CLumivexTreeObject() { ReleaseResources(); }

void CLumivexTreeObject::AddDefaultEvents(EventList& events) {
  EnsureEvent(events, "On Select", "string e_NodeIndex", false);
  EnsureEvent(events, "On Double-Click", "string e_NodeIndex", false);
  EnsureEvent(events, "On Key", "number e_Key, table e_Modifiers", false);
  EnsureEvent(events, "On Focus", "", false);
  EnsureEvent(events, "On EditLabel", "string e_NodeIndex, string e_NewText, string e_OldText", false);
  EnsureEvent(events, "On Check", "string e_NodeIndex, boolean e_Checked", false);
  EnsureEvent(events, "On Expanded", "string e_NodeIndex, boolean e_Expanded", false);
}

void CLumivexTreeObject::Serialize(CArchive& ar) {
  CLumivexBaseObject::Serialize(ar);
  lvx::record::IoVersion(ar);
  lvx::record::IoFields(ar, m_imageListFile, m_backgroundColor, m_textColor, m_imageListTransColor, m_showCheckBoxes,
                        m_hasLines, m_linesAtRoot, m_hasButtons, m_editLabels, m_alwaysShowSelection, m_useImageList,
                        m_readOrder, m_reserved, m_borderMode, m_font);
  if (ar.IsStoring()) {
    // While the window holds the nodes, they are stored from it.
    if (CLVXTreeCtrl* w = GetTreeWindow()) {
      CLVXDataTree shown;
      w->BuildNodeTree(shown);
      shown.Serialize(ar);
    } else {
      m_nodes.Serialize(ar);
    }
    return;
  }
  m_nodes.Serialize(ar);  // replaces the nodes held before
}

CLVXTreeCtrl* CLumivexTreeObject::GetTreeWindow() const {
  return m_window && m_window->IsWindow() ? m_window.get() : nullptr;
}

ui::Window* CLumivexTreeObject::GetControlWnd(bool onlyIfValid) {
  if (!onlyIfValid) return m_window.get();
  return GetTreeWindow();
}

void CLumivexTreeObject::Draw(ui::Window* pageWnd, ui::DC*, ui::ToolTip*, int) {
  // A window destroyed with its parent has handed its nodes back: a new one is made from them.
  if (m_window && !m_window->IsWindow()) ReleaseResources();
  if (!m_window) {
    if (!CreateControl(pageWnd)) return;
  } else {
    KeepControlOnRect(GetTreeWindow(), m_rect);
  }
  SetVisible(m_visible);
}

bool CLumivexTreeObject::CreateControl(ui::Window* pageWnd) {
  // Never on a parent that is gone: the control would outlive it.
  if (pageWnd == nullptr || !pageWnd->IsWindow()) return false;
  m_controlId = AllocateControlId(ControlHost(), GetKind());

  ui::TreeStyle style;
  style.hasButtons = m_hasButtons != 0;
  style.hasLines = m_hasLines != 0;
  style.linesAtRoot = m_linesAtRoot != 0;
  style.editLabels = m_editLabels != 0;
  style.showSelAlways = m_alwaysShowSelection != 0;
  style.checkBoxes = m_showCheckBoxes != 0;
  style.border = m_borderMode >= 0 && m_borderMode <= 2 ? m_borderMode : 2;
  style.rtlReading = m_readOrder != 0;
  style.disabled = !m_enabled;

  m_window = std::make_unique<CLVXTreeCtrl>(nullptr);
  // A window that cannot be made leaves the nodes where they are; the next Draw tries again.
  if (!m_window->Create(pageWnd, m_rect, m_controlId, style)) {
    ReleaseResources();
    return false;
  }
  m_window->ShowWindow(ui::Show::Hide);
  m_font.CreateFont(&m_controlFont, 0);
  m_window->SetTreeFont(m_controlFont);
  m_window->SetColors(m_textColor, m_backgroundColor);
  if (!m_imageListFile.empty() && m_useImageList != 0) {
    // The name as stored when it names a file, else the copy below the program's folder; a file
    // that is no BMP leaves the tree without pictures.
    if (!m_window->LoadImageList(m_imageListFile, m_imageListTransColor) && ProjectHost() != nullptr)
      m_window->LoadImageList(ProjectHost()->ResolveProjectPath(m_imageListFile), m_imageListTransColor);
  }
  // The nodes move into the window; the data tree is empty until the window gives them back.
  const ui::TreeItem selected = m_window->InsertNodeTree(m_nodes);
  m_nodes.Clear();
  m_window->SetCopyBack(&m_nodes);
  m_window->SetOwner(this);
  // Drawing is no place for scripts: the selection's "On Select" runs after the paint pass.
  if (selected != ui::kTreeTop) m_window->PostSelectEvent(selected);
  return true;
}

void CLumivexTreeObject::ReleaseResources() {
  if (!m_window) return;
  ReleaseControlId(ControlHost(), GetKind(), m_controlId);
  std::unique_ptr<CLVXTreeCtrl> window = std::move(m_window);
  window->SetOwner(nullptr);
  // Destroying the window hands its nodes back (CLVXTreeCtrl::OnDestroy); a window its parent
  // destroyed earlier handed them back then.
  if (window->IsWindow()) window->DestroyWindow();
}

void CLumivexTreeObject::OnParentResize(int newWidth, int newHeight) {
  const Rect before = m_rect;
  CLumivexBaseObject::OnParentResize(newWidth, newHeight);
  if (m_rect != before) {
    if (CLVXTreeCtrl* w = GetTreeWindow()) w->MoveWindow(m_rect, true);
  }
}

// ---- node operations ----

int CLumivexTreeObject::InsertNode(CLVXTreeData&& record, const CLVXTreeNodeIndex& path, std::string* finalPath) {
  if (m_showCheckBoxes == 0) record.m_checked = 0;
  // The window keeps the record's values in its node; the data tree keeps the record.
  if (CLVXTreeCtrl* w = GetTreeWindow()) return w->InsertNode(std::move(record), path, finalPath);
  return m_nodes.InsertDataNode(std::make_unique<CLVXTreeData>(std::move(record)), path, finalPath);
}

int CLumivexTreeObject::RemoveNode(const CLVXTreeNodeIndex& path) {
  if (CLVXTreeCtrl* w = GetTreeWindow()) return w->RemoveNode(path);
  return m_nodes.RemoveDataNode(path);
}

int CLumivexTreeObject::GetChildCount(const CLVXTreeNodeIndex& path) const {
  if (CLVXTreeCtrl* w = GetTreeWindow()) return w->GetChildCount(path);
  return m_nodes.GetChildCount(path);
}

int CLumivexTreeObject::GetChildren(const CLVXTreeNodeIndex& path, std::vector<CLVXTreeData>& children) const {
  if (CLVXTreeCtrl* w = GetTreeWindow()) return w->GetChildren(path, children);
  return m_nodes.GetChildren(path, children);
}

int CLumivexTreeObject::GetNode(const CLVXTreeNodeIndex& path, CLVXTreeData& record) const {
  if (CLVXTreeCtrl* w = GetTreeWindow()) return w->GetNode(path, record);
  return m_nodes.GetNode(path, record);
}

int CLumivexTreeObject::SetNode(const CLVXTreeNodeIndex& path, const TreeRecordEdit& edit) {
  if (CLVXTreeCtrl* w = GetTreeWindow()) return w->SetNode(path, edit);
  return m_nodes.SetNode(path, edit);
}

std::string CLumivexTreeObject::FindNode(const CLVXTreeNodeIndex& start, const std::string& value,
                                         int mode) const {
  if (CLVXTreeCtrl* w = GetTreeWindow()) return w->FindNode(start, value, mode);
  return m_nodes.FindNode(start, value, mode);
}

std::string CLumivexTreeObject::GetSelectedNode() const {
  if (CLVXTreeCtrl* w = GetTreeWindow()) return w->GetSelectedNode();
  return m_nodes.GetSelectedNode();
}

int CLumivexTreeObject::SetSelectedNode(const CLVXTreeNodeIndex& path, bool selected) {
  if (CLVXTreeCtrl* w = GetTreeWindow()) return w->SetSelectedNode(path, selected);
  return m_nodes.SetSelectedNode(path, selected);
}

int CLumivexTreeObject::SetNodeExpanded(const CLVXTreeNodeIndex& path, bool expand, bool children) {
  if (CLVXTreeCtrl* w = GetTreeWindow()) return w->ExpandNode(path, expand, children);
  return m_nodes.SetNodeExpanded(path, expand, children);
}

int CLumivexTreeObject::EnsureNodeVisible(const CLVXTreeNodeIndex& path) {
  if (CLVXTreeCtrl* w = GetTreeWindow()) return w->EnsureNodeVisible(path);
  return kTreeNoWindow;
}
