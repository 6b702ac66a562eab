#pragma once
// The tree control: a child window showing a hierarchy of labelled nodes with lines and
// expand buttons, optional check boxes, optional 16 x 16 pictures from an image list and
// optional in-place label editing. Nodes are plain values (text, data text, pictures, check,
// expanded, bold) addressed by handles that stay valid while the node lives and are never
// given to another node. Positions count from 0.
//
// Notifications: a selection change (by the user or by SelectItem, as the system's tree
// control reports both), and the user's clicks, expansions, check changes and label edits.
// Every other operation notifies nothing. Check changes and finished label edits are told
// from the event loop after the input that made them, and only while the node lives, so a
// handler may change or destroy the tree.

#include <cstdint>
#include <string>

#include "platform/ui/paint/dc.h"
#include "platform/ui/paint/font.h"
#include "platform/ui/windows/window.h"

namespace ui {

// A node; 0 is no node and, as a parent, the top level.
using TreeItem = std::uint64_t;
inline constexpr TreeItem kTreeTop = 0;

// Hit-test results, with the system's values.
constexpr UINT TVHT_NOWHERE = 0x1;
constexpr UINT TVHT_ONITEMICON = 0x2;
constexpr UINT TVHT_ONITEMLABEL = 0x4;
constexpr UINT TVHT_ONITEMINDENT = 0x8;
constexpr UINT TVHT_ONITEMBUTTON = 0x10;
constexpr UINT TVHT_ONITEMRIGHT = 0x20;
constexpr UINT TVHT_ONITEMSTATEICON = 0x40;
constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
constexpr UINT TVHT_ABOVE = 0x100;
constexpr UINT TVHT_BELOW = 0x200;
constexpr UINT TVHT_TORIGHT = 0x400;
constexpr UINT TVHT_TOLEFT = 0x800;

struct TreeHit {
  TreeItem item = kTreeTop;
  UINT flags = TVHT_NOWHERE;
};

struct TreeStyle {
  bool hasButtons = true;     // expand and collapse buttons before nodes with children
  bool hasLines = true;       // dotted lines from parents to children and between siblings
  bool linesAtRoot = true;    // lines and buttons at the top level too
  bool editLabels = false;    // the user may edit a label in place (F2 or a click on the selected one)
  bool showSelAlways = true;  // the selection stays visible without the focus
  bool checkBoxes = false;    // a check box before every node
  int border = 2;             // 0 none, 1 thin line, 2 thin line and sunken edge
  bool rtlReading = false;    // labels read right to left
  bool disabled = false;
};

struct TreeItemValues {
  std::string text;
  std::string data;  // a text of the program's own, not shown
  int image =
      -1;  // picture of the image list; outside the list: none (space kept when the list has pictures)
  int selectedImage = -1;  // picture while selected; below 0: the same as image
  bool checked = false;
  bool expanded = false;  // the children are shown (kept for a node without children too)
  bool bold = false;
};

class TreeControl : public Window {
 public:
  static constexpr int kImageSize = 16;
  // Nodes nest at most this deep: deeper insertions are refused.
  static constexpr int kMaxDepth = 256;

  TreeControl();
  ~TreeControl() override;

  // Created shown; hide it afterwards when needed.
  bool Create(Window* parent, const Rect& rect, int controlId, const TreeStyle& style);
  const TreeStyle& GetTreeStyle() const { return m_style; }

  // ---- structure ----
  // Inserts below parent at a position (at the end for -1 or a position past the end); the new
  // node, 0 when refused (no window, no such parent, deeper than kMaxDepth).
  TreeItem InsertItem(TreeItem parent, int position, const TreeItemValues& values);
  TreeItem InsertItem(TreeItem parent, int position, TreeItemValues&& values);
  // Deletes the node with everything below it; false for no node.
  bool DeleteItem(TreeItem item);
  void DeleteAllItems();
  // Moves a node with everything below it to a position below another parent (or the same);
  // refused into its own subtree or deeper than kMaxDepth.
  bool MoveItem(TreeItem item, TreeItem newParent, int position);
  bool IsItem(TreeItem item) const;
  int GetCount() const;  // all nodes
  int GetChildCount(TreeItem parent) const;
  TreeItem GetChild(TreeItem parent, int position) const;
  TreeItem GetParentItem(TreeItem item) const;  // 0 for a top-level node (and for no node)
  int GetItemPosition(TreeItem item) const;     // among its siblings; -1 for no node
  int GetItemDepth(TreeItem item) const;        // 1 for a top-level node; 0 for no node

