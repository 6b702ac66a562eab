#pragma once
// The Tree object (kind 12): a hierarchy of labelled nodes on a page or dialog, with lines and
// expand buttons, optional check boxes, optional pictures from a BMP strip and optional
// in-place label editing. Its events: "On Select", "On Double-Click", "On Key", "On Focus",
// "On EditLabel", "On Check" and "On Expanded".
//
// The nodes live in exactly one place at a time. Without a window they are the object's data
// tree, which the project stores. The first Draw makes the window (CLVXTreeCtrl), fills it from
// the data tree and empties the data tree: the window's nodes are the tree from then on. When the
// window goes, by ReleaseResources or because its parent was destroyed first, its nodes become
// the data tree again. So no record ever has two owners, and nothing a script or the user did
// is lost. Every node operation below works on whichever holds the nodes; both give the same
// answers.

#include <memory>
#include <string>

#include "classlib/foundation/fonts/KTFont.h"
#include "objects/base/LumivexBaseObject.h"
#include "objects/base/ObjectKind.h"
#include "objects/tree/DataTree.h"
#include "objects/tree/LVXTreeCtrl.h"
#include "platform/ui/paint/font.h"

class CLumivexTreeObject : public CLumivexBaseObject {
  DECLARE_SERIAL(CLumivexTreeObject)
 public:
  CLumivexTreeObject();
  ~CLumivexTreeObject() override;

  // The base record, int version (1), the image list file, thirteen ints (background, text and
  // transparent colours, check boxes, lines, lines at root, buttons, label editing, selection
  // always shown, use image list, read order, reserved, border mode), the font, the node tree.
  void Serialize(CArchive& ar) override;
  void Draw(ui::Window* pPageWnd, ui::DC* pDC, ui::ToolTip* pToolTips, int notUsed) override;
  void ReleaseResources() override;
  ui::Window* GetControlWnd(bool onlyIfValid) override;
  void OnParentResize(int newWidth, int newHeight) override;

  static void AddDefaultEvents(EventList& events);
  // The window when it exists as a window.
  CLVXTreeCtrl* GetTreeWindow() const;
  // The nodes while there is no window (empty while there is one).
  const CLVXDataTree& GetNodeTree() const { return m_nodes; }
  CLVXDataTree& GetNodeTree() { return m_nodes; }

  // ---- node operations (codes of objects/tree/TreeNodeData.h) ----
  // The record becomes the tree's (or goes, on failure).
  int InsertNode(CLVXTreeData&& record, const CLVXTreeNodeIndex& path, std::string* finalPath);
  int RemoveNode(const CLVXTreeNodeIndex& path);
  int GetChildCount(const CLVXTreeNodeIndex& path) const;
  int GetChildren(const CLVXTreeNodeIndex& path, std::vector<CLVXTreeData>& children) const;
  int GetNode(const CLVXTreeNodeIndex& path, CLVXTreeData& record) const;
  // Changes the node's record by `edit` (a "NodeIndex" it sets is ignored: the path is the
  // node's place).
  int SetNode(const CLVXTreeNodeIndex& path, const TreeRecordEdit& edit);
  std::string FindNode(const CLVXTreeNodeIndex& start, const std::string& value, int mode) const;
  std::string GetSelectedNode() const;
  int SetSelectedNode(const CLVXTreeNodeIndex& path, bool selected);
  int SetNodeExpanded(const CLVXTreeNodeIndex& path, bool expand, bool children);
  // 3403 without a window.
  int EnsureNodeVisible(const CLVXTreeNodeIndex& path);

  std::string m_imageListFile;
  COLORREF m_backgroundColor = 0xFFFFFF;
  COLORREF m_textColor = 0;
  COLORREF m_imageListTransColor = 0xFFFFFF;
  int m_showCheckBoxes = 0;
  int m_hasLines = 1;
  int m_linesAtRoot = 1;
  int m_hasButtons = 1;
  int m_editLabels = 0;
  int m_alwaysShowSelection = 1;
  int m_useImageList = 0;
  int m_readOrder = 0;
  int m_reserved = 0;
  int m_borderMode = 2;
  CKTFont m_font;

 private:
  bool CreateControl(ui::Window* pageWnd);

  CLVXDataTree m_nodes;
  std::unique_ptr<CLVXTreeCtrl> m_window;
  ui::Font m_controlFont;
  int m_controlId = 0;
};

ObjectKind DescribeTreeKind();
