#pragma once
// The program started on a few orders, logged in as a user with or without the order
// right, with every waiting order of May 2024 listed (status tab 全部). The fake web
// service stands in for the relay, the IM status service and the item pictures.
#include "AppFixture.h"
#include "FakeWebService.h"
#include "OrderGenerator.h"
#include <QStringList>
#include <ostream>

// Readable failure messages.
void PrintTo(const QString& s, std::ostream* os);

class DetailsTest : public AppTest {
protected:
    void start(const std::vector<OrderLine>& lines, bool orderRight = true);
    // start() in two steps: the orders and the user into the databases, then the program.
    void prepare(const std::vector<OrderLine>& lines, bool orderRight = true);
    void launch();
    // Lists the waiting orders of May 2024 through 查询, with `value` in the search
    // field `field` ("全部": no search).
    void listOrders(const QString& field = QStringLiteral("到达省份"), const QString& value = QStringLiteral("全部"));
    // Puts the grid on the row of `tid` and `orderno` and presses 详单.
    void openDetails(const QString& tid, int orderno = 1);

    // One field of the grid's row of `tid` (head row).
    QString gridField(const QString& tid, const QString& field) const;

    DialogScript script;
    FakeWebService web;
};

// A single-line waiting order of May 2024 with a recipient in 杭州.
OrderLine waitingOrder(const QString& tid);
