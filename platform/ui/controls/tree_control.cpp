// The tree control on a QTreeView over a model of its own: nodes are plain values in a tree
// of their own, without an item object of Qt's per node, found from their handles through a
// table of slots. Nodes appended below a parent the view already knows are announced to the
// view a batch at a time (as the list control does), so filling a long tree costs a few model
// insertions. The rows are drawn by the control itself (check box, picture, label with its own
// highlight, dotted lines and boxed buttons), so hit tests and drawing share one layout. The
// nodes live in a pool of the tree's own, and a label's width is measured once for its text and
// font, not at every layout.

#include "platform/ui/controls/tree_control.h"

#include <QAbstractItemModel>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/ui/qt/control_support.h"
#include "platform/ui/qt/internal.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer by a macro, Clang through __has_feature. The Clang test is nested
// because a preprocessor without __has_feature could not parse the expression on one line.
#define LVX_TREE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LVX_TREE_ASAN 1
#endif
#endif
#ifdef LVX_TREE_ASAN
#include <sanitizer/asan_interface.h>
#define LVX_TREE_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define LVX_TREE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
// Without the sanitizer the arguments are still used, so variables passed here cause no unused
// warnings.
#define LVX_TREE_POISON(p, n) ((void)(p), (void)(n))
#define LVX_TREE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace ui {

using detail::FromQ;
using detail::ToQ;

namespace {

constexpr int kBatch = 1024;
// Given to Qt as its indentation and also used directly in drawBranches and GetItemPartRect, which
// must agree with the place Qt gives the row's cell.
constexpr int kIndent = 19;
constexpr int kCheckBox = 13;  // the box inside its 16-pixel slot
constexpr int kLabelPad = 2;   // text inside its highlight
// Odd, so the box has a middle pixel for the plus and minus strokes: 4 pixels on either side of
// it.
constexpr int kButtonBox = 9;
const QColor kLineColor(0x80, 0x80, 0x80);

// A node of the tree; its children are owned through the model's pool (NodePool::Drop).
struct Node {
  Node() = default;
  // Children, model indexes and the handle table point at a node by its address, so nodes are not
  // copied or moved in memory.
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  TreeItem id = kTreeTop;
  Node* parent = nullptr;
  int row = 0;           // position among the siblings
  // Children at rows below `shown` are visible to Qt; later ones wait for TreeModel::Announce.
  // Changing this outside a begin and end pair of the model would leave the view with a wrong row
  // count.
  int shown = 0;         // children the view knows of, while the view knows this node
  bool known = false;    // the view knows this node
  bool pending = false;  // children wait to be announced
  std::vector<Node*> children;
  TreeItemValues v;
  // The label's width, kept from one layout to the next (measuring a text is most of what
  // laying out a row costs): valid while `measuredIn` is the control's font generation; a
  // change of the text or of bold sets it to 0, which no generation is.
  mutable int labelWidth = 0;
  mutable unsigned measuredIn = 0;
};

// Where the nodes of one tree live: blocks of node slots, a slot given back is taken again
// first, and the blocks go when the last node does. Filling a long tree then costs no call
// into the general allocator per node, and its nodes lie together. Free slots are poisoned
// for the address sanitizer, so a node used after it went is still caught.
class NodePool {
 public:
  NodePool() = default;
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;

  // The slot must be unpoisoned before the constructor writes to it; Drop does the reverse in the
  // reverse order.
  Node* Make() {
    if (m_free.empty()) Grow();
    void* slot = m_free.back();
    m_free.pop_back();
    LVX_TREE_UNPOISON(slot, sizeof(Node));
    return new (slot) Node();
  }
  // Nodes and everything below them, without recursion; each node is told to `gone` first.
  template <class Gone>
  void Drop(std::vector<Node*> work, Gone gone) {
    while (!work.empty()) {
      Node* m = work.back();
      work.pop_back();
      // The children are put on the work list before the destructor runs, because it destroys the
      // vector that names them.
      work.insert(work.end(), m->children.begin(), m->children.end());
      gone(m);
      m->~Node();
      LVX_TREE_POISON(m, sizeof(Node));
      m_free.push_back(m);
    }
    // As many free slots as slots in total means no node is left. The blocks are unpoisoned before
    // they go back to the general allocator, which may hand the same memory to other code.
    if (m_free.size() == m_slots) {  // every node gone
      for (Block& b : m_blocks) LVX_TREE_UNPOISON(b.storage.get(), b.count * sizeof(Slot));
      m_blocks.clear();
      m_free.clear();
      m_free.shrink_to_fit();
      m_slots = 0;
    }
  }

 private:
  struct Slot {
    alignas(Node) unsigned char bytes[sizeof(Node)];
  };
  struct Block {
    std::unique_ptr<Slot[]> storage;
    std::size_t count;
  };
  // Each block as large as all before it, from 256 slots to 64K: a long tree asks the general
  // allocator a few times only.
  void Grow() {
    // The sizes run 256, 256, 512, 1024 and so on: from the second block on, each doubles the
    // total until a block reaches 65536 slots, the size of all later ones.
    const std::size_t count = std::clamp<std::size_t>(m_slots, 256, 65536);
    Block b{std::make_unique_for_overwrite<Slot[]>(count), count};
    LVX_TREE_POISON(b.storage.get(), count * sizeof(Slot));
    m_free.reserve(m_free.size() + count);
    // Pushed from last to first, since Make takes from the back: nodes made one after another then
    // get rising addresses within the block.
    for (std::size_t i = count; i > 0; --i) m_free.push_back(b.storage[i - 1].bytes);
    m_blocks.push_back(std::move(b));
    m_slots += count;
  }

  std::vector<Block> m_blocks;
  std::vector<void*> m_free;  // the last is taken first
  std::size_t m_slots = 0;    // in the blocks
};

// Handles: a slot number and the slot's generation, so a handle of a deleted node finds
// nothing even when its slot serves again. A slot whose generation would wrap is retired.
class HandleTable {
 public:
  // A handle holds the generation in its upper 32 bits and the slot index plus one in the lower.
  // The plus one keeps 0 free to mean the top. Slot 4 in generation 1 gives 0x0000000100000005.
  TreeItem Add(Node* n) {
    std::uint32_t index;
    if (!m_free.empty()) {
      index = m_free.back();
      m_free.pop_back();
    } else {
      index = static_cast<std::uint32_t>(m_slots.size());
      m_slots.push_back({});
    }
    m_slots[index].node = n;
    return (static_cast<TreeItem>(m_slots[index].generation) << 32) | (static_cast<TreeItem>(index) + 1);
  }
  // Both the slot and the generation must match. After the node behind 0x0000000100000005 is
  // removed, slot 4 is in generation 2, so the old handle finds nothing even when a new node sits
  // there.
  Node* Find(TreeItem h) const {
    const TreeItem low = h & 0xFFFFFFFFu;
    if (low == 0 || low > m_slots.size()) return nullptr;
    const Slot& s = m_slots[static_cast<std::size_t>(low - 1)];
    return s.node != nullptr && s.generation == static_cast<std::uint32_t>(h >> 32) ? s.node : nullptr;
  }
  // The handle must name a living node; nothing is checked here. When the generation wraps to 0
  // the slot is not put on the free list, because handles from its first round would match again.
  void Remove(TreeItem h) {
    const std::uint32_t index = static_cast<std::uint32_t>((h & 0xFFFFFFFFu) - 1);
    Slot& s = m_slots[index];
    s.node = nullptr;
    if (++s.generation != 0) m_free.push_back(index);
  }

