#pragma once
// The program started and logged in, the order list showing every waiting order of
// any date, and the order editor ready to be opened through the main window.
#include "AppFixture.h"
#include "OrderGenerator.h"
#include <QStringList>

class TForm10;

class EditorTest : public AppTest {
protected:
    // Writes the lines (may be none), starts the program and lists the waiting orders.
    void startWith(const std::vector<OrderLine>& lines = {});
    // 查询 again with the current conditions.
    void showWaitingOrders();
    // 查询 for the orders whose order number holds `text`.
    void searchOrderNumber(const QString& text);
    // Opens the editor on a new order and types a recipient in 杭州市西湖区.
    TForm10* typeNewOrder(const QString& recipient, const QString& item);

    // Rows of shou as text, one list of `columns` per row, in id order.
    QList<QStringList> stored(const QString& columns, const QString& where = QStringLiteral("1=1"));
    // One column of the rows matching `where`, in id order.
    QStringList values(const QString& column, const QString& where = QStringLiteral("1=1"));

    DialogScript script;
};
