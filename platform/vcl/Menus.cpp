/*
 * Builds pop-up menus from items that each own a QAction, which holds the caption, visibility and
 * enabled state. Children are recorded both in items_ and in the QMenu that shows them; Add and
 * remove keep the two in step. A chosen action reaches OnClick through Click().
 */
#include "Menus.h"
#include "SysUtils.h"
#include <QAction>
#include <QMenu>
#include <algorithm>

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), action_(new QAction)
{
    QObject::connect(action_, &QAction::triggered, action_, [this] { RunHandler([this] { Click(); }); });
}

TMenuItem::~TMenuItem()
{
    // The parent forgets this item and the children are detached, not deleted, so no pointer to it
    // stays behind.
    if (parentItem_) parentItem_->remove(this);
    for (TMenuItem* child : items_) child->parentItem_ = nullptr;
    delete action_;
}

QString TMenuItem::Caption() const { return action_->isSeparator() ? QStringLiteral("-") : action_->text(); }

void TMenuItem::SetCaption(const QString& caption)
{
    // A line keeps no text: a separator with a text is drawn as a titled item.
    const bool line = caption == QLatin1String("-");
    action_->setSeparator(line);
    action_->setText(line ? QString() : caption);
}

bool TMenuItem::Visible() const { return action_->isVisible(); }
void TMenuItem::SetVisible(bool v) { action_->setVisible(v); }
bool TMenuItem::Enabled() const { return action_->isEnabled(); }
void TMenuItem::SetEnabled(bool v) { action_->setEnabled(v); }

void TMenuItem::Add(TMenuItem* item)
{
    if (!item || item->parentItem_ == this) return;
    // An item has one parent at a time, so it leaves its old menu first.
    if (item->parentItem_) item->parentItem_->remove(item);
    if (!menu_) {
        // An item with children opens a submenu of its own.
        menu_ = new QMenu;
        // The action does not own its submenu; this link frees the menu once the action is gone.
        QObject::connect(action_, &QObject::destroyed, menu_, &QObject::deleteLater);
        action_->setMenu(menu_);
    }
    items_.push_back(item);
    item->parentItem_ = this;
    menu_->addAction(item->action_);
}

void TMenuItem::remove(TMenuItem* item)
{
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    if (menu_) menu_->removeAction(item->action_);
    item->parentItem_ = nullptr;
}

void TMenuItem::Click()
{
    if (OnClick) OnClick(this);
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), menu_(new QMenu), root_(std::make_unique<TMenuItem>(nullptr))
{
    // With menu_ already set, Add puts top-level items straight into this menu instead of making a
    // submenu.
    root_->menu_ = menu_;
}

TPopupMenu::~TPopupMenu()
{
    // The root goes first, so items that outlive the menu no longer point to it.
    root_.reset();
    delete menu_;
}

void TPopupMenu::Popup(int x, int y) { menu_->popup(QPoint(x, y)); }

TPopupMenu* makePopupMenu(TComponent* owner, const char* name)
{
    auto* menu = new TPopupMenu(owner);
    menu->SetName(QString::fromLatin1(name));
    return menu;
}

void addMenuItems(TComponent* owner, TPopupMenu* menu, std::initializer_list<MenuItemDef> items)
{
    for (const MenuItemDef& i : items) {
        auto* item = new TMenuItem(owner);
        // A null item pointer means a separator, which gets no name and is not handed back.
        if (i.item) {
            item->SetName(QString::fromLatin1(i.name));
            item->SetCaption(QString::fromUtf8(i.caption));
            *i.item = item;
        } else {
            item->SetCaption(QStringLiteral("-"));
        }
        menu->Items()->Add(item);
    }
}