 private:
  struct Slot {
    Node* node = nullptr;
    std::uint32_t generation = 0;
  };
  std::vector<Slot> m_slots;
  std::vector<std::uint32_t> m_free;
};

// Restores the rule that children[i]->row == i from the first changed place on. Indexes are built
// from `row`, so this must run before the view is told that a change has ended.
void Renumber(Node* parent, std::size_t from) {
  for (std::size_t i = from; i < parent->children.size(); ++i) parent->children[i]->row = static_cast<int>(i);
}

// Nodes are added to the tree at once, but Qt learns of appended ones later. index and rowCount
// answer from `shown`, so Qt sees a consistent tree between announcements, while Find and Count
// work on the real one. Work that needs a node's QModelIndex calls Announce first.
class TreeModel : public QAbstractItemModel {
 public:
  explicit TreeModel(const TreeStyle& style) : m_style(style) { m_root.known = true; }
  ~TreeModel() override {
    m_pool.Drop(std::move(m_root.children), [](const Node*) {});
  }

  QModelIndex index(int row, int column, const QModelIndex& parent) const override {
    const Node* p = NodeOf(parent);
    if (column != 0 || row < 0 || p == nullptr || row >= p->shown) return {};
    // The index carries the node's address, which NodeAt reads back. This works because the pool
    // does not move nodes while they live.
    return createIndex(row, 0, p->children[static_cast<std::size_t>(row)]);
  }
  QModelIndex parent(const QModelIndex& child) const override {
    const Node* n = NodeAt(child);
    // Nodes at the top have m_root as their parent, which Qt knows as the invalid index.
    if (n == nullptr || n->parent == nullptr || n->parent == &m_root) return {};
    return createIndex(n->parent->row, 0, n->parent);
  }
  int rowCount(const QModelIndex& parent) const override {
    if (parent.column() > 0) return 0;
    const Node* p = NodeOf(parent);
    return p ? p->shown : 0;
  }
  int columnCount(const QModelIndex&) const override { return 1; }
  bool hasChildren(const QModelIndex& parent) const override { return rowCount(parent) > 0; }
  QVariant data(const QModelIndex& index, int role) const override {
    const Node* n = NodeAt(index);
    if (n == nullptr) return {};
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole:
        return ToQ(n->v.text);
      case Qt::CheckStateRole:
        if (!m_style.checkBoxes) return {};
        return static_cast<int>(n->v.checked ? Qt::Checked : Qt::Unchecked);
      default:
        return {};
    }
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (NodeAt(index) == nullptr) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (m_style.checkBoxes) f |= Qt::ItemIsUserCheckable;
    if (m_style.editLabels) f |= Qt::ItemIsEditable;
    return f;
  }
  // The user's check box clicks and label edits come here.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    Node* n = NodeAt(index);
    if (n == nullptr) return false;
    if (role == Qt::CheckStateRole && m_style.checkBoxes) {
      n->v.checked = value.toInt() == Qt::Checked;
      Changed(n);
      if (onUserCheck) onUserCheck(n->id);
      return true;
    }
    // The model stores nothing here: UserEdit asks the owner, writes the text and reports the
    // change, and its answer tells Qt whether the edit was taken.
    if (role == Qt::EditRole && m_style.editLabels && onUserEdit)
      return onUserEdit(n->id, FromQ(value.toString()));
    return false;
  }

  // ---- the nodes ----
  static Node* NodeAt(const QModelIndex& index) {
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : nullptr;
  }
  Node* NodeOf(const QModelIndex& parent) const {
    return parent.isValid() ? static_cast<Node*>(parent.internalPointer()) : const_cast<Node*>(&m_root);
  }
  Node* Root() { return &m_root; }
  const Node* Root() const { return &m_root; }
  Node* Find(TreeItem h) const { return h == kTreeTop ? nullptr : m_handles.Find(h); }
  // The parent a handle names: the top for 0.
  Node* FindParent(TreeItem h) { return h == kTreeTop ? &m_root : m_handles.Find(h); }
  int Count() const { return m_count; }
  // Only for nodes the view knows (every node after Announce).
  QModelIndex IndexOf(const Node* n) const {
    // Built from the stored row without a search, so it costs the same in a long list; it is right
    // as long as Renumber has followed each change of the siblings.
    return n == &m_root ? QModelIndex() : createIndex(n->row, 0, n);
  }
  // The root counts 0 and an item at the top 1.
  static int Depth(const Node* n) {
    int d = 0;
    for (; n != nullptr && n->parent != nullptr; n = n->parent) ++d;
    return d;
  }
  // Levels below n, n's own included.
  static int Height(const Node* n) {
    // A leaf has height 1. The explicit work list keeps a deep tree from using up the call stack.
    int best = 0;
    std::vector<std::pair<const Node*, int>> work{{n, 1}};
    while (!work.empty()) {
      auto [m, d] = work.back();
      work.pop_back();
      best = std::max(best, d);
      for (const Node* c : m->children) work.emplace_back(c, d + 1);
    }
    return best;
  }

  // There are two routes. An append is recorded and told to the view later in a batch; an
  // insertion among existing children is told at once, since it shifts rows the view already
  // knows. A position below 0 or past the end means append.
  Node* Insert(Node* parent, int position, TreeItemValues&& values) {
    const int size = static_cast<int>(parent->children.size());
    if (position < 0 || position > size) position = size;
    Node* n = m_pool.Make();
    n->v = std::move(values);
    n->parent = parent;
    n->id = m_handles.Add(n);
    ++m_count;
    if (position == size) {
      n->row = size;
      parent->children.push_back(n);
      // Below a parent the view does not know yet, nothing needs recording: MarkKnown takes in the
      // whole subtree when that parent is announced.
      if (parent->known) {
        // Waits for the next announcement.
        if (!parent->pending) {
          parent->pending = true;
          m_pending.push_back(parent);
        }
        // One announcement when the event loop runs again, however many batches go before.
        if (!m_announceArmed) {
          m_announceArmed = true;
          QTimer::singleShot(0, this, [this] {
            m_announceArmed = false;
            Announce();
          });
        }
        // The count covers all waiting parents together. For 3000 appends in a row, batches go out
        // at 1024 and 2048, and the last 952 follow with the timer or with the next call that
        // needs them.
        if (++m_waiting >= kBatch) Announce();
      }
      return n;
    }
    // Waiting children must be announced first. Then `shown` equals the number of children, and
    // the row given to Qt is the same as the place in the vector.
    Announce();
    beginInsertRows(IndexOf(parent), position, position);
    parent->children.insert(parent->children.begin() + position, n);
    Renumber(parent, static_cast<std::size_t>(position));
    parent->shown = size + 1;
    MarkKnown(n);
    endInsertRows();
    // The view is asked to expand rows after endInsertRows, because it cannot work with the new
    // rows while the insertion is still open.
    ExpandNewlyKnown();
    return n;
  }

  // The pending rows go out first so that the removed row is one Qt knows. The node itself is
  // freed at the end, after endRemoveRows, as the view may still use indexes holding its address
  // until then.
  void Remove(Node* n) {
    Announce();
    Node* p = n->parent;
    const int row = n->row;
    beginRemoveRows(IndexOf(p), row, row);
    p->children.erase(p->children.begin() + row);
    Renumber(p, static_cast<std::size_t>(row));
    p->shown = static_cast<int>(p->children.size());
    endRemoveRows();
    Forget({n});
  }

  void Clear() {
    beginResetModel();
    std::vector<Node*> old = std::move(m_root.children);
    m_root.children.clear();
    m_root.shown = 0;
    m_root.pending = false;
    // The waiting parents are about to be freed, so the list must not keep their addresses. A
    // timer already armed is harmless: Announce returns at once when the list is empty.
    m_pending.clear();
    m_waiting = 0;
    Forget(std::move(old));
    endResetModel();
  }

  bool Move(Node* n, Node* newParent, int position) {
    for (const Node* a = newParent; a != nullptr; a = a->parent) {
      if (a == n) return false;  // into its own subtree
    }
    // The deepest node of the moved subtree would land at this depth. A subtree of 2 levels put
    // below a parent at depth 3 ends at depth 5.
    if (Depth(newParent) + Height(n) > TreeControl::kMaxDepth) return false;
    Announce();
    Node* oldParent = n->parent;
    const int row = n->row;
    // `position` counts the siblings as they stand after the move, so within one parent the moved
    // node itself is left out of the size.
    const int size = static_cast<int>(newParent->children.size()) - (newParent == oldParent ? 1 : 0);
    if (position < 0 || position > size) position = size;
    if (newParent == oldParent && position == row) return true;
    // Qt counts the destination before the node is taken out, so a move down within one parent
    // needs one more. Moving A to position 2 in A B C D gives B C A D, and Qt is told 3, the row
    // of D.
    const int destination = newParent == oldParent && position > row ? position + 1 : position;
    beginMoveRows(IndexOf(oldParent), row, row, IndexOf(newParent), destination);
    oldParent->children.erase(oldParent->children.begin() + row);
    Renumber(oldParent, static_cast<std::size_t>(row));
    oldParent->shown = static_cast<int>(oldParent->children.size());
    n->parent = newParent;
    newParent->children.insert(newParent->children.begin() + position, n);
    Renumber(newParent, 0);
    newParent->shown = static_cast<int>(newParent->children.size());
    endMoveRows();
    return true;
  }

  void Changed(const Node* n) {
    // A node the view has not met needs no signal; its values are read when it is announced.
    if (!n->known) return;
    const QModelIndex i = IndexOf(n);
    emit dataChanged(i, i);
  }

  // Tells the view of the nodes appended since the last time, then expands those of them
  // that are expanded.
  void Announce() {
    // The view can cause events while it takes in rows, and event() calls Announce again. The flag
    // stops such a call from opening an insertion inside another one.
    if (m_pending.empty() || m_announcing) return;
    m_announcing = true;
    std::vector<Node*> parents;
    // The list is taken over before the loop, so a parent added to m_pending meanwhile goes into a
    // fresh list for the next round and does not disturb the iteration.
    parents.swap(m_pending);
    m_waiting = 0;
    for (Node* p : parents) {
      p->pending = false;
      const int first = p->shown, last = static_cast<int>(p->children.size()) - 1;
      if (first > last) continue;
      beginInsertRows(IndexOf(p), first, last);
      // `shown` is raised between begin and end, as Qt expects the old row count before the
      // insertion and the new one after it.
      p->shown = last + 1;
      for (int i = first; i <= last; ++i) MarkKnown(p->children[static_cast<std::size_t>(i)]);
      endInsertRows();
    }
    m_announcing = false;
    ExpandNewlyKnown();
  }

  // The view that shows the model (set once it is shown there), and the Qt side of the
  // user's check and label changes.
  QTreeView* view = nullptr;
  int* quiet = nullptr;
  std::function<void(TreeItem)> onUserCheck;
  std::function<bool(TreeItem, std::string)> onUserEdit;

 private:
  // n and everything below it become known to the view.
  void MarkKnown(Node* n) {
    if (n->children.empty()) {  // most nodes: no walk
      n->known = true;
      n->pending = false;
      n->shown = 0;
      if (n->v.expanded) m_newlyExpanded.push_back(n);
      return;
    }
    // One inserted row brings its whole subtree with it: Qt asks for the lower rows through
    // rowCount, so they need no insertions of their own. Expanded nodes are noted here and opened
    // by ExpandNewlyKnown.
    std::vector<Node*> work{n};
    while (!work.empty()) {
      Node* m = work.back();
      work.pop_back();
      m->known = true;
      m->pending = false;
      m->shown = static_cast<int>(m->children.size());
      if (m->v.expanded) m_newlyExpanded.push_back(m);
      work.insert(work.end(), m->children.begin(), m->children.end());
    }
  }
  void ExpandNewlyKnown() {
    // Without a view there is nothing to expand, and the list is dropped so that it cannot keep
    // addresses of nodes freed later.
    if (m_newlyExpanded.empty() || view == nullptr) {
      m_newlyExpanded.clear();
      return;
    }
    std::vector<Node*> nodes;
    nodes.swap(m_newlyExpanded);
    // setExpanded makes the view signal `expanded`, which reaches ExpandedChanged. The raised
    // count keeps this restored state from being reported to the owner as a new expansion.
    ++*quiet;
    for (Node* n : nodes) view->setExpanded(IndexOf(n), true);
    --*quiet;
  }
  // Gives up nodes and everything below them, their handles with them.
  void Forget(std::vector<Node*> nodes) {
    // The handle is taken back while the node can still be read, since Drop calls this before the
    // destructor. Descendants are handled one by one, so the count and the handle table stay exact
    // for whole subtrees.
    m_pool.Drop(std::move(nodes), [this](const Node* m) {
      m_handles.Remove(m->id);
      --m_count;
    });
  }

  const TreeStyle m_style;  // a copy: the control may outlive its window object
  NodePool m_pool;          // where the nodes live; the destructor gives them back
  Node m_root;
  HandleTable m_handles;
  int m_count = 0;
  std::vector<Node*> m_pending;  // known parents with children waiting
  // Children appended since the last announcement, over all parents; Announce and Clear set it
  // back to 0.
  int m_waiting = 0;
  bool m_announceArmed = false;
  bool m_announcing = false;
  std::vector<Node*> m_newlyExpanded;
};

