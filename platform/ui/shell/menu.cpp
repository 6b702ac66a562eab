// Menus over QMenuBar and QMenu: items are QActions kept in order with their ids and data; a
// triggered action posts WM_COMMAND to the menu's command target.

#include "platform/ui/shell/menu.h"

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>

#include <vector>

#include "platform/ui/app/application.h"
#include "platform/ui/qt/internal.h"
#include "platform/ui/windows/window.h"

namespace ui {

using detail::ToQ;

namespace {

// The object name by which FindBar recognises a frame's bar among its child widgets.
const char kBarName[] = "lvx-menubar";
// Holds the Menu's address as an integer on the QMenuBar, so GetWindowMenu can get from the widget
// back to its Menu.
const char kMenuProperty[] = "lvxMenu";

// One chooser shared by all menus, created on first use. While it is empty, pop-ups are shown
// normally.
Menu::Chooser& PopupChooser() {
  static Menu::Chooser chooser;
  return chooser;
}

// Keeps the bar across the top of its frame and drops its input while it is switched off.
class BarFilter : public QObject {
 public:
  // Being a child of the bar, the filter is deleted with it and needs no other owner.
  BarFilter(QMenuBar* bar, QWidget* frame) : QObject(bar), m_bar(bar) {
    frame->installEventFilter(this);
    bar->installEventFilter(this);
  }
  bool inputEnabled = true;
  void Place(QWidget* frame) {
    if (m_bar) m_bar->setGeometry(0, 0, frame->width(), m_bar->sizeHint().height());
  }

 protected:
  // A resize is only observed and still reaches the frame. Returning true swallows an event, which
  // happens just for mouse and key input to a switched-off bar; painting and layout go on.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (!m_bar) return false;
    if (watched == m_bar->parentWidget() && e->type() == QEvent::Resize) Place(m_bar->parentWidget());
    if (watched == m_bar && !inputEnabled) {
      switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
          return true;
        default:
          break;
      }
    }
    return false;
  }

 private:
  QPointer<QMenuBar> m_bar;
};

QIcon IconFrom(const PixelView* icon) {
  if (icon == nullptr || icon->bits == nullptr || icon->width <= 0 || icon->height <= 0) return {};
  const QImage image(reinterpret_cast<const uchar*>(icon->bits), icon->width, icon->height, icon->stride,
                     QImage::Format_ARGB32);
  // The QImage merely wraps the caller's pixels; the deep copy lets the icon outlive them.
  return QIcon(QPixmap::fromImage(image.copy()));
}

}  // namespace

// The Qt side of a Menu. The items vector mirrors the widget's actions in the same order, so a
// position in the public methods is an index into it.
struct Menu::Impl {
  struct Item {
    // Clears itself if Qt deletes the action first. For a sub-menu this is the QMenu's own action,
    // which must not be deleted separately.
    QPointer<QAction> action;
    std::unique_ptr<Menu> sub;
    UINT id = 0;
    bool separator = false;
    std::optional<MenuItemData> data;
    bool icon = false;
  };
  QPointer<QWidget> widget;  // QMenuBar or QMenu
  std::vector<Item> items;
  std::function<void(Menu&)> aboutToShow;
  // Null in a top-level menu. Sub-menus at any depth point straight at the top one, which owns
  // them through the chain and so outlives them.
  Menu* root = nullptr;  // the menu whose handler and target serve this one
  QPointer<QWidget> target;
  // 0 means that chosen commands are not posted.
  WindowHandle targetHandle = 0;
  BarFilter* filter = nullptr;

  QMenuBar* bar() const { return qobject_cast<QMenuBar*>(widget.data()); }
  QMenu* popup() const { return qobject_cast<QMenu*>(widget.data()); }
  QAction* Add(QAction* action) {
    if (QMenuBar* b = bar()) b->addAction(action);
    else if (QMenu* p = popup()) p->addAction(action);
    return action;
  }
  Menu& Root(Menu& self) { return root ? *root : self; }
};

