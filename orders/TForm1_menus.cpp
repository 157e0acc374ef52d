// The order grid's menus: the waybill-number menu of the number column's edit
// button, the order menu (更多 and the grid's right button) and the sort menu.
// Items whose actions belong to other subsystems are placed here; those
// subsystems bind their handlers.
#include "TForm1.h"

namespace {
// Has no member, name or caption; it stands between the groups of the order menu.
constexpr MenuItemDef line{nullptr, nullptr, nullptr};
}

// Builds the three menus first and binds handlers last: addMenuItems gets the address of each item
// member, and the bindings below dereference those members, so none may move above the call that
// names its item.
void TForm1::createGridMenus()
{
    PopupMenu1 = makePopupMenu(this, "PopupMenu1");
    addMenuItems(this, PopupMenu1,
         {{&N4, "N4", "获取单号"}, {&N5, "N5", "录入单号"}, {&N1, "N1", "单号向下递增"}, {&N2, "N2", "单号向下递减"},
          {&N26, "N26", "获取大头笔"}, {&N6, "N6", "禁止修改"}});

    PopupMenu2 = makePopupMenu(this, "PopupMenu2");
    // Some captions also occur in PopupMenu1, such as 单号向下递增 on N1 and N19. They are separate
    // items, and a handler bound to one does not serve the other.
    addMenuItems(this, PopupMenu2,
         {{&N13, "N13", "判断快递是否可达"}, line,
          {&N3, "N3", "获取电子面单号"}, {&N10, "N10", "取消电子面单号"}, {&N12, "N12", "更新电子面单信息"}, line,
          {&N11, "N11", "添加自由订单"}, {&MenuItem3, "MenuItem3", "修改订单"}, {&N40, "N40", "批量备注"},
          {&N42, "N42", "批量设置总重量"}, {&N9, "N9", "删除订单"}, line,
          {&N27, "N27", "自动合并订单"}, line,
          {&N30, "N30", "一单多包"}, {&N22, "N22", "拆分订单"}, line,
          {&N7, "N7", "订单导出--简化"}, {&N25, "N25", "订单导出--定制"}, {&N36, "N36", "订单导出--加密"},
          {&N16, "N16", "订单导出-拼多多批量发货"}, line,
          {&N18, "N18", "录入快递单号"}, {&N19, "N19", "单号向下递增"}, {&N20, "N20", "单号向下递减"},
          {&N28, "N28", "获取大头笔"}, {&N21, "N21", "禁止修改"}, line,
          {&N38, "N38", "快递追踪"}, {&N41, "N41", "快递详情-三方凭证"}, line,
          {&N29, "N29", "设为已发货"}});

    PopupMenu4 = makePopupMenu(this, "PopupMenu4");
    addMenuItems(this, PopupMenu4,
         {{&MenuItem1, "MenuItem1", "品名规格"}, {&MenuItem4, "MenuItem4", "时间正序"}, {&MenuItem2, "MenuItem2", "时间倒序"}});

    // The handlers capture the form itself, so no item may fire after the form is gone.
    N12->OnClick = [this](TObject* s) { N12Click(s); };
    N11->OnClick = [this](TObject* s) { N11Click(s); };
    MenuItem3->OnClick = [this](TObject* s) { MenuItem3Click(s); };
    N22->OnClick = [this](TObject* s) { N22Click(s); };
    N40->OnClick = [this](TObject* s) { N40Click(s); };
    N42->OnClick = [this](TObject* s) { N42Click(s); };
    N9->OnClick = [this](TObject* s) { N9Click(s); };
    N27->OnClick = [this](TObject* s) { N27Click(s); };
    MenuItem1->OnClick = [this](TObject* s) { MenuItem1Click(s); };
    MenuItem4->OnClick = [this](TObject* s) { MenuItem4Click(s); };
    MenuItem2->OnClick = [this](TObject* s) { MenuItem2Click(s); };
}

void TForm1::SpeedButton29Click(TObject*)
{
    // The point (0, height) is the panel's lower left corner, so the menu opens under it: a panel
    // 30 high at screen position (100, 200) gives (100, 230).
    const QPoint at = Panel33->Widget()->mapToGlobal(QPoint(0, Panel33->Height()));
    PopupMenu2->Popup(at.x(), at.y());
}