// Where the parts of a row stand, in viewport coordinates.
struct RowLayout {
  // A null `check` or `icon` means that the tree has no such part; painting and hit tests both
  // rely on that.
  QRect check, icon, label;
};

}  // namespace

// Qt's view does the scrolling, selecting and expanding, while this class draws the rows, finds
// the parts under a point and passes events to the owner. The model calls back through onUserCheck
// and onUserEdit. Changes by the program run with m_quiet raised, so that the state is still
// recorded but the owner is not called.
struct TreeControl::ControlImpl : QTreeView {
  ControlImpl(TreeControl* owner, QWidget* parent);

  // ---- the delegate: draws the rows, places the label editor, toggles check boxes ----
  struct Delegate : QStyledItemDelegate {
    explicit Delegate(ControlImpl* c) : c(c) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
      c->PaintRow(p, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
      const Node* n = TreeModel::NodeAt(index);
      // Laid out in a cell that starts at 0, the label's right edge gives the width the row needs.
      // The header sizes its column from these hints.
      const QRect label = n ? c->Layout(n, QRect(0, 0, 0, c->RowHeight())).label : QRect();
      return QSize(label.right() + 1, c->RowHeight());
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
      const Node* n = TreeModel::NodeAt(index);
      // The owner can refuse the edit; without an editor widget Qt does not start one, and
      // EditLabel then returns false.
      if (n == nullptr || c->m_owner == nullptr || !c->m_owner->OnBeginLabelEdit(n->id)) return nullptr;
      auto* editor = new QLineEdit(parent);
      editor->setFrame(true);
      editor->setFont(c->font());
      c->m_editor = editor;
      (void)option;
      return editor;
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override {
      const Node* n = TreeModel::NodeAt(index);
      if (n == nullptr) return;
      QRect r = c->Layout(n, option.rect).label;
      // The editor gets room to type: 24 pixels more than the label, and at least up to 80 from
      // the cell's left. With the cell at 19 and the label ending at 60, the right edge is max(84,
      // 99) = 99.
      r.setRight(std::max(r.right() + 24, option.rect.left() + 80));
      editor->setGeometry(r);
    }
    bool editorEvent(QEvent* e, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
      const Node* n = TreeModel::NodeAt(index);
      if (n == nullptr || !c->m_style.checkBoxes) return false;
      switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
          auto* me = static_cast<QMouseEvent*>(e);
          if (me->button() != Qt::LeftButton) return false;
          // The check box is tested with the same Layout that painted it. A click elsewhere in the
          // row returns false and is left to the view.
          if (!c->Layout(n, option.rect).check.contains(me->position().toPoint())) return false;
          if (e->type() != QEvent::MouseButtonRelease) return true;  // the release toggles
          break;
        }
        case QEvent::KeyPress: {
          const int key = static_cast<QKeyEvent*>(e)->key();
          if (key != Qt::Key_Space && key != Qt::Key_Select) return false;
          break;
        }
        default:
          return false;
      }
      // Goes through setData so that a mouse click and the space key take one path: the value
      // changes, the row is repainted and the owner is told later by UserCheck.
      return model->setData(index, static_cast<int>(n->v.checked ? Qt::Unchecked : Qt::Checked),
                            Qt::CheckStateRole);
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
      if (c->m_editor == editor) c->m_editor = nullptr;
      QStyledItemDelegate::destroyEditor(editor, index);
    }
    ControlImpl* c;
  };

  // ---- Qt's events ----
  bool event(QEvent* e) override {
    m_model.Announce();  // whatever comes sees every node
    // Tab goes to the window's key handler, never to Qt's focus chain.
    if (e->type() == QEvent::KeyPress && detail::IsTabKey(e)) {
      KeyToOwner(e);
      return true;
    }
    return QTreeView::event(e);
  }
  bool viewportEvent(QEvent* e) override {
    m_model.Announce();  // painting and the mouse too
    return QTreeView::viewportEvent(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    // The view handles the key first, so the owner's handler already sees the selection an arrow
    // key has moved to.
    QTreeView::keyPressEvent(e);
    // Keys the label editor passes on (Return) belong to the edit, not to the tree.
    if (!m_editor) KeyToOwner(e);
  }
  void focusInEvent(QFocusEvent* e) override {
    QTreeView::focusInEvent(e);
    if (m_owner) m_owner->OnSetFocus();
  }
  // A press in the button column of a tree without buttons expands nothing; a right press
  // selects nothing.
  bool SwallowsPress(const QMouseEvent* e) const {
    if (e->button() == Qt::RightButton) return true;
    if (m_style.hasButtons) return false;
    // The event's position is in viewport coordinates while HitAt takes those of the whole widget,
    // frame included.
    const TreeHit hit = HitAt(viewport()->mapTo(this, e->position().toPoint()));
    return (hit.flags & (TVHT_ONITEMINDENT | TVHT_ONITEMBUTTON)) != 0;
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (SwallowsPress(e)) {
      e->accept();
      return;
    }
    QTreeView::mousePressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // Position and button are taken before the base class runs, but the hit test comes after it,
    // so the owner gets the row that stands at the point once the view has dealt with the release.
    const QPoint p = viewport()->mapTo(this, e->position().toPoint());
    const Qt::MouseButton button = e->button();
    if (SwallowsPress(e))
      e->accept();
    else
      QTreeView::mouseReleaseEvent(e);
    // Tested here again because the view's handling of the release can call the owner's handlers,
    // after which the owner may be gone.
    if (m_owner == nullptr) return;
    const TreeHit hit = HitAt(p);
    if (button == Qt::LeftButton)
      m_owner->OnClick(hit);
    else if (button == Qt::RightButton)
      m_owner->OnRClick(hit);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (SwallowsPress(e))
      e->accept();
    else
      QTreeView::mouseDoubleClickEvent(e);
    if (m_owner && e->button() == Qt::LeftButton) {
      // Unlike OnClick, which gets a hit, this handler gets a point, mapped into the coordinates
      // of the owner's window.
      const QPoint p = viewport()->mapTo(detail::WidgetOf(m_owner), e->position().toPoint());
      m_owner->OnLButtonDblClk(detail::MouseFlagsFromEvent(e), FromQ(p));
    }
  }
  void KeyToOwner(const QEvent* e) {
    if (!m_owner) return;
    const detail::KeyInfo k = detail::KeyInfoFromEvent(e);
    if (k.system)
      m_owner->OnSysKeyDown(k.vk, 1, k.flags);
    else
      m_owner->OnKeyDown(k.vk, 1, k.flags);
  }

  // ---- drawing ----
  void changeEvent(QEvent* e) override {
    if (e->type() == QEvent::FontChange) ++m_fontGeneration;  // every width measured again
    QTreeView::changeEvent(e);
  }
  int RowHeight() const {
    // Measured once per font generation. The tallest of text and picture plus 2 gives the height:
    // with 16-pixel pictures and a font 20 high, 22. The rows must be equally high, as the view is
    // set to uniform heights.
    if (m_rowHeightIn != m_fontGeneration) {
      m_rowHeight = std::max(QFontMetrics(font()).height(), kImageSize) + 2;
      m_rowHeightIn = m_fontGeneration;
    }
    return m_rowHeight;
  }
  // Shared by LabelWidth and PaintRow, so a bold label is measured in the font it is drawn with.
  QFont FontOf(const Node* n) const {
    QFont f = font();
    if (n->v.bold) f.setBold(true);
    return f;
  }
  int LabelWidth(const Node* n) const {
    // A new node has measuredIn 0 and the generation starts at 1, so its first layout measures it.
    // Code that changes the text or the bold flag must set measuredIn back to 0, or the label
    // keeps its old width.
    if (n->measuredIn != m_fontGeneration) {
      n->labelWidth = QFontMetrics(FontOf(n)).horizontalAdvance(ToQ(n->v.text)) + 2 * kLabelPad;
      n->measuredIn = m_fontGeneration;
    }
    return n->labelWidth;
  }
  // The parts of a row whose cell (the row right of the indentation) is `cell`.
  RowLayout Layout(const Node* n, const QRect& cell) const {
    // Parts stand from left to right, and a missing part takes no room. With 16-pixel slots and a
    // cell starting at x 19, 18 high, the check box starts at 21 and 2 below the top, the picture
    // at 37 and the label at 54.
    RowLayout l;
    int x = cell.left() + 1;
    const int h = cell.height();
    if (m_style.checkBoxes) {
      l.check =
          QRect(x + (kImageSize - kCheckBox) / 2, cell.top() + (h - kCheckBox) / 2, kCheckBox, kCheckBox);
      x += kImageSize + 1;
    }
    if (!m_images.empty()) {
      l.icon = QRect(x, cell.top() + (h - kImageSize) / 2, kImageSize, kImageSize);
      x += kImageSize + 1;
    }
    l.label = QRect(x, cell.top(), LabelWidth(n), h);
    return l;
  }
  void PaintRow(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const Node* n = TreeModel::NodeAt(index);
    if (n == nullptr) return;
    const QPalette& pal = palette();
    const bool enabled = isEnabled();
    p->fillRect(option.rect, pal.color(QPalette::Active, QPalette::Base));
    const RowLayout l = Layout(n, option.rect);
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    if (!l.check.isNull()) {
      p->setPen(enabled ? QColor(0x1C, 0x1C, 0x1C) : kLineColor);
      p->setBrush(enabled ? QColor(Qt::white) : QColor(0xE0, 0xE0, 0xE0));
      p->drawRect(l.check.adjusted(0, 0, -1, -1));
      if (n->v.checked) {
        const QPoint o = l.check.topLeft();
        QPen tick(enabled ? QColor(Qt::black) : kLineColor, 2);
        p->setPen(tick);
        const QPoint points[] = {o + QPoint(3, 6), o + QPoint(5, 9), o + QPoint(10, 3)};
        p->drawPolyline(points, 3);
      }
    }
    if (!l.icon.isNull()) {
      // A negative selectedImage means that the item looks the same when selected. An index
      // outside the image list draws nothing, though the slot stays reserved.
      const int image = selected && n->v.selectedImage >= 0 ? n->v.selectedImage : n->v.image;
      if (image >= 0 && image < static_cast<int>(m_images.size()))
        p->drawPixmap(l.icon.topLeft(), m_images[static_cast<std::size_t>(image)]);
    }
    QColor text = enabled ? pal.color(QPalette::Active, QPalette::Text) : QColor(0x80, 0x80, 0x80);
    // The highlight covers the label, not the row. Without the focus the selection shows in the
    // face colour if showSelAlways is set and otherwise not at all; a disabled tree shows none.
    if (selected && enabled) {
      if (hasFocus()) {
        p->fillRect(l.label, pal.color(QPalette::Active, QPalette::Highlight));
        text = pal.color(QPalette::Active, QPalette::HighlightedText);
      } else if (m_style.showSelAlways) {
        p->fillRect(l.label, detail::ToQColor(GetSysColor(COLOR_BTNFACE)));
      }
    }
    p->setFont(FontOf(n));
    p->setPen(text);
    int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    if (m_style.rtlReading) flags |= Qt::TextForceRightToLeft;
    p->drawText(l.label.adjusted(kLabelPad, 0, -kLabelPad, 0), flags, ToQ(n->v.text));
    if ((option.state & QStyle::State_HasFocus) && hasFocus()) {
      QPen dots(text, 1, Qt::DotLine);
      p->setPen(dots);
      p->setBrush(Qt::NoBrush);
      p->drawRect(l.label.adjusted(0, 0, -1, -1));
    }
  }
  void drawBranches(QPainter* p, const QRect& rect, const QModelIndex& index) const override {
    const QColor base = palette().color(QPalette::Active, QPalette::Base);
    p->fillRect(rect, base);
    const Node* n = TreeModel::NodeAt(index);
    if (n == nullptr) return;
    const int cy = rect.top() + rect.height() / 2;
    // Dots on every other pixel of the window, so the lines of adjacent rows join.
    auto vline = [&](int x, int y0, int y1) {
      for (int y = y0; y <= y1; ++y)
        if (((x + y) & 1) == 0) p->drawPoint(x, y);
    };
    p->setPen(kLineColor);
    const Node* m = n;
    bool own = true;
    // Walks from the row's own column at the right to its ancestors' columns at the left. For an
    // item at depth 3 with a width of 57, the columns end at 57, 38 and 19. Without lines at the
    // root the rectangle is 38 wide, so the loop stops before the top ancestor.
    for (int right = rect.left() + rect.width(); right - kIndent >= rect.left() && m->parent != nullptr;
         right -= kIndent, m = m->parent, own = false) {
      const int cx = right - kIndent + kIndent / 2;
      const bool later = m->row + 1 < m->parent->shown;
      if (m_style.hasLines) {
        if (own) {
          // The very first item at the top has nothing above it to join; a first child further
          // down still joins its parent's row.
          const bool earlier = m->row > 0 || m->parent != m_model.Root();
          if (earlier) vline(cx, rect.top(), cy);
          if (later) vline(cx, cy, rect.bottom());
          for (int x = cx; x < right; ++x)
            if (((x + cy) & 1) == 0) p->drawPoint(x, cy);
        } else if (later) {
          // In an ancestor's column the line runs through the full height when that ancestor has a
          // later sibling below, and is left out otherwise.
          vline(cx, rect.top(), rect.bottom());
        }
      }
      if (own && m_style.hasButtons && m->shown > 0) {
        const QRect box(cx - kButtonBox / 2, cy - kButtonBox / 2, kButtonBox, kButtonBox);
        // Filling the box clears the dotted lines already drawn behind it.
        p->fillRect(box, base);
        p->setPen(kLineColor);
        p->drawRect(box.adjusted(0, 0, -1, -1));
        p->setPen(palette().color(QPalette::Active, QPalette::Text));
        p->drawLine(cx - 2, cy, cx + 2, cy);
        if (!isExpanded(index)) p->drawLine(cx, cy - 2, cx, cy + 2);
        // Set back for the ancestors' columns, whose dots are drawn in later rounds with the same
        // painter.
        p->setPen(kLineColor);
      }
    }
  }

  // ---- places ----
  // The row at a point of the control (this widget's coordinates), and what part of it.
  TreeHit HitAt(QPoint p) const {
    TreeHit hit;
    hit.flags = 0;
    // A point outside can carry two flags, such as left and above for a corner, and names no item.
    // A point inside starts as TVHT_NOWHERE until a row is found.
    if (p.x() < 0) hit.flags |= TVHT_TOLEFT;
    if (p.x() >= width()) hit.flags |= TVHT_TORIGHT;
    if (p.y() < 0) hit.flags |= TVHT_ABOVE;
    if (p.y() >= height()) hit.flags |= TVHT_BELOW;
    if (hit.flags != 0) return hit;
    hit.flags = TVHT_NOWHERE;
    m_model.Announce();
    const QPoint vp = viewport()->mapFrom(this, p);
    // Any point of the column finds the row.
    const QModelIndex index = indexAt(QPoint(columnViewportPosition(0), vp.y()));
    const Node* n = TreeModel::NodeAt(index);
    if (n == nullptr) return hit;
    hit.item = n->id;
    const QRect cell = visualRect(index);
    if (vp.x() < cell.left()) {
      // One indentation left of the cell is the item's own column; further left are its
      // ancestors'. Items at the top have such a column when the root is decorated. The whole
      // column counts as the button, not just the small box drawn in it.
      const bool ownColumn =
          vp.x() >= cell.left() - indentation() && (n->parent != m_model.Root() || rootIsDecorated());
      hit.flags = ownColumn && m_style.hasButtons && n->shown > 0 ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
      return hit;
    }
    // The tests go from left to right and check right edges alone, so the small gaps between the
    // parts belong to the part that follows them.
    const RowLayout l = Layout(n, cell);
    if (!l.check.isNull() && vp.x() < l.check.left() + kImageSize)
      hit.flags = TVHT_ONITEMSTATEICON;
    else if (!l.icon.isNull() && vp.x() <= l.icon.right())
      hit.flags = TVHT_ONITEMICON;
    else if (vp.x() <= l.label.right())
      hit.flags = TVHT_ONITEMLABEL;
    else
      hit.flags = TVHT_ONITEMRIGHT;
    return hit;
  }
  // A rectangle of the viewport in the window's client coordinates.
  Rect ToClient(const QRect& r) const { return FromQ(QRect(viewport()->mapTo(this, r.topLeft()), r.size())); }

  // Keeps the owner's m_selected in step even when quiet; quiet just leaves out the call. The
  // comparison drops signals that end with the same item. The last argument is true here and false
  // in SelectItem, which tells a change made in the view from one made by the program.
  void SelectionChanged() {
    if (m_owner == nullptr) return;
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    const Node* n = selected.isEmpty() ? nullptr : TreeModel::NodeAt(selected.front());
    const TreeItem now = n ? n->id : kTreeTop;
    const TreeItem old = m_owner->m_selected;
    if (now == old) return;
    m_owner->m_selected = now;
    if (m_quiet == 0) m_owner->OnSelChanged(old, now, true);
  }
  void ExpandedChanged(const QModelIndex& index, bool expanded) {
    Node* n = TreeModel::NodeAt(index);
    if (n == nullptr) return;
    // The flag follows the view even when quiet, so IsExpanded answers without asking Qt.
    n->v.expanded = expanded;
    if (m_quiet == 0 && m_owner) m_owner->OnItemExpanded(n->id, expanded);
  }
  bool UserEdit(TreeItem id, std::string text) {
    if (m_owner == nullptr || !m_owner->OnEndLabelEdit(id, text)) return false;
    // Looked up after the owner's handler has run, since that handler may have deleted the item.
    Node* n = m_model.Find(id);
    if (n == nullptr) return false;
    std::string old = std::exchange(n->v.text, text);
    n->measuredIn = 0;
    m_model.Changed(n);
    // Reported from the event loop, after Qt has finished with the edit. The lambda keeps the
    // handle and not the node, because the item can be deleted before it runs.
    QTimer::singleShot(0, this, [this, id, text = std::move(text), old = std::move(old)] {
      if (m_owner && m_model.Find(id)) m_owner->OnLabelEdited(id, text, old);
    });
    return true;
  }
  void UserCheck(TreeItem id) {
    // Told once the click is over, with the state shown then.
    QTimer::singleShot(0, this, [this, id] {
      const Node* n = m_model.Find(id);
      if (m_owner && n) m_owner->OnCheckChanged(id, n->v.checked);
    });
  }

  bool Editing() const { return m_editor && state() == QAbstractItemView::EditingState; }
  void FinishEdit(bool cancel) {
    // A local copy, as closing the editor leads to destroyEditor, which clears m_editor.
    // Committing sends the text through setData to UserEdit; a cancel skips that step, so the old
    // text stays.
    QLineEdit* editor = m_editor;
    if (editor == nullptr) return;
    if (!cancel) commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
  // Whether n is a or lies below it.
  static bool Within(const Node* n, const Node* a) {
    for (; n != nullptr; n = n->parent)
      if (n == a) return true;
    return false;
  }

  // Cleared when the window object goes (the control itself is deleted later).
  TreeControl* m_owner;
  const TreeStyle m_style;
  // Without a parent: a child would be announced to event() before it is built.
  mutable TreeModel m_model;
  Delegate m_delegate;
  std::vector<QPixmap> m_images;
  QPointer<QLineEdit> m_editor;
  int m_quiet = 0;  // programmatic changes notify nothing
  unsigned m_fontGeneration = 1;  // counts the font's changes; never 0
  mutable int m_rowHeight = 0;
  mutable unsigned m_rowHeightIn = 0;
};

TreeControl::ControlImpl::ControlImpl(TreeControl* owner, QWidget* parent)
    : QTreeView(parent), m_owner(owner), m_style(owner->m_style), m_model(owner->m_style), m_delegate(this) {
  setHeaderHidden(true);
  setUniformRowHeights(true);
  setIndentation(kIndent);
  setRootIsDecorated(m_style.linesAtRoot);
  setTabKeyNavigation(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(m_style.editLabels ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                                     : QAbstractItemView::NoEditTriggers);
  setExpandsOnDoubleClick(true);
  setAnimated(false);
  setTextElideMode(Qt::ElideNone);
  setItemDelegate(&m_delegate);
  // Must come before the header and selection lines below: the header's column 0 and the selection
  // model exist once the view has a model.
  setModel(&m_model);
  // The one column is as wide as the widest rows (deep ones included), scrolled sideways
  // when wider than the window.
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  m_model.view = this;
  m_model.quiet = &m_quiet;
  m_model.onUserCheck = [this](TreeItem id) { UserCheck(id); };
  m_model.onUserEdit = [this](TreeItem id, std::string text) { return UserEdit(id, std::move(text)); };
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { SelectionChanged(); });
  connect(this, &QTreeView::expanded, this, [this](const QModelIndex& i) { ExpandedChanged(i, true); });
  connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& i) { ExpandedChanged(i, false); });
}