Menu::Menu(Type type) : m_type(type), m_impl(std::make_unique<Impl>()) {
  if (type == Type::Bar) {
    auto* bar = new QMenuBar();
    bar->setObjectName(kBarName);
    // Keeps the bar a widget inside the frame on platforms with a global menu bar; its placement
    // and GetMenuBarHeight depend on that.
    bar->setNativeMenuBar(false);
    bar->setProperty(kMenuProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
    m_impl->widget = bar;
  } else {
    auto* menu = new QMenu();
    // Each pop-up reports its own opening, but the handler is looked up in the root at that
    // moment, so one set after the items were added still runs. Capturing this works because a
    // Menu cannot be copied and deletes its QMenu when it is destroyed.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this] {
      Menu& root = m_impl->Root(*this);
      if (root.m_impl->aboutToShow) root.m_impl->aboutToShow(*this);
    });
    m_impl->widget = menu;
  }
}

// The widget may already be gone, deleted along with a parent frame; the guarded pointer is then
// null and the delete does nothing.
Menu::~Menu() {
  RemoveAll();
  delete m_impl->widget.data();
}

void Menu::AppendItem(UINT id, const std::string& text, UINT flags, const PixelView* icon, const MenuItemData* data) {
  if (!m_impl->widget) return;
  Impl::Item item;
  item.id = id;
  item.separator = (flags & MF_SEPARATOR) != 0;
  auto* action = new QAction(m_impl->widget);
  if (item.separator) {
    action->setSeparator(true);
  } else {
    action->setText(ToQ(text));
    action->setData(id);
    // Both flags disable the item alike, and GetMenuState later reports either one as MF_GRAYED.
    action->setEnabled((flags & (MF_GRAYED | MF_DISABLED)) == 0);
    // Every command item is checkable, since Qt would otherwise ignore setChecked here and in
    // SetItemState.
    action->setCheckable(true);
    action->setChecked((flags & MF_CHECKED) != 0);
    const QIcon qicon = IconFrom(icon);
    if (!qicon.isNull() || data) {
      action->setIcon(qicon);
      item.icon = !qicon.isNull();
      if (data) item.data = *data;
    }
    // The runtime keeps the check state itself: a click does not flip it.
    QObject::connect(action, &QAction::triggered, action, [this, id, action](bool) {
      // Qt has already toggled the item when this runs, so toggling again restores it: an
      // unchecked item is briefly checked, then unchecked before the command is posted.
      action->setChecked(!action->isChecked());
      // The target is read at the moment of the click, so SetCommandTarget also applies to items
      // added earlier.
      Menu& root = m_impl->Root(*this);
      if (root.m_impl->targetHandle != 0) PostMessage(root.m_impl->targetHandle, WM_COMMAND, id, 0);
    });
  }
  item.action = m_impl->Add(action);
  m_impl->items.push_back(std::move(item));
}

Menu& Menu::AppendPopup(const std::string& text, UINT flags, const PixelView* icon, const MenuItemData* data) {
  Impl::Item item;
  item.sub = std::make_unique<Menu>(Type::Popup);
  // Passes on the top-level menu, not this one, so that handler and target are found in one step
  // at any depth.
  item.sub->m_impl->root = &m_impl->Root(*this);
  QMenu* sub = item.sub->m_impl->popup();
  sub->setTitle(ToQ(text));
  sub->setEnabled((flags & (MF_GRAYED | MF_DISABLED)) == 0);
  const QIcon qicon = IconFrom(icon);
  sub->setIcon(qicon);
  item.icon = !qicon.isNull();
  if (data) item.data = *data;
  // addMenu does not take ownership; the QMenu stays with the sub-menu held in the item.
  if (QMenuBar* b = m_impl->bar()) item.action = b->addMenu(sub);
  else if (QMenu* p = m_impl->popup()) item.action = p->addMenu(sub);
  // The reference stays valid when the vector grows, because the sub-menu lives on the heap and
  // only its pointer moves.
  Menu& added = *item.sub;
  m_impl->items.push_back(std::move(item));
  return added;
}

int Menu::GetItemCount() const { return static_cast<int>(m_impl->items.size()); }

