/*
 * Turns paths and records into nodes of the platform's tree control and back. A path is resolved
 * to a handle by walking positions from the top, the operation then works on that handle, and
 * ui::kTreeTop stands both for the invisible top and for "no node", so operations that accept "0"
 * ask IsTop() first. Whole trees come in through InsertNodeTree and go out through BuildNodeTree,
 * which OnDestroy runs while the nodes still exist. Control notifications become script events on
 * the owner. Since a handler may release this window, code that fires events gathers its values
 * first and touches no member afterwards.
 */
#include "objects/tree/LVXTreeCtrl.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "classlib/foundation/drawing/ISImageEx.h"
#include "engine/ScriptChunk.h"
#include "objects/base/ControlEvents.h"
#include "objects/base/LumivexBaseObject.h"
#include "objects/base/ObjectContainer.h"
#include "objects/tree/TreeWalk.h"
#include "platform/image/decode.h"
#include "platform/ui/app/keys.h"

// With unequal limits, BuildNodeTree could lose nodes, because AppendNode refuses what nests
// deeper than kMaxTreeDepth even if the window had accepted it.
static_assert(kMaxTreeDepth == ui::TreeControl::kMaxDepth, "paths and the window nest alike");

namespace {

// Lets the position walks (FindByPositions, FindInsertPlace) run over the window's nodes through
// handles. Child indexes here count from 0, while the positions in a path count from 1.
struct WindowAccess {
  using Handle = ui::TreeItem;
  const ui::TreeControl* c;
  Handle Top() const { return ui::kTreeTop; }
  int Count(Handle h) const { return c->GetChildCount(h); }
  Handle Child(Handle h, int i) const { return c->GetChild(h, i); }
};

// A record's values but its texts.
ui::TreeItemValues MarksOf(const CLVXTreeData& record) {
  // Any nonzero mark becomes true, so a stored 2 reads back as 1. The selection is left out
  // because it belongs to the control as a whole, not to a node's values; callers apply it
  // themselves.
  ui::TreeItemValues v;
  v.image = record.m_imageIndex;
  v.selectedImage = record.m_selectedImageIndex;
  v.checked = record.m_checked != 0;
  v.expanded = record.m_expanded != 0;
  return v;
}

ui::TreeItemValues ValuesOf(const CLVXTreeData& record) {
  ui::TreeItemValues v = MarksOf(record);
  v.text = record.m_text;
  v.data = record.m_data;
  return v;
}

// The texts are moved out of a record that goes.
ui::TreeItemValues ValuesOf(CLVXTreeData&& record) {
  // Reads just the numeric marks, so it leaves the texts whole for the moves below.
  ui::TreeItemValues v = MarksOf(record);
  v.text = std::move(record.m_text);
  v.data = std::move(record.m_data);
  return v;
}

constexpr int kTypeDetect = 24;  // the image loader finds the type from the content

// Posted to the window itself: wParam is the node whose selection is to be told.
constexpr ui::UINT kMsgSelectLater = WM_USER + 16;

}  // namespace

// ---- creation and release ----

