#pragma once
// The program started on a set of generated orders, with the orders page listing
// the waiting orders of May 2024 (status tab 全部), plainly or, for a search, as
// whole orders. The dialog script answers the login and whatever a test queues.
#include "AppFixture.h"
#include "OrderGenerator.h"
#include <QStringList>

class GridTest : public AppTest {
protected:
    void start(const std::vector<OrderLine>& lines);
    // The waiting orders of May listed through 查询, with `value` in the search field
    // `field` ("全部": no search).
    void listOrders(const QString& field = QStringLiteral("到达省份"), const QString& value = QStringLiteral("全部"));
    // Stores gid 1 on the rows matching `condition` (order database) and reads the list again.
    void tickWhere(const QString& condition);

    // Stored gid of each row of shou, as "tid/orderno=gid", in tid and orderno order.
    QStringList storedTicks(const QString& database = QStringLiteral("order.dba")) const;
    // The grid's rows: one field of each, in list order.
    QStringList gridColumn(const QString& field) const;

    // Puts the grid on a row and clicks a cell of it, as the user does.
    void clickCell(int recNo, int column);

    DialogScript script;
};

// A single-line waiting order of May 2024 whose pay time orders it `n` minutes after the first.
OrderLine waitingOrder(int n, const QString& nick = QStringLiteral("buyer"));
