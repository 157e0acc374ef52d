#pragma once
// The program started and logged in over generated orders, the orders page set to
// the window 2024-05-01 17:00 to 2024-05-07 23:59, status 等待发货, listed in the
// program's own order (newest payment first).
#include "AppFixture.h"
#include "OrderGenerator.h"
#include "TForm1.h"
#include <QStringList>

class ListTest : public AppTest {
protected:
    void openWith(const std::vector<OrderLine>& lines);
    // Sets field and value and clicks 查询.
    void query(const QString& field, const QString& value);
    void clickTab(TTabControl* tabs, int index);
    // A user's click: an exception escaping the handler goes to the exception dialog.
    void click(TControl* button);
    // The listed rows as "tid/orderno", in list order.
    QStringList rows() const;
    // The tids listed, each once, sorted.
    QStringList tids() const;
    // gid of the rows of `tid`, in orderno order, as stored.
    QList<int> storedGids(const QString& tid);
};

// A single-line order with the given tid.
OrderLine order(const QString& tid);
std::vector<OrderLine> concat(std::initializer_list<std::vector<OrderLine>> parts);
