#pragma once
// The orders page's top row of buttons: 订单录入, 备货单, 快递单打印, 快递单预览, the
// template manager's +, 发货单预览, 发货单打印, 订单导入 and 发货, one after another to the right of the
// page's option boxes, each as wide as its caption needs. The main window's controls
// keep at least the width of the row and of the search bar: a narrower window scrolls
// them sideways, so that no button is ever cut off or out of reach.
class TForm1;
void layOutOrdersTopRow(TForm1* f);