namespace {
// Holds notifications back for a scope. It counts rather than sets a flag, so one quiet operation
// may call another, and each return path lowers the count again.
struct Quiet {
  explicit Quiet(TreeControl::ControlImpl* c) : c(c) { ++c->m_quiet; }
  ~Quiet() { --c->m_quiet; }
  TreeControl::ControlImpl* c;
};
}  // namespace

TreeControl::TreeControl() = default;

TreeControl::~TreeControl() {
  if (m_control) {
    m_control->m_owner = nullptr;
    detail::RetireControl(m_control);
  }
}

bool TreeControl::Create(Window* parent, const Rect& rect, int controlId, const TreeStyle& style) {
  // Stored before the control is built, as both ControlImpl and its model copy the style in their
  // constructors.
  m_style = style;
  if (!CreateChild(parent, rect, controlId, WS_Visible)) return false;
  QWidget* host = detail::WidgetOf(this);
  m_control = new ControlImpl(this, host);
  ControlImpl& c = *m_control;
  detail::EmbedControl(host, &c);
  switch (style.border) {
    case 0:
      c.setFrameStyle(QFrame::NoFrame);
      break;
    case 1:
      c.setFrameStyle(QFrame::Box | QFrame::Plain);
      c.setLineWidth(1);
      break;
    default:
      c.setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
      break;
  }
  SetColors(0, 0xFFFFFF);
  if (style.disabled) EnableWindow(false);
  return true;
}