bool CLVXTreeCtrl::LoadImageList(const std::string& path, COLORREF transparent) {
  std::vector<std::uint8_t> bytes;
  if (!lvx::image::ReadWholeFile(path, bytes)) return false;
  // The length test comes first, so the two signature bytes exist when they are read.
  if (bytes.size() < 14 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  CISImageEx image;
  if (image.LoadFromMemory(bytes.data(), bytes.size(), false, kTypeDetect, 0) != 0) return false;
  lvx::image::Bitmap strip = image.ToBitmap();
  if (strip.IsEmpty()) return false;
  SetImageList(ui::PixelView{strip.Data(), strip.Width(), strip.Height(), strip.StrideBytes()}, transparent);
  return true;
}

// Walks the data tree with a stack and pushes siblings last to first, so the first is popped
// first. With top-level A and B, and A1 below A: B and A are pushed, A is inserted and pushes A1,
// then A1 and B follow. The order is A, A1, B, and a parent is in the window before its children.
ui::TreeItem CLVXTreeCtrl::InsertNodeTree(const CLVXDataTree& tree) {
  ui::TreeItem selected = ui::kTreeTop;
  // Parents' children go on in order; a stack of (node, parent item) keeps tree order.
  std::vector<std::pair<const CLVXDataTree::Node*, ui::TreeItem>> work;
  const auto& top = tree.Top().GetChildren();
  for (auto it = top.rbegin(); it != top.rend(); ++it) work.emplace_back(it->get(), ui::kTreeTop);
  while (!work.empty()) {
    auto [node, parent] = work.back();
    work.pop_back();
    const CLVXTreeData* record = node->GetData();
    // A node without a record, or one the window refuses below, is left out with everything under
    // it, since children are pushed only after both tests.
    if (record == nullptr) continue;
    const ui::TreeItem item = InsertItem(parent, -1, ValuesOf(*record));
    if (item == ui::kTreeTop) continue;
    // The first selected record in tree order wins; later marks are ignored.
    if (record->m_selected != 0 && selected == ui::kTreeTop) selected = item;
    const auto& children = node->GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) work.emplace_back(it->get(), item);
  }
  // Done once after the walk, so the selection is made when the nodes are in place.
  if (selected != ui::kTreeTop) SelectItem(selected, false);
  return selected;
}

// The reverse of InsertNodeTree, with the same stack order. A null parent in the stack means the
// top of the data tree.
void CLVXTreeCtrl::BuildNodeTree(CLVXDataTree& tree) const {
  tree.Clear();
  std::vector<std::pair<ui::TreeItem, CLVXDataTree::Node*>> work;
  for (int i = GetChildCount(ui::kTreeTop); i > 0; --i)
    work.emplace_back(GetChild(ui::kTreeTop, i - 1), nullptr);
  while (!work.empty()) {
    auto [item, parent] = work.back();
    work.pop_back();
    // The node pointer stays valid while siblings are added: the lists hold unique_ptrs, so a
    // growing list moves the pointers and not the nodes. A null answer means too deep, and the
    // item's children are then not visited.
    CLVXDataTree::Node* node = tree.AppendNode(parent, std::make_unique<CLVXTreeData>(ReadItem(item)));
    if (node == nullptr) continue;
    for (int i = GetChildCount(item); i > 0; --i) work.emplace_back(GetChild(item, i - 1), node);
  }
}

// Calls the handler directly with the current selection. With nothing selected the event still
// fires, with an empty path.
void CLVXTreeCtrl::FireSelectEvent() { OnSelChanged(ui::kTreeTop, GetSelectedItem(), false); }

void CLVXTreeCtrl::PostSelectEvent(ui::TreeItem item) {
  PostMessage(kMsgSelectLater, static_cast<ui::WPARAM>(item), 0);
}

// The test against ui::kTreeTop keeps a posted "no node" from matching an empty selection and
// firing an event without a node.
ui::LRESULT CLVXTreeCtrl::OnMessage(ui::UINT message, ui::WPARAM wParam, ui::LPARAM) {
  // A node handle is never given to another node, so a stale one simply is not the selection.
  if (message == kMsgSelectLater && static_cast<ui::TreeItem>(wParam) == GetSelectedItem() &&
      GetSelectedItem() != ui::kTreeTop)
    FireSelectEvent();
  return 0;
}

void CLVXTreeCtrl::OnDestroy() {
  // The nodes are still here: they become the data tree before the control lets them go.
  if (m_pCopyBack != nullptr) {
    // The target tree must still exist here; an owner that drops it earlier has to call
    // SetCopyBack(nullptr) first. The pointer is cleared after use, so a repeated call cannot
    // overwrite the saved nodes with those of an emptied control.
    BuildNodeTree(*m_pCopyBack);
    m_pCopyBack = nullptr;
  }
  ui::TreeControl::OnDestroy();
}