  // ---- values ----
  bool GetItem(TreeItem item, TreeItemValues& out) const;
  // The node's values without a copy; valid until the node changes or goes. Null for no node.
  const TreeItemValues* PeekItem(TreeItem item) const;
  // Text, data, pictures, check and bold; the expanded state goes through Expand.
  bool SetItem(TreeItem item, const TreeItemValues& values);
  std::string GetItemText(TreeItem item) const;
  bool SetItemText(TreeItem item, const std::string& text);
  bool GetCheck(TreeItem item) const;
  bool SetCheck(TreeItem item, bool checked);
  bool IsExpanded(TreeItem item) const;
  bool Expand(TreeItem item, bool expand);

  // ---- selection and scrolling ----
  TreeItem GetSelectedItem() const { return m_selected; }
  // Selects the node (0 clears the selection); notifies OnSelChanged when the selection
  // changed and notify is set. False for a handle that is no node.
  bool SelectItem(TreeItem item, bool notify = true);
  // Expands the node's ancestors and scrolls it into view.
  bool EnsureVisible(TreeItem item);

  // ---- label editing ----
  // Starts editing a node's label (as F2 would); OnBeginLabelEdit may refuse.
  bool EditLabel(TreeItem item);
  // Ends an edit in progress: with the typed text, or dropping it.
  void EndEditLabelNow(bool cancel);
  bool IsEditingLabel() const;

  // ---- looks ----
  void SetColors(COLORREF text, COLORREF background);
  void SetTreeFont(const Font& font);
  // The pictures: a strip of 16-pixel-wide pictures side by side, cut from the left; pixels of
  // the transparent colour are not drawn. An empty strip clears the list.
  void SetImageList(const PixelView& strip, COLORREF transparent);
  int GetImageCount() const;
  // Redrawing on or off, for filling without flicker.
  void SetRedraw(bool on);

  // ---- geometry (client coordinates of this window) ----
  TreeHit HitTest(Point p) const;
  // The node's row, or with labelOnly its label; empty when the node is not shown.
  Rect GetItemRect(TreeItem item, bool labelOnly) const;
  // One part of a shown node: TVHT_ONITEMSTATEICON (check box), TVHT_ONITEMICON,
  // TVHT_ONITEMLABEL or TVHT_ONITEMBUTTON; empty when it has no such part.
  Rect GetItemPartRect(TreeItem item, UINT part) const;

  struct ControlImpl;

 protected:
  virtual void OnSelChanged(TreeItem oldItem, TreeItem newItem, bool byUser) {}
  // A click released on the tree (any place), and a right click.
  virtual void OnClick(const TreeHit& hit) {}
  virtual void OnRClick(const TreeHit& hit) {}
  // The user expanded or collapsed a node.
  virtual void OnItemExpanded(TreeItem item, bool expanded) {}
  // The user ticked or cleared a node's check box.
  virtual void OnCheckChanged(TreeItem item, bool checked) {}
  // Label editing: false refuses to start, or refuses the new text (the label stays).
  virtual bool OnBeginLabelEdit(TreeItem item) { return true; }
  virtual bool OnEndLabelEdit(TreeItem item, const std::string& text) { return true; }
  // After an accepted edit, from the event loop.
  virtual void OnLabelEdited(TreeItem item, const std::string& newText, const std::string& oldText) {}
  void OnSize(UINT type, int cx, int cy) override;
  // Derived classes that handle it call it too.
  void OnDestroy() override;

 private:
  friend struct ControlImpl;
  ControlImpl* m_control = nullptr;  // owned; retired by the destructor
  TreeStyle m_style;
  TreeItem m_selected = kTreeTop;
};

}  // namespace ui
