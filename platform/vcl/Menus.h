#pragma once
// Pop-up menus and their items.
#include "TObject.h"
#include <QPointer>
#include <initializer_list>
#include <memory>

class QAction;
class QMenu;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;
    QString Caption() const;
    void SetCaption(const QString& caption);  // "-" makes the item a separator line
    bool Visible() const;
    void SetVisible(bool v);
    bool Enabled() const;
    void SetEnabled(bool v);

    void Add(TMenuItem* item);
    int Count() const { return int(items_.size()); }
    TMenuItem* Items(int index) const { return items_.at(size_t(index)); }

    TNotifyEvent OnClick;
    // Runs OnClick directly, as when another window reuses the item's action.
    void Click();

    QAction* action() const { return action_; }

private:
    friend class TPopupMenu;
    void remove(TMenuItem* item);
    QAction* action_;
    QPointer<QMenu> menu_;  // where this item's children are shown
    TMenuItem* parentItem_ = nullptr;
    std::vector<TMenuItem*> items_;
};

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;
    TMenuItem* Items() { return root_.get(); }
    // Opens the menu at a point on the screen; the chosen item's OnClick runs afterwards.
    void Popup(int x, int y);
    QMenu* menu() const { return menu_; }

private:
    QMenu* menu_;
    std::unique_ptr<TMenuItem> root_;
};

// Building a window's menus in code: each item owned and named as the design lists it.
struct MenuItemDef {
    TMenuItem** item;  // null: a separator line
    const char* name;
    const char* caption;
};
TPopupMenu* makePopupMenu(TComponent* owner, const char* name);
void addMenuItems(TComponent* owner, TPopupMenu* menu, std::initializer_list<MenuItemDef> items);