void TreeControl::OnDestroy() {
  if (m_control) {
    m_control->m_owner = nullptr;
    detail::RetireControl(m_control);
    m_control = nullptr;
  }
  // The handles died with the control's model, so the old selection must not be reported any
  // longer.
  m_selected = kTreeTop;
}

void TreeControl::OnSize(UINT, int cx, int cy) {
  if (m_control) m_control->setGeometry(0, 0, cx, cy);
}

// ---- structure ----

TreeItem TreeControl::InsertItem(TreeItem parent, int position, const TreeItemValues& values) {
  return InsertItem(parent, position, TreeItemValues(values));
}

TreeItem TreeControl::InsertItem(TreeItem parent, int position, TreeItemValues&& values) {
  if (!m_control) return kTreeTop;
  Node* p = m_control->m_model.FindParent(parent);
  // A child lies one level below its parent, so refusing parents at kMaxDepth keeps the deepest
  // item exactly at that depth.
  if (p == nullptr || TreeModel::Depth(p) >= kMaxDepth) return kTreeTop;
  Quiet q(m_control);
  // The handle works at once for lookups and changes, even while the item still waits to be
  // announced to the view.
  return m_control->m_model.Insert(p, position, std::move(values))->id;
}

bool TreeControl::DeleteItem(TreeItem item) {
  Node* n = m_control ? m_control->m_model.Find(item) : nullptr;
  if (n == nullptr) return false;
  Quiet q(m_control);
  m_control->m_model.Announce();
  // A selection inside the deleted nodes goes with them: the view would move it to a
  // neighbour.
  const QModelIndex current = m_control->currentIndex();
  // The current row and the recorded selection can differ, so both are tested against the deleted
  // subtree. The selection then ends empty, and with Quiet in force OnSelChanged is not called.
  if (ControlImpl::Within(TreeModel::NodeAt(current), n) ||
      ControlImpl::Within(m_control->m_model.Find(m_selected), n)) {
    m_control->selectionModel()->clearSelection();
    m_control->selectionModel()->clearCurrentIndex();
    m_selected = kTreeTop;
  }
  m_control->m_model.Remove(n);
  return true;
}