// Read from the live Qt objects rather than from the flags passed in, so later changes show. A
// separator reports nothing but MF_SEPARATOR.
UINT Menu::GetMenuState(int pos) const {
  if (pos < 0 || pos >= GetItemCount()) return 0xFFFFFFFF;
  const Impl::Item& item = m_impl->items[static_cast<std::size_t>(pos)];
  if (item.separator) return MF_SEPARATOR;
  UINT state = 0;
  if (item.sub) {
    state |= MF_POPUP;
    if (!item.sub->m_impl->widget->isEnabled()) state |= MF_GRAYED;
  } else if (item.action) {
    if (!item.action->isEnabled()) state |= MF_GRAYED;
    if (item.action->isChecked()) state |= MF_CHECKED;
  }
  if (item.data) state |= MF_OWNERDRAW;
  return state;
}

int Menu::GetMenuItemID(int pos) const {
  if (pos < 0 || pos >= GetItemCount()) return -1;
  const Impl::Item& item = m_impl->items[static_cast<std::size_t>(pos)];
  return item.sub ? -1 : static_cast<int>(item.id);
}

std::string Menu::GetMenuString(int pos) const {
  if (pos < 0 || pos >= GetItemCount()) return {};
  const Impl::Item& item = m_impl->items[static_cast<std::size_t>(pos)];
  if (item.separator || !item.action) return {};
  return detail::FromQ(item.sub ? item.sub->m_impl->popup()->title() : item.action->text());
}

Menu* Menu::GetSubMenu(int pos) const {
  if (pos < 0 || pos >= GetItemCount()) return nullptr;
  return m_impl->items[static_cast<std::size_t>(pos)].sub.get();
}

// Points into the item's record, so appending or removing items can invalidate it.
const MenuItemData* Menu::GetItemData(int pos) const {
  if (pos < 0 || pos >= GetItemCount()) return nullptr;
  const auto& data = m_impl->items[static_cast<std::size_t>(pos)].data;
  return data ? &*data : nullptr;
}

bool Menu::HasIcon(int pos) const {
  return pos >= 0 && pos < GetItemCount() && m_impl->items[static_cast<std::size_t>(pos)].icon;
}

void Menu::SetItemState(int pos, bool enabled, bool checked) {
  if (pos < 0 || pos >= GetItemCount()) return;
  Impl::Item& item = m_impl->items[static_cast<std::size_t>(pos)];
  // A sub-menu takes only the enabled state; checked is ignored for it. Separators are left alone.
  if (item.sub) {
    item.sub->m_impl->widget->setEnabled(enabled);
  } else if (item.action && !item.separator) {
    item.action->setEnabled(enabled);
    item.action->setChecked(checked);
  }
}

void Menu::RemoveAll() {
  // Actions and sub-menus go before their records, so nothing shown outlives what it names.
  for (auto it = m_impl->items.rbegin(); it != m_impl->items.rend(); ++it) {
    if (it->action) {
      if (m_impl->widget) m_impl->widget->removeAction(it->action);
      // A sub-menu's action belongs to its QMenu and goes with it in the reset below; deleting it
      // here would delete it twice.
      if (!it->sub) delete it->action.data();
    }
    it->sub.reset();
  }
  m_impl->items.clear();
}

void Menu::SetAboutToShow(std::function<void(Menu&)> handler) { m_impl->aboutToShow = std::move(handler); }

void Menu::SetCommandTarget(Window* owner) {
  m_impl->target = owner ? detail::WidgetOf(owner) : nullptr;
  m_impl->targetHandle = owner ? owner->GetHandle() : 0;
}

// Searches depth first and takes the first enabled match. A disabled sub-menu hides all its items,
// while a disabled item with the same id does not stop the search.
bool Menu::Choose(UINT id) {
  for (std::size_t i = 0; i < m_impl->items.size(); ++i) {
    Impl::Item& item = m_impl->items[i];
    if (item.sub) {
      if (item.sub->m_impl->widget->isEnabled() && item.sub->Choose(id)) return true;
      continue;
    }
    if (item.separator || item.id != id || !item.action || !item.action->isEnabled()) continue;
    // Takes the same path as a click, so the handler from AppendItem does the posting.
    item.action->trigger();
    return true;
  }
  return false;
}