// ---- records ----

std::string CLVXTreeCtrl::GetItemPath(ui::TreeItem item) const {
  // For the third child of the second top-level node the climb collects 3, then 2, and Reverse
  // makes it 2, 3. If a position is unknown or does not fit, the answer is empty rather than a
  // partial path, which would name another node.
  TreePositions positions;  // from the node up
  for (ui::TreeItem i = item; i != ui::kTreeTop; i = GetParentItem(i)) {
    const int position = GetItemPosition(i);
    if (position < 0 || !positions.Add(position + 1)) return {};
  }
  positions.Reverse();
  return CLVXTreeNodeIndex::FromPositions(positions.View());
}

CLVXTreeData CLVXTreeCtrl::ReadItem(ui::TreeItem item) const {
  CLVXTreeData record;
  // An unknown handle gives a default record, not an error, so callers that must tell the
  // difference check the handle first.
  const ui::TreeItemValues* v = PeekItem(item);
  if (v == nullptr) return record;
  record.m_text = v->text;
  record.m_data = v->data;
  record.m_selected = item == GetSelectedItem() ? 1 : 0;
  record.m_expanded = v->expanded ? 1 : 0;
  record.m_checked = v->checked ? 1 : 0;
  record.m_nodeIndex.SetText(GetItemPath(item));
  record.m_imageIndex = v->image;
  record.m_selectedImageIndex = v->selectedImage;
  return record;
}

bool CLVXTreeCtrl::UpdateItem(ui::TreeItem item, const CLVXTreeData& record) {
  const ui::TreeItemValues* now = PeekItem(item);
  if (now == nullptr) return false;
  ui::TreeItemValues v = ValuesOf(record);
  // A record has no bold mark; without this line SetItem would reset the node's bold state.
  v.bold = now->bold;
  // Expand is called only on a real change, and a refusal returns before any text, picture or
  // check is written.
  if (now->expanded != v.expanded && !Expand(item, v.expanded)) return false;
  if (!SetItem(item, v)) return false;
  // Last: the selection fires "On Select", whose script may release this window.
  const ui::TreeItem selected = GetSelectedItem();
  // A record that is not selected clears the selection only if this node holds it; another node's
  // selection stays.
  if (record.m_selected != 0 && selected != item)
    SelectItem(item);
  else if (record.m_selected == 0 && selected == item)
    SelectItem(ui::kTreeTop);
  return true;
}

// ---- operations ----

ui::TreeItem CLVXTreeCtrl::FindItemByNodeIndex(const CLVXTreeNodeIndex& path) const {
  // An unreadable path, the top and a missing node all answer ui::kTreeTop, so this alone cannot
  // tell "0" from "not found".
  TreePositions positions;
  if (!path.ReadPositions(positions)) return ui::kTreeTop;
  return FindByPositions(WindowAccess{this}, positions.View()).value_or(ui::kTreeTop);
}

int CLVXTreeCtrl::InsertNode(const CLVXTreeData& record, const CLVXTreeNodeIndex& path, std::string* finalPath) {
  return InsertValues(ValuesOf(record), record.m_selected != 0, path, finalPath);
}

int CLVXTreeCtrl::InsertNode(CLVXTreeData&& record, const CLVXTreeNodeIndex& path, std::string* finalPath) {
  const bool selected = record.m_selected != 0;
  return InsertValues(ValuesOf(std::move(record)), selected, path, finalPath);
}