void TreeControl::DeleteAllItems() {
  if (!m_control) return;
  Quiet q(m_control);
  m_control->m_model.Clear();
  m_selected = kTreeTop;
}

bool TreeControl::MoveItem(TreeItem item, TreeItem newParent, int position) {
  if (!m_control) return false;
  Node* n = m_control->m_model.Find(item);
  Node* p = m_control->m_model.FindParent(newParent);
  if (n == nullptr || p == nullptr) return false;
  Quiet q(m_control);
  return m_control->m_model.Move(n, p, position);
}

bool TreeControl::IsItem(TreeItem item) const {
  return m_control && m_control->m_model.Find(item) != nullptr;
}

int TreeControl::GetCount() const { return m_control ? m_control->m_model.Count() : 0; }

int TreeControl::GetChildCount(TreeItem parent) const {
  const Node* p = m_control ? m_control->m_model.FindParent(parent) : nullptr;
  // Counts the real children, those not yet announced to the view included.
  return p ? static_cast<int>(p->children.size()) : 0;
}

TreeItem TreeControl::GetChild(TreeItem parent, int position) const {
  const Node* p = m_control ? m_control->m_model.FindParent(parent) : nullptr;
  if (p == nullptr || position < 0 || position >= static_cast<int>(p->children.size())) return kTreeTop;
  return p->children[static_cast<std::size_t>(position)]->id;
}