Menu::Chooser Menu::SetPopupChooser(Chooser chooser) {
  Chooser previous = std::move(PopupChooser());
  PopupChooser() = std::move(chooser);
  return previous;
}

// Returns 0 at once for a bar. Otherwise the answer comes from the installed chooser if there is
// one, else from the menu on screen, else it counts as dismissed.
UINT Menu::TrackPopupMenu(UINT flags, Point screen, Window* owner) {
  QMenu* menu = m_impl->popup();
  if (menu == nullptr) return 0;
  const bool returnCmd = (flags & TPM_RETURNCMD) != 0;
  // While the menu shows, its choice is read here rather than posted.
  const WindowHandle savedHandle = m_impl->targetHandle;
  // With TPM_RETURNCMD the handle is cleared so the triggered handler posts nothing; otherwise the
  // owner, if given, becomes the target.
  m_impl->targetHandle = returnCmd ? 0 : (owner ? owner->GetHandle() : savedHandle);
  UINT chosen = 0;
  if (PopupChooser()) {
    if (m_impl->aboutToShow) m_impl->aboutToShow(*this);
    chosen = PopupChooser()(*this, screen);
    // The chooser only names an id and no action is triggered, so the command has to be posted
    // here. On the path below the triggered handler has done it.
    if (chosen != 0 && !returnCmd && m_impl->targetHandle != 0) PostMessage(m_impl->targetHandle, WM_COMMAND, chosen, 0);
  } else if (!Application::IsHeadless()) {
    QPointer<QMenu> guard(menu);
    QAction* action = menu->exec(QPoint(screen.x, screen.y));
    if (guard && action) {
      // exec also returns actions chosen in sub-menus, which are not in this list; their id comes
      // from the number AppendItem stored on the action.
      for (const Impl::Item& item : m_impl->items)
        if (item.action == action && !item.sub) chosen = item.id;
      // A command of a sub-menu: its id is the action's own.
      if (chosen == 0) chosen = action->data().toUInt();
    }
  }
  // Only a TPM_RETURNCMD call puts the old target back; after a posting call the new one stays.
  m_impl->targetHandle = returnCmd ? savedHandle : m_impl->targetHandle;
  return returnCmd ? chosen : 0;
}

namespace {

// Looks at direct children only, so a bar inside a nested frame is not mistaken for this frame's.
QMenuBar* FindBar(const Window& frame) {
  QWidget* w = detail::WidgetOf(&frame);
  return w ? w->findChild<QMenuBar*>(kBarName, Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace

void SetWindowMenu(Window& frame, Menu* bar) {
  QWidget* w = detail::WidgetOf(&frame);
  if (w == nullptr) return;
  if (QMenuBar* old = FindBar(frame)) {
    old->hide();
    // Detached, not deleted: the widget belongs to its Menu, which may be set again later.
    old->setParent(nullptr);
  }
  // Passing null or a pop-up therefore just removes the old bar.
  if (bar == nullptr || bar->GetType() != Menu::Type::Bar) return;
  QMenuBar* qbar = bar->impl().bar();
  if (qbar == nullptr) return;
  qbar->setParent(w);
  if (bar->impl().filter == nullptr) bar->impl().filter = new BarFilter(qbar, w);
  bar->impl().filter->Place(w);
  qbar->raise();
  // Changing the parent hides a widget, so it has to be shown again explicitly.
  qbar->show();
  bar->SetCommandTarget(&frame);
}

Menu* GetWindowMenu(const Window& frame) {
  QMenuBar* bar = FindBar(frame);
  return bar ? reinterpret_cast<Menu*>(bar->property(kMenuProperty).value<quintptr>()) : nullptr;
}

int GetMenuBarHeight(const Window& frame) {
  QMenuBar* bar = FindBar(frame);
  // The same size hint that BarFilter uses for placing the bar, so children laid out below this
  // height do not overlap it.
  return bar ? bar->sizeHint().height() : 0;
}

// The switch is kept with the bar, not the frame; without a bar the call does nothing.
void SetMenuBarInputEnabled(Window& frame, bool enabled) {
  if (Menu* bar = GetWindowMenu(frame); bar && bar->impl().filter) bar->impl().filter->inputEnabled = enabled;
}

}  // namespace ui