// Both InsertNode forms end here, one with copied texts and one with moved texts. A code from
// FindInsertPlace is passed on as it is, and finalPath is left alone on failure.
int CLVXTreeCtrl::InsertValues(ui::TreeItemValues&& values, bool selected, const CLVXTreeNodeIndex& path,
                               std::string* finalPath) {
  TreePositions positions;
  if (!path.ReadPositions(positions)) return kTreeNodeNotFound;
  TreePlace<WindowAccess> place;
  if (const int code = FindInsertPlace(WindowAccess{this}, positions.View(), place); code != 0) return code;
  const ui::TreeItem item = InsertItem(place.parent, place.position, std::move(values));
  if (item == ui::kTreeTop) return kTreeInsertRefused;
  // Taken from the node's real position, which may differ from the path asked for, and written
  // before SelectItem because the "On Select" script may release this window.
  if (finalPath) *finalPath = GetItemPath(item);
  if (selected) SelectItem(item);
  return 0;
}

int CLVXTreeCtrl::RemoveNode(const CLVXTreeNodeIndex& path) {
  // The top has to be handled before the lookup, which would report "0" as not found.
  if (path.IsTop()) {
    DeleteAllItems();
    return 0;
  }
  const ui::TreeItem item = FindItemByNodeIndex(path);
  if (item == ui::kTreeTop) return kTreeNodeNotFound;
  DeleteItem(item);
  return 0;
}

int CLVXTreeCtrl::GetChildCount(const CLVXTreeNodeIndex& path) const {
  if (path.IsTop()) return GetChildCount(ui::kTreeTop);
  const ui::TreeItem item = FindItemByNodeIndex(path);
  // A leaf answers 0, a missing node -1.
  return item == ui::kTreeTop ? -1 : GetChildCount(item);
}

int CLVXTreeCtrl::GetChildren(const CLVXTreeNodeIndex& path, std::vector<CLVXTreeData>& children) const {
  children.clear();
  const ui::TreeItem parent = path.IsTop() ? ui::kTreeTop : FindItemByNodeIndex(path);
  // ui::kTreeTop is a valid parent only when the path itself names the top. The list was already
  // cleared, so it is empty on failure.
  if (!path.IsTop() && parent == ui::kTreeTop) return kTreeNodeNotFound;
  const int count = GetChildCount(parent);
  // A negative count cast to size_t would ask for an enormous reserve, hence the floor at 0.
  children.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) children.push_back(ReadItem(GetChild(parent, i)));
  return 0;
}

int CLVXTreeCtrl::GetNode(const CLVXTreeNodeIndex& path, CLVXTreeData& record) const {
  const ui::TreeItem item = FindItemByNodeIndex(path);
  if (item == ui::kTreeTop) return kTreeNodeNotFound;
  record = ReadItem(item);
  return 0;
}

int CLVXTreeCtrl::SetNode(const CLVXTreeNodeIndex& path, const TreeRecordEdit& edit) {
  const ui::TreeItem item = FindItemByNodeIndex(path);
  if (item == ui::kTreeTop) return kTreeNodeNotFound;
  // The edit works on a copy, and nothing reaches the window before UpdateItem. An empty edit
  // writes the same values back.
  CLVXTreeData record = ReadItem(item);
  const CLVXTreeNodeIndex own = record.m_nodeIndex;
  if (edit) edit(record);
  record.m_nodeIndex = own;  // the path is the node's place, never the table's
  return UpdateItem(item, record) ? 0 : kTreeUpdateRefused;
}