TreeItem TreeControl::GetParentItem(TreeItem item) const {
  const Node* n = m_control ? m_control->m_model.Find(item) : nullptr;
  // An item at the top gives kTreeTop through the root's own id; an unknown handle gives the same
  // value.
  return n && n->parent ? n->parent->id : kTreeTop;
}

int TreeControl::GetItemPosition(TreeItem item) const {
  const Node* n = m_control ? m_control->m_model.Find(item) : nullptr;
  return n ? n->row : -1;
}

int TreeControl::GetItemDepth(TreeItem item) const {
  const Node* n = m_control ? m_control->m_model.Find(item) : nullptr;
  return n ? TreeModel::Depth(n) : 0;
}

// ---- values ----

bool TreeControl::GetItem(TreeItem item, TreeItemValues& out) const {
  const Node* n = m_control ? m_control->m_model.Find(item) : nullptr;
  if (n == nullptr) return false;
  out = n->v;
  return true;
}

const TreeItemValues* TreeControl::PeekItem(TreeItem item) const {
  const Node* n = m_control ? m_control->m_model.Find(item) : nullptr;
  // Points into the node itself: the values change with the item, and the pointer must not be used
  // after the item is deleted.
  return n ? &n->v : nullptr;
}

bool TreeControl::SetItem(TreeItem item, const TreeItemValues& values) {
  Node* n = m_control ? m_control->m_model.Find(item) : nullptr;
  if (n == nullptr) return false;
  // The expansion in `values` is ignored. Taking it over would set the flag without the view
  // opening or closing the row; Expand changes both.
  const bool expanded = n->v.expanded;
  n->v = values;
  n->v.expanded = expanded;
  n->measuredIn = 0;
  m_control->m_model.Changed(n);
  return true;
}

std::string TreeControl::GetItemText(TreeItem item) const {
  const Node* n = m_control ? m_control->m_model.Find(item) : nullptr;
  return n ? n->v.text : std::string();
}

bool TreeControl::SetItemText(TreeItem item, const std::string& text) {
  Node* n = m_control ? m_control->m_model.Find(item) : nullptr;
  if (n == nullptr) return false;
  n->v.text = text;
  n->measuredIn = 0;
  m_control->m_model.Changed(n);
  return true;
}

bool TreeControl::GetCheck(TreeItem item) const {
  const Node* n = m_control ? m_control->m_model.Find(item) : nullptr;
  return n && n->v.checked;
}

bool TreeControl::SetCheck(TreeItem item, bool checked) {
  Node* n = m_control ? m_control->m_model.Find(item) : nullptr;
  if (n == nullptr) return false;
  // Written directly and not through setData, so OnCheckChanged does not run for the program's own
  // changes.
  n->v.checked = checked;
  m_control->m_model.Changed(n);
  return true;
}

bool TreeControl::IsExpanded(TreeItem item) const {
  const Node* n = m_control ? m_control->m_model.Find(item) : nullptr;
  return n && n->v.expanded;
}

bool TreeControl::Expand(TreeItem item, bool expand) {
  Node* n = m_control ? m_control->m_model.Find(item) : nullptr;
  if (n == nullptr) return false;
  m_control->m_model.Announce();
  Quiet q(m_control);
  // Set here as well as by ExpandedChanged, because the view sends no signal when the row is
  // already in the wanted state.
  n->v.expanded = expand;
  m_control->setExpanded(m_control->m_model.IndexOf(n), expand);
  return true;
}

// ---- selection and scrolling ----

