#pragma once
// The program started and logged in, the orders page ready for a merge pass: waiting
// orders paid in May 2024, the list shown through 查询 on the status tab 未打印, the
// item text options at their defaults (品名, 规格属性, *数量, 多项 with 换行), and the
// pass run on either thread.
#include "AppFixture.h"
#include "Merge.h"
#include "OrderGenerator.h"
#include <QStringList>

class MergeTest : public AppTest {
protected:
    // Writes the lines and shows the waiting orders of May.
    void openWith(const std::vector<OrderLine>& lines);
    // 查询 on the waiting orders of May with the default options.
    void showWaitingOrders();
    // The pass as the editor's 确定 runs it or as an intake starts it (the worker);
    // returns once it has ended.
    void runPass(MergeRunner runner);

    // Rows of shou as text, one list of `columns` per row, in id order.
    QList<QStringList> stored(const QString& columns, const QString& where = QStringLiteral("1=1"));
    // One column of the rows of a tid, in orderno order.
    QStringList column(const QString& tid, const QString& name);

    int rows(const QString& where) const;
    // Parcels with some of their rows merged and others not, or with some rows' item
    // text built and others still to be.
    int ordersInPart() const;
    bool noteLeft() const;   // a merge pass is owed
    // Each of the recipients of pairsOfOrders has one parcel of its two orders, every row
    // of which holds the text of both items, the same in every parcel; no pass is owed.
    void expectPairsMergedWhole(int recipients);
};

// Two orders of one line each for every recipient, paid in May: a parcel of two once
// merged. Their rows are written in batches of some hundred, so the item texts take many.
std::vector<OrderLine> pairsOfOrders(int recipients);

// A line as the intake writes it: the head of its own group, its item text marked "-",
// for a recipient at one address.
OrderLine waitingLine(const QString& tid, const QString& recipient, const QString& item, const QString& variant,
                      int quantity, double paid = 0);

// Runner names for parameterised tests.
std::string runnerName(const ::testing::TestParamInfo<MergeRunner>& info);