std::string CLVXTreeCtrl::FindNode(const CLVXTreeNodeIndex& start, const std::string& value, int mode) const {
  const ui::TreeItem from = start.IsTop() ? ui::kTreeTop : FindItemByNodeIndex(start);
  if (!start.IsTop() && from == ui::kTreeTop) return {};
  const ui::TreeItem selected = GetSelectedItem();
  std::vector<ui::TreeItem> work;
  // The search begins with the children, so the start node itself is never tested, not even for
  // the selection in mode 3.
  for (int i = GetChildCount(from); i > 0; --i) work.push_back(GetChild(from, i - 1));
  while (!work.empty()) {
    const ui::TreeItem item = work.back();
    work.pop_back();
    const ui::TreeItemValues* v = PeekItem(item);
    bool match = false;
    switch (mode) {
      case 0:
        // Compared as text, so the value must be spelled exactly as GetItemPath spells it.
        match = GetItemPath(item) == value;
        break;
      case 1:
        match = v->text == value;
        break;
      case 2:
        match = v->data == value;
        break;
      case 3:
        match = item == selected;
        break;
      default:
        // An unknown mode ends the search at the first node visited.
        return {};
    }
    if (match) return GetItemPath(item);
    for (int i = GetChildCount(item); i > 0; --i) work.push_back(GetChild(item, i - 1));
  }
  return {};
}

int CLVXTreeCtrl::SetSelectedNode(const CLVXTreeNodeIndex& path, bool selected) {
  if (path.IsEmpty()) {
    // Clearing an already empty selection is reported as not found, and no event fires.
    if (GetSelectedItem() == ui::kTreeTop) return kTreeNodeNotFound;
    SelectItem(ui::kTreeTop);
    return 0;
  }
  const ui::TreeItem item = FindItemByNodeIndex(path);
  if (item == ui::kTreeTop) return kTreeNodeNotFound;
  if (selected) {
    EnsureVisible(item);
    SelectItem(item);  // last: "On Select" may release this window
  } else if (GetSelectedItem() == item) {
    SelectItem(ui::kTreeTop);
  }
  return 0;
}

int CLVXTreeCtrl::ExpandNode(const CLVXTreeNodeIndex& path, bool expand, bool children) {
  const ui::TreeItem item = FindItemByNodeIndex(path);
  if (item == ui::kTreeTop) return kTreeNodeNotFound;
  // Only a refusal by the named node is reported. Below it the results are ignored, so one
  // refusing node does not stop the walk over the rest.
  if (!Expand(item, expand)) return kTreeExpandRefused;
  if (children) {
    std::vector<ui::TreeItem> work;
    for (int i = GetChildCount(item); i > 0; --i) work.push_back(GetChild(item, i - 1));
    while (!work.empty()) {
      const ui::TreeItem below = work.back();
      work.pop_back();
      Expand(below, expand);
      for (int i = GetChildCount(below); i > 0; --i) work.push_back(GetChild(below, i - 1));
    }
  }
  return 0;
}

int CLVXTreeCtrl::EnsureNodeVisible(const CLVXTreeNodeIndex& path) {
  const ui::TreeItem item = FindItemByNodeIndex(path);
  if (item == ui::kTreeTop) return kTreeNodeNotFound;
  EnsureVisible(item);
  return 0;
}

// ---- events ----

std::string CLVXTreeCtrl::OwnerName() const { return m_pOwner ? m_pOwner->GetName() : std::string(); }

void CLVXTreeCtrl::Fire(const char* event, const std::string& prefix) {
  if (m_pOwner == nullptr) return;
  // Copied to a local because the script may release this window, after which m_pOwner could no
  // longer be read. The prefix was built by the caller before any script ran.
  CLumivexBaseObject* owner = m_pOwner;
  // The object outlives the script even when the script deletes it.
  CObjectDispatchScope dispatch(owner->GetContainer());
  owner->FireEvent(event, prefix);
}

// Selection changes by the user and by operations both arrive here, so an operation that calls
// SelectItem may run a script before it returns.
void CLVXTreeCtrl::OnSelChanged(ui::TreeItem, ui::TreeItem newItem, bool) {
  if (m_pOwner == nullptr) return;
  Fire("On Select",
       EventPrefix("local e_NodeIndex=\"%s\";local this=\"%s\";", {GetItemPath(newItem), OwnerName()}));
}

void CLVXTreeCtrl::OnClick(const ui::TreeHit& hit) {
  // A click below the nodes clears the selection.
  if (hit.item == ui::kTreeTop && GetSelectedItem() != ui::kTreeTop) SelectItem(ui::kTreeTop);
}