bool TreeControl::SelectItem(TreeItem item, bool notify) {
  if (!m_control) return false;
  Node* n = m_control->m_model.Find(item);
  if (item != kTreeTop && n == nullptr) return false;
  // Kept before the view is touched, since SelectionChanged updates m_selected as soon as the
  // selection moves. The inner block ends before the handler below runs, so that Quiet does not
  // reach into a control the handler has destroyed.
  const TreeItem old = m_selected;
  {
    m_control->m_model.Announce();
    Quiet q(m_control);
    QItemSelectionModel* s = m_control->selectionModel();
    if (n) {
      s->setCurrentIndex(m_control->m_model.IndexOf(n), QItemSelectionModel::ClearAndSelect);
    } else {
      s->clearSelection();
      s->clearCurrentIndex();
    }
    m_selected = item;
  }
  // Last: the handler may destroy this window.
  if (notify && old != item) OnSelChanged(old, item, false);
  return true;
}

bool TreeControl::EnsureVisible(TreeItem item) {
  Node* n = m_control ? m_control->m_model.Find(item) : nullptr;
  if (n == nullptr) return false;
  m_control->m_model.Announce();
  Quiet q(m_control);
  // A row can be scrolled to when all its ancestors are open. They are opened from the nearest
  // outwards, and the owner is not told.
  for (Node* a = n->parent; a != nullptr && a != m_control->m_model.Root(); a = a->parent) {
    a->v.expanded = true;
    m_control->setExpanded(m_control->m_model.IndexOf(a), true);
  }
  m_control->scrollTo(m_control->m_model.IndexOf(n));
  return true;
}

// ---- label editing ----

bool TreeControl::EditLabel(TreeItem item) {
  Node* n = m_control ? m_control->m_model.Find(item) : nullptr;
  if (n == nullptr || !m_style.editLabels) return false;
  m_control->m_model.Announce();
  const QModelIndex index = m_control->m_model.IndexOf(n);
  m_control->scrollTo(index);
  m_control->edit(index);
  return IsEditingLabel();
}

void TreeControl::EndEditLabelNow(bool cancel) {
  if (m_control) m_control->FinishEdit(cancel);
}

bool TreeControl::IsEditingLabel() const { return m_control && m_control->Editing(); }

// ---- looks ----

void TreeControl::SetColors(COLORREF text, COLORREF background) {
  if (!m_control) return;
  QPalette p = m_control->palette();
  // The three groups get the same colours, so the look does not change by itself when the window
  // loses activation.
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(group, QPalette::Text, detail::ToQColor(text));
    p.setColor(group, QPalette::Base, detail::ToQColor(background));
    p.setColor(group, QPalette::Highlight, detail::ToQColor(GetSysColor(COLOR_HIGHLIGHT)));
    p.setColor(group, QPalette::HighlightedText, detail::ToQColor(GetSysColor(COLOR_HIGHLIGHTTEXT)));
  }
  m_control->setPalette(p);
  m_control->viewport()->setAutoFillBackground(true);
  m_control->viewport()->update();
}

void TreeControl::SetTreeFont(const Font& font) {
  if (m_control) m_control->setFont(detail::ToQFont(font));
}

void TreeControl::SetImageList(const PixelView& strip, COLORREF transparent) {
  if (!m_control) return;
  // Cleared before the strip is checked, so an empty or unusable strip removes the pictures and
  // their column from the rows.
  m_control->m_images.clear();
  if (strip.bits != nullptr && strip.width >= kImageSize && strip.height > 0 &&
      strip.stride >= strip.width * 4) {
    QImage image(reinterpret_cast<const uchar*>(strip.bits), strip.width, strip.height, strip.stride,
                 QImage::Format_ARGB32);
    // `image` refers to the caller's pixels; the copy can be changed without writing into them and
    // does not depend on them afterwards.
    QImage masked = image.copy();
    // Compared without the alpha byte, so a pixel of the key colour matches whatever its alpha is.
    // Writing 0 makes it fully transparent.
    const QRgb key = detail::ToQColor(transparent).rgb() & 0xFFFFFFu;
    for (int y = 0; y < masked.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(masked.scanLine(y));
      for (int x = 0; x < masked.width(); ++x)
        if ((row[x] & 0xFFFFFFu) == key) row[x] = 0;
    }
    // Cuts whole squares from left to right and drops a narrower rest: with 16-pixel pictures, a
    // strip 50 wide gives three, from x 0, 16 and 32.
    for (int i = 0; i + kImageSize <= masked.width(); i += kImageSize)
      m_control->m_images.push_back(QPixmap::fromImage(masked.copy(i, 0, kImageSize, kImageSize)));
  }
  m_control->viewport()->update();
}

int TreeControl::GetImageCount() const {
  return m_control ? static_cast<int>(m_control->m_images.size()) : 0;
}

void TreeControl::SetRedraw(bool on) {
  if (m_control) m_control->setUpdatesEnabled(on);
}

// ---- geometry ----

TreeHit TreeControl::HitTest(Point p) const {
  if (!m_control) return {};
  return m_control->HitAt(ToQ(p));
}

Rect TreeControl::GetItemRect(TreeItem item, bool labelOnly) const {
  const Node* n = m_control ? m_control->m_model.Find(item) : nullptr;
  if (n == nullptr) return {};
  m_control->m_model.Announce();
  const QRect cell = m_control->visualRect(m_control->m_model.IndexOf(n));
  // An item below a collapsed parent has no row on the screen, so its rectangle is empty.
  if (cell.isEmpty()) return {};
  if (labelOnly) return m_control->ToClient(m_control->Layout(n, cell).label);
  return m_control->ToClient(QRect(0, cell.top(), m_control->viewport()->width(), cell.height()));
}

Rect TreeControl::GetItemPartRect(TreeItem item, UINT part) const {
  const Node* n = m_control ? m_control->m_model.Find(item) : nullptr;
  if (n == nullptr) return {};
  m_control->m_model.Announce();
  const QRect cell = m_control->visualRect(m_control->m_model.IndexOf(n));
  if (cell.isEmpty()) return {};
  const RowLayout l = m_control->Layout(n, cell);
  switch (part) {
    case TVHT_ONITEMSTATEICON:
      return l.check.isNull() ? Rect{} : m_control->ToClient(l.check);
    case TVHT_ONITEMICON:
      return l.icon.isNull() ? Rect{} : m_control->ToClient(l.icon);
    case TVHT_ONITEMLABEL:
      return m_control->ToClient(l.label);
    case TVHT_ONITEMBUTTON: {
      if (!m_style.hasButtons || n->children.empty()) return {};
      // Items at the top have no button column when the root is not decorated, the same rule HitAt
      // follows.
      if (n->parent == m_control->m_model.Root() && !m_control->rootIsDecorated()) return {};
      // The same centre as in drawBranches, counted from the cell's left edge. For a cell at x 19,
      // cx is 9 and the box covers 5 to 13.
      const int cx = cell.left() - kIndent + kIndent / 2, cy = cell.top() + cell.height() / 2;
      return m_control->ToClient(QRect(cx - kButtonBox / 2, cy - kButtonBox / 2, kButtonBox, kButtonBox));
    }
    default:
      return {};
  }
}

}  // namespace ui