void CLVXTreeCtrl::OnItemExpanded(ui::TreeItem item, bool expanded) {
  if (m_pOwner == nullptr) return;
  Fire("On Expanded", EventPrefix("local e_NodeIndex=\"%s\";local e_Expanded=%b;local this=\"%s\";",
                                  {GetItemPath(item), expanded, OwnerName()}));
}

// Does not go through Fire, because two scripts may run here, "On Select" and then "On Check". The
// dispatch scope opens before the first, so an owner deleted by "On Select" still exists for the
// second, and the path is the one the node had when it was clicked.
void CLVXTreeCtrl::OnCheckChanged(ui::TreeItem item, bool checked) {
  if (m_pOwner == nullptr) return;
  CLumivexBaseObject* owner = m_pOwner;
  CObjectDispatchScope dispatch(owner->GetContainer());
  const std::string prefix = EventPrefix("local e_NodeIndex=\"%s\";local e_Checked=%b;local this=\"%s\";",
                                         {GetItemPath(item), checked, OwnerName()});
  // The node is selected first ("On Select"); that script may release this window, so only
  // the values taken above are used afterwards.
  if (GetSelectedItem() != item) SelectItem(item);
  owner->FireEvent("On Check", prefix);
}

void CLVXTreeCtrl::OnLabelEdited(ui::TreeItem item, const std::string& newText, const std::string& oldText) {
  if (m_pOwner == nullptr) return;
  Fire(
      "On EditLabel",
      EventPrefix("local e_NodeIndex=\"%s\";local e_NewText=\"%s\";local e_OldText=\"%s\";local this=\"%s\";",
                  {GetItemPath(item), newText, oldText, OwnerName()}));
}

void CLVXTreeCtrl::OnLButtonDblClk(ui::UINT, ui::Point p) {
  if (m_pOwner == nullptr) return;
  const ui::TreeHit hit = HitTest(p);
  // A double-click beside the nodes still fires the event, with an empty path.
  const std::string path = (hit.flags & ui::TVHT_ONITEM) != 0 ? GetItemPath(hit.item) : std::string();
  Fire("On Double-Click", EventPrefix("local e_NodeIndex=\"%s\";local this=\"%s\";", {path, OwnerName()}));
}

void CLVXTreeCtrl::OnKeyDown(ui::UINT vk, ui::UINT, ui::UINT) { KeyEvent(vk); }
// Windows sends keys pressed with Alt as system key messages, so both handlers are needed for "On
// Key" to report them.
void CLVXTreeCtrl::OnSysKeyDown(ui::UINT vk, ui::UINT, ui::UINT) { KeyEvent(vk); }

// The prefix and the dispatch scope are ready before the focus moves, since a focus change can
// itself run scripts that release this window or delete the owner. Afterwards only locals are
// used. Plain Tab passes true to TabToNextObject, Shift+Tab false.
void CLVXTreeCtrl::KeyEvent(ui::UINT vk) {
  if (m_pOwner == nullptr) return;
  CLumivexBaseObject* owner = m_pOwner;
  const KeyModifiers mods = CurrentKeyModifiers();
  const std::string prefix = KeyEventPrefix("e_Key", static_cast<int>(vk), mods.ctrl, mods.alt, mods.shift) +
                             ";" + ThisPrefix(OwnerName());
  CObjectDispatchScope dispatch(owner->GetContainer());
  // Tab moves the focus, and every key, Tab too, fires "On Key".
  if (vk == static_cast<ui::UINT>(VK_TAB)) TabToNextObject(*owner, !mods.shift);
  owner->FireEvent("On Key", prefix);
}

void CLVXTreeCtrl::OnSetFocus() {
  if (m_pOwner == nullptr) return;
  Fire("On Focus", ThisPrefix(OwnerName()));
}
